/*
 * Relays percussion map requests to the controller and returns its answers unchanged. A false
 * result from a set, clear, save or load call is not reported to the user here, so the caller has
 * to act on it.
 */
#include "app/AppPlaybackPercussion.h"

#include "app/Controller.h"

namespace tessarel {

// An empty optional means there are no values to show, so test it before reading.
std::optional<PercussionPanelValues> AppPlaybackPercussion::percussionValues() const
{
    return m_controller.percussionValues();
}

bool AppPlaybackPercussion::setPercussionValues(const PercussionPanelValues& values)
{
    return m_controller.setPercussionValues(values);
}

bool AppPlaybackPercussion::setPercussion(const PercussionPanelValues& values)
{
    return m_controller.setPercussion(values);
}

bool AppPlaybackPercussion::clearPercussionMap()
{
    return m_controller.clearPercussionMap();
}

bool AppPlaybackPercussion::savePercussion(const PercussionPanelValues& values)
{
    return m_controller.savePercussion(values);
}

bool AppPlaybackPercussion::loadPercussion()
{
    return m_controller.loadPercussion();
}

}  // namespace tessarel
