#pragma once

#include <QWidget>

class QLabel;
struct FindingRow;

// The whole of the finding being looked at, under the table whose cells are cut to one line:
// its type, level, audit and status, then the quote, the reason and the suggestion as written.
// The texts can be selected and copied.
class FindingDetailView : public QWidget
{
    Q_OBJECT
public:
    explicit FindingDetailView(QWidget *parent = nullptr);

    // nullptr: nothing is selected.
    void showFinding(const FindingRow *row, bool hasContract);

private:
    QLabel *m_title;
    QLabel *m_meta;
    QLabel *m_quoteHeading;
    QLabel *m_quote;
    QLabel *m_reasonHeading;
    QLabel *m_reason;
    QLabel *m_suggestionHeading;
    QLabel *m_suggestion;
};
