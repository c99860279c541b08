#pragma once

#include <QWebEngineUrlRequestInterceptor>

// Pages show model output, which a hostile contract can steer. They may load their own HTML and
// in-page data, and the library fallbacks from the CDN; nothing else leaves the machine.
class PageRequestFilter : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    // Whether a page may request the URL (pure rule, also used by the tests).
    static bool isAllowed(const QUrl &url);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
};
