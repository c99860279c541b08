// Shows the settings sheet in both languages, tab by tab, with a connection test of one working
// and one misspelled model, and writes PNGs for judging the sheet by eye. Uses a temporary home,
// a keyring entry of its own and a local fake service. Run by hand inside a D-Bus session with an
// unlocked keyring (as scripts/test does) under xvfb-run:
//   settings_screenshots <output folder>
#include "appstate/AppState.h"
#include "core/L.h"
#include "persistence/CredentialsStorage.h"
#include "persistence/SettingsStore.h"
#include "settings/SettingsSheetView.h"
#include "settings/SettingsViewModel.h"
#include "settings/UpdateCheckFlow.h"
#include "support/FakeChatService.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoroTask>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Grabs the top-level window holding the widget, not just the widget, after 300 ms for the last
// change to paint.
void save(QWidget &widget, const QString &path)
{
    QTest::qWait(300);
    widget.window()->grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

// One sheet per language, walked in a fixed order: the models tab as opened, a custom provider
// after a connection test, the base-URL notices, a save with a blank URL, then the language,
// updates and about tabs, with the update alert between them.
void shoot(AppState &state, FakeChatService &fake, QMainWindow &window, const QString &folder, const QString &tag)
{
    SettingsSheetView::Options options;
    // Update checks go to the fake service, which answers this path with a newer version.
    options.updateEndpoint = UpdateChecker::endpointFromText(fake.baseURL() + u"/app-update.json"_s);
    // A no-op, so links clicked in the sheet open nothing.
    options.openLink = [](const QUrl &) {};
    SettingsSheetView sheet(&state, options, &window);
    sheet.open();
    (void)QTest::qWaitForWindowExposed(&sheet);
    save(sheet, folder + u"/%1-models-deepseek.png"_s.arg(tag));

    SettingsViewModel *model = sheet.viewModel();
    model->setProviderMode(Settings::ProviderMode::custom);
    model->setBaseURL(fake.baseURL() + u"/v1"_s);
    model->setChatModel(u"review-model"_s);
    // The fake answers only `review-model` with a completion and every other model with a 400, so
    // the test shows one model passing and one failing.
    model->setReasonerModel(u"deepseek-reasonr"_s);
    model->testConnection();
    (void)QTest::qWaitFor([&] { return !model->isTestingConnection(); }, 10000);
    save(sheet, folder + u"/%1-models-custom-tested.png"_s.arg(tag));

    model->setBaseURL(u"http://192.168.1.20:11434/v1/chat/completions"_s);
    save(sheet, folder + u"/%1-models-base-url-notices.png"_s.arg(tag));
    model->setBaseURL(u"  "_s);
    // The blank URL is saved and the save awaited, so the shot shows the sheet's response to it.
    // The next line restores the URL for the update check that follows.
    QCoro::waitFor(model->saveChanges());
    save(sheet, folder + u"/%1-models-fill-in-message.png"_s.arg(tag));
    model->setBaseURL(fake.baseURL() + u"/v1"_s);

    sheet.selectTab(SettingsSheetView::Tab::language);
    save(sheet, folder + u"/%1-language.png"_s.arg(tag));
    sheet.selectTab(SettingsSheetView::Tab::updates);
    save(sheet, folder + u"/%1-updates.png"_s.arg(tag));
    sheet.updateFlow()->checkForUpdate();
    (void)QTest::qWaitFor([&] { return sheet.updateAlertBox() != nullptr; }, 10000);
    if (QMessageBox *alert = sheet.updateAlertBox()) {
        save(*alert, folder + u"/%1-update-alert.png"_s.arg(tag));
        // Rejecting the alert closes it before the about tab is shot.
        alert->reject();
    }
    sheet.selectTab(SettingsSheetView::Tab::about);
    save(sheet, folder + u"/%1-about.png"_s.arg(tag));
    sheet.reject();
}

} // namespace

int main(int argc, char **argv)
{
    // The data and config locations are pointed inside the temporary folder before the application
    // object exists.
    QTemporaryDir home;
    const QByteArray root = home.path().toUtf8();
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_CONFIG_HOME", root + "/config");
    QApplication app(argc, argv);
    // Fusion keeps the shots independent of the desktop's own style.
    QApplication::setStyle(u"Fusion"_s);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"/tmp/shots/settings"_s;
    QDir().mkpath(folder);

    FakeChatService fake;
    // The handler serves three cases: the update JSON for its path, a completion for
    // `review-model`, and a 400 error for anything else.
    fake.setHandler([](const FakeChatService::Request &request) {
        if (request.path == "/app-update.json")
            return FakeChatService::Response::json(
                200,
                R"({"latest":"1.2.0","notes":"- 审阅速度提升\n- Fixed DOCX tables","download":"https://example.com"})");
        if (request.json.value(u"model"_s).toString() == u"review-model")
            return FakeChatService::Response::completion(u"连接成功"_s);
        return FakeChatService::Response::json(
            400, R"({"error":{"message":"Model Not Exist","type":"invalid_request_error"}})");
    });
    // Declared before the state, so it outlives the review service it is handed to.
    QNetworkAccessManager network;
    QSettings defaults(home.path() + u"/settings.ini"_s, QSettings::IniFormat);
    AppState::Services services;
    services.settingsStore = std::make_unique<SettingsStore>(&defaults);
    // The UUID gives every run a keyring entry of its own, so runs neither share nor overwrite a
    // stored key.
    services.credentialsStorage = std::make_unique<CredentialsStorage>(
        CredentialsStorage::defaultFileURL(), u"PactoraReviewShots-"_s + QUuid::createUuid().toString());
    services.reviewService = std::make_unique<ReviewService>(&network);
    std::unique_ptr<AppState> state = QCoro::waitFor(AppState::create(std::move(services)));
    state->setCredentials(Credentials{u"sk-1234567890abcdef"_s});

    QMainWindow window;
    window.resize(1000, 760);
    window.show();
    // Each language is set in the settings before its sheet is made, and its raw value prefixes
    // that language's file names.
    for (const AppLanguage language : AppLanguages::all()) {
        Settings settings = state->settings();
        settings.language = language;
        state->setSettings(settings);
        shoot(*state, fake, window, folder, AppLanguages::rawValue(language));
    }
    return 0;
}
