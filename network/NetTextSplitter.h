#pragma once

#include "playback/NetArgument.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tessarel {

// Splits the text commands one TCP connection sends into messages ended by
// ";" and a line feed, and each message into a command name and its arguments.
// The bytes after the last end stay in the connection's buffer until the rest
// arrives, so a command cut by a chunk boundary runs once, whole; they are
// decoded on their own only when the connection ends. A connection that piles
// up more than `maxPending` bytes without an end loses them and is read again
// from its next end.
class NetTextSplitter {
public:
    static constexpr std::size_t maxPending = 64 * 1024;

    using Command = std::function<void(const std::string& name, const NetArguments& arguments)>;
    using Refusal = std::function<void(const std::string& reason)>;

    // Appends the chunk and hands over every message it completes, in order.
    void decodeMaxFromNetwork(std::string_view chunk, const Command& command, const Refusal& refusal);
    // The connection ended: what is left is a message too.
    void finish(const Command& command, const Refusal& refusal);
    std::size_t pendingBytes() const { return m_buffer.size() - m_consumed; }

    // One message: words at single spaces, the first the name; a word scans as
    // its leading number (a whole number as an integer) or is dropped, except
    // from the fourth word of "text" and "lyric" on, which stay text. Refused:
    // text that is not UTF-8, zero bytes, numbers that are not finite or out of
    // range.
    static bool decodeMessage(std::string_view message, std::string& name, NetArguments& arguments, std::string* error);
    // The leading number of a word (white space skipped), or none.
    enum class Scan { number, none, refused };
    static Scan scanNumber(std::string_view word, NetArgument& value);

private:
    void handOver(std::string_view message, const Command& command, const Refusal& refusal);

    std::string m_buffer;
    // Bytes of the buffer already handed over (dropped once the buffer is read).
    std::size_t m_consumed = 0;
    // Where the search for the next end resumes.
    std::size_t m_searchFrom = 0;
    // Past an overlong message: bytes are dropped up to the next end.
    bool m_discarding = false;
    // Reused for every message.
    std::string m_name;
    NetArguments m_arguments;
};

} // namespace tessarel
