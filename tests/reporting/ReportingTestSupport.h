#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The real readers the reporting tests check written files with: LibreOffice (headless, with a
// private profile for the whole test program), python-docx and zipfile through the small
// scripts next to these tests, docx2txt and pdftotext.

struct ToolRun {
    bool ok = false; // started, finished in time, exit code 0
    QByteArray output;
    QString problem; // what went wrong, for the failure message
};

ToolRun runTool(const QString &program, const QStringList &arguments);

// Runs one of the Python scripts of tests/reporting with the system's python3 (where the
// Debian package of python-docx is); runScript parses what it prints as JSON.
ToolRun runPython(const QString &script, const QStringList &arguments);
QJsonObject runScript(const QString &script, const QStringList &arguments, QString *problem = nullptr);

// LibreOffice converting files, all in one start: `soffice --convert-to <filter> --outdir dir`.
// Returns the paths of the converted files, in the order given (empty on failure).
QStringList convertWithOffice(const QStringList &files, const QString &filter, const QString &extension,
                              const QString &outputDirectory, QString *problem = nullptr);

// What LibreOffice makes of a document, from its flat ODF (written to outputDirectory) as
// fodt_annotations.py reads it: paragraphs, comments with their anchors, tracked changes. Empty on
// failure, with why in problem.
QJsonObject officeReading(const QString &docx, const QString &outputDirectory, QString *problem = nullptr);

QString readUtf8(const QString &path);
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes);
// A real PNG of the given pixel size (a gradient, so it does not compress to nothing).
QByteArray makePng(int width, int height);

// A page of a PDF as poppler draws it (pdftoppm), at the resolution given; null on failure.
QImage renderPdfPage(const QString &pdf, int page, int dpi, const QString &outputDirectory, QString *problem = nullptr);
// How many pixels of the image are within tolerance of the colour in each of red, green and blue.
int pixelsNear(const QImage &image, const QColor &colour, int tolerance = 40);
