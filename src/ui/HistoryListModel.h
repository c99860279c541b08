#pragma once

#include "core/Records.h"

#include <QAbstractListModel>
#include <QList>

// The history rows of the sidebar: one row per entry of the filtered list, in its order. Holds a
// copy of the entries it shows; the sidebar hands it a new list whenever the list or the search
// text changes.
class HistoryListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, IsDraftRole, UpdatedTextRole };

    explicit HistoryListModel(QObject *parent = nullptr);

    void setRecords(const QList<HistoryRecord> &records);
    const QList<HistoryRecord> &records() const { return m_records; }
    // The row of an entry, or -1.
    int rowOf(const QUuid &id) const;
    QUuid idAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // "yyyy/MM/dd HH:mm" in local time with the POSIX locale, whatever the interface language.
    static QString formatUpdatedAt(const Timestamp &updatedAt);

private:
    QList<HistoryRecord> m_records;
};
