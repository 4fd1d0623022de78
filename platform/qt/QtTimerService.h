#pragma once

#include <map>

#include <QObject>

#include "platform/TimerService.h"

class QTimer;

namespace tessarel {

// The window's one-shot timers: Qt timers of the main thread's event loop.
// A timer belongs to this service and goes with it, so an action never runs
// after the window that scheduled it has closed.
class QtTimerService final : public QObject, public TimerService {
public:
    explicit QtTimerService(QObject* parent = nullptr) : QObject(parent) {}
    ~QtTimerService() override;

    TimerId scheduleOnce(double seconds, std::function<void()> action) override;
    void cancel(TimerId id) override;

private:
    std::map<TimerId, QTimer*> m_timers;
    TimerId m_nextId = 1;
};

}  // namespace tessarel
