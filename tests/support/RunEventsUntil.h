#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace tessarel::test {

// Runs the event loop until done answers true, for at most the given time:
// false when it never did, so a window test waits for what the program does
// in its own turns without hanging.
inline bool runEventsUntil(const std::function<bool()>& done, int milliseconds = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

}  // namespace tessarel::test
