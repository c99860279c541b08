#pragma once

#include "findings/LocatedFindings.h"
#include "look/LanguageTexts.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class AmendmentsViewModel;
class QLabel;
class QPushButton;

// Under the finding being looked at: its amendment as the change it makes to the contract
// (removed text struck through in red, added text underlined in green, the rest as it reads),
// its state, and Amend (the editor), Accept, Reject and Accept All. A finding not found in the
// contract cannot be amended, and says so. Shows the AmendmentsViewModel it is given.
class AmendmentPanel : public QWidget
{
    Q_OBJECT
public:
    explicit AmendmentPanel(AmendmentsViewModel &model, QWidget *parent = nullptr);

    // nullptr: nothing is selected. `contract` is the text the finding was located in.
    void showFinding(const FindingRow *row, const QString &contract);

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void openEditor();

    QPointer<AmendmentsViewModel> m_model;
    LanguageTexts m_texts;
    std::optional<FindingRow> m_row;
    QString m_contract;

    QLabel *m_heading;
    QLabel *m_change;
    QLabel *m_state;
    QPushButton *m_amend;
    QPushButton *m_accept;
    QPushButton *m_reject;
    QPushButton *m_acceptAll;
};
