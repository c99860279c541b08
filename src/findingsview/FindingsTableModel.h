#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QPointer>

class AmendmentsViewModel;
class FindingsViewModel;

// The visible findings of a FindingsViewModel as table rows: level (a dot and the word in the
// level's colour), audit, type, quote, location status, reason, suggestion, and the state of the
// finding's amendment when it has one. Texts are made when
// asked for, so retranslate() only has to say that they all changed. The first cell of a row
// carries the row's spoken name (level, audit, type, status) for screen readers.
class FindingsTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column {
        levelColumn,
        stageColumn,
        typeColumn,
        quoteColumn,
        statusColumn,
        reasonColumn,
        suggestionColumn,
        amendmentColumn
    };
    static constexpr int columns = 8;

    // Without `amendments` the amendment column stays empty.
    FindingsTableModel(const FindingsViewModel &model, const AmendmentsViewModel *amendments,
                       QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The view model's row (an index into rows()) shown at a table row, and back; -1 for none.
    int findingAt(int tableRow) const;
    int tableRowOf(int finding) const;

    void retranslate();

private:
    QIcon levelDot(int level) const;

    const FindingsViewModel &m_model;
    QPointer<const AmendmentsViewModel> m_amendments;
    mutable QHash<int, QIcon> m_dots;
};
