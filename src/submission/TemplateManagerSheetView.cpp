/*
 * Builds the requirement-template sheet and keeps it in step with a TemplateManager that owns
 * every draft field, the selection and the confirmation line. Widget edits and row clicks are
 * forwarded to the manager. Its changed signal makes refresh copy everything back into the
 * widgets, and the application state's templatesChanged makes rebuildList recreate the rows. The
 * m_refreshing flag marks the spans in which the view writes to its own widgets, so the signals
 * those writes raise are not sent back to the manager.
 */
#include "submission/TemplateManagerSheetView.h"

#include "appstate/AppState.h"
#include "core/L.h"
#include "look/Icons.h"
#include "look/UiStyle.h"
#include "submission/TemplateManager.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Each list item stores its template's id under this role; refresh and the currentItemChanged
// handler read it back to match rows with the manager's selection.
constexpr int idRole = Qt::UserRole + 1;

// Builds a row of the template name, plus a caption only when the description is present and not
// empty, so rows are one or two lines tall.
QWidget *rowWidget(const RequirementTemplate &value)
{
    auto *row = new QWidget;
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(6, 4, 6, 4);
    column->setSpacing(2);
    auto *name = UiStyle::label(value.name, UiStyle::Text::bodyMedium, row);
    column->addWidget(name);
    if (value.description && !value.description->isEmpty())
        column->addWidget(UiStyle::label(*value.description, UiStyle::Text::caption, row, true));
    // Lets clicks fall through the row widget to the list, so a click still changes the current
    // item.
    row->setAttribute(Qt::WA_TransparentForMouseEvents);
    return row;
}

} // namespace

// The manager is parented to the sheet, so each sheet starts from fresh draft state and drops it
// when the sheet is destroyed.
TemplateManagerSheetView::TemplateManagerSheetView(AppState *appState, QWidget *parent)
    : QDialog(parent)
    , m_appState(appState)
    , m_manager(new TemplateManager(appState, this))
{
    setObjectName(u"templateManagerSheet"_s);
    setWindowTitle(L::text(u"审核要求模板"_s, u"Requirement Templates"_s));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(820, 540);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(24, 20, 24, 20);
    root->setSpacing(16);

    // Header.
    auto *header = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(
        UiStyle::label(L::text(u"审核要求模板"_s, u"Requirement Templates"_s), UiStyle::Text::title3, this));
    auto *subtitle = UiStyle::label(L::text(u"管理常用的补充审核要求模板，提交时可快速勾选复用。"_s,
                                            u"Manage reusable additional requirement templates for quick selection."_s),
                                    UiStyle::Text::callout, this, true);
    subtitle->setWordWrap(true);
    titles->addWidget(subtitle);
    m_inlineMessage = UiStyle::label(QString(), UiStyle::Text::caption, this);
    m_inlineMessage->setObjectName(u"templateInlineMessage"_s);
    UiStyle::setTextColour(m_inlineMessage, UiStyle::green());
    titles->addWidget(m_inlineMessage);
    header->addLayout(titles, 1);
    // Close is not auto-default, so Enter in a field goes to the default Save button instead of
    // closing the sheet.
    auto *close = new QPushButton(L::text(u"关闭"_s, u"Close"_s), this);
    close->setObjectName(u"templateCloseButton"_s);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    header->addWidget(close, 0, Qt::AlignVCenter);
    root->addLayout(header);

    // Content: the list on the left, the editor on the right.
    auto *content = new QHBoxLayout;
    content->setSpacing(16);
    auto *left = new QVBoxLayout;
    left->setSpacing(8);
    auto *listHeader = new QHBoxLayout;
    listHeader->addWidget(UiStyle::label(L::text(u"模板列表"_s, u"Templates"_s), UiStyle::Text::headline, this));
    listHeader->addStretch(1);
    m_add = new QToolButton(this);
    m_add->setObjectName(u"templateAddButton"_s);
    m_add->setIcon(Icons::icon(u"plus"_s));
    m_add->setAutoRaise(true);
    m_add->setToolTip(L::text(u"新建模板"_s, u"New template"_s));
    m_add->setAccessibleName(m_add->toolTip());
    // Creation runs in the manager; the new row and the emptied editor arrive through
    // templatesChanged and changed.
    connect(m_add, &QToolButton::clicked, m_manager, &TemplateManager::createAndSelectNew);
    listHeader->addWidget(m_add);
    left->addLayout(listHeader);
    m_emptyList = UiStyle::label(L::text(u"暂无模板，点击右上角 + 新建。"_s, u"No templates yet. Click + to add."_s),
                                 UiStyle::Text::caption, this, true);
    m_emptyList->setObjectName(u"templateEmptyLabel"_s);
    left->addWidget(m_emptyList);
    m_list = new QListWidget(this);
    m_list->setObjectName(u"templateList"_s);
    m_list->setAccessibleName(L::text(u"模板列表"_s, u"Templates"_s));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The rows are label widgets in the text colour: a soft highlight keeps them readable.
    QPalette listPalette = m_list->palette();
    QColor highlight = listPalette.color(QPalette::Highlight);
    highlight.setAlphaF(0.22);
    listPalette.setColor(QPalette::Highlight, highlight);
    m_list->setPalette(listPalette);
    left->addWidget(m_list, 1);
    left->addStretch(0);
    auto *leftBox = new QWidget(this);
    leftBox->setLayout(left);
    // A fixed 260-pixel list column gives all remaining width to the editor, which has stretch 1.
    leftBox->setFixedWidth(260);
    content->addWidget(leftBox);

    auto *editor = new QVBoxLayout;
    editor->setSpacing(12);
    m_name = new QLineEdit(this);
    m_name->setObjectName(u"templateNameField"_s);
    m_name->setPlaceholderText(L::text(u"名称"_s, u"Name"_s));
    m_name->setAccessibleName(m_name->placeholderText());
    m_description = new QLineEdit(this);
    m_description->setObjectName(u"templateDescriptionField"_s);
    m_description->setPlaceholderText(L::text(u"备注（可选）"_s, u"Notes (optional)"_s));
    m_description->setAccessibleName(m_description->placeholderText());
    m_content = new QPlainTextEdit(this);
    m_content->setObjectName(u"templateContentEditor"_s);
    m_content->setAccessibleName(L::text(u"模板内容"_s, u"Template content"_s));
    m_content->setMinimumHeight(280);
    // Tab moves focus out of the content editor instead of typing a tab character.
    m_content->setTabChangesFocus(true);
    editor->addWidget(m_name);
    editor->addWidget(m_description);
    editor->addWidget(m_content, 1);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->setContentsMargins(0, 4, 0, 0);
    m_save = new QPushButton(L::text(u"保存模板"_s, u"Save Template"_s), this);
    m_save->setObjectName(u"templateSaveButton"_s);
    // Save is the default button, so Enter in the name or notes field triggers it; Delete is kept
    // from becoming default.
    m_save->setDefault(true);
    m_delete = new QPushButton(L::text(u"删除"_s, u"Delete"_s), this);
    m_delete->setObjectName(u"templateDeleteButton"_s);
    m_delete->setAutoDefault(false);
    QPalette danger = m_delete->palette();
    danger.setColor(QPalette::ButtonText, UiStyle::red());
    m_delete->setPalette(danger);
    buttons->addWidget(m_save);
    buttons->addWidget(m_delete);
    buttons->addStretch(1);
    editor->addLayout(buttons);
    content->addLayout(editor, 1);
    root->addLayout(content, 1);

    // Each edit handler is skipped while m_refreshing is set; otherwise refresh's own setText
    // calls would write the draft back into the manager.
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!m_refreshing)
            m_manager->setDraftName(text);
    });
    connect(m_description, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!m_refreshing)
            m_manager->setDraftDescription(text);
    });
    // QPlainTextEdit::textChanged has no argument, so the whole text is read again on each change.
    connect(m_content, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_refreshing)
            m_manager->setDraftContent(m_content->toPlainText());
    });
    connect(m_save, &QPushButton::clicked, m_manager, &TemplateManager::saveTemplate);
    connect(m_delete, &QPushButton::clicked, m_manager, &TemplateManager::deleteTemplate);
    connect(m_list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        // A null item comes from clearing the list or clearing the current item. During a refresh
        // the current item is being set from the manager, and forwarding it would load that
        // template again and drop the user's edits.
        if (m_refreshing || !item)
            return;
        m_manager->setListSelection(item->data(idRole).toUuid());
    });
    connect(m_manager, &TemplateManager::changed, this, &TemplateManagerSheetView::refresh);
    // With no application state there is no list to follow, and rebuildList shows the empty label.
    if (m_appState)
        connect(m_appState, &AppState::templatesChanged, this, &TemplateManagerSheetView::rebuildList);

    // Builds the rows and fills the widgets at once; the first template is loaded only in
    // showEvent, through appear.
    rebuildList();
    refresh();
}

void TemplateManagerSheetView::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The flag makes appear run on the first show only, so hiding and showing the sheet again
    // keeps the current edits.
    if (!m_appeared) {
        m_appeared = true;
        m_manager->appear();
    }
}

void TemplateManagerSheetView::rebuildList()
{
    // clear() and adding items change the current item; the flag keeps those changes away from the
    // manager.
    m_refreshing = true;
    m_list->clear();
    const QList<RequirementTemplate> templates = m_appState ? m_appState->templates() : QList<RequirementTemplate>();
    for (const RequirementTemplate &value : templates) {
        auto *item = new QListWidgetItem(m_list);
        item->setData(idRole, value.id);
        item->setData(Qt::AccessibleTextRole, value.name);
        QWidget *row = rowWidget(value);
        // The item takes its height from the row widget, so rows that show a description are
        // taller.
        item->setSizeHint(row->sizeHint());
        m_list->setItemWidget(item, row);
    }
    // Exactly one of the list and the empty-state label is visible, depending on whether any
    // template exists.
    m_list->setVisible(!templates.isEmpty());
    m_emptyList->setVisible(templates.isEmpty());
    m_refreshing = false;
    // Rebuilding lost the current item, so refresh highlights the manager's selection again.
    refresh();
}

void TemplateManagerSheetView::refresh()
{
    m_refreshing = true;
    // Text is written only when it differs: when the change came from typing, the field already
    // matches and its cursor stays put.
    if (m_name->text() != m_manager->draftName())
        m_name->setText(m_manager->draftName());
    if (m_description->text() != m_manager->draftDescription())
        m_description->setText(m_manager->draftDescription());
    if (m_content->toPlainText() != m_manager->draftContent())
        m_content->setPlainText(m_manager->draftContent());
    m_save->setEnabled(m_manager->canSave());
    m_delete->setEnabled(m_manager->canDelete());
    m_inlineMessage->setText(m_manager->inlineMessage().value_or(QString()));
    // The line is hidden when the manager holds no message, and shown even when the message is an
    // empty string.
    m_inlineMessage->setVisible(m_manager->inlineMessage().has_value());

    QListWidgetItem *highlighted = nullptr;
    // Looks for the row whose stored id matches the manager's list selection. With no selection,
    // or no matching row, highlighted stays null.
    if (const auto &selection = m_manager->listSelection()) {
        for (int row = 0; row < m_list->count(); ++row) {
            if (m_list->item(row)->data(idRole).toUuid() == *selection)
                highlighted = m_list->item(row);
        }
    }
    // Setting a null current item does not remove the selection, so clearSelection also clears any
    // highlight left from before.
    m_list->setCurrentItem(highlighted);
    if (!highlighted)
        m_list->clearSelection();
    m_refreshing = false;
}
