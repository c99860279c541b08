#pragma once

#include <QToolButton>

// One segment of a segmented selector (the result types): a checkable tool button in an exclusive
// group. To assistive technology it is what it looks like, a radio button of its group whose
// actions (toggle and press) select it, as a click does. The owner follows the group's
// idToggled, so a segment checked by any means switches the view.
class SegmentButton : public QToolButton
{
    Q_OBJECT
public:
    explicit SegmentButton(QWidget *parent = nullptr);
};
