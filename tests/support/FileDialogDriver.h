#pragma once

#include <QString>

class QFileDialog;

// Operates the file dialog the application has opened, as a person does: finds the visible
// QFileDialog, types the path into its file-name field and presses its Open (or Save) button.
// Works on Qt's own dialog, which is what every platform without a native one shows.
namespace FileDialogDriver {

// The file dialog on screen, waiting up to timeoutMs for it to appear; nullptr when none did.
QFileDialog *visibleDialog(int timeoutMs = 5000);

// Types the path and presses the accepting button. False (with a warning saying why) when no
// dialog appeared or it did not close.
bool choose(const QString &path, int timeoutMs = 5000);

// Presses Cancel. False when no dialog appeared or it did not close.
bool cancel(int timeoutMs = 5000);

} // namespace FileDialogDriver
