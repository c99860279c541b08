/*
 * Builds the window-modal settings dialog. It has a header, a tab bar driving a CurrentPageLayout
 * of four pages, the inline message and test result views, and the Close/Test/Save action bar, all
 * bound to one SettingsViewModel loaded from the state. The model's changed signal and tab changes
 * run refresh and followCurrentTab, which enable the buttons and schedule one deferred fit of the
 * dialog size to the shown content. Saving awaits the model and accepts the dialog on success. The
 * update flow's changed signal may raise one update alert at a time.
 */
#include "settings/SettingsSheetView.h"

#include "look/ExternalLinks.h"
#include "look/UiStyle.h"

#include "appstate/AppState.h"
#include "core/L.h"
#include "engine/ReviewService.h"
#include "settings/AboutTabView.h"
#include "settings/InlineMessageView.h"
#include "settings/LanguageTabView.h"
#include "settings/ModelsTabView.h"
#include "settings/SettingsViewModel.h"
#include "settings/TestResultsView.h"
#include "settings/UpdateCheckFlow.h"
#include "settings/UpdatesTabView.h"

#include <QCoroTask>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QStackedLayout>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int tabMinHeight = 240;
constexpr int sheetMinimumWidth = 520;

// The tab area's layout: as large as the page shown, not as the largest page (the models page is
// much taller than the others), which is what QTabWidget and QStackedLayout ask for. Wrapping texts
// make heights depend on width; again only the page shown counts.
class CurrentPageLayout : public QStackedLayout
{
public:
    using QStackedLayout::QStackedLayout;

    // Each query goes to the current page only. With no current page itemAt yields no item, the
    // sizes are empty, and heightForWidth reports -1.
    QSize sizeHint() const override { return shown() ? shown()->sizeHint() : QSize(); }
    QSize minimumSize() const override { return shown() ? shown()->minimumSize() : QSize(); }
    bool hasHeightForWidth() const override { return shown() && shown()->hasHeightForWidth(); }
    int heightForWidth(int width) const override { return shown() ? shown()->heightForWidth(width) : -1; }

private:
    QLayoutItem *shown() const { return itemAt(currentIndex()); }
};

} // namespace

SettingsSheetView::SettingsSheetView(AppState *state, QWidget *parent)
    : SettingsSheetView(state, Options(), parent)
{}

// An empty openLink in the options falls back to the system opener, and without a state the update
// checker gets a null network.
SettingsSheetView::SettingsSheetView(AppState *state, Options options, QWidget *parent)
    : QDialog(parent)
    , m_openLink(options.openLink ? std::move(options.openLink) : ExternalLinks::systemOpener())
    , m_model(new SettingsViewModel(this))
    , m_updateFlow(new UpdateCheckFlow(
          UpdateChecker(state ? state->reviewService().network() : nullptr, std::move(options.updateEndpoint)), this))
{
    setObjectName(u"settingsSheet"_s);
    setWindowTitle(L::text(u"设置"_s, u"Settings"_s));
    setWindowModality(Qt::WindowModal);
    // load emits changed before the connection to refresh below exists, so refresh is called
    // explicitly at the end of the constructor.
    m_model->load(state);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addWidget(buildHeader());

    // A widget of its own (not a nested layout), so that a change of page reaches the sheet.
    auto *tabArea = new QWidget(this);
    m_tabBar = new QTabBar(tabArea);
    m_tabBar->setObjectName(u"settingsTabs"_s);
    m_tabBar->setDrawBase(false);
    m_pages = new QFrame(tabArea);
    m_pages->setObjectName(u"settingsPages"_s);
    m_pages->setFrameShape(QFrame::StyledPanel);
    // Keeps the page frame at least 240 pixels tall, even when the shown page asks for less.
    m_pages->setMinimumHeight(tabMinHeight);
    m_pageLayout = new CurrentPageLayout(m_pages);
    auto *models = new ModelsTabView(m_model, m_openLink, m_pages);
    // Pages and tabs are added in the same order, so tab index i shows page i. selectTab relies on
    // Tab's enumerators following this order, with basic being the models page.
    addTab(models, L::text(u"模型"_s, u"Models"_s));
    addTab(new LanguageTabView(m_model, m_pages), L::text(u"语言"_s, u"Language"_s));
    addTab(new UpdatesTabView(m_updateFlow, m_pages), L::text(u"更新"_s, u"Updates"_s));
    addTab(new AboutTabView(m_openLink, m_pages), L::text(u"关于"_s, u"About"_s));
    auto *tabColumn = new QVBoxLayout(tabArea);
    tabColumn->setContentsMargins(0, 0, 0, 0);
    tabColumn->setSpacing(0);
    tabColumn->addWidget(m_tabBar, 0, Qt::AlignLeft);
    tabColumn->addWidget(m_pages, 1);
    column->addWidget(tabArea, 1);

    column->addWidget(new InlineMessageView(m_model, this));
    column->addWidget(new TestResultsView(m_model, this));
    column->addWidget(buildActionBar());
    setMinimumWidth(sheetMinimumWidth);

    // Return in a text field goes to the next field rather than saving half-typed values.
    for (QLineEdit *field : findChildren<QLineEdit *>())
        field->installEventFilter(this);
    // Ctrl+Return saves only while the Save button is enabled, the same rule as clicking it.
    auto *saveShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    connect(saveShortcut, &QShortcut::activated, this, [this] {
        if (m_saveButton->isEnabled())
            save();
    });

    connect(m_model, &SettingsViewModel::changed, this, &SettingsSheetView::refresh);
    connect(m_updateFlow, &UpdateCheckFlow::changed, this, &SettingsSheetView::showUpdateAlert);
    // The sheet grows and shrinks with what it shows: the page, the custom fields, a message,
    // the test results.
    connect(m_tabBar, &QTabBar::currentChanged, this, &SettingsSheetView::followCurrentTab);
    // Shows the first tab's page and queues the first fit.
    followCurrentTab();
    refresh();
    models->apiKeyField()->setFocus();
}

SettingsSheetView::~SettingsSheetView() = default;

QWidget *SettingsSheetView::buildHeader()
{
    auto *header = new QWidget(this);
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *title = UiStyle::label(L::text(u"设置"_s, u"Settings"_s), UiStyle::Text::title3, header);
    title->setObjectName(u"settingsTitle"_s);
    auto *subtitle = UiStyle::wrappingLabel(L::text(u"配置你的接口与偏好，连接任意 OpenAI 兼容服务。"_s,
                                                    u"Configure endpoints and preferences, connect to any "
                                                    u"OpenAI-compatible service."_s),
                                            UiStyle::Text::callout, header, true);
    column->addWidget(title);
    column->addWidget(subtitle);
    return header;
}

QWidget *SettingsSheetView::buildActionBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto *close = new QPushButton(L::text(u"关闭"_s, u"Close"_s), bar);
    close->setObjectName(u"closeButton"_s);
    // With autoDefault off, Close and Test never become the default button on focus, so Return
    // outside text fields stays with Save.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    m_testButton = new QPushButton(L::text(u"测试连接"_s, u"Test Connection"_s), bar);
    m_testButton->setObjectName(u"testConnectionButton"_s);
    m_testButton->setAutoDefault(false);
    // Fusion draws long button texts edge to edge.
    for (QPushButton *button : {close, m_testButton})
        button->setMinimumWidth(button->sizeHint().width() + 16);
    connect(m_testButton, &QPushButton::clicked, this, [this] { m_model->testConnection(); });
    m_saveButton = new QPushButton(L::text(u"保存"_s, u"Save"_s), bar);
    m_saveButton->setObjectName(u"saveButton"_s);
    m_saveButton->setDefault(true);
    m_saveButton->setMinimumWidth(m_saveButton->sizeHint().width() + 16);
    connect(m_saveButton, &QPushButton::clicked, this, &SettingsSheetView::save);
    row->addWidget(close);
    row->addStretch(1);
    row->addWidget(m_testButton);
    row->addWidget(m_saveButton);
    return bar;
}

void SettingsSheetView::addTab(QWidget *page, const QString &title)
{
    m_pageLayout->addWidget(page);
    m_tabBar->addTab(title);
}

void SettingsSheetView::selectTab(Tab tab)
{
    m_tabBar->setCurrentIndex(int(tab));
}

void SettingsSheetView::followCurrentTab()
{
    m_pageLayout->setCurrentIndex(m_tabBar->currentIndex());
    // invalidate drops the cached size hints, so the new page's size takes effect in the fit.
    m_pageLayout->invalidate();
    scheduleFit();
}

void SettingsSheetView::scheduleFit()
{
    // Several changes in one event loop pass collapse into one fit. The flag is cleared inside the
    // callback, so a later change schedules a new one.
    if (m_fitScheduled)
        return;
    m_fitScheduled = true;
    // After the layout has taken in what appeared or disappeared.
    QTimer::singleShot(0, this, [this] {
        m_fitScheduled = false;
        // Every layout and container recomputes its size: they keep it cached until their own
        // layout request comes round, and a page or notice that went away would still count.
        for (QWidget *inner : findChildren<QWidget *>()) {
            if (QLayout *innerLayout = inner->layout()) {
                innerLayout->invalidate();
                inner->updateGeometry();
            }
        }
        layout()->activate();
        const QSize hint = sizeHint();
        // The height always follows the hint, shrinking too, while the width only grows, so a
        // sheet the user widened stays wide. At 600×500 with a hint of 540×420, the sheet becomes
        // 600×420.
        if (hint.height() != height() || hint.width() > width())
            resize(qMax(width(), hint.width()), hint.height());
    });
}

void SettingsSheetView::refresh()
{
    scheduleFit();
    // Test needs the model's inputs and no save in progress, while Save follows canSave alone.
    m_testButton->setEnabled(m_model->canTestConnection() && !m_model->isSaving());
    m_saveButton->setEnabled(m_model->canSave());
}

void SettingsSheetView::save()
{
    // self is checked in case the sheet is gone when the save completes. A failed save leaves the
    // sheet open with the model's message.
    const QPointer<SettingsSheetView> self(this);
    QCoro::connect(m_model->saveChanges(), this, [self](bool saved) {
        if (saved && self)
            self->accept();
    });
}

bool SettingsSheetView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit *>(watched)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Return or Enter counts only with no modifier besides the keypad flag. Any other modifier
        // lets the event through, which keeps Ctrl+Return for the save shortcut.
        const bool plainReturn =
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & ~Qt::KeypadModifier);
        if (plainReturn) {
            focusNextChild();
            // Consuming the event keeps it from reaching the dialog's default Save button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SettingsSheetView::showUpdateAlert()
{
    const std::optional<UpdateAlert> &alert = m_updateFlow->updateAlert();
    // Nothing happens when the flow has no alert, or while an earlier alert box is still open.
    if (!alert || m_alertBox)
        return;
    auto *box = new QMessageBox(this);
    box->setObjectName(u"updateAlert"_s);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(alert->kind == UpdateAlert::Kind::failure ? QMessageBox::Warning : QMessageBox::Information);
    box->setWindowTitle(alert->title());
    // Notes and error texts come from the network: shown as text, never as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(alert->text());
    QPushButton *accept = box->addButton(alert->acceptButtonText(), QMessageBox::AcceptRole);
    accept->setObjectName(u"updateAlertAccept"_s);
    if (const std::optional<QString> cancel = alert->cancelButtonText()) {
        QPushButton *cancelButton = box->addButton(*cancel, QMessageBox::RejectRole);
        cancelButton->setObjectName(u"updateAlertCancel"_s);
        box->setEscapeButton(cancelButton);
    }
    box->setDefaultButton(accept);
    // The alert is captured by value, and the download decision uses that copy and the clicked
    // button. Only the accept button of an available-kind alert leads to a download, and the flow
    // is told of the dismissal first.
    connect(box, &QMessageBox::finished, this, [this, box, accept, shown = *alert] {
        const bool download = shown.kind == UpdateAlert::Kind::available && box->clickedButton() == accept;
        m_updateFlow->dismissAlert();
        if (download)
            openDownload(shown);
    });
    // The QPointer clears itself when the box deletes on close, which lets the next alert through.
    m_alertBox = box;
    box->open();
}

void SettingsSheetView::openDownload(const UpdateAlert &alert)
{
    // A download URL opens through the link opener. Without one, a warning with the alert's
    // refusal text appears instead.
    if (const std::optional<QUrl> url = alert.downloadURL()) {
        m_openLink(*url);
        return;
    }
    auto *refused =
        new QMessageBox(QMessageBox::Warning, alert.title(), alert.refusedDownloadText(), QMessageBox::Ok, this);
    refused->setObjectName(u"downloadRefusedAlert"_s);
    refused->setAttribute(Qt::WA_DeleteOnClose);
    refused->setWindowModality(Qt::WindowModal);
    refused->open();
}
