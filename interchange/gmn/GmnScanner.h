#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tessarel {

// The tokens of a GMN text, one per request, read from bytes in memory. The
// same characters mean different things around sequences, inside a sequence
// and inside a tag's argument list, so the scanner switches state on "[", "]",
// "<" and ">". Blanks, line ends and comments are skipped; characters it cannot
// use are reported through the message sink and skipped. Every token carries
// the line and column counters as they stand after it was read.
class GmnScanner {
public:
    // Token kinds; every other token is a single character returned as its own code.
    enum Kind : int32_t {
        End = 0,
        Num = 258,     // integer value
        Real = 259,    // double value
        String = 260,  // text between quotes, unchanged
        Unit = 261,    // text
        Id = 262,      // never produced
        TagId = 263,   // text with the backslash
        TagArgId = 264,
        NoteId = 265,
        TNum = 266,    // integer value in milliseconds
    };

    struct Token {
        int32_t kind = End;
        int64_t integer = 0;
        double real = 0.0;
        std::string text;
    };

    // (line, column, message) of every character the scanner cannot use.
    using MessageSink = std::function<void(int64_t, int64_t, std::string_view)>;

    // The text is read as it is, except that a text opening with a UTF-16
    // byte-order mark (its first two bytes each 0xFE or 0xFF) loses every byte
    // outside 0x01-0x7F, so ASCII stored as UTF-16 reads as plain text.
    GmnScanner(std::string_view text, MessageSink sink);

    Token next();

    int64_t line() const { return m_line; }
    int64_t column() const { return m_column; }
    int32_t commentLevel() const { return m_commentLevel; }

private:
    enum class State { Outer, Sequence, Arguments };

    bool atEnd() const { return m_at >= m_text.size(); }
    unsigned char peek(std::size_t ahead = 0) const;
    // A line end at the cursor: its length (1 or 2), or 0.
    std::size_t lineEndLength() const;
    void takeLineEnd(std::size_t length);
    void report(std::string_view message);
    // Comments return false when the input ended inside them.
    bool skipBlockComment();
    void skipLineComment();
    Token scanNumber(bool timed);
    Token scanString(char quote);
    Token single(char c);

    std::string m_stripped;
    std::string_view m_text;
    std::size_t m_at = 0;
    State m_state = State::Outer;
    int64_t m_line = 1;
    int64_t m_column = 0;
    int32_t m_commentLevel = 0;
    MessageSink m_sink;
};

}  // namespace tessarel
