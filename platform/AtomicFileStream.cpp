/*
 * Buffers go round between the caller and one writer thread: hand() takes one from m_free, fills
 * it and puts it on m_queued; writeQueued() writes it and gives it back. m_mutex guards both
 * lists, and m_changed wakes either side. Once writePiece() sets m_failed it stays set, so hand()
 * refuses further pieces and the thread drops those still queued.
 */
#include "platform/AtomicFileStream.h"

#include "platform/AtomicFile.h"

#include <system_error>
#include <utility>

namespace tessarel {

AtomicFileStream::AtomicFileStream(AtomicFile& file, std::size_t buffers) : m_file(file)
{
    // At least one buffer, or hand() would wait for a free one for ever.
    m_free.resize(buffers == 0 ? 1 : buffers);
    try {
        m_thread = std::thread([this] { writeQueued(); });
    } catch (const std::system_error&) {
        // Without a thread each piece is written in write() itself.
    }
}

AtomicFileStream::~AtomicFileStream()
{
    finish();
}

bool AtomicFileStream::write(std::span<const std::uint8_t> bytes)
{
    // Copied outside the lock, while the thread writes the pieces before it.
    return hand(bytes, [&](std::vector<std::uint8_t>& buffer) { buffer.assign(bytes.begin(), bytes.end()); });
}

bool AtomicFileStream::writeTaking(std::vector<std::uint8_t>& bytes)
{
    const bool handed = hand(bytes, [&](std::vector<std::uint8_t>& buffer) { buffer.swap(bytes); });
    // A buffer swapped in may still hold an older piece's bytes; clearing drops them and keeps the
    // storage.
    bytes.clear();
    return handed;
}

template <typename Fill>
bool AtomicFileStream::hand(std::span<const std::uint8_t> bytes, const Fill& fill)
{
    // Only this caller sets m_finishing, so it reads it without the lock.
    if (m_finishing)
        return false;
    m_handed += bytes.size();
    if (!m_thread.joinable()) {
        if (!m_failed)
            writePiece(bytes);
        return !m_failed;
    }
    std::vector<std::uint8_t> buffer;
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_failed || !m_free.empty(); });
        if (m_failed)
            return false;
        buffer = std::move(m_free.back());
        m_free.pop_back();
    }
    fill(buffer);
    {
        const std::lock_guard lock(m_mutex);
        m_queued.push_back(std::move(buffer));
    }
    m_changed.notify_all();
    // Queued, not yet written: a failure of this piece shows in a later call or in finish().
    return true;
}

bool AtomicFileStream::finish()
{
    {
        // Set under the lock, or the thread could test its condition just before and then sleep
        // through the notify.
        const std::lock_guard lock(m_mutex);
        m_finishing = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    return !m_failed;
}

void AtomicFileStream::writeQueued()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_finishing || !m_queued.empty(); });
        // Finishing ends the loop only once the queue is empty, so pieces handed over earlier
        // still get their turn.
        if (m_queued.empty())
            return;
        std::vector<std::uint8_t> buffer = std::move(m_queued.front());
        m_queued.pop_front();
        const bool failed = m_failed;
        // Unlocked so that the caller can queue meanwhile, and because writePiece() takes m_mutex
        // itself on a failure.
        lock.unlock();
        if (!failed)
            writePiece(buffer);
        lock.lock();
        m_free.push_back(std::move(buffer));
        m_changed.notify_all();
    }
}

void AtomicFileStream::writePiece(std::span<const std::uint8_t> bytes)
{
    if (m_file.write(bytes)) {
        // The disk starts on this piece now rather than at the commit.
        m_file.startWriteback();
        return;
    }
    const std::lock_guard lock(m_mutex);
    m_failed = true;
}

}  // namespace tessarel
