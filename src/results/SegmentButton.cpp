/*
 * Gives SegmentButton an accessible interface that reports it as a checkable radio button, taking
 * its name from the button text when no name is set. A factory registered once per process, on the
 * first construction, returns this interface for objects whose class name is exactly
 * SegmentButton, and nullptr for anything else so that Qt keeps its default. Each toggle sends a
 * checked-state change so assistive tools learn of the new selection.
 */
#include "results/SegmentButton.h"

#include <QAccessible>
#include <QAccessibleWidget>

using namespace Qt::StringLiterals;

namespace {

class SegmentAccessible : public QAccessibleWidget
{
public:
    explicit SegmentAccessible(SegmentButton *button)
        : QAccessibleWidget(button, QAccessible::RadioButton)
    {}

    QString text(QAccessible::Text kind) const override
    {
        const QString own = QAccessibleWidget::text(kind);
        // An accessible name set on the widget wins; only an empty one falls back to the visible
        // text.
        if (kind == QAccessible::Name && own.isEmpty())
            return button()->text();
        return own;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        // Read live from the button, so it is right however the segment was checked.
        state.checked = button()->isChecked();
        return state;
    }

    QStringList actionNames() const override
    {
        // A disabled segment offers no actions, and doAction ignores them as well.
        if (!widget()->isEnabled())
            return {};
        return {toggleAction(), pressAction()};
    }

    // Toggling a radio button never unchecks it: both actions select the segment, as a click does.
    void doAction(const QString &actionName) override
    {
        if (!widget()->isEnabled())
            return;
        if (actionName == toggleAction() || actionName == pressAction())
            button()->click();
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    SegmentButton *button() const { return static_cast<SegmentButton *>(widget()); }
};

QAccessibleInterface *segmentAccessible(const QString &className, QObject *object)
{
    // The class name must match exactly, so a subclass reports its own name and does not get this
    // interface.
    if (className == QLatin1String(SegmentButton::staticMetaObject.className()))
        return new SegmentAccessible(static_cast<SegmentButton *>(object));
    return nullptr;
}

} // namespace

SegmentButton::SegmentButton(QWidget *parent)
    : QToolButton(parent)
{
    // Qt's table of accessible interfaces is process-wide; ours is added to it once.
    static const bool installed = [] {
        QAccessible::installFactory(segmentAccessible);
        return true;
    }();
    Q_UNUSED(installed)
    setCheckable(true);
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Fires for every toggle, whether from a click, the keyboard or setChecked. The event only
    // marks that the checked state changed, and tools read the new value through state().
    connect(this, &QToolButton::toggled, this, [this] {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    });
}
