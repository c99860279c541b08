#pragma once

#include <QScrollArea>
#include <QString>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

// Where the results screen puts a page view: at the top of a column in a resizable scroll area,
// the rest of the column left empty, so the view's own height decides what scrolls. The page
// tests and the rendering benchmark hold their views the same way.

// Gives `area` such a column, with `content` (if any) at its top; the column owns it. Returns the
// column's layout, whose last item is the stretch below the content.
inline QVBoxLayout *setScrollingColumn(QScrollArea &area, QWidget *content = nullptr)
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    if (content)
        layout->addWidget(content);
    layout->addStretch(1);
    area.setWidgetResizable(true);
    area.setWidget(column);
    return layout;
}

// Adds a tab, named by its number, that shows `content` in a scrolling column of its own.
inline void addScrollingTab(QTabWidget &tabs, QWidget *content)
{
    auto *area = new QScrollArea;
    setScrollingColumn(*area, content);
    tabs.addTab(area, QString::number(tabs.count() + 1));
}
