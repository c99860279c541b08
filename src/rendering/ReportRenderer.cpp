/*
 * Runs a report page through its steps without blocking: load publishes the HTML in a fresh unseen
 * page and polls it until it reports ready, readBlocks starts the block export and polls until the
 * JSON appears, and printPdf asks the engine once. Every callback first checks the page's
 * cancellation token, so answers from a page that stop() has dropped are ignored.
 */
#include "rendering/ReportRenderer.h"

#include "core/L.h"
#include "rendering/ReportPage.h"
#include "rendering/WebPageEnvironment.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QTimer>
#include <QWebEnginePage>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPollMs = 50;

QString failureText()
{
    return L::text(u"报告页面未能生成。"_s, u"The report page could not be made."_s);
}

} // namespace

ReportRenderer::ReportRenderer(WebPageEnvironment &environment, QObject *parent)
    : QObject(parent)
    , m_environment(environment)
    , m_poll(new QTimer(this))
{
    m_poll->setInterval(kPollMs);
    connect(m_poll, &QTimer::timeout, this, &ReportRenderer::poll);
}

ReportRenderer::~ReportRenderer()
{
    stop();
}

void ReportRenderer::load(const ReportContent &content)
{
    stop();
    auto *page = new QWebEnginePage(m_environment.profile(), this);
    m_page = page;
    m_pageToken = m_pageTask.start();
    connect(page, &QWebEnginePage::loadFinished, this, [this, current = m_pageToken](bool ok) {
        // Success is seen by polling the status script; only a failed load is acted on here.
        if (!current.isCancelled() && !ok)
            fail(failureText());
    });
    page->load(m_environment.publishPage(this, ReportPage::html(content, m_environment.scriptDirectory())));
    m_step = Step::loading;
    m_waitedMs = 0;
    m_poll->start();
}

void ReportRenderer::printPdf()
{
    if (!m_page)
        return;
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(16, 16, 16, 16),
                             QPageLayout::Millimeter);
    m_page->printToPdf(
        [this, current = m_pageToken](const QByteArray &pdf) {
            if (current.isCancelled()) // dropped, or the renderer is gone
                return;
            if (pdf.isEmpty())
                fail(failureText());
            else
                Q_EMIT pdfReady(pdf);
        },
        layout);
}

void ReportRenderer::readBlocks()
{
    if (!m_page)
        return;
    m_page->runJavaScript(ReportPage::startBlocksScript.toString());
    m_step = Step::blocks;
    m_waitedMs = 0;
    m_poll->start();
}

void ReportRenderer::cancel()
{
    stop();
}

void ReportRenderer::poll()
{
    m_waitedMs += kPollMs;
    // The wait grows 50 ms a tick and must exceed kStepTimeoutMs: with 60000, the 1200th tick
    // still passes and the 1201st fails.
    if (m_waitedMs > kStepTimeoutMs) {
        fail(failureText());
        return;
    }
    // At most one script question is out at a time; ticks while it is pending only add to the
    // wait.
    if (!m_page || m_asking)
        return;
    m_asking = true;
    const Step step = m_step;
    const QString script = (step == Step::loading ? ReportPage::statusScript : ReportPage::blocksScript).toString();
    m_page->runJavaScript(script, [this, current = m_pageToken, step](const QVariant &value) {
        if (current.isCancelled()) // dropped, or the renderer is gone
            return;
        m_asking = false;
        // The step may have changed while the answer travelled, as when readBlocks is called
        // before the loading poll got its answer; an answer for an earlier step is ignored.
        if (step != m_step)
            return;
        if (step == Step::loading && value.toString() == u"ready"_s) {
            m_poll->stop();
            m_step = Step::idle;
            Q_EMIT ready();
        } else if (step == Step::blocks && !value.toString().isEmpty()) {
            m_poll->stop();
            m_step = Step::idle;
            Q_EMIT blocksReady(value.toString());
        }
    });
}

void ReportRenderer::fail(const QString &message)
{
    stop();
    Q_EMIT failed(message);
}

void ReportRenderer::stop()
{
    m_pageTask.cancel();
    m_poll->stop();
    m_step = Step::idle;
    m_asking = false;
    if (m_page) {
        m_page->disconnect(this);
        // Deferred deletion, since stop() can run from inside the page's own loadFinished or
        // script callbacks.
        m_page->deleteLater();
        m_page = nullptr;
    }
    m_environment.withdrawPages(this);
}
