// bench_flowchart_pages: how many of the corpus's broken flowchart answers the real diagram page
// draws, as given and after the deterministic repair (tests/flowchart/repair-corpus.txt). The
// page draws only code that mermaid parses, so "drawn" is what the user sees as a diagram.
//
// Run by hand under xvfb-run with QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox when root:
//   bench_flowchart_pages [corpus]
#include "DiagramPageTiming.h"
#include "flowchart/RepairCorpus.h"

#include "flowchart/MermaidRepair.h"
#include "rendering/BundledScripts.h"
#include "rendering/MermaidWebView.h"
#include "rendering/WebPageEnvironment.h"

#include <QApplication>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Whether the page draws the code (nothing: it neither drew nor failed in time).
std::optional<bool> draws(MermaidWebView &view, const QString &code)
{
    view.setMermaidDiagram(code);
    if (!DiagramPageTiming::waitUntil([&] { return view.drawState() != MermaidWebView::DrawState::pending; }, 60000))
        return std::nullopt;
    return view.drawState() == MermaidWebView::DrawState::drawn;
}

QString share(int part, int whole)
{
    return u"%1/%2 (%3 %)"_s.arg(part).arg(whole).arg(whole ? 100.0 * part / whole : 0.0, 0, 'f', 1);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    WebPageEnvironment::registerPageScheme();
    const QString path = app.arguments().value(1, QStringLiteral(PACTORA_FLOWCHART_CORPUS));
    const QList<RepairCase> cases = loadRepairCorpus(path);
    if (cases.isEmpty()) {
        std::fprintf(stderr, "no cases in %s\n", qPrintable(path));
        return 2;
    }
    WebPageEnvironment environment(BundledScripts::defaultDirectory());
    MermaidWebView view(environment, MermaidWebViewLayout::inline_);
    view.resize(860, 600);
    view.show();

    int broken = 0, drawnAsGiven = 0, drawnRepaired = 0, valid = 0, validDrawn = 0, undecided = 0;
    for (const RepairCase &c : cases) {
        if (c.kind == RepairCase::Kind::NoCode)
            continue;
        const std::optional<QString> repaired = MermaidRepair::repaired(c.input);
        if (c.kind == RepairCase::Kind::Valid) {
            ++valid;
            const std::optional<bool> drawn = draws(view, repaired.value_or(c.input));
            validDrawn += drawn.value_or(false);
            undecided += !drawn;
            if (!drawn.value_or(false))
                std::printf("valid diagram not drawn: %s\n", qPrintable(c.name));
            continue;
        }
        ++broken;
        const std::optional<bool> asGiven = draws(view, c.input);
        const std::optional<bool> afterRepair = repaired ? draws(view, *repaired) : std::optional<bool>(false);
        drawnAsGiven += asGiven.value_or(false);
        drawnRepaired += afterRepair.value_or(false);
        undecided += !asGiven + !afterRepair;
        if (asGiven.value_or(false))
            std::printf("drawn as given: %s\n", qPrintable(c.name));
        if (!afterRepair.value_or(false))
            std::printf("not drawn after the repair: %s\n", qPrintable(c.name));
    }
    std::printf("broken answers drawn by the page: as given %s, after the repair %s (goal >= 95 %%); valid diagrams "
                "drawn %s; pages that said nothing in time: %d\n",
                qPrintable(share(drawnAsGiven, broken)), qPrintable(share(drawnRepaired, broken)),
                qPrintable(share(validDrawn, valid)), undecided);
    return 0;
}
