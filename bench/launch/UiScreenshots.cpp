// Screenshots of the review screens for judging them by eye (run by hand, see bench/README.md):
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" bench/launch/ui_screenshots /tmp/shots/ui
//
// The real window on a temporary home, the fake chat service as a custom provider.
#include "app/PactoraReviewApp.h"
#include "persistence/CredentialsStorage.h"
#include "persistence/SettingsStore.h"
#include "rendering/BundledScripts.h"
#include "rendering/MermaidSectionView.h"
#include "rendering/MermaidWebView.h"
#include "rendering/MermaidZoomSheet.h"
#include "rendering/WebPageEnvironment.h"
#include "results/ReviewResultsView.h"
#include "submission/ReviewSubmissionView.h"
#include "submission/TemplateManagerSheetView.h"
#include "support/FakeChatService.h"
#include "support/FileDialogDriver.h"
#include "ui/HistoryShellView.h"
#include "ui/MainView.h"
#include "ui/ReviewWorkspaceView.h"
#include "workflow/HistoryShell.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace Qt::StringLiterals;
using Response = FakeChatService::Response;

namespace {

QString outputDir;

// Waits 400 ms so that pending layouts and repaints land, then saves the widget's own rendering as
// outputDir/name.png and prints the name, so a run lists every picture it made. For example,
// "01-first-launch-zh" becomes /tmp/shots/ui/01-first-launch-zh.png by default. The result of
// save() is not checked.
void shot(QWidget *widget, const QString &name)
{
    QTest::qWait(400);
    widget->grab().save(outputDir + u'/' + name + u".png"_s);
    std::printf("%s\n", qPrintable(name));
}

// Runs the event loop until the condition holds or ms runs out (60 s by default). The callers here
// drop the result, so a timeout just lets the script go on to the next shot.
bool waitFor(const std::function<bool()> &condition, int ms = 60000)
{
    return QTest::qWaitFor(condition, ms);
}

// Stores credentials under a name that carries a fresh UUID on every call. The window size of
// 1280x860 fits inside the 1600x1000 screen of the xvfb command above. After the window is
// exposed, a further 700 ms lets the first paint settle before any shot.
std::unique_ptr<PactoraReviewApp> launch(QSettings &preferences)
{
    AppState::Services services;
    services.settingsStore = std::make_unique<SettingsStore>(&preferences);
    services.credentialsStorage = std::make_unique<CredentialsStorage>(
        CredentialsStorage::defaultFileURL(), u"PactoraReviewShots-"_s + QUuid::createUuid().toString());
    services.keyLoadTimeout = std::chrono::milliseconds(500);
    auto app = std::make_unique<PactoraReviewApp>(std::move(services), BundledScripts::defaultDirectory());
    app->window().resize(1280, 860);
    app->showWindow();
    (void)QTest::qWaitForWindowExposed(&app->window());
    QTest::qWait(700);
    return app;
}

// Readiness is only known up to the page existing; nothing here observes the diagram itself being
// drawn, so the fixed 3 s wait covers the drawing.
void drawFlowchart(PactoraReviewApp &app)
{
    auto *results = app.window().shellView()->workspace()->resultsView();
    results->setSelectedTab(ResultTab::flowchart);
    waitFor([&] {
        auto *section = qobject_cast<MermaidSectionView *>(results->tabContent(ResultTab::flowchart));
        return section && section->diagramView() && section->diagramView()->page();
    });
    QTest::qWait(3000);
}

} // namespace

int main(int argc, char **argv)
{
    // Qt requires this attribute to be set before the application object exists, which is why it
    // comes first.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    WebPageEnvironment::registerPageScheme();
    QApplication application(argc, argv);
    PactoraReviewApp::configureApplication();
    // The first argument picks the output folder, /tmp/shots/ui if none is given. mkpath also
    // creates missing parent folders.
    outputDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"/tmp/shots/ui"_s;
    QDir().mkpath(outputDir);
    // The temporary home is deleted when main returns. The XDG variables make the app's data and
    // configuration paths resolve inside it, not in the user's own home.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", (home.path() + u"/data"_s).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + u"/config"_s).toUtf8());
    // The second argument is the contract file the file dialog is made to pick; it is empty when
    // not given.
    const QString contract = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    FakeChatService fake;
    // While `staged`, the overview answers at once, the business audit fails once and the rest
    // take their time: the results are caught while the review runs.
    bool staged = false;
    // Decremented by the handler on each staged business-audit request. Starting at 1, only the
    // first such request gets the 503; the retry gets the table.
    int businessFailures = 1;
    // The answer is chosen from the text of the last user message in three layers. The default is
    // the flowchart or the summary; the audit table replaces it for review-point prompts; then,
    // while staged, a request is failed, streamed or delayed.
    fake.setHandler([&](const FakeChatService::Request &request) {
        const QString prompt = request.lastUserContent();
        // A prompt counts as a flowchart request only if it names both words and lacks the Chinese
        // marker phrase.
        const bool flowchart =
            prompt.contains(u"mermaid"_s) && prompt.contains(u"flowchart"_s) && !prompt.contains(u"审核概要"_s);
        Response answer = Response::completion(
            flowchart
                ? u"```mermaid\nflowchart TD\n  A[Tenant pays rent] --> B[Landlord confirms]\n  B --> C{Inspection}\n"
                  "  C -->|pass| D[Deposit returned]\n  C -->|damage| E[Deduction]\n```"_s
                : u"## Summary\n\n| Risk | Level | Advice |\n|---|---|---|\n| Late payment | High | Add a "
                  "grace period |\n| Deposit | Medium | Define deductions |\n\n- Payment terms are clear.\n"_s);
        // The audits answer with their table, one quote found in the contract and one not.
        if (prompt.contains(u"Review Points"_s) && !prompt.contains(u"business department"_s))
            answer = Response::completion(
                u"| No. | Issue Type | Original Text | Risk Reason | Amendment Suggestion | Risk Level |\n"
                "|---|---|---|---|---|---|\n"
                "| 1 | Payment term | Article 2 \"Payment within 30 days\" | No start date for the 30 days | Count "
                "from acceptance of the invoice | 🔴 High |\n"
                "| 2 | Liability cap | \"Liability is limited to the fees paid\" | The cap is not in the contract | "
                "Add a cap | 🟡 Medium |\n"_s);
        // While staged, prompts containing "objectively summarize" or "business department" skip
        // this block and are answered at once.
        if (staged && !prompt.contains(u"objectively summarize"_s) && !prompt.contains(u"business department"_s)) {
            // The postfix test reads 1 and leaves 0, so only the first matching request fails.
            // Later ones fall through to the 6 s delay.
            if (prompt.contains(u"# Business Terms Review Points"_s) && businessFailures-- > 0)
                return Response::json(503, R"({"error":{"message":"Server busy, please try again later."}})");
            // The foundation audit is caught while it is being written.
            if (prompt.contains(u"conduct a foundation audit"_s)) {
                // The table comes in two pieces, with the timing values 0 and 6000. This gives the
                // stage written text before it finishes, which the wait for written text below
                // depends on.
                return Response::answerPieces(
                    {u"| No. | Issue Type | Original Text | Risk Reason | Amendment Suggestion | Risk Level |\n"
                     "|---|---|---|---|---|---|\n"
                     "| 1 | Parties | \"Party B\" | The tenant's address is missing | Add the address | 🟡 Medium |\n"_s,
                     u"| 2 | Term | Article 1 | The start date is open | Fix the start date | 🔴 High |\n"_s},
                    {0, 6000});
            }
            // Every other staged answer arrives after 6 s, long enough for the shots of the
            // running review.
            answer.delayMs = 6000;
        }
        return answer;
    });
    // Both launches read this same INI file, so the settings saved before the second launch are
    // the ones it starts with.
    QSettings preferences(home.path() + u"/preferences.ini"_s, QSettings::IniFormat);

    // 1. First launch, Chinese, nothing stored.
    {
        // The block scope destroys this first app before the second one is built.
        auto app = launch(preferences);
        shot(&app->window(), u"01-first-launch-zh"_s);
        // The same window after a switch to English: every screen re-labelled in place.
        Settings english = app->state().settings();
        english.language = AppLanguage::english;
        app->state().setSettings(english);
        QTest::qWait(300);
        shot(&app->window(), u"01b-switched-to-en"_s);
        app->state().setSettings(Settings());
    }

    // 2. English, custom provider, a PDF loaded: each wizard step.
    Settings settings;
    settings.language = AppLanguage::english;
    settings.provider.mode = Settings::ProviderMode::custom;
    // Points the custom provider at the fake service, so every request of the review reaches the
    // handler above.
    settings.provider.baseURL = fake.baseURL() + u"/v1"_s;
    // Two requests at once, as for a small server: the running review shows stages queued.
    settings.requestsAtOnce = 2;
    SettingsStore(&preferences).save(settings);
    auto app = launch(preferences);
    // Any non-empty key lets requests go out. Setting an empty one later produces the missing-key
    // failure.
    app->state().setCredentials({u"sk-shots"_s});
    auto &window = app->window();
    auto *wizard = window.shellView()->workspace()->submissionView();
    auto &model = window.shellView()->shell().reviewViewModel();
    window.findChild<QPushButton *>(u"selectFileButton"_s)->click();
    FileDialogDriver::choose(contract);
    // The shot waits for the picked PDF to be loaded into the model, not just chosen.
    waitFor([&] { return model.loadedDocument().has_value(); });
    // Each step is set directly, so every shot shows exactly one step whatever the wizard's own
    // navigation would allow.
    wizard->setActiveStep(SubmissionStep::file);
    shot(&window, u"02-step1-file-en"_s);
    wizard->setActiveStep(SubmissionStep::position);
    window.findChild<QPlainTextEdit *>(u"reviewPositionField"_s)->setPlainText(u"As the tenant"_s);
    shot(&window, u"03-step2-stance-en"_s);
    app->state().setTemplates(
        {{QUuid::createUuid(), u"Payment terms"_s, u"Focus on payment deadlines and late fees."_s,
          u"Used for every lease"_s},
         {QUuid::createUuid(), u"Liability"_s, u"Check caps on liability and indemnities."_s, std::nullopt},
         {QUuid::createUuid(), u"Termination"_s, u"Check notice periods."_s, u"Short notice"_s}});
    wizard->setActiveStep(SubmissionStep::requirements);
    // Selects the first template, "Payment terms", so the requirements step shows a ticked
    // template.
    model.setTemplateSelected(app->state().templates().first().id, true);
    shot(&window, u"04-step3-requirements-en"_s);
    wizard->setActiveStep(SubmissionStep::confirm);
    shot(&window, u"05-step4-confirm-en"_s);

    // 3. Template manager with three templates.
    wizard->presentTemplateManager();
    QTest::qWait(300);
    // If the sheet has not appeared within 300 ms, the pointer is null and this shot is skipped.
    if (wizard->templateManager()) {
        shot(wizard->templateManager(), u"06-template-manager-en"_s);
        wizard->templateManager()->close();
    }

    // 4. A review as it runs: the overview read while the others run, a failed stage with its
    // retry; then the finished review's flowchart and summary tabs.
    staged = true;
    auto *results = window.shellView()->workspace()->resultsView();
    // With staged answers delayed by 6 s and two requests at once, stages beyond the first two are
    // still queued when this shot is taken after 1 s.
    window.findChild<QPushButton *>(u"submitButton"_s)->click();
    QTest::qWait(1000);
    shot(&window, u"07-queued-stages-en"_s);
    // Holds until the first piece of the foundation audit has arrived, so its tab shows partial
    // text.
    waitFor([&] { return !model.stageProgress(ReviewPipeline::Stage::foundationAudit).written.isEmpty(); });
    results->setSelectedTab(ResultTab::foundation);
    QTest::qWait(1500);
    shot(&window, u"07c-stage-being-written-en"_s);
    // The overview is answered at once, and the business audit has met its 503.
    waitFor([&] {
        return model.stageProgress(ReviewPipeline::Stage::contractOverview).state == StageProgress::State::done &&
               model.stageProgress(ReviewPipeline::Stage::businessAudit).state == StageProgress::State::failed;
    });
    results->setSelectedTab(ResultTab::overview);
    QTest::qWait(2000);
    shot(&window, u"07a-running-overview-en"_s);
    results->setSelectedTab(ResultTab::business);
    shot(&window, u"07b-running-failed-stage-en"_s);
    // From here on new answers come at once. Requests already answered keep the 6 s delay they
    // were given.
    staged = false;
    results->setSelectedTab(ResultTab::flowchart);
    // Once the flowchart is done, the retry runs with staged off and the failure counter used up,
    // so it gets the audit table immediately.
    waitFor([&] { return model.stageProgress(ReviewPipeline::Stage::flowchart).state == StageProgress::State::done; });
    model.retryStage(ReviewPipeline::Stage::businessAudit);
    waitFor([&] { return model.status().kind() == ReviewStatus::Kind::success; });
    QTest::qWait(500);
    drawFlowchart(*app);
    shot(&window, u"07-results-flowchart-en"_s);
    results->setSelectedTab(ResultTab::summary);
    QTest::qWait(2500);
    shot(&window, u"08-results-summary-en"_s);
    results->setSelectedTab(ResultTab::findings);
    QTest::qWait(1000);
    shot(&window, u"08b-results-findings-en"_s);
    window.shellView()->workspace()->setSelectedTab(WorkspaceTab::submission);
    shot(&window, u"09-wizard-after-success-en"_s);

    // 5. The failure page for a missing key.
    app->state().setCredentials({QString()});
    // The stored review replaced the picked file: pick it again, then start.
    window.findChild<QPushButton *>(u"selectFileButton"_s)->click();
    FileDialogDriver::choose(contract);
    waitFor([&] { return model.loadedDocument().has_value(); });
    // Submits again with the empty key, then waits for the failure status the next shot shows.
    model.submitReview();
    waitFor([&] { return model.status().kind() == ReviewStatus::Kind::failure; });
    shot(&window, u"10-failure-missing-key-en"_s);

    // 5b. A history that cannot be saved (this process may write no byte more, as on a full disk):
    // the band across the window, and the question before quitting; then a retry that works.
    {
        // Ignoring SIGXFSZ keeps a write past the file-size limit from killing the process; the
        // write just fails. A soft limit of 0 makes any write that grows a file fail, while the
        // hard limit stays as it was.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit allowed{};
        getrlimit(RLIMIT_FSIZE, &allowed);
        rlimit none = allowed;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
        HistoryController &history = app->state().historyController();
        (void)history.updateTitle(history.records().first().id, u"Lease (renamed)"_s);
        waitFor([&] { return history.saveRetry().isPending(); });
        // The limit is restored before the shot, because saving the PNG would also fail under it,
        // and before the retry that has to succeed.
        setrlimit(RLIMIT_FSIZE, &allowed);
        shot(&window, u"10b-history-not-saved-en"_s);
        // Closing with an unsaved history raises the quit question instead of closing at once.
        window.close();
        waitFor([&] { return window.findChild<QMessageBox *>(u"unsavedQuitAlert"_s) != nullptr; });
        if (auto *alert = window.findChild<QMessageBox *>(u"unsavedQuitAlert"_s)) {
            shot(alert, u"10c-quit-question-en"_s);
            alert->reject();
        }
        // With writes allowed again, the retry saves, and the wait ends when nothing is pending.
        history.saveRetry().retryNow();
        waitFor([&] { return !history.saveRetry().isPending(); });
    }

    // 6. Dark palette once.
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x1E));
    dark.setColor(QPalette::WindowText, QColor(0xE8, 0xE8, 0xE8));
    dark.setColor(QPalette::Base, QColor(0x2A, 0x2A, 0x2A));
    dark.setColor(QPalette::AlternateBase, QColor(0x32, 0x32, 0x32));
    dark.setColor(QPalette::Text, QColor(0xE8, 0xE8, 0xE8));
    dark.setColor(QPalette::Button, QColor(0x33, 0x33, 0x33));
    dark.setColor(QPalette::ButtonText, QColor(0xE8, 0xE8, 0xE8));
    dark.setColor(QPalette::Highlight, QColor(0x2F, 0x7B, 0xF5));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::PlaceholderText, QColor(0x9A, 0x9A, 0x9A));
    dark.setColor(QPalette::Mid, QColor(0x55, 0x55, 0x55));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x77, 0x77, 0x77));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x77, 0x77, 0x77));
    // Applied to the whole application, so it affects only the last shot.
    QApplication::setPalette(dark);
    window.shellView()->workspace()->setSelectedTab(WorkspaceTab::submission);
    wizard->setActiveStep(SubmissionStep::file);
    shot(&window, u"11-dark-wizard-en"_s);
    return 0;
}
