/*
 * Queues the call even from the context's own thread, so post never runs it.
 */
#include "platform/qt/QtMainThreadPoster.h"

#include <QMetaObject>
#include <QObject>

namespace tessarel {

void QtMainThreadPoster::post(std::function<void()> call)
{
    QMetaObject::invokeMethod(m_context, std::move(call), Qt::QueuedConnection);
}

}  // namespace tessarel
