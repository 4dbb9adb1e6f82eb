// Letting Qt's event loop run inside a test: until a condition holds or for a while.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace qvtest {

// Processes events until `done` answers true or `ms` milliseconds have passed; what `done`
// answers last.
inline bool wait_until(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (done())
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

// Processes events for `ms` milliseconds.
inline void run_for(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace qvtest
