#pragma once

#include "workflow/ResultTabs.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class QSettings;

// What the window remembers between runs: its geometry, the width of the history column beside
// the workspace, the result segment last read and the folder of the last export. Kept in its own settings file, apart
// from the user's preferences. A value that does not read back as one of these is left out, so a damaged file means the
// default layout, never a broken window.
struct WindowState {
    QByteArray geometry;
    QList<int> splitterSizes;
    std::optional<ResultTab> resultTab;
    QString exportFolder;

    bool operator==(const WindowState &) const = default;

    static WindowState load(const QSettings &settings);
    void save(QSettings &settings) const;
};
