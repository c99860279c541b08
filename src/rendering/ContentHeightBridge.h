#pragma once

#include <QObject>
#include <QVariant>

// The objects a page's injected bridge talks to over the web channel.

// Behind window.webkit.messageHandlers.contentHeight: post(height).
class ContentHeightBridge : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    Q_INVOKABLE void post(const QVariant &body) { Q_EMIT received(body); }

Q_SIGNALS:
    void received(const QVariant &body);
};

// Receives the address of a link the user really clicked (a trusted click, not one a script made).
class LinkClickBridge : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    Q_INVOKABLE void open(const QString &address) { Q_EMIT clicked(address); }

Q_SIGNALS:
    void clicked(const QString &address);
};
