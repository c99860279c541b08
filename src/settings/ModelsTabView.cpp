/*
 * Builds the models tab as a column of boxes: key, console link, provider switch, custom provider,
 * built-in provider and request limits. Each field and button is connected to the settings view
 * model, so edits go straight to its setters and actions. The model's changed signal runs refresh,
 * which writes the model's values back into the widgets with their signals blocked, so nothing
 * echoes. The build functions run before the first refresh because refresh dereferences the member
 * pointers they fill. The provider mode decides which of the custom and built-in boxes is visible.
 */
#include "settings/ModelsTabView.h"

#include "core/L.h"
#include "core/Settings.h"
#include "look/IconLabel.h"
#include "look/Surfaces.h"
#include "look/UiStyle.h"
#include "settings/ProviderAdvice.h"
#include "settings/SettingsViewModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QCompleter>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStringListModel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A trace of one keystroke: the user types, the field's setter stores the text, the model emits
// changed, and refresh calls this with the same text. The early return then leaves the cursor and
// selection as they were.
void syncText(QLineEdit *field, const QString &value)
{
    // Only when it differs: setting the same text would move the cursor under the user's hands.
    if (field->text() == value)
        return;
    // The fields follow textChanged, so that text set by assistive technology (an on-screen
    // keyboard, dictation, autofill) reaches the model too; the model's own push goes unheard.
    const QSignalBlocker blocker(field);
    field->setText(value);
    // A long address put in from outside shows its beginning (the scheme and host), not its end.
    if (!field->hasFocus())
        field->home(false);
}

// Gives a line edit in the monospaced body font with no clear button; used for the key, the base
// URL and both model-name fields.
QLineEdit *monospacedField(const QString &objectName, const QString &placeholder, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setPlaceholderText(placeholder);
    field->setClearButtonEnabled(false);
    field->setFont(UiStyle::monospaced(UiStyle::Text::body));
    return field;
}

} // namespace

// Both the link's href and the click handler take this value, and the handler opens this URL, not
// whatever href the label reports.
QUrl ModelsTabView::consoleURL()
{
    return QUrl(u"https://platform.deepseek.com/api_keys"_s);
}

ModelsTabView::ModelsTabView(SettingsViewModel *model, LinkOpener openLink, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_openLink(std::move(openLink))
{
    setObjectName(u"modelsTab"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(16);
    column->addWidget(buildKeyBox());
    column->addWidget(buildConsoleLinkBox());

    // Created without a parent; adding its layout to the column installed on this widget reparents
    // it, so the tab owns it. The same holds for switchCaption.
    m_customSwitch =
        new QCheckBox(L::text(u"使用自定义 OpenAI 兼容服务"_s, u"Use custom OpenAI-compatible provider"_s));
    m_customSwitch->setObjectName(u"customProviderSwitch"_s);
    UiStyle::apply(m_customSwitch, UiStyle::Text::bodySemibold);
    auto *switchCaption = UiStyle::wrappingLabel(
        L::text(u"填写 Base URL、模型名，适配 OpenAI 接口（/v1/chat/completions）。"_s,
                u"Fill Base URL and model names for OpenAI-style /v1/chat/completions endpoints."_s),
        UiStyle::Text::caption, nullptr, true);
    switchCaption->setObjectName(u"customProviderCaption"_s);
    auto *switchColumn = new QVBoxLayout;
    switchColumn->setSpacing(4);
    switchColumn->addWidget(m_customSwitch);
    switchColumn->addWidget(switchCaption);
    column->addLayout(switchColumn);
    // The switch only changes the model's provider mode. refresh then shows one provider box and
    // hides the other.
    connect(m_customSwitch, &QCheckBox::toggled, this, [this](bool on) {
        m_model->setProviderMode(on ? Settings::ProviderMode::custom : Settings::ProviderMode::deepseek);
    });

    column->addWidget(buildCustomProviderBox());
    column->addWidget(buildBuiltInProviderBox());
    column->addWidget(buildRequestsBox());
    column->addStretch(1);

    // Connected after every box exists, then run once, so the widgets start with the model's
    // values without sending them back to the setters.
    connect(m_model, &SettingsViewModel::changed, this, &ModelsTabView::refresh);
    refresh();
}

QWidget *ModelsTabView::buildKeyBox()
{
    QFrame *box = Surfaces::tintedBox(u"apiKeyBox"_s, UiStyle::grey(), 0.08, 10, this);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);

    auto *heading = UiStyle::wrappingLabel(u"API Key"_s, UiStyle::Text::headline, box);
    layout->addWidget(heading);

    m_apiKeyField = monospacedField(u"apiKeyField"_s, u"sk-…"_s, box);
    m_apiKeyField->setEchoMode(QLineEdit::Password);
    m_apiKeyField->setAccessibleName(u"API Key"_s);
    heading->setBuddy(m_apiKeyField);
    // Every change of the text reaches setApiKey. Password mode masks only the display; the text
    // is the real key.
    connect(m_apiKeyField, &QLineEdit::textChanged, m_model, &SettingsViewModel::setApiKey);

    // The key stays masked unless the user asks to see it (to check a paste, say).
    m_showKeyButton = new QToolButton(box);
    m_showKeyButton->setObjectName(u"showKeyButton"_s);
    m_showKeyButton->setCheckable(true);
    m_showKeyButton->setText(L::text(u"显示"_s, u"Show"_s));
    m_showKeyButton->setToolTip(L::text(u"显示或隐藏 API Key"_s, u"Show or hide the API key"_s));
    m_showKeyButton->setAccessibleName(m_showKeyButton->toolTip());
    // Toggling changes the echo mode and the button's word only. refresh never touches this
    // button, so the key stays visible across model changes until toggled back.
    connect(m_showKeyButton, &QToolButton::toggled, this, [this](bool shown) {
        m_apiKeyField->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
        m_showKeyButton->setText(shown ? L::text(u"隐藏"_s, u"Hide"_s) : L::text(u"显示"_s, u"Show"_s));
    });
    auto *fieldRow = new QHBoxLayout;
    fieldRow->setSpacing(6);
    fieldRow->addWidget(m_apiKeyField, 1);
    fieldRow->addWidget(m_showKeyButton);
    layout->addLayout(fieldRow);

    auto *caption = UiStyle::wrappingLabel(L::text(u"默认使用 DeepSeek API。"_s, u"DeepSeek API is used by default."_s),
                                           UiStyle::Text::caption, box, true);
    caption->setObjectName(u"apiKeyCaption"_s);
    layout->addWidget(caption);
    return box;
}

QWidget *ModelsTabView::buildConsoleLinkBox()
{
    QFrame *box = Surfaces::tintedBox(u"consoleLinkBox"_s, UiStyle::blue(), 0.08, 8, this);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(12, 12, 12, 12);
    auto *note = new IconLabel(u"info.circle"_s, QString(), box);
    UiStyle::apply(note, UiStyle::Text::callout);
    note->setColour(UiStyle::blue());
    note->setWordWrap(true);
    row->addWidget(note);

    const QString before =
        L::text(u"申请 DeepSeek API Key 或充值，请点击"_s, u"To apply for a DeepSeek API Key or recharge, click"_s);
    const QString link = L::text(u"官方链接"_s, u"official link"_s);
    const QString after = L::text(u"进行操作。"_s, u"."_s);
    // Chinese runs the sentence into the link with no space; English puts one space before the
    // link. No gap goes after the link because the English closing text is a full stop.
    const QString gap = L::current == AppLanguage::chinese ? QString() : u" "_s;
    QLabel *sentence = note->textLabel();
    sentence->setObjectName(u"consoleLinkLabel"_s);
    sentence->setTextFormat(Qt::RichText);
    // Each plain part is HTML-escaped before joining the rich text. The non-breaking space keeps
    // the arrow on the same line as the link word.
    sentence->setText(
        before.toHtmlEscaped() + gap +
        u"<a href=\"%1\">%2&nbsp;↗</a>"_s.arg(consoleURL().toString(QUrl::FullyEncoded), link.toHtmlEscaped()) +
        after.toHtmlEscaped());
    // Assistive technology gets the same sentence with no markup and no arrow.
    sentence->setAccessibleName(before + gap + link + after);
    sentence->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // With external opening off, a click only emits linkActivated. The handler then passes
    // consoleURL to the injected opener.
    sentence->setOpenExternalLinks(false);
    connect(sentence, &QLabel::linkActivated, this, [this](const QString &) { m_openLink(consoleURL()); });
    return box;
}

QWidget *ModelsTabView::buildCustomProviderBox()
{
    m_customBox = Surfaces::tintedBox(u"customProviderBox"_s, UiStyle::grey(), 0.08, 10, this);
    auto *column = new QVBoxLayout(m_customBox);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);

    auto *form = new QFormLayout;
    form->setSpacing(10);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // The placeholder is only a hint; the field's text comes from the model through refresh.
    m_baseURLField = monospacedField(u"baseURLField"_s, u"https://api.openai.com/v1"_s, m_customBox);
    m_baseURLField->setAccessibleName(u"Base URL"_s);
    connect(m_baseURLField, &QLineEdit::textChanged, m_model, &SettingsViewModel::setBaseURL);
    form->addRow(u"Base URL"_s, m_baseURLField);

    // The most common slip: the endpoint's full address pasted as the base.
    m_endpointPathNotice = new QWidget(m_customBox);
    m_endpointPathNotice->setObjectName(u"endpointPathNotice"_s);
    auto *noticeRow = new QHBoxLayout(m_endpointPathNotice);
    noticeRow->setContentsMargins(0, 0, 0, 0);
    noticeRow->setSpacing(8);
    auto *noticeText = UiStyle::wrappingLabel(
        L::text(u"Base URL 不应包含 "_s + ProviderAdvice::endpointPath + u"，请求时会自动加上。"_s,
                u"The Base URL should not include "_s + ProviderAdvice::endpointPath +
                    u"; it is added to every request."_s),
        UiStyle::Text::caption, m_endpointPathNotice);
    UiStyle::setTextColour(noticeText, UiStyle::orange().darker(115));
    auto *removePath = new QPushButton(L::text(u"去掉该路径"_s, u"Remove it"_s), m_endpointPathNotice);
    removePath->setObjectName(u"removeEndpointPathButton"_s);
    removePath->setAutoDefault(false);
    // The model strips the path. Its changed signal then rewrites this field through refresh and
    // re-evaluates baseURLHasEndpointPath, which hides the notice once the path is gone.
    connect(removePath, &QPushButton::clicked, m_model, &SettingsViewModel::removeEndpointPathFromBaseURL);
    noticeRow->addWidget(noticeText, 1);
    noticeRow->addWidget(removePath, 0, Qt::AlignTop);
    // An empty label puts the notice in the field column, under the Base URL field. The HTTP
    // notice and the fetch row below are placed the same way.
    form->addRow(QString(), m_endpointPathNotice);

    // Local model servers use plain http, so saving stays allowed; the user should still know.
    m_plainHttpNotice = UiStyle::wrappingLabel(
        L::text(
            u"此地址使用未加密的 HTTP：API Key 和合同内容将以明文在网络上传输。"_s,
            u"This address uses unencrypted HTTP: the API key and the contract travel over the network in the clear."_s),
        UiStyle::Text::caption, m_customBox);
    m_plainHttpNotice->setObjectName(u"plainHttpNotice"_s);
    UiStyle::setTextColour(m_plainHttpNotice, UiStyle::red());
    form->addRow(QString(), m_plainHttpNotice);

    // The names the service itself lists, offered in both model fields (which stay free text).
    m_fetchModelsButton = new QPushButton(L::text(u"获取模型列表"_s, u"Fetch models"_s), m_customBox);
    m_fetchModelsButton->setObjectName(u"fetchModelsButton"_s);
    m_fetchModelsButton->setAutoDefault(false);
    m_fetchModelsButton->setToolTip(L::text(u"从服务读取可用的模型名称（GET /models）"_s,
                                            u"Read the model names the service offers (GET /models)"_s));
    // With m_model as the context object, the connection ends when the view model is destroyed.
    // The button's enabled state comes from canFetchModels in refresh.
    connect(m_fetchModelsButton, &QPushButton::clicked, m_model, [this] { m_model->fetchModels(); });
    auto *fetchRow = new QHBoxLayout;
    fetchRow->addWidget(m_fetchModelsButton);
    fetchRow->addStretch(1);
    form->addRow(QString(), fetchRow);
    // A single list model feeds both completers, so names fetched once are offered in both fields.
    m_modelNames = new QStringListModel(this);

    m_chatModelField = monospacedField(u"chatModelField"_s, u"gpt-4o-mini"_s, m_customBox);
    const QString chatLabel = L::text(u"审核模型"_s, u"Review Model"_s);
    m_chatModelField->setAccessibleName(chatLabel);
    connect(m_chatModelField, &QLineEdit::textChanged, m_model, &SettingsViewModel::setChatModel);
    form->addRow(chatLabel, m_chatModelField);

    m_reasonerModelField = monospacedField(u"reasonerModelField"_s, u"gpt-4o-mini"_s, m_customBox);
    // The completers are built once both fields exist, and each is parented to its field. Matching
    // ignores case and looks anywhere in a name, so typing "mini" offers every listed name that
    // contains it.
    for (QLineEdit *field : {m_chatModelField, m_reasonerModelField}) {
        auto *completer = new QCompleter(m_modelNames, field);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setFilterMode(Qt::MatchContains);
        field->setCompleter(completer);
    }
    const QString reasonerLabel = L::text(u"对话模型"_s, u"Conversation Model"_s);
    m_reasonerModelField->setAccessibleName(reasonerLabel);
    connect(m_reasonerModelField, &QLineEdit::textChanged, m_model, &SettingsViewModel::setReasonerModel);
    form->addRow(reasonerLabel, m_reasonerModelField);
    column->addLayout(form);

    // A model server on this machine or the office network often takes no key.
    auto *noKey = UiStyle::wrappingLabel(L::text(u"服务不需要密钥时（如本机的模型服务），API Key 可留空。"_s,
                                                 u"When the service needs no key (a model server on this machine, "
                                                 "say), leave the API key blank."_s),
                                         UiStyle::Text::caption, m_customBox);
    noKey->setObjectName(u"noKeyCaption"_s);
    column->addWidget(noKey);

    auto *restore = new QPushButton(L::text(u"恢复 DeepSeek 默认"_s, u"Restore DeepSeek defaults"_s), m_customBox);
    restore->setObjectName(u"restoreDefaultsButton"_s);
    restore->setAutoDefault(false);
    // Restoring is done in the model; the fields, switch and boxes update through the changed
    // signal and refresh.
    connect(restore, &QPushButton::clicked, m_model, &SettingsViewModel::restoreDeepSeekDefaults);
    column->addWidget(restore, 0, Qt::AlignLeft);
    return m_customBox;
}

QWidget *ModelsTabView::buildBuiltInProviderBox()
{
    m_builtInBox = Surfaces::tintedBox(u"builtInProviderBox"_s, UiStyle::grey(), 0.06, 10, this);
    auto *column = new QVBoxLayout(m_builtInBox);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);
    column->addWidget(
        UiStyle::label(L::text(u"当前使用内置 DeepSeek 配置。"_s, u"Using built-in DeepSeek configuration."_s),
                       UiStyle::Text::callout, m_builtInBox));
    // Shows the base URL and chat model of a default-constructed provider, read once here. refresh
    // does not update this line.
    const Settings::Provider builtIn;
    auto *details = UiStyle::wrappingLabel(builtIn.baseURL + u" · "_s + builtIn.chatModel, UiStyle::Text::caption2,
                                           m_builtInBox, true);
    details->setObjectName(u"builtInProviderDetails"_s);
    details->setFont(UiStyle::monospaced(UiStyle::Text::caption2));
    column->addWidget(details);
    return m_builtInBox;
}

QWidget *ModelsTabView::buildRequestsBox()
{
    QFrame *box = Surfaces::tintedBox(u"requestsBox"_s, UiStyle::grey(), 0.06, 10, this);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);
    auto *form = new QFormLayout;
    // The range comes from the Settings limits, so the spin box clamps entries to them before any
    // value reaches the model.
    const auto spinBox = [box](const QString &name, const QString &label, int least, int most, const QString &suffix) {
        auto *field = new QSpinBox(box);
        field->setObjectName(name);
        field->setRange(least, most);
        field->setSuffix(suffix);
        field->setAccessibleName(label);
        return field;
    };
    const QString waitLabel = L::text(u"首字等待时间"_s, u"Wait for the first token"_s);
    m_firstTokenWaitField = spinBox(u"firstTokenWaitField"_s, waitLabel, Settings::minFirstTokenWaitSeconds,
                                    Settings::maxFirstTokenWaitSeconds, L::text(u" 秒"_s, u" s"_s));
    // The arrows and keys step by 10 seconds; a typed value can still fall between steps.
    m_firstTokenWaitField->setSingleStep(10);
    // Because valueChanged is connected directly, each value the spin box accepts while the user
    // types reaches the model, not only the final one.
    connect(m_firstTokenWaitField, &QSpinBox::valueChanged, m_model, &SettingsViewModel::setFirstTokenWaitSeconds);
    form->addRow(waitLabel, m_firstTokenWaitField);
    const QString atOnceLabel = L::text(u"同时请求数"_s, u"Requests at once"_s);
    m_requestsAtOnceField = spinBox(u"requestsAtOnceField"_s, atOnceLabel, Settings::minRequestsAtOnce,
                                    Settings::maxRequestsAtOnce, QString());
    connect(m_requestsAtOnceField, &QSpinBox::valueChanged, m_model, &SettingsViewModel::setRequestsAtOnce);
    form->addRow(atOnceLabel, m_requestsAtOnceField);
    column->addLayout(form);
    auto *caption = UiStyle::wrappingLabel(
        L::text(
            u"模型开始回答前最多等待多久；本机模型读长合同较慢时可调大。服务一次只能处理一个请求时，把同时请求数设为 1，其余审核阶段排队等候。"_s,
            u"How long to wait for the model to begin its answer; lengthen it for a slow model on your own "
            "machine. If the service takes one request at a time, set requests at once to 1 and the other "
            "review stages wait their turn."_s),
        UiStyle::Text::caption, box, true);
    caption->setObjectName(u"requestsCaption"_s);
    column->addWidget(caption);
    return box;
}

// Writes every model value into its widget. Each write is skipped when the widget already matches
// and made with signals blocked, so the setters connected to these widgets are not called back.
void ModelsTabView::refresh()
{
    syncText(m_apiKeyField, m_model->apiKey());
    const bool custom = m_model->providerMode() == Settings::ProviderMode::custom;
    {
        // Blocking the switch keeps this write from calling setProviderMode again.
        const QSignalBlocker blocker(m_customSwitch);
        m_customSwitch->setChecked(custom);
    }
    m_customBox->setVisible(custom);
    m_builtInBox->setVisible(!custom);
    syncText(m_baseURLField, m_model->baseURL());
    syncText(m_chatModelField, m_model->chatModel());
    syncText(m_reasonerModelField, m_model->reasonerModel());
    // Both notices follow the model's checks of the current base URL, re-run on each change, so a
    // pasted address shows or hides them at once.
    m_endpointPathNotice->setVisible(m_model->baseURLHasEndpointPath());
    m_plainHttpNotice->setVisible(m_model->baseURLSendsInTheClear());
    m_fetchModelsButton->setEnabled(m_model->canFetchModels());
    // setStringList resets the list model, so it is only called when the names differ.
    if (m_modelNames->stringList() != m_model->availableModels())
        m_modelNames->setStringList(m_model->availableModels());
    // Each pair holds a spin box and the model's value. For example, a model wait of 120 over a
    // field showing 60 sets 120 with signals blocked, so setFirstTokenWaitSeconds is not called
    // again.
    for (auto [field, value] : {std::pair(m_firstTokenWaitField, m_model->firstTokenWaitSeconds()),
                                std::pair(m_requestsAtOnceField, m_model->requestsAtOnce())}) {
        if (field->value() != value) {
            const QSignalBlocker blocker(field);
            field->setValue(value);
        }
    }
}
