#include "platform/AtomicFileStream.h"

#include "platform/AtomicFile.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>
#include <utility>

namespace tessarel {

namespace {

// Blocks gathered before they are written past the cache: a piece's worth.
constexpr std::size_t atomicFileStreamBlockBytes = std::size_t {4} << 20;
static_assert(atomicFileStreamBlockBytes % AtomicFile::directBlockBytes == 0);

}  // namespace

void AtomicFileStream::AlignedDelete::operator()(std::uint8_t* at) const
{
    ::operator delete[](at, std::align_val_t {AtomicFile::directBlockBytes});
}

AtomicFileStream::AtomicFileStream(AtomicFile& file, std::size_t buffers, std::uint64_t cachedFrom)
    : m_file(file)
{
    constexpr std::uint64_t block = AtomicFile::directBlockBytes;
    m_pastFrom = cachedFrom > UINT64_MAX - block ? UINT64_MAX : (cachedFrom + block - 1) / block * block;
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
    return true;
}

bool AtomicFileStream::finish()
{
    {
        const std::lock_guard lock(m_mutex);
        m_finishing = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    {
        const std::lock_guard lock(m_mutex);
        m_flushing = false;
    }
    m_changed.notify_all();
    if (m_flusher.joinable())
        m_flusher.join();
    // The last whole blocks go past the cache, their short end through it,
    // which the file then writes through again.
    if (m_blocks != nullptr && !m_failed) {
        const std::size_t whole = m_gathered / AtomicFile::directBlockBytes * AtomicFile::directBlockBytes;
        if (!m_file.writeDirect(m_blocks.get(), whole) || !m_file.write(m_blocks.get() + whole, m_gathered - whole))
            m_failed = true;
    }
    m_blocks.reset();
    m_gathered = 0;
    return !m_failed;
}

void AtomicFileStream::writeQueued()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_finishing || !m_queued.empty(); });
        if (m_queued.empty())
            return;
        std::vector<std::uint8_t> buffer = std::move(m_queued.front());
        m_queued.pop_front();
        const bool failed = m_failed;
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
    if (m_blocks != nullptr || m_written + bytes.size() > m_pastFrom) {
        writePast(bytes);
        return;
    }
    m_written += bytes.size();
    if (m_file.write(bytes)) {
        // The disk starts on this piece now rather than at the commit.
        m_file.startWriteback();
        return;
    }
    const std::lock_guard lock(m_mutex);
    m_failed = true;
}

void AtomicFileStream::writePast(std::span<const std::uint8_t> bytes)
{
    if (m_blocks == nullptr) {
        // The bytes up to where the cache is left go through it.
        const std::size_t cached = static_cast<std::size_t>(m_pastFrom - m_written);
        if (cached > 0)
            writePiece(bytes.first(cached));
        bytes = bytes.subspan(cached);
        auto* blocks = static_cast<std::uint8_t*>(::operator new[](
            atomicFileStreamBlockBytes, std::align_val_t {AtomicFile::directBlockBytes}, std::nothrow));
        if (blocks == nullptr) {
            // Without the room, the rest goes through the cache too.
            m_pastFrom = UINT64_MAX;
            writePiece(bytes);
            return;
        }
        m_blocks.reset(blocks);
        m_file.beginDirect();
        if (m_thread.joinable()) {
            // Without the writing thread nothing runs beside the writes to flush them.
            try {
                {
                    const std::lock_guard lock(m_mutex);
                    m_flushing = true;
                }
                m_flusher = std::thread([this] { flushWritten(); });
            } catch (const std::system_error&) {
                const std::lock_guard lock(m_mutex);
                m_flushing = false;
            }
        }
    }
    m_written += bytes.size();
    while (!bytes.empty()) {
        const std::size_t taken = std::min(bytes.size(), atomicFileStreamBlockBytes - m_gathered);
        std::memcpy(m_blocks.get() + m_gathered, bytes.data(), taken);
        m_gathered += taken;
        bytes = bytes.subspan(taken);
        if (m_gathered < atomicFileStreamBlockBytes)
            continue;
        m_gathered = 0;
        const bool written = m_file.writeDirect(m_blocks.get(), atomicFileStreamBlockBytes);
        {
            const std::lock_guard lock(m_mutex);
            m_failed = m_failed || !written;
            m_unflushed = written;
        }
        if (!written)
            return;
        m_changed.notify_all();
    }
}

void AtomicFileStream::flushWritten()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return !m_flushing || m_unflushed; });
        if (!m_flushing)
            return;
        m_unflushed = false;
        lock.unlock();
        m_file.flushWritten();
        lock.lock();
    }
}

}  // namespace tessarel
