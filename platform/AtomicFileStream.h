#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace tessarel {

class AtomicFile;

// Writes a large file through an AtomicFile on a thread of its own: the caller
// hands over each piece as it makes it and goes on making the next, while the
// earlier pieces are copied to the system and set on their way to the disk, so
// that the commit's flush waits only for the last of them. The file is still
// written, flushed and renamed by the AtomicFile alone.
//
// The pieces are copied into a few buffers that go round, so a caller making
// its file in a buffer of its own reuses that buffer at once, and the memory
// held stays a few pieces whatever the file's size. The first failure of the
// file stops the writing: later pieces are dropped and write() answers false.
// Where no thread can be started the pieces are written as they come.
//
// Not thread-safe itself: one caller hands over the pieces and finishes.
class AtomicFileStream {
public:
    // file must be open; it is the stream's until finish() (or destruction).
    explicit AtomicFileStream(AtomicFile& file, std::size_t buffers = 3);
    // Finishes, if not done.
    ~AtomicFileStream();
    AtomicFileStream(const AtomicFileStream&) = delete;
    AtomicFileStream& operator=(const AtomicFileStream&) = delete;

    // Queues a copy of bytes after those handed before, waiting while every
    // buffer is in use; false once the file has failed (see the file's error()).
    bool write(std::span<const std::uint8_t> bytes);
    // The same without the copy: bytes is queued as it is, and the caller gets
    // back an empty buffer that went round (its storage kept), to make the next
    // piece in.
    bool writeTaking(std::vector<std::uint8_t>& bytes);
    // Waits until every piece is written (or dropped after a failure) and the
    // thread is gone; answers whether the file took all of them. The file can
    // then be committed or discarded.
    bool finish();

    // Bytes handed over so far.
    std::uint64_t size() const { return m_handed; }

private:
    // Hands the piece over, written here without the thread, else queued once
    // fill has put it into a free buffer.
    template <typename Fill>
    bool hand(std::span<const std::uint8_t> bytes, const Fill& fill);
    void writeQueued();
    void writePiece(std::span<const std::uint8_t> bytes);

    AtomicFile& m_file;
    std::uint64_t m_handed = 0;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::vector<std::uint8_t>> m_free;
    std::deque<std::vector<std::uint8_t>> m_queued;
    bool m_finishing = false;
    bool m_failed = false;
    std::thread m_thread;
};

}  // namespace tessarel
