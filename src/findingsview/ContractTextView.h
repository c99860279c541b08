#pragma once

#include "findings/Finding.h"

#include <QList>
#include <QPlainTextEdit>
#include <QPoint>

// The contract, read-only, with the findings' quotes marked in their level's colour. A plain
// text edit lays out only the lines it shows, so a 300-page contract opens and scrolls without
// laying out the whole document. Positions are those of the contract text (UTF-16 units): the
// text is shown with its line breaks turned into single characters of the same count.
class ContractTextView : public QPlainTextEdit
{
    Q_OBJECT
public:
    struct Mark {
        qsizetype start = 0;
        qsizetype length = 0;
        RiskLevel level = RiskLevel::unknown;
        bool approximate = false; // drawn with a dotted underline besides the tint
        bool current = false;     // the finding being looked at: a strong tint
    };

    explicit ContractTextView(QWidget *parent = nullptr);

    // Shows `text` (nothing happens when it is the text already shown).
    void setContract(const QString &text);
    void setMarks(const QList<Mark> &marks);
    // Puts the cursor at `position` and scrolls it to the middle of the view.
    void reveal(qsizetype position);

    // The text as the document holds it: "\r\n" becomes " \n" and a lone "\r" a "\n", so every
    // position stays that of the original (the document would make one block break of "\r\n").
    static QString displayText(const QString &text);

Q_SIGNALS:
    // A click (not a drag that selects text) at this contract position.
    void clicked(qsizetype position);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_text;
    QPoint m_pressedAt;
};
