#include "UiTestSupport.h"

#include "look/IconLabel.h"
#include "results/ReviewResultsView.h"
#include "submission/StepsSidebar.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

QString row(SubmissionStep step)
{
    return u"stepRow_%1"_s.arg(int(step));
}

} // namespace

TEST_F(ScreenTest, wizardWalkFromNoFileToARunningReview)
{
    using S = SubmissionStep;
    // With no file only the first step is open, and Next is disabled.
    EXPECT_EQ(wizard()->activeStep(), S::file);
    EXPECT_TRUE(enabled(row(S::file)));
    for (S step : {S::position, S::requirements, S::confirm}) {
        auto *button = find<StepRowButton>(row(step));
        EXPECT_FALSE(button->isEnabled());
        EXPECT_EQ(button->visualState(), StepVisualState::locked);
        EXPECT_DOUBLE_EQ(button->drawnOpacity(), 0.45);
    }
    EXPECT_FALSE(enabled(u"nextButton"_s));
    EXPECT_FALSE(visible(u"previousButton"_s));
    EXPECT_TRUE(visible(u"noFileLabel"_s));
    EXPECT_FALSE(visible(u"reselectFileButton"_s));

    // Choosing a file jumps to the stance step at once, while the file is still being read.
    fake.holdUntilInFlight(1000);
    choose(fixture(u"documents/text.pdf"_s, u"Lease.PDF"_s));
    EXPECT_EQ(wizard()->activeStep(), S::position);
    ASSERT_TRUE(waitUntil([&] { return model().loadedDocument().has_value(); }));
    EXPECT_TRUE(find<IconLabel>(u"selectedFileLabel"_s)->text().endsWith(u"Lease.PDF"_s));
    EXPECT_TRUE(text(u"documentDetailLabel"_s).startsWith(u"类型：PDF · 字符数 "_s));
    EXPECT_TRUE(offered(u"reselectFileButton"_s));

    // Stance → requirements → confirm with the footer.
    auto *stance = find<QPlainTextEdit>(u"reviewPositionField"_s);
    stance->setPlainText(u"作为乙方"_s);
    EXPECT_EQ(model().reviewPosition(), u"作为乙方"_s);
    find<QPushButton>(u"nextButton"_s)->click();
    EXPECT_EQ(wizard()->activeStep(), S::requirements);
    EXPECT_FALSE(visible(u"templateChooser"_s)); // no saved templates: only the free text
    find<QPushButton>(u"nextButton"_s)->click();
    EXPECT_EQ(wizard()->activeStep(), S::confirm);
    EXPECT_FALSE(visible(u"nextButton"_s));
    EXPECT_EQ(text(u"positionSummaryText"_s), u"作为乙方"_s);
    EXPECT_EQ(text(u"additionalSummaryText"_s), u"未补充"_s);
    EXPECT_EQ(find<StepRowButton>(row(S::requirements))->visualState(), StepVisualState::completed);
    // The fake service listens on this machine: the contract does not leave it, and the step says so.
    EXPECT_EQ(find<IconLabel>(u"confirmDestinationLabel"_s)->text(), u"本机模型：合同不会离开这台电脑"_s);

    // A cleared stance is sent as the default stance, so the wizard stays on the confirm step
    // and says which stance will be used (the rules' move back is covered in WizardRules).
    stance->setPlainText(u"  "_s);
    EXPECT_EQ(wizard()->activeStep(), S::confirm);
    EXPECT_EQ(text(u"positionSummaryText"_s), u"公平立场（可编辑）"_s);
    stance->setPlainText(u"作为乙方"_s);

    // Start Review: the history entry is prepared, the review runs, the button says so.
    auto *submit = find<QPushButton>(u"submitButton"_s);
    ASSERT_TRUE(submit->isEnabled());
    submit->click();
    ASSERT_TRUE(waitUntil([&] { return model().status().isLoading(); }));
    EXPECT_EQ(submit->text(), u"正在提交..."_s);
    EXPECT_FALSE(submit->isEnabled());
    EXPECT_EQ(view->workspace()->selectedTab(), WorkspaceTab::results);
    EXPECT_EQ(text(u"resultsLoadingLabel"_s), u"正在审核 Lease.PDF…"_s);
    ASSERT_TRUE(waitUntil([&] { return state->historyController().records().size() == 1; }));

    fake.release();
    ASSERT_TRUE(waitUntil([&] { return model().status().kind() == ReviewStatus::Kind::success; }));
    EXPECT_EQ(view->workspace()->selectedTab(), WorkspaceTab::results);
    ASSERT_TRUE(waitUntil([&] {
        const auto &records = state->historyController().records();
        return records.size() == 1 && records.first().status == HistoryRecord::Status::completed;
    }));
    EXPECT_EQ(state->historyController().records().first().title, u"Lease"_s);
    EXPECT_TRUE(offered(u"viewResultsButton"_s));
}

TEST_F(ScreenTest, choosingAnotherFileOnTheConfirmStepGoesBackToTheStanceStep)
{
    choose(file(u"采购合同.txt"_s, "第一条 租金。"));
    ASSERT_TRUE(waitUntil([&] { return model().loadedDocument().has_value(); }));
    wizard()->setActiveStep(SubmissionStep::confirm);
    EXPECT_TRUE(enabled(u"submitButton"_s));
    choose(file(u"b.txt"_s, "第二条。"));
    EXPECT_EQ(wizard()->activeStep(), SubmissionStep::position);
    EXPECT_FALSE(enabled(row(SubmissionStep::confirm)));
}

TEST_F(ScreenTest, aFileThatCannotBeReadShowsTheOrangeErrorOnTheFileStep)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        QString fileName;
        bool deleteBeforeReading;
    };
    const QList<Case> cases{
        {"empty text", "   \n", u"blank.txt"_s, false},
        {"unsupported type", "x", u"notes.rtf"_s, false},
        {"deleted before reading", "第一条", u"gone.txt"_s, true},
    };
    for (const Case &c : cases) {
        const QUrl url = file(c.fileName, c.bytes);
        if (c.deleteBeforeReading) {
            // Gone between the choice and the read: the dialog itself would refuse a missing file.
            QFile::remove(url.toLocalFile());
            model().selectFile(url);
        } else {
            choose(url);
        }
        ASSERT_TRUE(waitUntil([&] { return model().preparationError().has_value(); })) << c.name;
        EXPECT_EQ(wizard()->activeStep(), SubmissionStep::file) << c.name;
        EXPECT_TRUE(visible(u"fileErrorLabel"_s)) << c.name;
        EXPECT_EQ(find<IconLabel>(u"fileErrorLabel"_s)->text(), model().preparationError()->errorDescription());
        EXPECT_FALSE(enabled(row(SubmissionStep::position))) << c.name;
        EXPECT_FALSE(enabled(u"nextButton"_s)) << c.name;
        // Reselect stays offered, and nothing else changed: no review, no history entry.
        EXPECT_TRUE(visible(u"reselectFileButton"_s)) << c.name;
        EXPECT_EQ(model().status().kind(), ReviewStatus::Kind::idle) << c.name;
        EXPECT_TRUE(state->historyController().records().isEmpty()) << c.name;
        if (c.deleteBeforeReading) {
            EXPECT_EQ(*model().preparationError(), ReviewError::fileReadFailed());
        }
    }
}

TEST_F(ScreenTest, aFailedReviewShowsTheFailurePageAndTheEntryStaysADraft)
{
    state->setCredentials({QString()});
    choose(file(u"lease.txt"_s, "第一条 租金。"));
    ASSERT_TRUE(waitUntil([&] { return model().loadedDocument().has_value(); }));
    wizard()->setActiveStep(SubmissionStep::confirm);
    find<QPushButton>(u"submitButton"_s)->click();
    ASSERT_TRUE(waitUntil([&] { return model().status().kind() == ReviewStatus::Kind::failure; }));
    EXPECT_EQ(view->workspace()->selectedTab(), WorkspaceTab::results);
    EXPECT_EQ(text(u"resultsFailureText"_s), ReviewError::missingAPIKey().errorDescription());
    // A missing key offers the settings besides Retry and Reselect.
    EXPECT_TRUE(visible(u"retryButton"_s));
    EXPECT_TRUE(visible(u"reselectButton"_s));
    EXPECT_TRUE(visible(u"failureSettingsButton"_s));
    ASSERT_EQ(state->historyController().records().size(), 1);
    EXPECT_EQ(state->historyController().records().first().status, HistoryRecord::Status::draft);
    find<QPushButton>(u"failureSettingsButton"_s)->click();
    EXPECT_TRUE(state->isShowingSettings());

    // A key the service refuses is said once for the whole review, with the settings at hand.
    state->setCredentials({u"sk-workflow"_s});
    fake.setHandler([](const FakeChatService::Request &) {
        return FakeChatService::Response::json(401, R"({"error":{"message":"Authentication Fails"}})");
    });
    find<QPushButton>(u"retryButton"_s)->click();
    ASSERT_TRUE(waitUntil([&] {
        return model().status().kind() == ReviewStatus::Kind::failure &&
               model().status().error()->kind() != ReviewError::Kind::missingAPIKey;
    }));
    EXPECT_EQ(text(u"resultsFailureText"_s), u"模型服务拒绝了请求：Authentication Fails。所有阶段均未完成。"_s);
    EXPECT_TRUE(visible(u"failureSettingsButton"_s));

    // No credit is mended at the service, not in the settings: only Retry and Reselect; Reselect
    // goes back to the file step.
    fake.setHandler([](const FakeChatService::Request &) { return FakeChatService::Response::json(402, "{}"); });
    find<QPushButton>(u"retryButton"_s)->click();
    ASSERT_TRUE(waitUntil([&] {
        return model().status().kind() == ReviewStatus::Kind::failure &&
               model().status().error()->text().contains(u"HTTP 402"_s);
    }));
    EXPECT_EQ(text(u"resultsFailureText"_s), u"模型服务拒绝了请求：HTTP 402。所有阶段均未完成。"_s);
    EXPECT_FALSE(visible(u"failureSettingsButton"_s));
    find<QPushButton>(u"reselectButton"_s)->click();
    EXPECT_TRUE(FileDialogDriver::cancel()); // the user cancels the chooser that Reselect opens
    EXPECT_EQ(view->workspace()->selectedTab(), WorkspaceTab::submission);
    EXPECT_EQ(model().status().kind(), ReviewStatus::Kind::idle);
    EXPECT_FALSE(model().selectedFileURL().has_value());
}

TEST_F(ScreenTest, templateChooserTicksAndPreviewsTemplates)
{
    state->setTemplates({{QUuid::createUuid(), u"付款"_s, u"  重点关注付款  "_s, u"常用"_s},
                         {QUuid::createUuid(), u"空白"_s, u" \n "_s, std::nullopt}});
    choose(file(u"lease.txt"_s, "第一条 租金。"));
    wizard()->setActiveStep(SubmissionStep::requirements);
    EXPECT_TRUE(visible(u"templateChooser"_s));
    const QList<QWidget *> rows = wizard()->findChildren<QWidget *>(u"templateRow"_s);
    ASSERT_EQ(rows.size(), 2);
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(rows[0], &enter);
    EXPECT_EQ(wizard()->hoveredTemplatePreview(), u"重点关注付款"_s);
    EXPECT_TRUE(visible(u"templatePreviewBox"_s));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(rows[0], &leave);
    EXPECT_FALSE(visible(u"templatePreviewBox"_s));
    // A template of only blanks shows no preview.
    QCoreApplication::sendEvent(rows[1], &enter);
    EXPECT_FALSE(wizard()->hoveredTemplatePreview().has_value());

    rows[0]->findChild<QAbstractButton *>(u"templateCheck"_s)->click();
    EXPECT_TRUE(model().selectedTemplateIDs().contains(state->templates().first().id));
    EXPECT_EQ(model().combinedAdditionalRequest(), u"重点关注付款"_s);
}
