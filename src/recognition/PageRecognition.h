#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <optional>

// One page's recognition as the helper process (pactora-ocr) reported it, or why it failed.
struct PageReading {
    enum class Failure {
        none,
        renderFailed,        // poppler could not render the page
        failedToStart,       // the helper is missing or cannot be run
        crashed,             // the helper died (a signal, or killed)
        timedOut,            // the helper took longer than any page should and was stopped
        unreadableImage,     // the helper could not read the page image
        missingLanguageData, // Tesseract could not load the language data
        badOutput,           // the helper ended without the line it owes
    };

    QString text;
    int confidence = 0; // Tesseract's mean word confidence, 0–100
    Failure failure = Failure::none;

    bool succeeded() const { return failure == Failure::none; }
    // Why page `pageNumber` (counted from 1) has no text, in the current interface language.
    QString failureMessage(int pageNumber) const;
};

// Reads what the helper left for page `page` (counted from 0): its exit and its one JSON line.
// Anything but a clean exit with a line for this very page is a failure.
PageReading readHelperOutput(QProcess::ExitStatus status, int exitCode, const QByteArray &output, int page);

// Tesseract languages: both models for a page whose language is not known yet, then the one
// that fits what the pages turned out to be.
namespace RecognitionLanguage {

inline constexpr const char *unknown = "chi_sim+eng";

// The language for the pages after one that read as `text`: "chi_sim" when at least half of its
// letters are Chinese characters (its model reads Latin letters and digits well enough, and
// alone it is about a third faster and no less accurate on a Chinese page), "eng" when fewer
// than one in twenty are, "chi_sim+eng" between; nothing when the page has too few letters to
// tell (a blank or a picture page).
std::optional<QString> fitting(const QString &text);

} // namespace RecognitionLanguage
