#pragma once

#include "core/CancellationToken.h"

#include "reporting/ReportContent.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class QTimer;
class QWebEnginePage;
class WebPageEnvironment;

// Builds a report's page (ReportPage) in a page of the shared environment that no view shows,
// then prints it to PDF or reads it back as blocks for the Word export. One step at a time, each
// ending in its signal or in failed(); nothing waits in a nested event loop. Deleting the renderer
// or calling cancel() drops the page and reports nothing more.
class ReportRenderer : public QObject
{
    Q_OBJECT
public:
    // How long a step may take before it fails (a page that never finishes drawing).
    static constexpr int kStepTimeoutMs = 60000;

    explicit ReportRenderer(WebPageEnvironment &environment, QObject *parent = nullptr);
    ~ReportRenderer() override;

    // Loads the page; ready() once the diagram is drawn and the fonts are in.
    void load(const ReportContent &content);
    // The loaded page as an A4 PDF: pdfReady(bytes).
    void printPdf();
    // The loaded page as ReportDocument JSON: blocksReady(json), the text as the page made it
    // (large with the diagram's picture in it: the caller parses it on a worker).
    void readBlocks();
    void cancel();

Q_SIGNALS:
    void ready();
    void pdfReady(const QByteArray &pdf);
    void blocksReady(const QString &json);
    // In the interface language.
    void failed(const QString &message);

private:
    void poll();
    void fail(const QString &message);
    void stop();

    enum class Step { idle, loading, blocks };

    WebPageEnvironment &m_environment;
    QPointer<QWebEnginePage> m_page;
    QTimer *m_poll = nullptr;
    Step m_step = Step::idle;
    int m_waitedMs = 0;
    bool m_asking = false;
    // The page's: cancelled when it is dropped (stop, cancel, failure, destruction), so that a late
    // answer of a dropped page is told from one of the current page.
    CancellableTaskSlot m_pageTask;
    CancellationToken m_pageToken;
};
