#pragma once

#include <QDialog>

class QPlainTextEdit;

// "修改此条": the passage a finding quotes, and a field prefilled with it (or with the amendment
// made before) in which the user writes the passage as it should read. Window-modal, opened with
// open(); Save accepts.
class AmendmentEditor : public QDialog
{
    Q_OBJECT
public:
    AmendmentEditor(const QString &passage, const QString &draft, QWidget *parent = nullptr);

    QString text() const;

private:
    QPlainTextEdit *m_field;
};
