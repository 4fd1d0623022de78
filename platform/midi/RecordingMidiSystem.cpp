/*
 * Stands in for a MIDI system in memory: it records what is opened and sent, and hands its input
 * handler the bytes given to receive. Indices are checked against the size of the last listing, so
 * listing comes before connecting, opening or sending.
 */
#include "platform/midi/RecordingMidiSystem.h"

namespace tessarel {

bool RecordingMidiSystem::receive(std::span<const uint8_t> bytes)
{
    // The handler is copied under the lock and called after its release, so it may call methods
    // that take m_lock without deadlock.
    InputHandler handler;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_connected < 0)
            return false;
        handler = m_handler;
    }
    if (handler)
        handler(bytes);
    return true;
}

std::vector<RecordingMidiSystem::Sent> RecordingMidiSystem::sent() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_sent;
}

void RecordingMidiSystem::clearSent()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_sent.clear();
}

std::vector<std::string> RecordingMidiSystem::listSources()
{
    if (!isOpen())
        return {};
    m_listedSources = m_sources.size();
    return m_sources;
}

std::vector<std::string> RecordingMidiSystem::listDestinations()
{
    if (!isOpen())
        return {};
    m_listedDestinations = m_destinations.size();
    return m_destinations;
}

bool RecordingMidiSystem::connectSource(std::size_t index)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Dropped first, so a refused index leaves nothing connected. isOpen() runs with m_lock held
    // and must not take it.
    m_connected = -1;
    if (!isOpen() || index >= m_listedSources || static_cast<std::ptrdiff_t>(index) == m_failingSource)
        return false;
    m_connected = static_cast<std::ptrdiff_t>(index);
    return true;
}

std::vector<std::size_t> RecordingMidiSystem::opened() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_opened;
}

bool RecordingMidiSystem::openDestination(std::size_t destination)
{
    if (!isOpen() || destination >= m_listedDestinations)
        return false;
    std::lock_guard<std::mutex> lock(m_lock);
    // Repeated openings are each recorded, in order.
    m_opened.push_back(destination);
    return true;
}

void RecordingMidiSystem::send(std::size_t destination, std::span<const uint8_t> bytes)
{
    if (!isOpen() || destination >= m_listedDestinations)
        return;
    std::lock_guard<std::mutex> lock(m_lock);
    // The bytes are copied because the span only borrows the caller's memory.
    m_sent.push_back({destination, std::vector<uint8_t>(bytes.begin(), bytes.end())});
}

void RecordingMidiSystem::setInputHandler(InputHandler handler)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_handler = std::move(handler);
}

} // namespace tessarel
