#pragma once

#include <QLabel>

// A value shown under its own title, as on the confirm step (file, stance, requirements). A screen
// reader reads one widget at a time, so the value's accessible name carries both the title and
// the value ("文件名称：采购合同.txt"); the title above it is only what the eye reads.
class TitledValueLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TitledValueLabel(const QString &title, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setValue(const QString &value);

private:
    void refreshAccessibleName();

    QString m_title;
};
