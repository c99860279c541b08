#pragma once

#include "findingsview/FindingsTableModel.h"
#include "persistence/HistoryStore.h"
#include "rendering/BundledScripts.h"
#include "rendering/WebPageEnvironment.h"
#include "submission/ReviewSubmissionView.h"
#include "support/FileDialogDriver.h"
#include "ui/HistoryShellView.h"
#include "ui/ReviewWorkspaceView.h"
#include "ui/WindowModels.h"
#include "workflow/HistoryShell.h"
#include "workflow/WorkflowTestSupport.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QWidget>

#include <memory>

// A completed entry with every section filled (a flowchart of one link), read again from the history.
inline HistoryRecord finishedReview(double updatedAt)
{
    using namespace Qt::StringLiterals;
    HistoryRecord record;
    record.id = QUuid::createUuid();
    record.title = u"lease"_s;
    record.status = HistoryRecord::Status::completed;
    ReviewResult result;
    result.id = QUuid::createUuid();
    result.documentName = u"lease.pdf"_s;
    result.documentKind = DocumentKind::pdf;
    result.characterCount = 12840;
    result.reviewedAt = Timestamp{updatedAt};
    result.outputs = {
        u"```mermaid\ngraph TD; A-->B\n```"_s, u"概要"_s, u"基础"_s, u"业务"_s, u"法律"_s, u"细节"_s, u"总结"_s};
    record.reviewResult = result;
    record.contractText = u"合同全文"_s;
    record.createdAt = Timestamp{updatedAt};
    record.updatedAt = Timestamp{updatedAt};
    return record;
}

// The window's two columns on a real application state (fake chat service, temporary history,
// a key set). Files are picked through Qt's own file dialog, as a person does. Widgets are found
// by objectName.
class ScreenTest : public WorkflowTest
{
public:
    static void SetUpTestSuite() { WebPageEnvironment::registerPageScheme(); }

    void SetUp() override
    {
        WorkflowTest::SetUp();
        build();
    }

    void TearDown() override
    {
        view.reset();
        models.reset();
        WorkflowTest::TearDown();
    }

    void build()
    {
        view.reset();
        models = std::make_unique<WindowModels>(*state, environment);
        view = std::make_unique<HistoryShellView>(*state, *models, environment);
        view->resize(1100, 760);
        view->show();
    }

    // Quits the window and its state, and starts them again over a history that holds `records`.
    void restartWith(const QList<HistoryRecord> &records)
    {
        view.reset();
        models.reset();
        state = start(records);
        build();
    }

    // Quits once the history file holds `marker` (a change has been saved), and starts again over
    // what the file holds, as a person's next launch does.
    bool restartOverStoredHistory(const QByteArray &marker)
    {
        if (!waitUntil([&] { return TempHome::readFile(historyPath()).contains(marker); }))
            return false;
        HistoryStore file(historyPath());
        const std::optional<QList<HistoryRecord>> stored = QCoro::waitFor(file.load());
        if (!stored)
            return false;
        restartWith(*stored);
        return true;
    }

    template <typename T = QWidget> T *find(const QString &name) const
    {
        T *found = view->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    // Picks a file through the wizard's Select File button and the dialog it opens.
    void choose(const QUrl &url)
    {
        find<QAbstractButton>(QStringLiteral("selectFileButton"))->click();
        EXPECT_TRUE(FileDialogDriver::choose(url.toLocalFile())) << url.toString().toStdString();
    }

    // The findings segment of the review shown, its findings located.
    QTableView *openFindings()
    {
        EXPECT_TRUE(waitUntil([&] { return model().status().result() != nullptr; }));
        view->workspace()->setSelectedTab(WorkspaceTab::results);
        find<QAbstractButton>(QStringLiteral("resultTab_6"))->click();
        EXPECT_TRUE(waitUntil([&] { return models->findings().state() == FindingsViewModel::State::ready; }));
        return view->findChild<QTableView *>();
    }

    // A click on a finding's row, as a person selects it.
    void clickRow(QTableView *table, int row)
    {
        const QRect cell = table->visualRect(table->model()->index(row, FindingsTableModel::typeColumn));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    }

    ReviewViewModel &model() const { return view->shell().reviewViewModel(); }
    ReviewSubmissionView *wizard() const { return view->workspace()->submissionView(); }
    bool visible(const QString &name) const { return find(name) && find(name)->isVisibleTo(view.get()); }
    // Not hidden by its own screen, even while that screen's tab or card is not the one shown.
    bool offered(const QString &name) const { return find(name) && !find(name)->isHidden(); }
    QString text(const QString &name) const { return find<QLabel>(name) ? find<QLabel>(name)->text() : QString(); }
    bool enabled(const QString &name) const { return find(name) && find(name)->isEnabled(); }

    // The page libraries beside the test program (copied there for the tests that read pages);
    // where there are none, pages are left without their libraries.
    WebPageEnvironment environment{BundledScripts::defaultDirectory()};
    std::unique_ptr<WindowModels> models;
    std::unique_ptr<HistoryShellView> view;
};
