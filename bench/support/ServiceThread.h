#pragma once

#include "support/FakeChatService.h"

#include <QAtomicInt>
#include <QThread>

#include <utility>

// The fake chat service on a thread of its own, so that serving (and its answer delays) never
// competes with the client under measurement for the event loop. The handler runs on that thread:
// whatever it shares with the client must be safe to touch from both.
class ServiceThread : public QThread
{
public:
    explicit ServiceThread(FakeChatService::Handler handler)
        : m_handler(std::move(handler))
    {}

    ~ServiceThread() override
    {
        quit();
        wait();
    }

    // Starts the thread and returns the port the service listens on, once it listens.
    quint16 startAndWaitForPort()
    {
        start();
        while (m_port.loadAcquire() == 0)
            QThread::msleep(1);
        return quint16(m_port.loadAcquire());
    }

protected:
    void run() override
    {
        FakeChatService service;
        service.setHandler(m_handler);
        m_port.storeRelease(service.port());
        exec();
    }

private:
    FakeChatService::Handler m_handler;
    QAtomicInt m_port;
};
