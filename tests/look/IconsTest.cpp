#include "look/Icons.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

// A symbol added to the table without its file in the resource list of src/look/CMakeLists.txt
// draws nothing, silently: every symbol of the table must draw from its file.
TEST(Icons, everySymbolOfTheTableDrawsFromItsFile)
{
    const QStringList symbols = Icons::symbols();
    ASSERT_FALSE(symbols.isEmpty());
    for (const QString &symbol : symbols) {
        EXPECT_TRUE(QFile::exists(Icons::fileFor(symbol))) << symbol.toStdString();
        const QImage drawn = Icons::pixmap(symbol, QColor(Qt::black), 24, 1.0).toImage();
        int inked = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x)
                inked += qAlpha(drawn.pixel(x, y)) > 128;
        }
        EXPECT_GT(inked, 10) << symbol.toStdString();
    }
    EXPECT_TRUE(Icons::fileFor(QStringLiteral("no.such.symbol")).isEmpty());
}
