#pragma once

#include <QObject>
#include <QVariant>

// The object behind window.webkit.messageHandlers.contentHeight: the page's injected bridge calls
// post(height) over the web channel.
class ContentHeightBridge : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    Q_INVOKABLE void post(const QVariant &body) { Q_EMIT received(body); }

Q_SIGNALS:
    void received(const QVariant &body);
};
