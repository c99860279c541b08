#pragma once

#include <QWebEngineUrlSchemeHandler>

class WebPageEnvironment;

// Answers requests for page URLs with the HTML the environment holds for them, and requests for
// the bundled libraries with the library files.
class PageSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
public:
    explicit PageSchemeHandler(const WebPageEnvironment &environment, QObject *parent = nullptr);
    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    const WebPageEnvironment &m_environment;
};
