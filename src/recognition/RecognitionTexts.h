#pragma once

#include <QList>
#include <QString>

// The texts of on-device text recognition, in the current interface language (L::text).
namespace RecognitionTexts {

// Wall-clock seconds per recognised page with two helpers at work, rendering included, as bench_ocr
// measures it: 10 scanned Chinese A4 pages at 300 dpi on a two-core machine, median of three runs
// 1.99 s at a load of about 5 (other builds running); the estimate in the offer.
inline constexpr double kSecondsPerPage = 2.0;

// Seconds the recognition of `pages` pages is expected to take: at least 5, rounded up to
// a multiple of 5 from 10 on (an estimate, not a count-down).
int estimatedSeconds(int pages);

// "此 PDF 似乎是扫描件（共 12 页）。用本机文字识别读取？约需 20 秒。" / "This PDF looks scanned (12
// pages). Read it with on-device text recognition? About 20 s." From two minutes on the estimate
// is given in minutes.
QString offer(int pageCount, int pagesToRecognise);

// "正在识别第 3/12 页…" / "Recognising page 3 of 12…": `current` counts from 1.
QString progress(int current, int total);

// "文字由 OCR 识别，可能有误" / "Text recognised by OCR; may contain errors".
QString recognisedNotice();
// "识别把握较低的页：第 2、5 页，请对照原件核对。" / "Low confidence on pages 2, 5: check them
// against the original." Empty for no pages. Pages count from 1.
QString lowConfidencePages(const QList<int> &pages);
// "第 7 页未能识别，其文字不在文档中。" / "Page 7 could not be read; its text is missing."
QString failedPages(const QList<int> &pages);

} // namespace RecognitionTexts
