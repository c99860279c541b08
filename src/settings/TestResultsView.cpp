/*
 * Shows the view model's connection-test results as tinted rows under a heading. The rows are
 * rebuilt only when the list of result ids changes. The constructor connects refresh to changed(),
 * which the view model emits on every field edit, so refresh compares ids rather than redrawing on
 * each keystroke. resultRow builds one row: green with a check mark for a success, orange with a
 * cross otherwise, with object names on its parts.
 */
#include "settings/TestResultsView.h"

#include "core/L.h"
#include "look/Surfaces.h"
#include "look/UiStyle.h"
#include "settings/SettingsViewModel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The index makes each row's object name distinct, for example testResultRow0 and testResultRow1.
QFrame *resultRow(const ModelTestResult &result, int index, QWidget *parent)
{
    const bool success = result.status.isSuccess();
    const QColor tint = success ? UiStyle::green() : UiStyle::orange();
    QFrame *row = Surfaces::tintedBox(u"testResultRow%1"_s.arg(index), tint, 0.08, 8, parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);

    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    auto *name = UiStyle::label(result.modelName, UiStyle::Text::bodyMedium, row);
    name->setObjectName(u"testResultModel"_s);
    // The status may carry a service's own error text: plain, wrapping, selectable to copy.
    auto *status = UiStyle::wrappingLabel(result.statusText(), UiStyle::Text::caption, row, true);
    status->setObjectName(u"testResultStatus"_s);
    status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(name);
    column->addWidget(status);
    layout->addLayout(column, 1);

    auto *mark = UiStyle::label(success ? u"✓"_s : u"✗"_s, UiStyle::Text::title3, row);
    mark->setObjectName(u"testResultMark"_s);
    UiStyle::setTextColour(mark, success ? UiStyle::green() : UiStyle::orange());
    layout->addWidget(mark, 0, Qt::AlignVCenter);

    // Screen readers get the model name and status as one phrase, for example "name: status".
    row->setAccessibleName(result.modelName + u": "_s + result.statusText());
    return row;
}

} // namespace

TestResultsView::TestResultsView(SettingsViewModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_rows(new QVBoxLayout)
{
    setObjectName(u"testResults"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(UiStyle::wrappingLabel(L::text(u"测试结果"_s, u"Test Results"_s), UiStyle::Text::headline, this));
    m_rows->setSpacing(8);
    column->addLayout(m_rows);
    connect(m_model, &SettingsViewModel::changed, this, &TestResultsView::refresh);
    // This first call sets visibility and rows for the results already present when the view is
    // built.
    refresh();
}

void TestResultsView::refresh()
{
    const QList<ModelTestResult> &results = m_model->testResults();
    QList<QUuid> ids;
    for (const ModelTestResult &result : results)
        ids.append(result.id);
    // Visibility is set before the early return, so it follows every change.
    setVisible(!results.isEmpty());
    // The same ids in the same order keep the existing rows untouched.
    if (ids == m_shown)
        return;
    m_shown = ids;
    // takeAt(0) returns null once the layout is empty. Each item's widget is deleted with the
    // item, and delete on a null widget does nothing.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (qsizetype i = 0; i < results.size(); ++i)
        m_rows->addWidget(resultRow(results.at(i), int(i), this));
}
