#pragma once

#include <QUuid>

class ConversationViewModel;
class QPoint;
class QWidget;

// What the user can do to a session from its context menu: rename it or delete it, each after a
// window-modal dialog over the screen.
namespace SessionActions {

// The context menu of a session, at a point in global coordinates.
void showMenu(ConversationViewModel &viewModel, const QUuid &id, const QPoint &globalPos, QWidget *parent);
// Asks before a session and its messages are deleted.
void confirmDelete(ConversationViewModel &viewModel, const QUuid &id, QWidget *parent);
// A field with the session's title; the new title is taken on confirmation.
void showRenameDialog(ConversationViewModel &viewModel, const QUuid &id, QWidget *parent);

} // namespace SessionActions
