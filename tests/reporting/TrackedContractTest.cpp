#include "QStringPrinting.h"
#include "ReportingTestSupport.h"
#include "WordBodies.h"

#include "documents/DocumentLoader.h"
#include "reporting/TrackedContract.h"
#include "reporting/ZipPackage.h"

#include <QFile>
#include <QJsonArray>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Contracts with the accepted amendments as tracked changes, read back by LibreOffice (its flat
// ODF reads as with every change accepted and lists each change with its author and date),
// python-docx and docx2txt. The users' files are made by python-docx: runs of mixed formatting, a
// table, a numbered list and a comment of their own; or content controls, fields and another
// author's tracked changes and a comment.

namespace {

const QString heading = u"未能以修订形式写入的修改"_s;
const QString ours = u"PactoraReview"_s;

class TrackedContractTest : public ::testing::Test
{
protected:
    static QString path(const QString &name) { return s_dir->filePath(name); }

    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        for (const QStringList &arguments :
             {QStringList{path(u"reviewed.docx"_s), u"--comment"_s},
              QStringList{path(u"constructs.docx"_s), u"--constructs"_s, u"--comment"_s}}) {
            const ToolRun made = runPython(u"make_contract_docx.py"_s, arguments);
            ASSERT_TRUE(made.ok) << made.problem.toStdString();
        }
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    // The request for the user's file, each amendment a (passage, replacement) pair.
    static TrackedContractRequest request(const QString &original, const QList<std::pair<QString, QString>> &changes)
    {
        TrackedContractRequest request;
        request.contractText = DocumentLoader().loadDocument(original).text;
        request.author = ours;
        request.initials = u"PR"_s;
        request.date = QDateTime(QDate(2026, 12, 17), QTime(9, 30), QTimeZone::utc());
        request.refusedHeading = heading;
        request.refusalTexts = {{TrackedRefusal::trackedChange, u"跨越修订"_s},
                                {TrackedRefusal::field, u"包含域"_s},
                                {TrackedRefusal::contentControl, u"位于控件"_s}};
        QFile file(original);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        request.originalDocx = file.readAll();
        for (const auto &[passage, replacement] : changes) {
            EXPECT_TRUE(request.contractText.contains(passage)) << passage.toStdString();
            request.amendments.append({{request.contractText.indexOf(passage), passage, replacement},
                                       {u"理由：" + passage},
                                       {u"第 1 条"_s, u"原文："_s + passage}});
        }
        return request;
    }

    static QJsonObject flatOdf(const QString &docx)
    {
        QString problem;
        const QJsonObject fodt = officeReading(docx, s_dir->path(), &problem);
        EXPECT_FALSE(fodt.isEmpty()) << problem.toStdString();
        return fodt;
    }

    static QStringList paragraphs(const QJsonObject &fodt)
    {
        QStringList result;
        for (const QJsonValue &value : fodt["paragraphs"_L1].toArray())
            result.append(value.toString());
        return result;
    }

    // The tracked changes LibreOffice read, "deletion PactoraReview 2026-12-17T09:30:00" each,
    // of one author or of all others.
    static QStringList changes(const QJsonObject &fodt, bool byUs)
    {
        QStringList result;
        for (const QJsonValue &change : fodt["changes"_L1].toArray()) {
            if ((change["author"_L1].toString() == ours) == byUs)
                result.append(change["type"_L1].toString() + u' ' + change["author"_L1].toString() + u' ' +
                              change["date"_L1].toString().left(19));
        }
        return result;
    }

    // The copy with our changes decided in its body.
    static QString decided(const QByteArray &docx, bool accept, const QString &name)
    {
        ZipPackage zip(docx);
        const QString xml = QString::fromUtf8(*zip.read(u"word/document.xml"_s, 1 << 24));
        zip.write(u"word/document.xml"_s, withChangesDecided(xml, accept, ours).toUtf8());
        return writeFile(*s_dir, name, *zip.finish());
    }

    static QString docx2txt(const QString &docx)
    {
        const ToolRun run = runTool(u"docx2txt"_s, {docx, u"-"_s});
        EXPECT_TRUE(run.ok) << run.problem.toStdString();
        return QString::fromUtf8(run.output);
    }

    static inline QTemporaryDir *s_dir = nullptr;
};

QStringList replacedIn(QStringList paragraphs, const QList<std::pair<QString, QString>> &changes)
{
    for (QString &paragraph : paragraphs) {
        for (const auto &[passage, replacement] : changes)
            paragraph.replace(passage, replacement);
    }
    return paragraphs;
}

} // namespace

// Amendments in runs of mixed formatting, a table cell, a numbered item and on the file's own
// comment all become tracked changes of just the words that change. LibreOffice opens the copy and
// reads it, changes accepted, as the contract with the replacements, with one deletion and one
// insertion per replaced word (an insertion alone where words are only added), ours and dated;
// each finding is a comment on its clause beside the file's own. Rejected, the copy reads exactly
// as the user's file (docx2txt), and python-docx opens it.
TEST_F(TrackedContractTest, eachAmendmentIsATrackedChangeOfTheChangedWordsOnly)
{
    const QString original = path(u"reviewed.docx"_s);
    const QList<std::pair<QString, QString>> amendments{
        {u"甲方应于收到发票后三十日内支付"_s, u"甲方应于收到发票后十五日内支付"_s},
        {u"the goods within 30 days of the order"_s, u"the goods within 45 days of the order"_s},
        {u"50000元"_s, u"48000元"_s},
        {u"培训人员"_s, u"培训全部人员"_s},
        {u"本合同一式两份"_s, u"本合同一式四份"_s},
    };
    const TrackedContract made = TrackedContractWriter::write(request(original, amendments));
    ASSERT_EQ(made.failure, AnnotationFailure::none);
    EXPECT_EQ(made.refusals, QList<std::optional<TrackedRefusal>>(amendments.size()));
    const QString copy = writeFile(*s_dir, u"reviewed-tracked.docx"_s, made.docx);

    const QJsonObject before = flatOdf(original);
    const QJsonObject after = flatOdf(copy);
    EXPECT_EQ(paragraphs(after), replacedIn(paragraphs(before), amendments));
    const QString deletion = u"deletion PactoraReview 2026-12-17T09:30:00"_s;
    const QString insertion = u"insertion PactoraReview 2026-12-17T09:30:00"_s;
    EXPECT_EQ(changes(after, true), (QStringList{deletion, insertion, deletion, insertion, deletion, insertion,
                                                 insertion, deletion, insertion}));
    QMap<QString, QString> anchors;
    for (const QJsonValue &annotation : after["annotations"_L1].toArray())
        anchors.insert(annotation["text"_L1].toString(), annotation["anchor"_L1].toString());
    EXPECT_EQ(anchors.value(u"Check the number of copies."_s), u"一式四份"_s);
    EXPECT_EQ(anchors.value(u"理由：培训人员"_s), u"培训全部人员"_s);
    EXPECT_EQ(anchors.size(), amendments.size() + 1);

    EXPECT_EQ(docx2txt(decided(made.docx, false, u"reviewed-rejected.docx"_s)), docx2txt(original));
    QString problem;
    const QJsonObject python = runScript(u"docx_inspect.py"_s, {copy}, &problem);
    ASSERT_FALSE(python.isEmpty()) << problem.toStdString();
    EXPECT_EQ(python["comments"_L1].toArray().size(), amendments.size() + 1);
}

// A file with content controls, fields, another author's tracked insertion and deletion and a
// comment of its own: the amendments beside them are written, those whose passage crosses one
// are listed at the end with why, and the other author's changes (kind, author, date) and the
// comment are all kept.
TEST_F(TrackedContractTest, amendmentsCrossingAnotherAuthorsChangeAFieldOrAControlAreListed)
{
    const QString original = path(u"constructs.docx"_s);
    const QList<std::pair<QString, QString>> amendments{
        {u"甲方应于验收后付款"_s, u"甲方应于验收合格后十五日内付款"_s},
        {u"deliver all the goods"_s, u"deliver the goods"_s},
        {u"按第四条的约定处理"_s, u"按第五条的约定处理"_s},
        {u"within 30 days"_s, u"within 45 days"_s},
        {u"乙方提供两年免费保修"_s, u"乙方提供三年免费保修"_s},
    };
    const TrackedContract made = TrackedContractWriter::write(request(original, amendments));
    ASSERT_EQ(made.failure, AnnotationFailure::none);
    EXPECT_EQ(made.refusals,
              (QList<std::optional<TrackedRefusal>>{std::nullopt, TrackedRefusal::trackedChange, TrackedRefusal::field,
                                                    std::nullopt, TrackedRefusal::contentControl}));
    const QString copy = writeFile(*s_dir, u"constructs-tracked.docx"_s, made.docx);

    const QJsonObject before = flatOdf(original);
    const QJsonObject after = flatOdf(copy);
    const QList<std::pair<QString, QString>> written{amendments[0], amendments[3]};
    // Listed in the order of the contract.
    const QStringList listed{heading,       u"第 1 条"_s, u"原文：乙方提供两年免费保修"_s,
                             u"位于控件"_s, u"第 1 条"_s, u"原文：deliver all the goods"_s,
                             u"跨越修订"_s, u"第 1 条"_s, u"原文：按第四条的约定处理"_s,
                             u"包含域"_s};
    EXPECT_EQ(paragraphs(after), replacedIn(paragraphs(before), written) + listed);
    EXPECT_EQ(changes(after, false), changes(before, false));
    EXPECT_EQ(changes(before, false).size(), 2);
    EXPECT_EQ(changes(after, true).size(), 4); // two insertions ("合格", "十五日内"); "30" for "45"

    QString problem;
    const QJsonObject python = runScript(u"docx_inspect.py"_s, {copy}, &problem);
    ASSERT_FALSE(python.isEmpty()) << problem.toStdString();
    const QJsonArray comments = python["comments"_L1].toArray();
    ASSERT_EQ(comments.size(), 3);
    EXPECT_EQ(comments[0]["author"_L1].toString(), u"Original Reviewer"_s);

    // Without the findings as comments (the save dialog's choice): the file's own comment alone.
    TrackedContractRequest bare = request(original, amendments);
    for (TrackedAmendment &amendment : bare.amendments)
        amendment.comment.clear();
    const TrackedContract withoutComments = TrackedContractWriter::write(bare);
    ASSERT_EQ(withoutComments.failure, AnnotationFailure::none);
    const QJsonObject plain =
        runScript(u"docx_inspect.py"_s, {writeFile(*s_dir, u"constructs-bare.docx"_s, withoutComments.docx)}, &problem);
    EXPECT_EQ(plain["comments"_L1].toArray().size(), 1) << problem.toStdString();
}
