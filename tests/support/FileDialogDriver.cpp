/*
 * Drives Qt's own widget-based file dialog from tests. It waits for a visible QFileDialog among
 * the top-level widgets, puts the path into its file-name field, clicks Open, Save or Cancel, and
 * waits for the dialog to close. Each function logs a warning and returns false or nullptr instead
 * of failing the test, so the caller decides how to report it.
 */
#include "support/FileDialogDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDebug>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace FileDialogDriver {

namespace {

// Returns the first visible file dialog found, or nullptr when there is none.
QFileDialog *findVisibleDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QFileDialog *>(widget);
        if (dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

bool pressAndWaitForClose(QFileDialog *dialog, QDialogButtonBox::StandardButton which, int timeoutMs)
{
    // Looks up Qt's file-dialog button box by its object name, "buttonBox".
    auto *buttons = dialog->findChild<QDialogButtonBox *>(u"buttonBox"_s);
    QAbstractButton *button = buttons ? buttons->button(which) : nullptr;
    if (!button) {
        qWarning() << "the file dialog has no such button";
        return false;
    }
    // The dialog may be deleted when it closes; the QPointer lets the wait count that as closed.
    QPointer<QFileDialog> watched(dialog);
    QTest::mouseClick(button, Qt::LeftButton);
    const bool closed = QTest::qWaitFor([&] { return !watched || !watched->isVisible(); }, timeoutMs);
    if (!closed)
        qWarning() << "the file dialog stayed open";
    return closed;
}

} // namespace

QFileDialog *visibleDialog(int timeoutMs)
{
    QFileDialog *dialog = nullptr;
    (void)QTest::qWaitFor([&] { return (dialog = findVisibleDialog()) != nullptr; }, timeoutMs);
    return dialog;
}

bool choose(const QString &path, int timeoutMs)
{
    QFileDialog *dialog = visibleDialog(timeoutMs);
    if (!dialog) {
        qWarning() << "no file dialog appeared";
        return false;
    }
    auto *field = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
    if (!field) {
        qWarning() << "the file dialog has no file-name field (a native dialog?)";
        return false;
    }
    // Put in whole, as a paste does: typed key by key, the completer's popup would open and take
    // the click meant for the Open button.
    field->setFocus();
    field->setText(path);
    // Open dialogs are accepted with Open, any other mode with Save.
    const auto accepting =
        dialog->acceptMode() == QFileDialog::AcceptOpen ? QDialogButtonBox::Open : QDialogButtonBox::Save;
    return pressAndWaitForClose(dialog, accepting, timeoutMs);
}

bool cancel(int timeoutMs)
{
    QFileDialog *dialog = visibleDialog(timeoutMs);
    if (!dialog) {
        qWarning() << "no file dialog appeared";
        return false;
    }
    return pressAndWaitForClose(dialog, QDialogButtonBox::Cancel, timeoutMs);
}

} // namespace FileDialogDriver
