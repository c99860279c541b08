#pragma once

#include <QObject>
#include <QVariant>

// The objects a page's injected bridge (in its own script world) talks to over the web channel.

// Behind each of the page's two messages, window.webkit.messageHandlers.contentHeight
// (post(height)) and .diagramStatus (diagram pages only: post(status), where status is {page,
// drawn, line, message, expected}, plain data checked by the page's bridges): one object each.
class PageMessageBridge : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    Q_INVOKABLE void post(const QVariant &body) { Q_EMIT received(body); }

Q_SIGNALS:
    void received(const QVariant &body);
};

// Receives the address of a link the bridge saw clicked (a trusted click event); the page checks
// against what the view saw of the user before anything opens.
class LinkClickBridge : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    Q_INVOKABLE void open(const QString &address) { Q_EMIT clicked(address); }

Q_SIGNALS:
    void clicked(const QString &address);
};
