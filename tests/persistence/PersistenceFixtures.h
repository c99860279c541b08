#pragma once

#include "core/Records.h"
#include "support/SampleRecords.h"
#include "support/TempHome.h"

#include <QCoroTask>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The files kept aside beside `path` because they could not be read.
inline QStringList unreadableCopies(const QString &path)
{
    const QFileInfo info(path);
    return QDir(info.absolutePath()).entryList({info.fileName() + u".unreadable-*"_s}, QDir::Files);
}

// The unreadable file was set aside once: one copy beside `path`, named after it with the time it
// was kept, holding the bytes that could not be read, readable by the owner alone.
inline void expectSetAsideOnce(const QString &path, const QByteArray &unreadable)
{
    const QStringList kept = unreadableCopies(path);
    ASSERT_EQ(kept.size(), 1);
    const QFileInfo info(path);
    const QRegularExpression name(u"^"_s + QRegularExpression::escape(info.fileName()) +
                                  u"\\.unreadable-\\d{8}-\\d{6}$"_s);
    EXPECT_TRUE(name.match(kept[0]).hasMatch()) << kept[0].toStdString();
    const QString keptPath = info.absolutePath() + u'/' + kept[0];
    EXPECT_EQ(TempHome::readFile(keptPath), unreadable);
    EXPECT_EQ(TempHome::posixMode(keptPath), 0600);
}
