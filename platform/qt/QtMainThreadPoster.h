#pragma once

#include "platform/MainThreadPoster.h"

class QObject;

namespace tessarel {

// Posts calls to the Qt event loop of the thread that owns the context object
// (the application object: the main thread); a call still queued when the
// context goes is dropped.
class QtMainThreadPoster : public MainThreadPoster {
public:
    explicit QtMainThreadPoster(QObject* context)
        : m_context(context)
    {
    }
    void post(std::function<void()> call) override;

private:
    QObject* m_context;
};

}  // namespace tessarel
