/*
 * Presents FindingsViewModel's visible findings as a table, with amendment states from an optional
 * AmendmentsViewModel. Table rows are positions in visibleRows(), and those entries are indexes
 * into rows(); findingAt and tableRowOf translate between the two. A rowsChanged resets the whole
 * model, while an amendmentsChanged or a retranslate marks every cell changed. data builds each
 * role from the row on demand, so the model stores nothing but a cache of level-dot icons.
 */
#include "findingsview/FindingsTableModel.h"

#include "core/L.h"
#include "findings/FindingTexts.h"
#include "findingsview/FindingColours.h"
#include "look/Icons.h"
#include "workflow/AmendmentsViewModel.h"
#include "workflow/FindingsViewModel.h"

#include <QPainter>
#include <QPixmap>

using namespace Qt::StringLiterals;

namespace {

// Table cells are one line; the full text is in the tooltip and the detail pane.
QString oneLine(QString text)
{
    // Newlines become spaces, then simplified() collapses runs of whitespace and trims the ends,
    // so "a\n\n  b " shows as "a b".
    text.replace(u'\n', u' ');
    return text.simplified();
}

} // namespace

FindingsTableModel::FindingsTableModel(const FindingsViewModel &model, const AmendmentsViewModel *amendments,
                                       QObject *parent)
    : QAbstractTableModel(parent)
    , m_model(model)
    , m_amendments(amendments)
{
    connect(&model, &FindingsViewModel::rowsChanged, this, [this] {
        // The mapping from table rows to findings can change as a whole, so the view is told to
        // drop everything it holds.
        beginResetModel();
        endResetModel();
    });
    if (amendments) {
        connect(amendments, &AmendmentsViewModel::amendmentsChanged, this, [this] {
            // An empty table would give index(-1, ...), which is invalid, so nothing is emitted
            // then.
            if (rowCount() > 0)
                Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columns - 1));
        });
    }
}

int FindingsTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_model.visibleRows().size());
}

int FindingsTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columns;
}

int FindingsTableModel::findingAt(int tableRow) const
{
    const QList<int> &visible = m_model.visibleRows();
    // Table rows out of range map to -1, which data answers with no value.
    return tableRow >= 0 && tableRow < visible.size() ? visible[tableRow] : -1;
}

int FindingsTableModel::tableRowOf(int finding) const
{
    // A finding the filters hide is not in visibleRows and gives -1, as does a negative finding.
    return finding < 0 ? -1 : int(m_model.visibleRows().indexOf(finding));
}

QVariant FindingsTableModel::data(const QModelIndex &index, int role) const
{
    const int row = findingAt(index.row());
    if (!index.isValid() || row < 0)
        return {};
    const FindingRow &shown = m_model.rows()[row];
    const Finding &finding = shown.finding;
    const bool hasContract = m_model.hasContract();
    const QuoteStatus status = shown.location.status;
    // Without an amendments view model, the amendment column stays empty and no amendment is
    // spoken.
    const Amendment *amendment = m_amendments ? m_amendments->amendmentFor(finding) : nullptr;

    switch (role) {
    case Qt::DisplayRole:
        switch (Column(index.column())) {
        case levelColumn:
            return FindingTexts::level(finding.level);
        case stageColumn:
            return FindingTexts::stage(finding.stage);
        case typeColumn:
            return oneLine(finding.type);
        case quoteColumn:
            return oneLine(finding.quoteCell);
        case statusColumn:
            // Without a contract there is nothing to locate quotes in, so a fixed text stands in
            // this column, and the status colour and icon below are left out.
            return hasContract ? FindingTexts::status(status) : FindingTexts::statusWithoutContract();
        case reasonColumn:
            return oneLine(finding.reason);
        case suggestionColumn:
            return oneLine(finding.suggestion);
        case amendmentColumn:
            return amendment ? FindingTexts::amendmentState(amendment->state) : QString();
        }
        return {};
    case Qt::ToolTipRole:
        switch (Column(index.column())) {
        case typeColumn:
            return finding.type;
        case quoteColumn:
            return finding.quoteCell;
        case reasonColumn:
            return finding.reason;
        case suggestionColumn:
            return finding.suggestion;
        case statusColumn:
            // Only approximate matches get a tooltip, naming the best quote's similarity: 0.873
            // shows as 87%.
            if (hasContract && status == QuoteStatus::approximate && shown.location.bestQuote >= 0) {
                const double similarity = shown.location.quotes[shown.location.bestQuote].similarity;
                return L::text(u"与合同原文相似度 %1%，已标出最接近的段落"_s,
                               u"%1% similar to the contract; the closest passage is marked"_s)
                    .arg(qRound(similarity * 100));
            }
            return {};
        default:
            return {};
        }
    case Qt::AccessibleTextRole:
        // The row's spoken name is given on the level column only; other cells give none.
        if (index.column() == levelColumn) {
            const QString name = FindingTexts::rowName(shown, hasContract);
            return amendment ? name + L::text(u" · 修改"_s, u" · amendment "_s) +
                                   FindingTexts::amendmentState(amendment->state)
                             : name;
        }
        return {};
    case Qt::ForegroundRole:
        if (index.column() == levelColumn)
            return FindingColours::level(finding.level);
        if (index.column() == statusColumn && hasContract)
            return FindingColours::status(status);
        return {};
    case Qt::DecorationRole:
        if (index.column() == levelColumn)
            return levelDot(int(finding.level));
        // Each quote status has its own icon, tinted in the same status colour as the text.
        if (index.column() == statusColumn && hasContract) {
            switch (status) {
            case QuoteStatus::located:
                return Icons::icon(u"checkmark.circle"_s, FindingColours::status(status));
            case QuoteStatus::approximate:
                return Icons::icon(u"exclamationmark.triangle.fill"_s, FindingColours::status(status));
            case QuoteStatus::notFound:
                return Icons::icon(u"exclamationmark.octagon.fill"_s, FindingColours::status(status));
            }
        }
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant FindingsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole) {
        switch (Column(section)) {
        case levelColumn:
            return L::text(u"等级"_s, u"Level"_s);
        case stageColumn:
            return L::text(u"审核"_s, u"Audit"_s);
        case typeColumn:
            return L::text(u"问题类型"_s, u"Issue Type"_s);
        case quoteColumn:
            return L::text(u"原文表述"_s, u"Original Text"_s);
        case statusColumn:
            return L::text(u"定位"_s, u"In Contract"_s);
        case reasonColumn:
            return L::text(u"风险原因"_s, u"Risk Reason"_s);
        case suggestionColumn:
            return L::text(u"修订建议"_s, u"Suggestion"_s);
        case amendmentColumn:
            return L::text(u"修改"_s, u"Amendment"_s);
        }
    }
    // The status header's tooltip explains that approximate matches are not counted as located.
    if (role == Qt::ToolTipRole && section == statusColumn)
        return L::text(u"近似匹配的原文与合同略有出入，不计入已定位"_s,
                       u"An approximate match differs slightly from the contract and is not counted as located"_s);
    return {};
}

void FindingsTableModel::retranslate()
{
    // Headers and cells fetch their texts through L::text whenever asked, so signalling a change
    // makes the view reload them in the new language.
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, columns - 1);
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columns - 1));
}

QIcon FindingsTableModel::levelDot(int level) const
{
    // Dots are cached by level, so each level's icon is painted on first use and reused after
    // that.
    if (const auto found = m_dots.constFind(level); found != m_dots.cend())
        return *found;
    // Drawn at a few sizes so the dot stays round at any pixel ratio.
    QIcon icon;
    for (int size : {8, 12, 16, 24, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(FindingColours::level(RiskLevel(level)));
        // The dot fills the middle 60% of the pixmap: at size 16 the inset is 3.2 and the circle
        // is 9.6 across.
        const qreal inset = size * 0.2;
        painter.drawEllipse(QRectF(inset, inset, size - 2 * inset, size - 2 * inset));
        painter.end();
        icon.addPixmap(pixmap);
    }
    m_dots.insert(level, icon);
    return icon;
}
