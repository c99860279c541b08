#pragma once

#include "documents/DocumentLoader.h"
#include "recognition/ScanDetector.h"
#include "recognition/TextRecognitionRunner.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

// The offer to read a scanned PDF with on-device text recognition, and that reading, for the file
// the review view model has just read. The "no text" outcome of the read stays as it is: this is
// an offer next to it, which the user may take, decline or stop half-way.
//
//   none --offer()--> offered --accept()--> recognising --(done)--> none, recognised() sent
//                       ^  |                    |
//                       |  +--decline()--> none |--cancel() / failed--> offered (with failure())
//
// Lives on the UI thread; the pages are read by TextRecognitionRunner's helper processes.
class DocumentRecognition : public QObject
{
    Q_OBJECT
public:
    enum class State { none, offered, recognising };

    explicit DocumentRecognition(QObject *parent = nullptr);
    ~DocumentRecognition() override;

    State state() const { return m_state; }
    bool isRecognising() const { return m_state == State::recognising; }

    // The offer's sentence ("此 PDF 似乎是扫描件（共 12 页）…") while offered or recognising.
    QString offerText() const;
    // "正在识别第 3/12 页…" while recognising.
    QString progressText() const;
    int pagesDone() const { return m_pagesDone; }
    int pagesToRecognise() const { return int(m_assessment.imagePages.size()); }
    // Why the last recognition gave no document, in the language of the moment it failed.
    const std::optional<QString> &failure() const { return m_failure; }

    // What the last finished recognition says about its document, for the notice beside it:
    // the pages to check by eye and the pages that could not be read. Empty after clear().
    const QList<int> &lowConfidencePages() const { return m_lowConfidencePages; }
    const QList<int> &failedPages() const { return m_failedPages; }

    // Offers recognition of `pdfPath` when the assessment found picture pages and the helper
    // `helperPath` can be run; otherwise the state stays none. `loader` and `limit` finish the
    // text into a document as the read did.
    void offer(const QString &pdfPath, const ScanAssessment &assessment, const QString &helperPath,
               const DocumentLoader &loader, std::optional<qint64> limit);
    // Forgets everything (another file, a reset, a stored entry shown); a recognition stops.
    void clear();
    void accept();
    void decline();
    // Stops a recognition at once; the offer stands again, as before it was taken.
    void cancel();

Q_SIGNALS:
    void changed();
    // A recognition finished with text: the document to review instead of the one read.
    void recognised(const LoadedDocument &document);

private:
    void setState(State state);
    void stopRunner();

    State m_state = State::none;
    QString m_pdfPath;
    ScanAssessment m_assessment;
    QString m_helperPath;
    DocumentLoader m_loader;
    std::optional<qint64> m_limit;
    int m_pagesDone = 0;
    std::optional<QString> m_failure;
    QList<int> m_lowConfidencePages;
    QList<int> m_failedPages;
    QPointer<TextRecognitionRunner> m_runner;
};
