#include "look/Surfaces.h"

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The tint fills the box alone: a label inside (a QFrame too) shows the box's fill through it
// rather than adding a second layer of tint, and a tint can be changed.
TEST(Surfaces, aTintedBoxFillsItselfAndNotTheFramesInside)
{
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::white);
    window.setPalette(palette);
    auto *outer = new QVBoxLayout(&window);
    outer->setContentsMargins(0, 0, 0, 0);
    QFrame *box = Surfaces::tintedBox(u"sampleBox"_s, QColor(0, 0, 255), 0.5, 0, &window);
    outer->addWidget(box);
    auto *inner = new QVBoxLayout(box);
    inner->setContentsMargins(20, 20, 20, 20);
    auto *label = new QLabel(QString(), box);
    label->setMinimumSize(40, 40);
    inner->addWidget(label);
    window.resize(120, 120);
    window.show();

    const auto colourAt = [&](const QPoint &point) { return window.grab().toImage().pixelColor(point); };
    const QColor margin = colourAt(QPoint(5, 5));
    const QColor insideLabel = colourAt(label->geometry().center());
    EXPECT_NEAR(margin.red(), 128, 2);
    EXPECT_EQ(margin.blue(), 255);
    EXPECT_EQ(insideLabel, margin);

    Surfaces::tint(box, QColor(255, 0, 0), 0.5, 0);
    EXPECT_EQ(colourAt(QPoint(5, 5)).blue(), margin.red());
    EXPECT_EQ(colourAt(QPoint(5, 5)).red(), 255);
}
