/*
 * Builds a window-modal dialog that shows a contract passage read-only above an editable
 * plain-text field prefilled with a draft. Save and Cancel map to accept and reject through the
 * button box's roles, and the caller reads text() after the dialog is accepted.
 */
#include "findingsview/AmendmentEditor.h"

#include "core/L.h"
#include "look/UiStyle.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AmendmentEditor::AmendmentEditor(const QString &passage, const QString &draft, QWidget *parent)
    : QDialog(parent)
    , m_field(new QPlainTextEdit(this))
{
    setObjectName(u"amendmentEditor"_s);
    setWindowTitle(L::text(u"修改此条"_s, u"Amend"_s));
    setWindowModality(Qt::WindowModal);
    resize(560, 420);
    auto *column = new QVBoxLayout(this);
    column->setSpacing(8);

    QLabel *originalHeading =
        UiStyle::label(L::text(u"合同原文"_s, u"As the contract reads"_s), UiStyle::Text::caption, this, true);
    QLabel *original = UiStyle::wrappingLabel(passage, UiStyle::Text::body, this);
    original->setObjectName(u"amendmentEditorPassage"_s);
    original->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    original->setAccessibleName(L::text(u"合同原文："_s, u"As the contract reads: "_s) + passage);
    QLabel *fieldHeading = UiStyle::label(L::text(u"修改为"_s, u"Should read"_s), UiStyle::Text::caption, this, true);
    fieldHeading->setBuddy(m_field);
    m_field->setObjectName(u"amendmentEditorField"_s);
    m_field->setAccessibleName(L::text(u"修改为"_s, u"Should read"_s));
    m_field->setPlainText(draft);
    // Tab moves focus on to the buttons instead of typing a tab character into the amendment.
    m_field->setTabChangesFocus(true);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *save = buttons->addButton(L::text(u"保存"_s, u"Save"_s), QDialogButtonBox::AcceptRole);
    save->setObjectName(u"amendmentSaveButton"_s);
    // Save is the default button, the one the dialog presses on Enter when focus is outside the
    // text field; inside the field, Enter starts a new line.
    save->setDefault(true);
    QPushButton *cancel = buttons->addButton(L::text(u"取消"_s, u"Cancel"_s), QDialogButtonBox::RejectRole);
    cancel->setObjectName(u"amendmentCancelButton"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    column->addWidget(originalHeading);
    column->addWidget(original);
    column->addSpacing(4);
    column->addWidget(fieldHeading);
    column->addWidget(m_field, 1);
    column->addWidget(buttons);
    // Focus starts in the field so the user can edit the prefilled text at once.
    m_field->setFocus();
}

// Returns the field's contents as they stand: the prefilled draft if nothing was edited.
QString AmendmentEditor::text() const
{
    return m_field->toPlainText();
}
