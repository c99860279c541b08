#pragma once

#include <QString>

// The picture of a page that the helper reads: rendered by poppler at 300 dpi (Tesseract's
// models are trained on text of about that size), greyscale (colour adds nothing to reading and
// triples the bytes), written as a binary PGM, which Leptonica reads without decoding.
namespace PageImage {

inline constexpr int kDpi = 300;

// A page larger than this many dots at 300 dpi (A4 is 8.7 million) is rendered at the
// resolution that gives this many, so an oversized page cannot take gigabytes.
inline constexpr double kMaxDots = 40e6;

// Renders page `pageIndex` (from 0) of the PDF at `pdfPath` into `imagePath` and returns the
// resolution it used (kDpi but for oversized pages); 0 on any failure. Blocking and
// self-contained (opens the document itself), for a worker thread.
int render(const QString &pdfPath, int pageIndex, const QString &imagePath);

} // namespace PageImage
