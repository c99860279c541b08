/*
 * Answers each page-scheme request from memory: a URL naming a bundled library gets that script as
 * JavaScript, any other URL gets the HTML published for it, and an empty result fails the request
 * as not found.
 */
#include "rendering/PageSchemeHandler.h"

#include "rendering/PageAddresses.h"
#include "rendering/WebPageEnvironment.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>

PageSchemeHandler::PageSchemeHandler(const WebPageEnvironment &environment, QObject *parent)
    : QWebEngineUrlSchemeHandler(parent)
    , m_environment(environment)
{}

void PageSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QUrl url = job->requestUrl();
    const std::optional<QString> library = PageAddresses::libraryBaseName(url);
    const QByteArray body = library ? m_environment.libraryScript(*library) : m_environment.publishedPage(url);
    if (body.isEmpty()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // Parented to the job, so the buffer is freed with it.
    auto *buffer = new QBuffer(job);
    buffer->setData(body);
    buffer->open(QIODevice::ReadOnly);
    job->reply(library ? QByteArrayLiteral("text/javascript") : QByteArrayLiteral("text/html"), buffer);
}
