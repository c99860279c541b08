/*
 * Builds the session context menu and the two dialogs its actions open, each a heap widget deleted
 * when it closes. The view model is reached only on confirmation: deleteConversation from the
 * destructive button, renameConversation with the field's text on accept. Every dialog is
 * window-modal and shown with open(), so these functions return at once instead of blocking.
 */
#include "conversation/SessionActions.h"

#include "conversation/ConversationTexts.h"
#include "conversation/ConversationViewModel.h"
#include "look/UiStyle.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace SessionActions {

void showMenu(ConversationViewModel &viewModel, const QUuid &id, const QPoint &globalPos, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(u"conversationSessionMenu"_s);
    // The lambdas hold the view model by reference, with the parent as context, so the view model
    // must outlive the menu and the dialogs.
    menu->addAction(ConversationTexts::renameConversation(), parent,
                    [&viewModel, id, parent] { showRenameDialog(viewModel, id, parent); });
    menu->addSeparator();
    QAction *remove = menu->addAction(ConversationTexts::deleteConversation(), parent,
                                      [&viewModel, id, parent] { confirmDelete(viewModel, id, parent); });
    remove->setObjectName(u"deleteConversationAction"_s);
    menu->popup(globalPos);
}

void confirmDelete(ConversationViewModel &viewModel, const QUuid &id, QWidget *parent)
{
    auto *box = new QMessageBox(QMessageBox::Warning, ConversationTexts::deleteQuestion(),
                                ConversationTexts::cannotBeUndone(), QMessageBox::NoButton, parent);
    box->setObjectName(u"deleteConversationConfirmation"_s);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setText(ConversationTexts::deleteQuestion());
    box->setInformativeText(ConversationTexts::cannotBeUndone());
    QPushButton *confirm = box->addButton(ConversationTexts::deleteButton(), QMessageBox::DestructiveRole);
    box->addButton(ConversationTexts::cancel(), QMessageBox::RejectRole);
    // Only the delete button is connected; Cancel or closing the box just closes it, and
    // WA_DeleteOnClose frees it.
    QObject::connect(confirm, &QPushButton::clicked, &viewModel,
                     [&viewModel, id] { viewModel.deleteConversation(id); });
    box->open();
}

void showRenameDialog(ConversationViewModel &viewModel, const QUuid &id, QWidget *parent)
{
    // An id that the store no longer holds opens nothing.
    const std::optional<ConversationSession> session = viewModel.conversations().getSession(id);
    if (!session)
        return;
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(u"renameConversationDialog"_s);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowTitle(ConversationTexts::renameConversation());
    dialog->setMinimumWidth(360);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(14);
    auto *heading = new QLabel(ConversationTexts::renameConversation());
    heading->setFont(UiStyle::emphasis(heading->font()));
    auto *field = new QLineEdit(session->title);
    field->setObjectName(u"renameConversationField"_s);
    field->setAccessibleName(ConversationTexts::renameConversation());
    // Widgets created without a parent are reparented to the dialog when they are added to its
    // layout.
    auto *buttons = new QDialogButtonBox;
    QPushButton *cancel = buttons->addButton(ConversationTexts::cancel(), QDialogButtonBox::RejectRole);
    QPushButton *rename = buttons->addButton(ConversationTexts::renameButton(), QDialogButtonBox::AcceptRole);
    cancel->setObjectName(u"renameCancelButton"_s);
    rename->setObjectName(u"renameConfirmButton"_s);
    // As the default button, it is pressed by Return in the field, which reaches the accepted slot
    // below.
    rename->setDefault(true);
    layout->addWidget(heading);
    layout->addWidget(field);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [&viewModel, dialog, field, id] {
        // The text is passed exactly as typed, even when it is empty or unchanged.
        viewModel.renameConversation(id, field->text());
        dialog->accept();
    });
    dialog->open();
    // Selecting after open() lets the first keystroke replace the whole old title.
    field->selectAll();
    field->setFocus();
}

} // namespace SessionActions
