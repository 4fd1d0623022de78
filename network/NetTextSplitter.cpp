/*
 * Cuts a byte stream into messages and turns each into a name and typed arguments.
 * decodeMaxFromNetwork() appends a chunk, looks for ends and passes the bytes before each through
 * handOver() to decodeMessage(), which has scanNumber() read the numeric words; the outcome leaves
 * through the command or the refusal callback. The buffer, its two offsets and the discarding flag
 * carry over from chunk to chunk, so each connection needs its own object, and finish() resets
 * them.
 */
#include "network/NetTextSplitter.h"

#include "network/PSYDataScanner.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

namespace tessarel {

namespace {

constexpr std::string_view messageEnd = ";\n";

// A fixed set of characters, so unlike std::isspace the answer does not depend on the locale.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace

void NetTextSplitter::decodeMaxFromNetwork(std::string_view chunk, const Command& command, const Refusal& refusal)
{
    m_buffer.append(chunk);
    for (;;) {
        const std::size_t end = m_buffer.find(messageEnd, m_searchFrom);
        if (end == std::string::npos)
            break;
        const std::string_view message(m_buffer.data() + m_consumed, end - m_consumed);
        // These bytes are the tail of an overlong message that was already refused; its end only
        // switches normal reading back on.
        if (m_discarding)
            m_discarding = false;
        else
            handOver(message, command, refusal);
        m_consumed = end + messageEnd.size();
        m_searchFrom = m_consumed;
    }
    // The end may straddle the next chunk: its ";" is searched again.
    m_searchFrom = std::max(m_consumed, m_buffer.empty() ? 0 : m_buffer.size() - 1);
    // Erasing once after the loop moves the unread bytes a single time, however many messages the
    // chunk held. Both offsets count from the start of the buffer and must shift with it.
    if (m_consumed > 0) {
        m_buffer.erase(0, m_consumed);
        m_searchFrom -= m_consumed;
        m_consumed = 0;
    }
    if (m_buffer.size() > maxPending) {
        // The flag is still set when more of the same overlong message arrives, so it is reported
        // once.
        if (!m_discarding && refusal)
            refusal("more than " + std::to_string(maxPending) + " bytes without \";\\n\"");
        m_discarding = true;
        // Keep the last byte: it may be the ";" of the end that resynchronises.
        m_buffer.erase(0, m_buffer.size() - 1);
        m_searchFrom = 0;
    }
}

void NetTextSplitter::finish(const Command& command, const Refusal& refusal)
{
    if (!m_discarding && m_buffer.size() > m_consumed)
        handOver(std::string_view(m_buffer).substr(m_consumed), command, refusal);
    m_buffer.clear();
    m_consumed = 0;
    m_searchFrom = 0;
    m_discarding = false;
}

void NetTextSplitter::handOver(std::string_view message, const Command& command, const Refusal& refusal)
{
    // Two ends in a row (";\n;\n") enclose an empty message, which is neither a command nor a
    // refusal.
    if (message.empty())
        return;
    std::string error;
    if (!decodeMessage(message, m_name, m_arguments, &error)) {
        if (refusal)
            refusal(error);
        return;
    }
    // Both references point at members that the next message overwrites, so a callback that needs
    // the values later must copy them.
    if (command)
        command(m_name, m_arguments);
}

NetTextSplitter::Scan NetTextSplitter::scanNumber(std::string_view word, NetArgument& value)
{
    std::size_t start = 0;
    while (start < word.size() && isBlank(word[start]))
        ++start;
    // std::from_chars takes a leading minus but no plus, so the plus is stepped over here.
    if (start < word.size() && word[start] == '+')
        ++start;
    const char* first = word.data() + start;
    const char* last = word.data() + word.size();
    // Only digits, a point, a sign and an exponent make a number here: the
    // names of infinities and of "not a number" are not numbers a peer sends.
    if (first == last || !(std::isdigit(static_cast<unsigned char>(*first)) || *first == '-' || *first == '.'))
        return Scan::none;
    if (*first == '-' && (first + 1 == last || !(std::isdigit(static_cast<unsigned char>(first[1])) || first[1] == '.')))
        return Scan::none;
    double number = 0.0;
    const auto [end, failure] = std::from_chars(first, last, number, std::chars_format::general);
    if (failure == std::errc::invalid_argument)
        return Scan::none;
    if (failure == std::errc::result_out_of_range || !std::isfinite(number))
        return Scan::refused;
    // Only the characters the number used are checked: "12abc" gives the integer 12, while "12.0"
    // and "1e3" become floats.
    bool whole = end != first;
    for (const char* p = first; p != end && whole; ++p)
        whole = std::isdigit(static_cast<unsigned char>(*p)) || (p == first && *p == '-');
    // A whole number beyond 32 bits is not refused: 3000000000 falls through and becomes a float.
    if (whole && number >= INT32_MIN && number <= INT32_MAX) {
        value = static_cast<int32_t>(number);
        return Scan::number;
    }
    // A double holds 1e39 but a float does not, so the range is checked before the conversion.
    if (std::fabs(number) > static_cast<double>(std::numeric_limits<float>::max()))
        return Scan::refused;
    value = static_cast<float>(number);
    return Scan::number;
}

bool NetTextSplitter::decodeMessage(std::string_view message, std::string& name, NetArguments& arguments, std::string* error)
{
    const auto refuse = [error](const char* reason) {
        if (error)
            *error = reason;
        return false;
    };
    name.clear();
    arguments.clear();
    if (message.find('\0') != std::string_view::npos)
        return refuse("a command holds a zero byte");
    if (!PSYDataScanner::decodes(message, PSYDataScanner::StringEncoding::utf8))
        return refuse("a command is not UTF-8 text");
    std::size_t start = 0;
    std::size_t index = 0;
    bool textWords = false;
    for (;;) {
        const std::size_t space = message.find(' ', start);
        // Two spaces in a row yield an empty word. It scans as no number, yet still counts in the
        // index.
        const std::string_view word = message.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start);
        if (index == 0) {
            name.assign(word);
            // "text 1 2 hello 7" gives the integers 1 and 2, then the strings "hello" and "7",
            // because words from index 3 on skip the number scan.
            textWords = name == "text" || name == "lyric" || name == "/text" || name == "/lyric";
        } else if (textWords && index >= 3) {
            arguments.emplace_back(std::string(word));
        } else {
            NetArgument value;
            switch (scanNumber(word, value)) {
            case Scan::number:
                arguments.push_back(std::move(value));
                break;
            case Scan::refused:
                return refuse("a number is not finite or out of range");
            case Scan::none:
                break;
            }
        }
        if (space == std::string_view::npos)
            break;
        start = space + 1;
        ++index;
    }
    return true;
}

} // namespace tessarel
