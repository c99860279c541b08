/*
 * Flat list model over a copied list of history records. It serves the title, an accessible
 * summary, the id, a draft flag and a formatted update time through custom roles, and chooses
 * between an in-place update and a full reset when the list is replaced.
 */
#include "ui/HistoryListModel.h"

#include "core/L.h"

#include <QLocale>

using namespace Qt::StringLiterals;

HistoryListModel::HistoryListModel(QObject *parent)
    : QAbstractListModel(parent)
{}

void HistoryListModel::setRecords(const QList<HistoryRecord> &records)
{
    // Same entries in the same order (the usual case after a save or a keystroke that changes
    // nothing): only the row contents change, so the view keeps its selection and scroll place.
    const bool sameRows = records.size() == m_records.size() &&
                          std::equal(records.cbegin(), records.cend(), m_records.cbegin(),
                                     [](const HistoryRecord &a, const HistoryRecord &b) { return a.id == b.id; });
    if (sameRows) {
        m_records = records;
        // With no rows, index(size - 1) would be index(-1), so the signal is skipped.
        if (!m_records.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_records.size()) - 1));
        return;
    }
    // Any other change resets the model, which drops the view's current item and selection.
    beginResetModel();
    m_records = records;
    endResetModel();
}

int HistoryListModel::rowOf(const QUuid &id) const
{
    for (qsizetype i = 0; i < m_records.size(); ++i) {
        if (m_records.at(i).id == id)
            return int(i);
    }
    return -1;
}

QUuid HistoryListModel::idAt(int row) const
{
    // An out-of-range row gives a null QUuid.
    return row >= 0 && row < m_records.size() ? m_records.at(row).id : QUuid();
}

int HistoryListModel::rowCount(const QModelIndex &parent) const
{
    // Rows have no children: any valid parent gives 0.
    return parent.isValid() ? 0 : int(m_records.size());
}

QVariant HistoryListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_records.size())
        return {};
    const HistoryRecord &record = m_records.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return record.title;
    case Qt::AccessibleTextRole: {
        // Builds the screen-reader text from the title, a draft marker for drafts only, and the
        // formatted time, separated by commas.
        QString text = record.title;
        if (record.status == HistoryRecord::Status::draft)
            text += u", "_s + L::text(u"草稿"_s, u"Draft"_s);
        return QString(text + u", "_s + formatUpdatedAt(record.updatedAt));
    }
    case Qt::ToolTipRole:
        return record.title;
    case IdRole:
        return record.id;
    case IsDraftRole:
        return record.status == HistoryRecord::Status::draft;
    case UpdatedTextRole:
        return formatUpdatedAt(record.updatedAt);
    default:
        return {};
    }
}

QString HistoryListModel::formatUpdatedAt(const Timestamp &updatedAt)
{
    // The C locale keeps the pattern's digits and separators the same in every interface language.
    return QLocale::c().toString(updatedAt.toDateTime().toLocalTime(), u"yyyy/MM/dd HH:mm"_s);
}
