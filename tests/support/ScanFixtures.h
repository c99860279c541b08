#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Contract PDFs made while the tests run, so that no scanned binary sits in the repository: the
// text is laid out on A4 pages with Qt's PDF writer, and a "scanned" page is that page rendered by
// poppler at 300 dpi in greyscale and put back as the page's only content, an image.

struct FixturePage {
    QString text;
    bool scanned = true;
    // Real text drawn at the foot of the page over its picture, as scanner apps stamp their name.
    QString stamp = {};
    // A text page only: a signature table of thin rules drawn under the text.
    bool ruled = false;
};

// Writes the pages into one PDF at `path`: text pages carry their text as text, scanned pages only
// its picture. False when a step fails (reported by the caller's assertion).
bool writeContractPdf(const QString &path, const QList<FixturePage> &pages);

// Renders every page of the PDF at `textPdf` with poppler and writes the pictures, one per page,
// as an image-only PDF at `path`.
bool writeScannedCopy(const QString &textPdf, const QString &path);

// The Chinese contract of tests/data/documents/gb18030.txt with a line of amount and date added.
QString chineseContractPage();
// The English contract of tests/data/documents/text.pdf with a line of amount and date added.
QString englishContractPage();
// `count` pages of a generated Chinese service contract: clauses with parties, amounts and dates,
// each page different.
QStringList generatedChineseContract(int count);

// Share of the expected characters read right: 1 − edit distance ÷ expected length, whitespace
// left out on both sides (Tesseract spaces Chinese text its own way).
double characterAccuracy(const QString &expected, const QString &recognised);
