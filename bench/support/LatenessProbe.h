#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <ctime>

// CPU seconds the calling thread has run so far.
inline double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// A 1 ms timer on the calling thread that remembers its worst lateness, and how much of that gap
// the thread itself spent running: little means it waited for a core (a shared machine), much
// means our own work blocked it.
class LatenessProbe
{
public:
    LatenessProbe()
    {
        m_tick.setTimerType(Qt::PreciseTimer);
        m_tick.setInterval(1);
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            const double cpu = threadCpuSeconds();
            if (now - m_last - 1000000 > m_worst) {
                m_worst = now - m_last - 1000000;
                m_worstCpu = cpu - m_lastCpu;
            }
            m_last = now;
            m_lastCpu = cpu;
        });
    }

    void start()
    {
        m_clock.start();
        reset();
        m_tick.start();
    }
    void stop() { m_tick.stop(); }

    // Forgets the worst gap so far and starts the next gap now.
    void reset()
    {
        m_last = m_clock.nsecsElapsed();
        m_lastCpu = threadCpuSeconds();
        m_worst = 0;
        m_worstCpu = 0;
    }

    double worstMs() const { return m_worst / 1e6; }
    double worstCpuMs() const { return m_worstCpu * 1e3; }
    double elapsedSeconds() const { return m_clock.nsecsElapsed() / 1e9; }

private:
    QTimer m_tick;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    double m_lastCpu = 0;
    qint64 m_worst = 0;
    double m_worstCpu = 0;
};
