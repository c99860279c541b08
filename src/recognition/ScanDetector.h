#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What a PDF holds as text and what only as pictures: the pages a text recognition would have to
// read, and the text layer of every page, which a recognition keeps for the pages that have one.
struct ScanAssessment {
    int pageCount = 0;
    // Indices (from 0, ascending) of the pages whose content is a picture: no text layer, or
    // next to nothing of one (a scanner's stamp line) beside plenty of ink.
    QList<int> imagePages;
    // The text layer of each page, trimmed as the document loader takes it; pageCount entries.
    QStringList pageTexts;

    // True when at least one page can only be read by recognising its picture.
    bool offersRecognition() const { return !imagePages.isEmpty(); }
};

// Looks at a PDF's pages with poppler. Stateless and blocking, like DocumentLoader: run it on a
// worker thread. A page with plenty of text costs about as much as the loader's reading of it; a
// page with little text is also rendered at a few dots per inch to see whether ink lies outside
// its text, so blank pages and short text pages (a signature page) are not taken for scans.
class ScanDetector
{
public:
    // A page with this many characters (not counting white space) or more is a text page
    // without rendering it: a page of contract text has several hundred.
    static constexpr int kPlentyOfText = 200;
    // Ink outside the text, as a share of the page area, from which a page counts as a picture.
    // A page without any text needs only a trace: a few scanned lines are about 0.5 %. A page
    // with some text needs what scanned text leaves: a short scanned page (seven lines) measured
    // 1 %, a full one several per cent, while a signature table of half-point rules under a line
    // of text measured 0.3 %.
    static constexpr double kInkOfPageWithoutText = 0.002;
    static constexpr double kInkBesideSomeText = 0.005;

    // Nothing when the file cannot be read or poppler cannot open it (damaged, locked): the
    // loader reports those cases in its own words.
    static std::optional<ScanAssessment> assess(const QString &pdfPath);
};
