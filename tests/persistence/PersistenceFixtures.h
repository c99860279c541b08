#pragma once

#include "core/Records.h"
#include "support/SampleRecords.h"

#include <QCoroTask>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QString>

using namespace Qt::StringLiterals;

// The files kept aside beside `path` because they could not be read.
inline QStringList unreadableCopies(const QString &path)
{
    const QFileInfo info(path);
    return QDir(info.absolutePath()).entryList({info.fileName() + u".unreadable-*"_s}, QDir::Files);
}
