#pragma once

#include "core/ReviewStatus.h"

#include <QColor>
#include <QString>

// The status card above the wizard: its symbol, tint and two lines for a review status, in the
// interface language of the moment.
struct StatusCard {
    QString symbol;
    QColor colour;
    QString title;
    QString message;

    static StatusCard of(const ReviewStatus &status);
};
