#pragma once

#include "flowchart/MermaidParseError.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// What the flowchart block shows instead of a diagram whose code mermaid cannot parse: a short
// notice, the line the parser stopped at with its message, the code itself (read-only, that line
// highlighted) to copy, and a button to ask for a new flowchart. While the owner has a model
// repair the code, a bar across the top says so and offers to cancel.
class MermaidCodeFallback : public QWidget
{
    Q_OBJECT
public:
    MermaidCodeFallback(const QString &code, const MermaidParseError &error, QWidget *parent = nullptr);

    const QString &code() const { return m_code; }
    const MermaidParseError &error() const { return m_error; }
    bool isRepairing() const { return m_repairing; }
    void setRepairing(bool repairing);

    // The line of the code shown highlighted (1-based), or 0 when the parser named no line of it.
    int highlightedLine() const;

Q_SIGNALS:
    void regenerateRequested();
    void repairCancelled();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void restyle();
    void copyCode();

    QString m_code;
    MermaidParseError m_error;
    bool m_repairing = false;
    QWidget *m_repairBar = nullptr;
    QProgressBar *m_busy = nullptr;
    QLabel *m_repairText = nullptr;
    QPushButton *m_cancel = nullptr;
    QLabel *m_icon = nullptr;
    QLabel *m_notice = nullptr;
    QLabel *m_lineLabel = nullptr;
    QLabel *m_detail = nullptr;
    QPlainTextEdit *m_codeView = nullptr;
    QPushButton *m_copy = nullptr;
    QPushButton *m_regenerate = nullptr;
};
