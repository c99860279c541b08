/*
 * Reads and writes the window's remembered layout through QSettings, under four keys in the
 * "window" group. load checks each value. Splitter sizes must be exactly two positive integers no
 * larger than 100000, and the result tab must equal one of ResultTabs::all(); anything else
 * becomes an empty list or nothing. save removes a key instead of writing an empty value, so the
 * next load finds nothing there.
 */
#include "ui/WindowState.h"

#include <QSettings>
#include <QVariantList>

using namespace Qt::StringLiterals;

namespace {

const QString geometryKey = u"window/geometry"_s;
const QString splitterKey = u"window/splitterSizes"_s;
const QString resultTabKey = u"window/resultTab"_s;
const QString exportFolderKey = u"window/exportFolder"_s;

// Two columns, each given some width (a zero would hide a column for good).
std::optional<QList<int>> readSizes(const QVariant &value)
{
    // A value that is not a list converts to an empty list, which fails the size check like a
    // wrong count does.
    const QVariantList items = value.toList();
    if (items.size() != 2)
        return std::nullopt;
    QList<int> sizes;
    for (const QVariant &item : items) {
        bool ok = false;
        const int size = item.toInt(&ok);
        // One bad item rejects both sizes: [300, 900] is kept, but [300, 0], [300] or a non-number
        // all give no sizes, which means the default split.
        if (!ok || size <= 0 || size > 100000)
            return std::nullopt;
        sizes.append(size);
    }
    return sizes;
}

std::optional<ResultTab> readResultTab(const QVariant &value)
{
    bool ok = false;
    const int index = value.toInt(&ok);
    if (!ok)
        return std::nullopt;
    // The stored integer is matched against the listed tabs instead of being cast, so a number out
    // of range never becomes a ResultTab.
    for (ResultTab tab : ResultTabs::all()) {
        if (int(tab) == index)
            return tab;
    }
    return std::nullopt;
}

} // namespace

WindowState WindowState::load(const QSettings &settings)
{
    WindowState state;
    state.geometry = settings.value(geometryKey).toByteArray();
    // Rejected sizes become an empty list, the same value that save treats as "nothing to store".
    state.splitterSizes = readSizes(settings.value(splitterKey)).value_or(QList<int>());
    state.resultTab = readResultTab(settings.value(resultTabKey));
    state.exportFolder = settings.value(exportFolderKey).toString();
    return state;
}

void WindowState::save(QSettings &settings) const
{
    settings.setValue(geometryKey, geometry);
    // Writing nothing for an empty list keeps the file free of a value that load would reject
    // anyway.
    if (splitterSizes.isEmpty())
        settings.remove(splitterKey);
    else
        settings.setValue(splitterKey, QVariantList(splitterSizes.begin(), splitterSizes.end()));
    if (resultTab)
        settings.setValue(resultTabKey, int(*resultTab));
    else
        settings.remove(resultTabKey);
    if (exportFolder.isEmpty())
        settings.remove(exportFolderKey);
    else
        settings.setValue(exportFolderKey, exportFolder);
}
