#include "EncodedXml.h"
#include "QStringPrinting.h"
#include "ReportingTestSupport.h"
#include "WordBodies.h"

#include "documents/DocumentLoader.h"
#include "reporting/ContractAnnotator.h"
#include "reporting/ZipPackage.h"

#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Commented contracts read back by LibreOffice (its flat ODF shows each comment with the text
// it is anchored on), python-docx and docx2txt. The user's DOCX is made by python-docx with
// runs of mixed formatting, a table and a numbered list, as Word would keep it.

namespace {

const QString heading = u"未在合同中找到的问题"_s;

ContractAnnotation annotation(const QString &text)
{
    ContractAnnotation annotation;
    annotation.contractText = text;
    annotation.unanchoredHeading = heading;
    annotation.author = u"PactoraReview"_s;
    annotation.initials = u"PR"_s;
    annotation.date = QDateTime(QDate(2025, 3, 14), QTime(9, 30));
    annotation.title = u"采购合同"_s;
    return annotation;
}

ContractComment quoting(const QString &text, const QString &quote, const QString &comment, qsizetype from = 0)
{
    const qsizetype at = text.indexOf(quote, from);
    EXPECT_GE(at, 0) << quote.toStdString();
    return {at, quote.size(), {comment, comment + u"：理由与建议"_s}};
}

// What LibreOffice's flat ODF shows: comment text → the text it is anchored on.
QMap<QString, QString> anchors(const QJsonObject &fodt)
{
    QMap<QString, QString> result;
    for (const QJsonValue &annotation : fodt["annotations"_L1].toArray())
        result.insert(annotation["text"_L1].toString(), annotation["anchor"_L1].toString());
    return result;
}

QStringList strings(const QJsonValue &array)
{
    QStringList result;
    for (const QJsonValue &value : array.toArray())
        result.append(value.toString());
    return result;
}

// The tracked changes LibreOffice read: "insertion Counsel 2024-05-06T07:08:00" each.
QStringList changes(const QJsonObject &fodt)
{
    QStringList result;
    for (const QJsonValue &change : fodt["changes"_L1].toArray())
        result.append(change["type"_L1].toString() + u' ' + change["author"_L1].toString() + u' ' +
                      change["date"_L1].toString());
    return result;
}

class ContractAnnotatorTest : public ::testing::Test
{
protected:
    static QString path(const QString &name) { return s_dir->filePath(name); }

    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        for (const QStringList &arguments :
             {QStringList{path(u"contract.docx"_s)}, QStringList{path(u"reviewed.docx"_s), u"--comment"_s},
              QStringList{path(u"constructs.docx"_s), u"--constructs"_s}}) {
            const ToolRun made = runPython(u"make_contract_docx.py"_s, arguments);
            ASSERT_TRUE(made.ok) << made.problem.toStdString();
        }
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    static QString write(const QString &name, const AnnotatedContract &annotated)
    {
        EXPECT_EQ(annotated.failure, AnnotationFailure::none);
        return writeFile(*s_dir, name, annotated.docx);
    }

    static QJsonObject flatOdf(const QString &docx)
    {
        QString problem;
        const QJsonObject fodt = officeReading(docx, s_dir->path(), &problem);
        EXPECT_FALSE(fodt.isEmpty()) << problem.toStdString();
        return fodt;
    }

    // LibreOffice's plain text of the document: list numbers are written before their paragraphs.
    static QStringList officeLines(const QString &docx)
    {
        const QTemporaryDir out;
        QString problem;
        const QStringList converted =
            convertWithOffice({docx}, u"txt:Text (encoded):UTF8"_s, u"txt"_s, out.path(), &problem);
        EXPECT_EQ(converted.size(), 1) << problem.toStdString();
        if (converted.isEmpty())
            return {};
        QString text = readUtf8(converted[0]);
        text.remove(QChar(0xFEFF));
        QStringList lines;
        for (const QString &line : text.split(u'\n'))
            lines.append(line.trimmed());
        return lines;
    }

    static QJsonObject inspect(const QString &docx)
    {
        QString problem;
        const QJsonObject python = runScript(u"docx_inspect.py"_s, {docx}, &problem);
        EXPECT_FALSE(python.isEmpty()) << problem.toStdString();
        return python;
    }

    static inline QTemporaryDir *s_dir = nullptr;
};

// A TXT or PDF contract: a new document, one paragraph per line with the empty lines kept;
// ranges within a line, across lines, on the same clause twice and overlapping all anchor on
// their quotes; a span that starts on a line end starts on the text after it; a span outside
// the text and the findings not found go to the end under the heading.
TEST_F(ContractAnnotatorTest, newDocumentAnchorsEveryCommentOnItsQuote)
{
    const QString text = u"采购合同\n\n第一条 甲方向乙方采购服务器两台。\n"
                         "第二条 甲方应于收到发票后三十日内支付全部货款，逾期每日按万分之五支付违约金。\n"
                         "第三条 乙方应在合同签订后十日内交货。\n\t附件：设备清单 <A&B>"_s;
    ContractAnnotation request = annotation(text);
    const qsizetype firstLineEnd = text.indexOf(u'\n');
    request.comments = {
        quoting(text, u"收到发票后三十日内支付全部货款"_s, u"付款期限"_s),
        quoting(text, u"收到发票后三十日内支付全部货款"_s, u"付款条件"_s),
        quoting(text, u"支付全部货款，逾期每日"_s, u"逾期"_s),
        quoting(text, u"违约金。\n第三条 乙方"_s, u"跨行"_s),
        {firstLineEnd, 5, {u"换行开头"_s}},
        quoting(text, u"设备清单 <A&B>"_s, u"转义"_s),
        {text.size() + 5, 3, {u"超出范围"_s}},
    };
    request.unanchoredComments = {{u"第九条 保密条款缺失"_s, u"建议补充保密义务。"_s}};
    const QString docx = write(u"new.docx"_s, ContractAnnotator::annotate(request));

    const QJsonObject fodt = flatOdf(docx);
    QStringList expectedParagraphs = text.split(u'\n');
    expectedParagraphs += {heading, u"第九条 保密条款缺失"_s, u"建议补充保密义务。"_s, u"超出范围"_s};
    EXPECT_EQ(strings(fodt["paragraphs"_L1]), expectedParagraphs);
    const QMap<QString, QString> expected{
        {u"付款期限\n付款期限：理由与建议"_s, u"收到发票后三十日内支付全部货款"_s},
        {u"付款条件\n付款条件：理由与建议"_s, u"收到发票后三十日内支付全部货款"_s},
        {u"逾期\n逾期：理由与建议"_s, u"支付全部货款，逾期每日"_s},
        {u"跨行\n跨行：理由与建议"_s, u"违约金。\n第三条 乙方"_s},
        {u"换行开头"_s, u"第一条"_s},
        {u"转义\n转义：理由与建议"_s, u"设备清单 <A&B>"_s},
    };
    EXPECT_EQ(anchors(fodt), expected);
    for (const QJsonValue &annotation : fodt["annotations"_L1].toArray())
        EXPECT_EQ(annotation["author"_L1].toString(), u"PactoraReview"_s);

    const QJsonArray comments = inspect(docx)["comments"_L1].toArray();
    ASSERT_EQ(comments.size(), 6);
    EXPECT_EQ(comments[0]["initials"_L1].toString(), u"PR"_s);
}

// The user's DOCX: a copy that reads exactly like the original everywhere (docx2txt, the
// application's loader, python-docx's runs with their bold and italic) but carries the
// comments, anchored on their quotes across run and paragraph boundaries; every other zip
// entry is the original's.
TEST_F(ContractAnnotatorTest, copyOfTheUsersDocxAddsOnlyTheComments)
{
    const QString original = path(u"contract.docx"_s);
    const QString text = DocumentLoader().loadDocument(original).text;
    ContractAnnotation request = annotation(text);
    QFile file(original);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    request.originalDocx = file.readAll();
    request.comments = {
        quoting(text, u"甲方应于收到发票后三十日内支付全部货款"_s, u"跨格式"_s),
        quoting(text, u"收到发票后三十日内"_s, u"粗体"_s),
        quoting(text, u"shall deliver the goods within"_s, u"English"_s),
        quoting(text, u"支付违约金。\nClause 4."_s, u"跨段"_s),
        quoting(text, u"\t数量"_s, u"表格"_s),
        quoting(text, u"安装调试"_s, u"列表"_s),
    };
    const QString copy = write(u"contract-commented.docx"_s, ContractAnnotator::annotate(request));

    EXPECT_EQ(DocumentLoader().loadDocument(copy).text, text);
    const ToolRun originalText = runTool(u"docx2txt"_s, {original, u"-"_s});
    const ToolRun copyText = runTool(u"docx2txt"_s, {copy, u"-"_s});
    ASSERT_TRUE(originalText.ok && copyText.ok);
    EXPECT_EQ(QString::fromUtf8(copyText.output), QString::fromUtf8(originalText.output));

    const QJsonObject before = inspect(original);
    const QJsonObject after = inspect(copy);
    EXPECT_EQ(after["paragraphs"_L1], before["paragraphs"_L1]);
    EXPECT_EQ(after["tables"_L1], before["tables"_L1]);
    const QJsonObject beforeEntries = before["entries"_L1].toObject();
    const QJsonObject afterEntries = after["entries"_L1].toObject();
    const QStringList changed{u"word/document.xml"_s, u"word/_rels/document.xml.rels"_s, u"[Content_Types].xml"_s};
    for (auto it = beforeEntries.begin(); it != beforeEntries.end(); ++it) {
        if (!changed.contains(it.key())) {
            EXPECT_EQ(afterEntries[it.key()], it.value()) << it.key().toStdString();
        }
    }
    EXPECT_EQ(afterEntries.size(), beforeEntries.size() + 1);
    EXPECT_TRUE(afterEntries.contains("word/comments.xml"_L1));

    const QMap<QString, QString> expected{
        {u"跨格式\n跨格式：理由与建议"_s, u"甲方应于收到发票后三十日内支付全部货款"_s},
        {u"粗体\n粗体：理由与建议"_s, u"收到发票后三十日内"_s},
        {u"English\nEnglish：理由与建议"_s, u"shall deliver the goods within"_s},
        {u"跨段\n跨段：理由与建议"_s, u"支付违约金。\nClause 4."_s},
        {u"表格\n表格：理由与建议"_s, u"数量"_s},
        {u"列表\n列表：理由与建议"_s, u"安装调试"_s},
    };
    EXPECT_EQ(anchors(flatOdf(copy)), expected);
}

// A file LibreOffice saved (another producer, with its own way of writing runs, bookmarks and
// properties) is copied just as faithfully.
TEST_F(ContractAnnotatorTest, copyOfADocxLibreOfficeWrote)
{
    const QTemporaryDir resaved;
    QString problem;
    const QStringList converted =
        convertWithOffice({path(u"contract.docx"_s)}, u"docx:MS Word 2007 XML"_s, u"docx"_s, resaved.path(), &problem);
    ASSERT_EQ(converted.size(), 1) << problem.toStdString();
    const QString text = DocumentLoader().loadDocument(converted[0]).text;
    ContractAnnotation request = annotation(text);
    QFile file(converted[0]);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    request.originalDocx = file.readAll();
    request.comments = {quoting(text, u"甲方应于收到发票后三十日内支付全部货款"_s, u"跨格式"_s),
                        quoting(text, u"the goods within 30 days of"_s, u"English"_s)};
    const QString copy = write(u"resaved-commented.docx"_s, ContractAnnotator::annotate(request));

    EXPECT_EQ(DocumentLoader().loadDocument(copy).text, text);
    EXPECT_EQ(inspect(copy)["paragraphs"_L1], inspect(converted[0])["paragraphs"_L1]);
    const QMap<QString, QString> expected{
        {u"跨格式\n跨格式：理由与建议"_s, u"甲方应于收到发票后三十日内支付全部货款"_s},
        {u"English\nEnglish：理由与建议"_s, u"the goods within 30 days of"_s}};
    EXPECT_EQ(anchors(flatOdf(copy)), expected);
}

// A DOCX another program wrote in UTF-16 (with its byte order mark) or in windows-1252 (what
// that lacks as character references): its body, content types, relationships and styles. The
// copy reads exactly like the same file in UTF-8, in docx2txt and the application's loader, with
// nothing turned into U+FFFD, and LibreOffice finds the comments on their quotes.
TEST_F(ContractAnnotatorTest, copyOfADocxInAnotherEncoding)
{
    QFile file(path(u"contract.docx"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray contract = file.readAll();
    const QStringList parts{u"word/document.xml"_s, u"[Content_Types].xml"_s, u"word/_rels/document.xml.rels"_s,
                            u"word/styles.xml"_s};
    // The same contract, in UTF-8 and in the encoding, with characters beyond ASCII that
    // windows-1252 holds.
    const auto variant = [&](const QByteArray &encoding) {
        ZipPackage zip(contract);
        for (const QString &part : parts) {
            QString xml = QString::fromUtf8(*zip.read(part, 1 << 24));
            xml.replace(u"The Supplier"_s, u"The café’s “Supplier”"_s);
            zip.write(part, encoding.isEmpty() ? xml.toUtf8() : encodedXml(xml, encoding));
        }
        return writeFile(*s_dir, u"encoded-"_s + QString::fromLatin1(encoding) + u".docx"_s, *zip.finish());
    };
    const QString utf8 = variant({});
    const QString text = DocumentLoader().loadDocument(utf8).text;
    ASSERT_TRUE(text.contains(u"The café’s “Supplier” shall deliver"_s));
    const ToolRun expectedText = runTool(u"docx2txt"_s, {utf8, u"-"_s});
    ASSERT_TRUE(expectedText.ok) << expectedText.problem.toStdString();

    for (const QByteArray encoding : {"UTF-16LE", "windows-1252"}) {
        SCOPED_TRACE(encoding.toStdString());
        const QString original = variant(encoding);
        // The application reads such a file as it is (its XML reader follows the declaration).
        EXPECT_EQ(DocumentLoader().loadDocument(original).text, text);
        ContractAnnotation request = annotation(text);
        QFile encoded(original);
        ASSERT_TRUE(encoded.open(QIODevice::ReadOnly));
        request.originalDocx = encoded.readAll();
        request.comments = {quoting(text, u"café’s “Supplier” shall deliver"_s, u"供方"_s),
                            quoting(text, u"收到发票后三十日内"_s, u"粗体"_s)};
        const QString copy = write(u"encoded-commented-"_s + QString::fromLatin1(encoding) + u".docx"_s,
                                   ContractAnnotator::annotate(request));

        const QString loaded = DocumentLoader().loadDocument(copy).text;
        EXPECT_EQ(loaded, text);
        EXPECT_FALSE(loaded.contains(QChar::ReplacementCharacter));
        // docx2txt reads UTF-8 only, and leaves character references as they are (the Chinese
        // of the windows-1252 file): the copy reads as the UTF-8 file does, bar those.
        const ToolRun copyText = runTool(u"docx2txt"_s, {copy, u"-"_s});
        ASSERT_TRUE(copyText.ok) << copyText.problem.toStdString();
        QString read = QString::fromUtf8(copyText.output);
        static const QRegularExpression reference(u"&#x([0-9a-f]+);"_s);
        for (QRegularExpressionMatch m = reference.match(read); m.hasMatch(); m = reference.match(read))
            read.replace(m.capturedStart(), m.capturedLength(), QChar(m.captured(1).toUInt(nullptr, 16)));
        EXPECT_EQ(read, QString::fromUtf8(expectedText.output));
        const QMap<QString, QString> expected{{u"供方\n供方：理由与建议"_s, u"café’s “Supplier” shall deliver"_s},
                                              {u"粗体\n粗体：理由与建议"_s, u"收到发票后三十日内"_s}};
        EXPECT_EQ(anchors(flatOdf(copy)), expected);
    }
}

// The copy with the other author's tracked changes rejected in its word/document.xml, as Word
// would: the insertions gone with what they hold, the deleted text back.
QByteArray rejectingChanges(const QByteArray &docx)
{
    ZipPackage zip(docx);
    const QString xml = QString::fromUtf8(*zip.read(u"word/document.xml"_s, 1 << 24));
    zip.write(u"word/document.xml"_s, withChangesDecided(xml, false).toUtf8());
    return *zip.finish();
}

// A contract with content controls, fields and another author's tracked changes, its headings
// numbered through their style. Every comment's marks stay outside those: LibreOffice keeps each
// control's text, each field's result and the other author's changes with their author and date,
// and shows each comment on its quote, widened to the whole control, field or change an edge of
// the quote falls in; rejecting the changes keeps every comment. The heading of the findings not
// found takes no number from the style.
TEST_F(ContractAnnotatorTest, copyKeepsControlsFieldsAndOtherAuthorsChanges)
{
    const QString original = path(u"constructs.docx"_s);
    const QString text = DocumentLoader().loadDocument(original).text;
    ContractAnnotation request = annotation(text);
    QFile file(original);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    request.originalDocx = file.readAll();
    const QString block = u"第五条 乙方提供两年免费保修。\n保修期自验收合格之日起计算。\n"_s;
    struct Case {
        QString comment, quote, anchor; // anchor: what LibreOffice shows the comment on
    };
    const QList<Case> cases{
        {u"控件结尾"_s, u"乙方：云帆信息技术有限公司"_s, u"乙方：云帆信息技术有限公司"_s},
        {u"控件之内"_s, u"信息技术"_s, u"云帆信息技术有限公司"_s},
        {u"控件开头"_s, u"England apply"_s, u"the laws of England apply"_s},
        {u"段落控件"_s, u"两年免费保修"_s, block},
        {u"引用结果"_s, u"按第四条"_s, u"按第四条"_s},
        {u"简单域"_s, u"see Clause"_s, u"see Clause 7"_s},
        {u"他人插入"_s, u"deliver all"_s, u"deliver all "_s},
    };
    QMap<QString, QString> expected;
    for (const auto &[comment, quote, anchor] : cases) {
        request.comments.append({text.indexOf(quote), quote.size(), {comment}});
        expected.insert(comment, anchor);
    }
    request.unanchoredComments = {{u"第九条 保密条款缺失"_s}};
    const AnnotatedContract annotated = ContractAnnotator::annotate(request);
    const QString copy = write(u"constructs-commented.docx"_s, annotated);
    EXPECT_EQ(DocumentLoader().loadDocument(copy).text, QString(text + u'\n' + heading + u"\n第九条 保密条款缺失"_s));

    const QJsonObject before = flatOdf(original);
    const QJsonObject after = flatOdf(copy);
    const QStringList added{heading, u"第九条 保密条款缺失"_s};
    EXPECT_EQ(strings(after["paragraphs"_L1]), strings(before["paragraphs"_L1]) + added);
    QMap<QString, QString> shown = anchors(after);
    for (QString &anchor : shown)
        anchor.remove(u'\r'); // LibreOffice ends the first paragraph of a control around paragraphs with one
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(changes(before),
              (QStringList{u"insertion Counsel 2024-05-06T07:08:00"_s, u"deletion Counsel 2024-05-06T07:08:00"_s}));
    EXPECT_EQ(changes(after), changes(before));

    const QJsonObject python = inspect(copy);
    EXPECT_EQ(python["comments"_L1].toArray().size(), cases.size());
    EXPECT_EQ(python["paragraphs"_L1].toArray().size(), inspect(original)["paragraphs"_L1].toArray().size() + 2);

    const QString rejected = writeFile(*s_dir, u"constructs-rejected.docx"_s, rejectingChanges(annotated.docx));
    const QJsonObject withoutChanges = flatOdf(rejected);
    EXPECT_EQ(changes(withoutChanges), QStringList());
    EXPECT_EQ(anchors(withoutChanges).keys(), expected.keys());

    const QStringList numbered = officeLines(original);
    ASSERT_TRUE(numbered.contains(u"1. 采购合同"_s) && numbered.contains(u"2. 付款"_s))
        << numbered.join(u'|').toStdString();
    const QStringList lines = officeLines(copy);
    EXPECT_EQ(lines.mid(lines.indexOf(u"2. 付款"_s) + 1).filter(heading), QStringList{heading});
}

// A file that has comments of its own keeps them; the new ones get ids of their own and the
// findings not found are added at the end of the body.
TEST_F(ContractAnnotatorTest, copyKeepsTheFilesOwnComments)
{
    const QString original = path(u"reviewed.docx"_s);
    const QString text = DocumentLoader().loadDocument(original).text;
    ContractAnnotation request = annotation(text);
    QFile file(original);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    request.originalDocx = file.readAll();
    request.comments = {quoting(text, u"本合同一式两份"_s, u"份数"_s)};
    request.unanchoredComments = {{u"第九条 保密条款缺失"_s}};
    const QString copy = write(u"reviewed-commented.docx"_s, ContractAnnotator::annotate(request));

    const QJsonObject fodt = flatOdf(copy);
    const QMap<QString, QString> expected{{u"Check the number of copies."_s, u"一式两份"_s},
                                          {u"份数\n份数：理由与建议"_s, u"本合同一式两份"_s}};
    EXPECT_EQ(anchors(fodt), expected);
    EXPECT_EQ(strings(fodt["paragraphs"_L1]).mid(strings(fodt["paragraphs"_L1]).size() - 2),
              (QStringList{heading, u"第九条 保密条款缺失"_s}));

    QStringList ids;
    for (const QJsonValue &comment : inspect(copy)["comments"_L1].toArray())
        ids.append(comment["author"_L1].toString() + u'#' + comment["id"_L1].toString());
    EXPECT_EQ(ids, (QStringList{u"Original Reviewer#0"_s, u"PactoraReview#1"_s}));

    // The same file with a text the review did not read: no copy.
    request.contractText = text + u"补充条款"_s;
    EXPECT_EQ(ContractAnnotator::annotate(request).failure, AnnotationFailure::originalTextDiffers);
}

} // namespace
