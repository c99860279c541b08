// Renders a contract overview, a risk table and a flowchart (inline and in the zoom sheet) and
// writes PNGs, for judging the pages by eye. Run by hand under xvfb-run:
//   rendering_screenshots <output folder>
#include "SampleAnswers.h"
#include "rendering/ScrollingColumn.h"
#include "rendering/WebTestSupport.h"

#include "rendering/BundledScripts.h"
#include "rendering/MarkdownWebView.h"
#include "rendering/MermaidSectionView.h"
#include "rendering/MermaidWebView.h"
#include "rendering/MermaidZoomSheet.h"
#include "rendering/ResultWebPage.h"
#include "rendering/WebPageEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

using WebTest::waitUntil;

// Runs the script in the page and takes its result as a truth value, so callers write expressions
// that yield a boolean, as the `!!` in the diagram checks does.
bool scriptIsTrue(QWebEnginePage *page, const QString &script)
{
    return WebTest::evaluate(page, script).toBool();
}

// Waits a fixed 800 ms before grabbing, then prints the written path to standard output so the run
// lists every PNG it made.
void save(QWidget &widget, const QString &path)
{
    // Let the last height change and paint land.
    QTest::qWait(800);
    widget.grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

// Each answer gets its own scroll area and view. The two waits run in order: first the page must
// exist and hold children in `#content`, then its height constraint must move off 200 (given up to
// 5000 ms), so the height read below is the rendered one.
void shootMarkdown(WebPageEnvironment &environment, const QString &markdown, const QString &path)
{
    QScrollArea area;
    auto *view = new MarkdownWebView(environment);
    view->setMarkdown(markdown);
    setScrollingColumn(area, view)->setContentsMargins(24, 24, 24, 24);
    QWidget *column = area.widget();
    area.resize(900, 1000);
    area.show();
    waitUntil([view] {
        return view->page() &&
               scriptIsTrue(view->page(), u"document.getElementById('content').childElementCount > 0"_s);
    });
    waitUntil([view] { return view->heightConstraint() != 200; }, 5000);
    // The column is sized to the viewport's width and its full hinted height, so the grab covers
    // the whole page and not only the visible part.
    column->resize(area.viewport()->width(), column->sizeHint().height());
    // The window is capped at 2400 px, but the column keeps its full height. For a hint of 3000
    // the area is 2400 high, and the grab of the column is still 3000 high.
    area.resize(900, std::min(2400, column->sizeHint().height() + 4));
    save(*column, path);
    // Very long pages: also a slice from the middle, at full size.
    if (column->height() > 4000)
        column->grab(QRect(0, column->height() / 2, column->width(), 1000))
            .save(QString(path).replace(u".png"_s, u"-middle.png"_s));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The scheme is registered before the environment or any page is made.
    WebPageEnvironment::registerPageScheme();
    // Without an argument the PNGs go to `/tmp`. `mkpath` also creates missing parent folders and
    // succeeds if the folder exists.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"/tmp"_s;
    QDir().mkpath(folder);
    WebPageEnvironment environment(BundledScripts::defaultDirectory());

    shootMarkdown(environment, SampleAnswers::overview(), folder + u"/overview.png"_s);
    shootMarkdown(environment, SampleAnswers::riskTable(), folder + u"/risk-table.png"_s);
    // The long answer is only rendered when this environment variable is set.
    if (qEnvironmentVariableIsSet("PACTORA_SHOOT_LONG"))
        shootMarkdown(environment, SampleAnswers::longAnswer(30000), folder + u"/long-answer.png"_s);

    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(24, 24, 24, 24);
        auto *section = new MermaidSectionView(environment);
        section->setContent(SampleAnswers::flowchart());
        layout->addWidget(section);
        // The stretch below keeps the section at its own height instead of filling the window.
        layout->addStretch(1);
        window.resize(900, 700);
        window.show();
        waitUntil([section] {
            return section->diagramView()->page() &&
                   scriptIsTrue(section->diagramView()->page(), u"!!document.querySelector('#diagram svg')"_s);
        });
        // Waits for an SVG in `#diagram` first, then for the height constraint to leave 288, so
        // the window's size hint reflects the drawn diagram.
        waitUntil([section] { return section->diagramView()->heightConstraint() != 288; }, 5000);
        window.resize(900, window.sizeHint().height());
        save(window, folder + u"/flowchart-inline.png"_s);

        // The zoom sheet has its own diagram view, which is waited on separately before the first
        // grab.
        section->presentZoom();
        MermaidZoomSheet *sheet = section->zoomSheet();
        sheet->resize(1000, 700);
        waitUntil([sheet] {
            return sheet->diagramView()->page() &&
                   scriptIsTrue(sheet->diagramView()->page(), u"!!document.querySelector('#diagram svg')"_s);
        });
        save(*sheet, folder + u"/flowchart-zoom-100.png"_s);
        // Two zoom steps come before the second grab; the file names carry the level.
        sheet->zoomIn();
        sheet->zoomIn();
        save(*sheet, folder + u"/flowchart-zoom-140.png"_s);
        // The sheet is closed before the window and section leave scope.
        sheet->close();
    }

    // A flowchart whose code cannot be drawn: the fallback, then with a repair round running.
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(24, 24, 24, 24);
        auto *section = new MermaidSectionView(environment);
        section->setContent(u"```mermaid\nflowchart TD\n  A[甲方付款] --> B{验收\n  B -->|合格| C[[[结算\n```"_s);
        layout->addWidget(section);
        layout->addStretch(1);
        window.resize(900, 700);
        window.show();
        // Waits up to 30000 ms for the section to report failure; the fallback is only shot in
        // that state.
        waitUntil([section] { return section->state() == MermaidSectionView::State::failed; }, 30000);
        // A height of at least 420 px keeps the fallback in view even when the size hint is
        // smaller.
        window.resize(900, std::max(window.sizeHint().height(), 420));
        QTest::qWait(200);
        save(window, folder + u"/flowchart-fallback.png"_s);
        // The same window is grabbed again once the repair state has had 200 ms to show.
        section->setRepairing(true);
        QTest::qWait(200);
        save(window, folder + u"/flowchart-repairing.png"_s);
    }
    return 0;
}
