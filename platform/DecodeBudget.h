#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessarel {

// The memory a reader of outside bytes may build from them: a fixed multiple of
// the input's size (with a floor, so small inputs still make their few
// structures) and an absolute ceiling. A hostile file cannot then turn a few
// bytes into gigabytes: each reader charges what it is about to allocate for
// what the file describes, before allocating, and refuses the file when a charge
// fails. The figures are estimates of what the reader keeps in memory, not exact
// allocator sizes; real files stay far below the limit.
//
// The budget knows no error type of its own: each reader raises its own error,
// naming where in its input the refusal came, with refusal() as the reason.
class DecodeBudget {
public:
    // The decoded size may reach this many times the input's size...
    static constexpr std::uint64_t sizeMultiple = 256;
    // ...but never less than this...
    static constexpr std::uint64_t floorBytes = std::uint64_t{1} << 20;
    // ...and never more than this, whatever the input's size.
    static constexpr std::uint64_t ceilingBytes = std::uint64_t{128} << 20;

    explicit DecodeBudget(std::uint64_t inputBytes);

    // A document the user chose to open (a score file) may be large and hold
    // many small objects, each charged for the values of every group it reads
    // though it keeps few of them: its budget is the usual one or
    // documentMultiple times its size, whichever is more. What the program
    // writes must open again: reading back a written score is charged up to
    // about 9 times its size for a score file and 31 times for an exchange file
    // (whose property list is charged as the tree it expands to), at any size,
    // so the multiple leaves four times that room and the only ceiling is the
    // multiple of the largest document. A larger file is never written, as it
    // could never be read.
    static constexpr std::uint64_t documentMultiple = 128;
    static constexpr std::uint64_t largestDocumentBytes = std::uint64_t{1} << 30;
    static constexpr std::uint64_t documentCeilingBytes = documentMultiple * largestDocumentBytes;
    static DecodeBudget forDocument(std::uint64_t inputBytes);

    std::uint64_t inputBytes() const { return m_inputBytes; }
    std::uint64_t limit() const { return m_limit; }
    std::uint64_t spent() const { return m_spent; }
    // The most that was spent at once (refunds lower spent(), not this).
    std::uint64_t peak() const { return m_peak; }

    // Takes count × bytesEach from the budget; false, taking nothing, when that
    // would pass the limit (overflow included).
    // Inline, and by a product checked for overflow rather than a division:
    // a large file charges for each of its some 300,000 objects.
    bool charge(std::uint64_t count, std::uint64_t bytesEach = 1)
    {
        std::uint64_t bytes = 0;
        if (__builtin_mul_overflow(count, bytesEach, &bytes) || bytes > m_limit - m_spent)
            return false;
        m_spent += bytes;
        m_peak = m_peak < m_spent ? m_spent : m_peak;
        return true;
    }
    // Gives back what a charge took for memory that has been let go again.
    void refund(std::uint64_t bytes) { m_spent -= bytes < m_spent ? bytes : m_spent; }

    // The reason for a refused charge, e.g. "1000000 array values would take the
    // decoded size past 1048576 bytes, the most a file of 64 bytes may decode to".
    std::string refusal(std::string_view what) const;

private:
    std::uint64_t m_inputBytes;
    std::uint64_t m_limit;
    std::uint64_t m_spent = 0;
    std::uint64_t m_peak = 0;
};

}  // namespace tessarel
