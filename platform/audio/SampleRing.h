#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

namespace tessarel {

// A single-producer, single-consumer ring of samples: one thread writes, one
// reads, neither locks nor allocates after construction. Used between the
// audio thread and the threads that read or write sound files.
class SampleRing {
public:
    explicit SampleRing(std::size_t capacity)
        : m_buffer(capacity + 1)
    {
    }

    std::size_t capacity() const { return m_buffer.size() - 1; }
    std::size_t readable() const
    {
        const std::size_t write = m_write.load(std::memory_order_acquire);
        const std::size_t read = m_read.load(std::memory_order_acquire);
        return write >= read ? write - read : write + m_buffer.size() - read;
    }
    std::size_t writable() const { return capacity() - readable(); }

    // Writes as many of the samples as fit; answers how many.
    std::size_t write(const float* samples, std::size_t count)
    {
        count = std::min(count, writable());
        std::size_t write = m_write.load(std::memory_order_relaxed);
        for (std::size_t index = 0; index < count; ++index) {
            m_buffer[write] = samples[index];
            if (++write == m_buffer.size())
                write = 0;
        }
        m_write.store(write, std::memory_order_release);
        return count;
    }

    // Reads up to `count` samples; answers how many.
    std::size_t read(float* samples, std::size_t count)
    {
        count = std::min(count, readable());
        std::size_t read = m_read.load(std::memory_order_relaxed);
        for (std::size_t index = 0; index < count; ++index) {
            samples[index] = m_buffer[read];
            if (++read == m_buffer.size())
                read = 0;
        }
        m_read.store(read, std::memory_order_release);
        return count;
    }

    // Only while neither side runs.
    void reset()
    {
        m_read.store(0);
        m_write.store(0);
    }

private:
    std::vector<float> m_buffer;
    std::atomic<std::size_t> m_read {0};
    std::atomic<std::size_t> m_write {0};
};

}  // namespace tessarel
