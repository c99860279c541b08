/*
 * Drives the settings sheet as a user would, through clicks, key presses and accessibility calls,
 * and checks which fields and buttons are enabled or visible and what ends up stored. Each test
 * builds a fresh sheet with open(). That call points the update endpoint at the fixture's fake
 * chat service and records any link the sheet asks to open instead of launching it. Widgets are
 * looked up by object name, so every name used here must match the one the view gives its widget.
 * Unless a test replaces it, the fake's handler serves updateDocument on its own path and a
 * completion for every other request, so connection tests succeed.
 */
#include "SettingsTestSupport.h"
#include "look/UiStyle.h"
#include "settings/SettingsSheetView.h"
#include "settings/SettingsViewModel.h"
#include "settings/UpdateCheckFlow.h"

#include <QAccessible>
#include <QCheckBox>
#include <QCompleter>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace engine_test;

namespace {

// Runs after SettingsFixture has built the application state, the fake service and the keyring, so
// the handler installed here can capture this and read members lazily.
class SettingsSheetTest : public SettingsFixture
{
protected:
    SettingsSheetTest()
    {
        // updateDocument is read when a request arrives, not when the handler is installed, so a
        // test that reassigns it before clicking Check for Updates changes what the check
        // receives.
        fake.setHandler([this](const FakeChatService::Request &request) {
            if (request.path == "/app-update.json")
                return FakeChatService::Response::json(200, updateDocument);
            return FakeChatService::Response::completion(u"连接成功"_s);
        });
    }

    // A sheet over a window of its own, as the application shows it.
    SettingsSheetView &open()
    {
        SettingsSheetView::Options options;
        // The update check goes to the fake service's own address, so the tests control the answer
        // and can count the requests.
        options.updateEndpoint = UpdateChecker::endpointFromText(fake.baseURL() + u"/app-update.json"_s);
        // Links are recorded in opened rather than launched, so tests compare the list: empty
        // means the sheet refused to open anything.
        options.openLink = [this](const QUrl &url) { opened.append(url); };
        // The sheet is parented to window. A second open() would replace and destroy the previous
        // sheet.
        sheet = std::make_unique<SettingsSheetView>(state.get(), options, &window);
        sheet->open();
        // Waiting for exposure lets the focus and visibility checks that follow see the sheet as
        // shown. EXPECT rather than ASSERT lets the test go on and report its own failures.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
        return *sheet;
    }

    // Searches all of the sheet's descendants by object name. When nothing matches, it reports the
    // missing name and returns null.
    template <typename T> T *find(const QString &name) const
    {
        T *widget = sheet->findChild<T *>(name);
        EXPECT_TRUE(widget) << name.toStdString();
        return widget;
    }
    QPushButton *button(const QString &name) const { return find<QPushButton>(name); }
    QLineEdit *field(const QString &name) const { return find<QLineEdit>(name); }
    // Replaces the whole contents: after selectAll, typed characters overwrite the selection.
    // keyClicks with an empty string sends no keys, so for empty text a single Backspace deletes
    // the selection instead.
    void type(const QString &fieldName, const QString &text)
    {
        QLineEdit *target = field(fieldName);
        target->selectAll();
        if (text.isEmpty())
            QTest::keyClick(target, Qt::Key_Backspace);
        else
            QTest::keyClicks(target, text);
    }

    // On the box, where a user clicks a check box (its middle may lie beyond its text).
    void toggleCustomProvider() const
    {
        QCheckBox *box = find<QCheckBox>(u"customProviderSwitch"_s);
        // The y coordinate is half the box's height, so a box 20 pixels tall is clicked at (8,
        // 10), level with its indicator.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }

    // Declared before sheet, so it is destroyed after it: the unique_ptr deletes the sheet while
    // its parent still exists.
    QWidget window;
    std::unique_ptr<SettingsSheetView> sheet;
    QList<QUrl> opened;
    // A version this high is reported as newer than the running build, so the default check offers
    // a download. Tests that need another answer reassign this before open() or before the click.
    QByteArray updateDocument = R"({"latest":"999.1","notes":"更快的审阅","download":"https://example.com/get"})";
};

} // namespace

TEST_F(SettingsSheetTest, fieldsAndButtonsEnableAsTheValuesChange)
{
    open();
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(field(u"apiKeyField"_s)->echoMode(), QLineEdit::Password);
    // The key field starts focused and masked, so typing right after opening goes into it.
    EXPECT_TRUE(field(u"apiKeyField"_s)->hasFocus());
    // Nothing changed, nothing to test with.
    EXPECT_FALSE(button(u"saveButton"_s)->isEnabled());
    EXPECT_FALSE(button(u"testConnectionButton"_s)->isEnabled());
    EXPECT_FALSE(find<QFrame>(u"customProviderBox"_s)->isVisible());
    EXPECT_TRUE(find<QFrame>(u"builtInProviderBox"_s)->isVisible());

    // A non-empty key on its own is a change, and it makes the built-in service testable.
    type(u"apiKeyField"_s, u"sk-typed"_s);
    EXPECT_TRUE(button(u"saveButton"_s)->isEnabled());
    EXPECT_TRUE(button(u"testConnectionButton"_s)->isEnabled());

    // Turning on the custom provider swaps which of the two boxes is visible.
    toggleCustomProvider();
    EXPECT_TRUE(find<QFrame>(u"customProviderBox"_s)->isVisible());
    EXPECT_FALSE(find<QFrame>(u"builtInProviderBox"_s)->isVisible());
    // The custom fields start from the stored (built-in) values, so they are complete.
    EXPECT_TRUE(button(u"testConnectionButton"_s)->isEnabled());
    // An empty chat model leaves the custom provider incomplete, which disables both Test and Save
    // even though the key is still a change.
    type(u"chatModelField"_s, QString());
    EXPECT_FALSE(button(u"testConnectionButton"_s)->isEnabled());
    EXPECT_FALSE(button(u"saveButton"_s)->isEnabled());

    // Restoring defaults turns the custom switch off and sets the built-in chat model again.
    QTest::mouseClick(button(u"restoreDefaultsButton"_s), Qt::LeftButton);
    EXPECT_FALSE(find<QCheckBox>(u"customProviderSwitch"_s)->isChecked());
    EXPECT_FALSE(find<QFrame>(u"customProviderBox"_s)->isVisible());
    EXPECT_EQ(sheet->viewModel()->chatModel(), u"deepseek-chat"_s);

    // Only the language: still a change.
    type(u"apiKeyField"_s, QString());
    EXPECT_FALSE(button(u"saveButton"_s)->isEnabled());
    // The language choices sit on their own tab, which must be shown before a click on a radio
    // button can land.
    sheet->selectTab(SettingsSheetView::Tab::language);
    QTest::mouseClick(find<QRadioButton>(u"languageChoice-en"_s), Qt::LeftButton);
    EXPECT_TRUE(button(u"saveButton"_s)->isEnabled());
}

TEST_F(SettingsSheetTest, theBaseURLFieldWarnsAboutThePastedPathAndPlainHttp)
{
    open();
    toggleCustomProvider();
    QWidget *pathNotice = find<QWidget>(u"endpointPathNotice"_s);
    QWidget *httpNotice = find<QWidget>(u"plainHttpNotice"_s);
    EXPECT_FALSE(pathNotice->isVisible());
    EXPECT_FALSE(httpNotice->isVisible());

    // This address both carries the chat completions path and uses plain http, so both notices
    // appear at once.
    type(u"baseURLField"_s, u"http://192.168.1.20:11434/v1/chat/completions"_s);
    EXPECT_TRUE(pathNotice->isVisible());
    EXPECT_TRUE(httpNotice->isVisible());
    // The button has just appeared: let the layout place it before clicking, as a user would.
    QCoreApplication::processEvents();
    // Removing the path keeps the address up to /v1, and the path notice hides again.
    QTest::mouseClick(button(u"removeEndpointPathButton"_s), Qt::LeftButton);
    EXPECT_EQ(field(u"baseURLField"_s)->text(), u"http://192.168.1.20:11434/v1"_s);
    EXPECT_FALSE(pathNotice->isVisible());

    // The fake service's own address does not raise the plain-http notice that the LAN address
    // raised.
    type(u"baseURLField"_s, fake.baseURL() + u"/v1"_s);
    EXPECT_FALSE(httpNotice->isVisible());
}

TEST_F(SettingsSheetTest, returnInAFieldDoesNotSaveAndSaveClosesTheSheetWithTheValuesStored)
{
    open();
    toggleCustomProvider();
    type(u"baseURLField"_s, fake.baseURL() + u"/v1"_s);
    type(u"chatModelField"_s, u"review-model"_s);
    type(u"reasonerModelField"_s, u"chat-model"_s);
    type(u"apiKeyField"_s, u"sk-typed"_s);
    // Return in a field neither accepts the sheet nor saves. The checks below show that focus
    // leaves the field and that storage is untouched.
    QTest::keyClick(field(u"apiKeyField"_s), Qt::Key_Return);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(field(u"apiKeyField"_s)->hasFocus());
    EXPECT_EQ(storedSettings(), Settings());

    QTest::mouseClick(button(u"testConnectionButton"_s), Qt::LeftButton);
    // One result per model. The labels follow the order of the fields: review model first, then
    // chat model.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->viewModel()->testResults().size() == 2; }, waitLimitMs));
    const QList<QLabel *> models = sheet->findChildren<QLabel *>(u"testResultModel"_s);
    ASSERT_EQ(models.size(), 2);
    EXPECT_EQ(models[0]->text(), u"review-model"_s);
    EXPECT_EQ(models[1]->text(), u"chat-model"_s);

    QTest::mouseClick(button(u"saveButton"_s), Qt::LeftButton);
    // Saving completes asynchronously, so the test waits for the sheet to hide before reading what
    // was stored.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->isVisible(); }, waitLimitMs));
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    EXPECT_EQ(storedSettings().provider, fakeProvider());
    EXPECT_EQ(storedKey(), u"sk-typed"_s);
}

// For a model server on the user's machine: no key, a longer first-token wait and one request at
// once, typed into the sheet as a person does, are saved; the test goes without a key.
TEST_F(SettingsSheetTest, aLocalServerIsSetUpWithoutAKeyAndItsWaitAndRequestsAtOnce)
{
    open();
    toggleCustomProvider();
    type(u"baseURLField"_s, fake.baseURL() + u"/v1"_s);
    type(u"chatModelField"_s, u"review-model"_s);
    type(u"reasonerModelField"_s, u"chat-model"_s);
    EXPECT_TRUE(button(u"testConnectionButton"_s)->isEnabled());
    // Fetch Models offers the service's names in both model fields.
    fake.setHandler([](const FakeChatService::Request &request) {
        if (request.path.endsWith("/models"))
            return FakeChatService::Response::json(200, R"({"data": [{"id": "qwen2.5:7b"}, {"id": "review-model"}]})");
        return FakeChatService::Response::completion(u"连接成功"_s);
    });
    QPushButton *fetch = button(u"fetchModelsButton"_s);
    ASSERT_TRUE(fetch->isEnabled());
    // The custom fields have just been shown: clicked once they are laid out, as a person sees them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fetch->rect().isEmpty(); }, waitLimitMs));
    QTest::mouseClick(fetch, Qt::LeftButton);
    // If fetching fails, the inline message is printed to explain the failure.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->viewModel()->availableModels().size() == 2; }, waitLimitMs))
        << sheet->viewModel()->inlineMessage().value_or(InlineMessage()).text.toStdString();
    // Both model fields get a completer over the same list. The list is sorted by name, so
    // qwen2.5:7b comes before review-model.
    for (const QString &name : {u"chatModelField"_s, u"reasonerModelField"_s}) {
        QAbstractItemModel *offered = field(name)->completer()->model();
        ASSERT_EQ(offered->rowCount(), 2);
        EXPECT_EQ(offered->index(0, 0).data().toString(), u"qwen2.5:7b"_s);
    }
    auto *wait = find<QSpinBox>(u"firstTokenWaitField"_s);
    auto *atOnce = find<QSpinBox>(u"requestsAtOnceField"_s);
    // The defaults before editing: a 60-second first-token wait and 6 requests at once.
    EXPECT_EQ(wait->value(), 60);
    EXPECT_EQ(atOnce->value(), 6);
    EXPECT_EQ(wait->accessibleName(), u"首字等待时间"_s);
    // selectAll first, so the typed digits replace the value: 60 becomes 600 and 6 becomes 1.
    wait->selectAll();
    QTest::keyClicks(wait, u"600"_s);
    atOnce->selectAll();
    QTest::keyClicks(atOnce, u"1"_s);
    QTest::mouseClick(button(u"saveButton"_s), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->isVisible(); }, waitLimitMs));
    EXPECT_EQ(storedSettings().firstTokenWaitSeconds, 600);
    EXPECT_EQ(storedSettings().requestsAtOnce, 1);
    // No key was typed, so an empty key is stored.
    EXPECT_EQ(storedKey(), QString());
}

// An on-screen keyboard, dictation or autofill sets a field's text through the accessibility
// interface, not by key presses: Save stores that text all the same.
TEST_F(SettingsSheetTest, textSetThroughTheAccessibilityInterfaceIsSaved)
{
    open();
    toggleCustomProvider();
    const auto setThroughAccessibility = [&](const QString &fieldName, const QString &text) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(field(fieldName));
        ASSERT_NE(face, nullptr);
        QAccessibleEditableTextInterface *editable = face->editableTextInterface();
        ASSERT_NE(editable, nullptr) << fieldName.toStdString();
        // Replaces the range from 0 to the length of the current value, so the new text replaces
        // the old rather than being inserted.
        editable->replaceText(0, int(face->text(QAccessible::Value).size()), text);
    };
    setThroughAccessibility(u"baseURLField"_s, fake.baseURL() + u"/v1"_s);
    // The value interface is the other way in (autofill uses it).
    QAccessible::queryAccessibleInterface(field(u"chatModelField"_s))->setText(QAccessible::Value, u"review-model"_s);
    setThroughAccessibility(u"reasonerModelField"_s, u"chat-model"_s);
    setThroughAccessibility(u"apiKeyField"_s, u"sk-dictated"_s);
    // The view model has already taken the text, without any key press.
    EXPECT_EQ(sheet->viewModel()->apiKey(), u"sk-dictated"_s);

    ASSERT_TRUE(button(u"saveButton"_s)->isEnabled());
    QTest::mouseClick(button(u"saveButton"_s), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->isVisible(); }, waitLimitMs));
    EXPECT_EQ(storedSettings().provider, fakeProvider());
    EXPECT_EQ(storedKey(), u"sk-dictated"_s);
}

TEST_F(SettingsSheetTest, escapeClosesWithoutSaving)
{
    open();
    type(u"apiKeyField"_s, u"sk-typed"_s);
    QTest::keyClick(field(u"apiKeyField"_s), Qt::Key_Escape);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), QDialog::Rejected);
    EXPECT_EQ(storedKey(), QString());
}

// The sheet draws its icons from the app's own set, none left blank: the failure message's
// warning sign in red on its red box, the update button's arrow.
TEST_F(SettingsSheetTest, theMessageAndTheUpdateButtonDrawTheirIcons)
{
    open();
    toggleCustomProvider();
    // An empty base URL makes the custom provider incomplete. Calling saveChanges directly skips
    // the disabled Save button and produces the error message.
    type(u"baseURLField"_s, QString());
    QCoro::waitFor(sheet->viewModel()->saveChanges());
    QFrame *message = find<QFrame>(u"inlineMessage"_s);
    ASSERT_TRUE(message->isVisible());
    // Counts nearly opaque pixels (alpha above 200) whose channels are each within 40 of the
    // colour. For a red of (220, 50, 50), a pixel of (200, 60, 30) counts.
    const auto pixelsLike = [](const QImage &image, const QColor &colour) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                count += pixel.alpha() > 200 && std::abs(pixel.red() - colour.red()) < 40 &&
                         std::abs(pixel.green() - colour.green()) < 40 && std::abs(pixel.blue() - colour.blue()) < 40;
            }
        }
        return count;
    };
    // More than 10 matching pixels means the red warning sign was drawn, not left blank.
    EXPECT_GT(pixelsLike(message->grab().toImage(), UiStyle::red()), 10);

    sheet->selectTab(SettingsSheetView::Tab::updates);
    // The icon is rendered at 16x16 and compared with the button's text colour, so the arrow must
    // be drawn in that colour.
    const QImage arrow = button(u"checkForUpdatesButton"_s)->icon().pixmap(16, 16).toImage();
    EXPECT_GT(pixelsLike(arrow, button(u"checkForUpdatesButton"_s)->palette().color(QPalette::ButtonText)), 10);
}

TEST_F(SettingsSheetTest, theUpdateCheckRunsOnceAndOffersTheDownload)
{
    open();
    sheet->selectTab(SettingsSheetView::Tab::updates);
    QPushButton *check = button(u"checkForUpdatesButton"_s);
    QTest::mouseClick(check, Qt::LeftButton);
    // The second click arrives while the button is disabled during the check, so it starts no
    // second request.
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_FALSE(check->isEnabled());
    EXPECT_EQ(check->text(), u"检查中..."_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->updateAlertBox() != nullptr; }, waitLimitMs));
    // A single request reached the fake service despite the two clicks, and the button is enabled
    // again once the alert appears.
    EXPECT_EQ(fake.requestCount(), 1);
    EXPECT_TRUE(check->isEnabled());
    QMessageBox *alert = sheet->updateAlertBox();
    EXPECT_EQ(alert->text(), u"发现新版本 999.1\n\n更快的审阅"_s);
    QTest::mouseClick(alert->findChild<QPushButton *>(u"updateAlertAccept"_s), Qt::LeftButton);
    EXPECT_EQ(opened, QList<QUrl>{QUrl(u"https://example.com/get"_s)});
    // Accepting opens the download address and clears the pending alert from the update flow.
    EXPECT_FALSE(sheet->updateFlow()->updateAlert().has_value());
}

TEST_F(SettingsSheetTest, aDownloadAddressThatIsNotAWebAddressIsRefused)
{
    // A file address points at a local program rather than a web page.
    updateDocument = R"({"latest":"999.1","notes":"","download":"file:///usr/bin/xterm"})";
    open();
    sheet->selectTab(SettingsSheetView::Tab::updates);
    QTest::mouseClick(button(u"checkForUpdatesButton"_s), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->updateAlertBox() != nullptr; }, waitLimitMs));
    QTest::mouseClick(sheet->updateAlertBox()->findChild<QPushButton *>(u"updateAlertAccept"_s), Qt::LeftButton);
    // Nothing is opened. A separate refusal alert is shown instead.
    EXPECT_TRUE(opened.isEmpty());
    auto *refused = sheet->findChild<QMessageBox *>(u"downloadRefusedAlert"_s);
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->isVisible());
}

TEST_F(SettingsSheetTest, aFailedCheckShowsTheFailureAlertInTheInterfaceLanguage)
{
    L::current = AppLanguage::english;
    // An HTML page cannot be read as an update document, so the check fails.
    updateDocument = "<html>maintenance</html>";
    open();
    sheet->selectTab(SettingsSheetView::Tab::updates);
    QTest::mouseClick(button(u"checkForUpdatesButton"_s), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->updateAlertBox() != nullptr; }, waitLimitMs));
    EXPECT_EQ(sheet->updateAlertBox()->windowTitle(), u"Check Failed"_s);
    // The title and prefix follow the English interface, while the checker's own description stays
    // Chinese.
    EXPECT_EQ(sheet->updateAlertBox()->text(), u"Unable to check for updates: 返回的数据格式不正确。"_s);
}
