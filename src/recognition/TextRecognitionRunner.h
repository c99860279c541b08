#pragma once

#include "core/CancellationToken.h"

#include "core/Records.h"
#include "core/ReviewError.h"
#include "documents/DocumentLoader.h"
#include "recognition/PageRecognition.h"
#include "recognition/ScanDetector.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

// A failed page of a recognition: its number (from 1) and why, in the interface language of the
// moment it failed.
struct RecognitionPageFailure {
    int pageNumber = 0;
    QString message;

    friend bool operator==(const RecognitionPageFailure &, const RecognitionPageFailure &) = default;
};

// What a finished recognition gives: the document (kind pdf; textRecognised set when any page of
// it was recognised) and the pages a reader should check.
struct RecognitionResult {
    LoadedDocument document;
    // Pages (from 1) whose recognised text has a mean confidence below kLowConfidence.
    QList<int> lowConfidencePages;
    // Pages whose recognition failed; the document holds the text of the others.
    QList<RecognitionPageFailure> failedPages;
};

// Reads the picture pages of a scanned or partly scanned PDF with Tesseract, on this machine.
//
// Lives on the UI thread and never blocks it: pages are rendered one ahead of the helpers on a
// worker thread (Qt Concurrent), and each page is recognised by a helper process of its own
// (pactora-ocr, started through QProcess with an argument list), two at a time, each with
// OMP_THREAD_LIMIT=1. Page images live in a private temporary folder only while their page is
// read. Nothing leaves the machine.
//
// Pages are read with chi_sim+eng until one page shows its language, then with the language that
// fits (RecognitionLanguage). A failure of a page (a crashed helper, an unreadable image) ends that
// page only; the document is made of the others. Text pages keep their text layer, in page order.
class TextRecognitionRunner : public QObject
{
    Q_OBJECT

public:
    // Mean word confidence (Tesseract, 0–100) under which a page is worth checking by eye.
    // Rendered contract pages read with the fitting model measured 83–95 (83: a page with about
    // one character in ten wrong, full-width punctuation and banker's numerals mostly); the same
    // pages read with a model of the other script, nearly all wrong, measured 28–33.
    static constexpr int kLowConfidence = 70;
    // Helpers at work at once: one per core of a two-core machine, the smallest we support.
    static constexpr int kParallelHelpers = 2;
    // A page is given this long before its helper is stopped; a page takes seconds.
    static constexpr int kPageTimeoutMs = 5 * 60 * 1000;

    // `helperPath`: the pactora-ocr executable (helperBesideApplication() in the application).
    // `loader` finishes the text into a document as a loaded file is finished.
    explicit TextRecognitionRunner(QString helperPath, DocumentLoader loader = {}, QObject *parent = nullptr);
    ~TextRecognitionRunner() override;

    // pactora-ocr in the folder of the running executable, where the build and the installation
    // put it.
    static QString helperBesideApplication();
    // Whether the helper exists and can be run: offer recognition only then.
    bool isAvailable() const { return canRun(m_helperPath); }
    // Whether the helper at `helperPath` exists and can be run, before any runner is made.
    static bool canRun(const QString &helperPath);

    // Recognises the image pages of `assessment` (made by ScanDetector for this file). A run in
    // progress is cancelled first. Ends in exactly one of finished() or failed(), unless cancelled;
    // neither is emitted before start() has returned. With a limit, a document whose token
    // estimate exceeds it fails with documentTooLarge, as the loader's would.
    void start(const QString &pdfPath, const ScanAssessment &assessment,
               std::optional<qint64> maxEstimatedTokenCount = std::nullopt);
    // Stops at once: the helpers are killed, pending renders are dropped, nothing more is emitted.
    void cancel();
    bool isRunning() const { return m_run != nullptr; }

Q_SIGNALS:
    // `pagesDone` of `pageCount` image pages are finished (0 right after start).
    // RecognitionTexts::progress(qMin(pagesDone + 1, pageCount), pageCount) words it.
    void progressChanged(int pagesDone, int pageCount);
    void finished(const RecognitionResult &result);
    // emptyDocument when no page gave any text (the loader's "no text" outcome), documentTooLarge
    // above the limit, serviceError with the first page's failure text when every page failed.
    void failed(const ReviewError &error);

private:
    struct Run;
    struct Job;

    void pump();
    void startRender(int pageIndex);
    void rendered(int pageIndex, const QString &imagePath, int dpi);
    void startHelper(int pageIndex, const QString &imagePath, int dpi);
    void helperEnded(Job *job, const PageReading &reading);
    void pageDone(int pageIndex, const PageReading &reading);
    void finish();
    void stopHelpers();

    QString m_helperPath;
    DocumentLoader m_loader;
    std::unique_ptr<Run> m_run;
    CancellableTaskSlot m_runTask;
    bool m_pumping = false;
    bool m_pumpAgain = false;
};
