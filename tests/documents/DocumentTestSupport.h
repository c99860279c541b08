#pragma once

#include "core/Records.h"
#include "core/ReviewError.h"

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <optional>

// Path of a fixture under tests/data/documents.
QString documentFixture(const QString &name);

// A temporary folder to put copies and hand-made files in.
class ScratchFolder
{
public:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Writes bytes to name inside the folder and returns the full path.
    QString write(const QString &name, const QByteArray &bytes) const;
    // Copies a fixture under a new name and returns the full path.
    QString copyFixture(const QString &fixture, const QString &name) const;

private:
    QTemporaryDir m_dir;
};

// The ReviewError a call throws, or nothing when it returns.
std::optional<ReviewError> errorOf(const std::function<void()> &call);
