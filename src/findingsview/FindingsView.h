#pragma once

#include "look/LanguageTexts.h"

#include <QPointer>
#include <QWidget>

class AmendmentDraftBar;
class AmendmentPanel;
class AmendmentsViewModel;
class ContractTextView;
class FindingDetailView;
class FindingsTableModel;
class FindingsViewModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTableView;

// "Findings you can check": the audits' findings in a table beside the contract, each quote
// marked where it stands in the text, and a plain word where it does not. Binds to a view model
// it is given (fed with FindingsViewModel::setReview) and keeps no state of its own beyond what
// is on the screen, so it can be built and destroyed at any time.
//
// Up and Down go through the findings and the contract follows; Enter brings the selected
// finding's clause back into view; a click on a marked passage selects its finding.
class FindingsView : public QWidget
{
    Q_OBJECT
public:
    // With `amendments` (not owned), each finding found in the contract can be amended, and the
    // table and the detail pane show its amendment.
    explicit FindingsView(FindingsViewModel &model, AmendmentsViewModel *amendments = nullptr,
                          QWidget *parent = nullptr);

    FindingsViewModel &model() const { return m_model; }
    QTableView *table() const { return m_table; }
    ContractTextView *contractView() const { return m_contract; }

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildContentPage();
    QWidget *buildMessagePage(const QString &name, const QString &symbol, QLabel **headline, QLabel **detail);
    void fillFilterItems();
    void showFilters();
    void showState();
    void showRows();
    void showCurrent(bool reveal);
    void showHeader();
    void showMessage();
    void showMarks();
    void revealCurrent();
    void selectInTable(int row);
    // Tells the drafting which findings are selected.
    void showSelection();
    void labelFilters();
    void fitColumns();

    FindingsViewModel &m_model;
    QPointer<AmendmentsViewModel> m_amendments;
    FindingsTableModel *m_tableModel;
    LanguageTexts m_texts;
    // The table's selection is being set from the model: it must not set the model back.
    bool m_selecting = false;
    // False while a click in the contract selects a finding: the text stays where it was.
    bool m_revealOnChange = true;

    QStackedWidget *m_pages = nullptr;
    QWidget *m_contentPage = nullptr;
    QWidget *m_busyPage = nullptr;
    QWidget *m_emptyPage = nullptr;
    QWidget *m_messagePage = nullptr;
    QLabel *m_messageHeadline = nullptr;
    QLabel *m_messageDetail = nullptr;

    QLabel *m_header = nullptr;
    QComboBox *m_levelFilter = nullptr;
    QComboBox *m_stageFilter = nullptr;
    QLineEdit *m_search = nullptr;
    QLabel *m_noMatch = nullptr;
    QTableView *m_table = nullptr;
    FindingDetailView *m_detail = nullptr;
    AmendmentPanel *m_amendmentPanel = nullptr;
    AmendmentDraftBar *m_draftBar = nullptr;
    QWidget *m_contractNotice = nullptr;
    QLabel *m_contractNoticeIcon = nullptr;
    QLabel *m_contractNoticeText = nullptr;
    ContractTextView *m_contract = nullptr;
};
