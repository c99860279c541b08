#include "rendering/PageSchemeHandler.h"

#include "rendering/WebPageEnvironment.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>

PageSchemeHandler::PageSchemeHandler(const WebPageEnvironment &environment, QObject *parent)
    : QWebEngineUrlSchemeHandler(parent)
    , m_environment(environment)
{}

void PageSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QByteArray html = m_environment.publishedPage(job->requestUrl());
    if (html.isEmpty()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto *buffer = new QBuffer(job);
    buffer->setData(html);
    buffer->open(QIODevice::ReadOnly);
    job->reply(QByteArrayLiteral("text/html"), buffer);
}
