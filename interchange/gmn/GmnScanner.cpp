#include "interchange/gmn/GmnScanner.h"

#include <charconv>
#include <cstdlib>
#include <limits>

namespace tessarel {

namespace {

bool gmnIsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool gmnIsLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool gmnIsNameChar(unsigned char c) { return gmnIsLetter(c) || gmnIsDigit(c) || c == '_'; }

bool gmnIsUnit(std::string_view word)
{
    return word == "m" || word == "cm" || word == "mm" || word == "in" || word == "pc" || word == "pt"
        || word == "hs" || word == "rl";
}

// Decimal digits to a value, held at the largest 64-bit value rather than wrapping.
int64_t gmnDigitsValue(std::string_view digits)
{
    int64_t value = 0;
    for (const char c : digits) {
        const int64_t digit = c - '0';
        if (value > (std::numeric_limits<int64_t>::max() - digit) / 10)
            return std::numeric_limits<int64_t>::max();
        value = value * 10 + digit;
    }
    return value;
}

}  // namespace

GmnScanner::GmnScanner(std::string_view text, MessageSink sink)
    : m_text(text)
    , m_sink(std::move(sink))
{
    const auto mark = [](unsigned char c) { return c == 0xFE || c == 0xFF; };
    if (text.size() >= 2 && mark(static_cast<unsigned char>(text[0])) && mark(static_cast<unsigned char>(text[1]))) {
        m_stripped.reserve(text.size() / 2);
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte >= 0x01 && byte <= 0x7F)
                m_stripped.push_back(c);
        }
        m_text = m_stripped;
    }
}

unsigned char GmnScanner::peek(std::size_t ahead) const
{
    return m_at + ahead < m_text.size() ? static_cast<unsigned char>(m_text[m_at + ahead]) : 0;
}

std::size_t GmnScanner::lineEndLength() const
{
    if (atEnd())
        return 0;
    const unsigned char c = peek();
    if (c != '\n' && c != '\r')
        return 0;
    const bool pair = m_at + 1 < m_text.size() && (peek(1) == '\n' || peek(1) == '\r') && peek(1) != c;
    return pair ? 2 : 1;
}

void GmnScanner::takeLineEnd(std::size_t length)
{
    m_at += length;
    ++m_line;
    // A two-character line end leaves the column at 4, as the counters always have.
    m_column = length == 2 ? 4 : 1;
}

void GmnScanner::report(std::string_view message)
{
    if (m_sink)
        m_sink(m_line, m_column, message);
}

bool GmnScanner::skipBlockComment()
{
    m_at += 2;
    m_column += 2;
    m_commentLevel = 1;
    while (!atEnd()) {
        if (const std::size_t length = lineEndLength()) {
            takeLineEnd(length);
            continue;
        }
        const unsigned char c = peek();
        if (c == '(' && peek(1) == '*' && m_at + 1 < m_text.size()) {
            ++m_commentLevel;
            m_at += 2;
            m_column += 2;
            continue;
        }
        if (c == '*' && peek(1) == ')' && m_at + 1 < m_text.size()) {
            m_at += 2;
            m_column += 2;
            if (--m_commentLevel == 0)
                return true;
            continue;
        }
        if (c == 0x01) {
            report("'*)' missing.");
            ++m_at;
            continue;
        }
        ++m_at;
        ++m_column;
    }
    return false;
}

void GmnScanner::skipLineComment()
{
    ++m_at;
    while (!atEnd()) {
        if (const std::size_t length = lineEndLength()) {
            takeLineEnd(length);
            return;
        }
        ++m_at;
        ++m_column;
    }
}

GmnScanner::Token GmnScanner::single(char c)
{
    ++m_at;
    ++m_column;
    Token token;
    token.kind = static_cast<unsigned char>(c);
    return token;
}

GmnScanner::Token GmnScanner::scanNumber(bool timed)
{
    const std::size_t start = m_at;
    std::size_t end = m_at;
    while (end < m_text.size() && gmnIsDigit(static_cast<unsigned char>(m_text[end])))
        ++end;
    Token token;
    const std::string_view digits = m_text.substr(start, end - start);
    if (end + 1 < m_text.size() && m_text[end] == '.' && gmnIsDigit(static_cast<unsigned char>(m_text[end + 1]))) {
        std::size_t fraction = end + 1;
        while (fraction < m_text.size() && gmnIsDigit(static_cast<unsigned char>(m_text[fraction])))
            ++fraction;
        token.kind = Real;
        token.real = std::strtod(std::string(m_text.substr(start, fraction - start)).c_str(), nullptr);
        end = fraction;
    } else if (timed && end + 1 < m_text.size() && m_text[end] == 'm' && m_text[end + 1] == 's') {
        token.kind = TNum;
        token.integer = gmnDigitsValue(digits);
        end += 2;
    } else if (timed && end < m_text.size() && m_text[end] == 's') {
        token.kind = TNum;
        const int64_t seconds = gmnDigitsValue(digits);
        token.integer = seconds > std::numeric_limits<int64_t>::max() / 1000 ? std::numeric_limits<int64_t>::max()
                                                                              : seconds * 1000;
        end += 1;
    } else {
        token.kind = Num;
        token.integer = gmnDigitsValue(digits);
    }
    m_column += static_cast<int64_t>(end - start);
    m_at = end;
    return token;
}

GmnScanner::Token GmnScanner::scanString(char quote)
{
    // Ends at the first quote not preceded by a backslash, or else at the last
    // quote preceded by one; the text keeps its backslashes.
    std::size_t close = std::string_view::npos;
    std::size_t lastEscaped = std::string_view::npos;
    for (std::size_t i = m_at + 1; i < m_text.size(); ++i) {
        if (m_text[i] != quote)
            continue;
        if (m_text[i - 1] != '\\') {
            close = i;
            break;
        }
        lastEscaped = i;
    }
    if (close == std::string_view::npos)
        close = lastEscaped;
    Token token;
    if (close == std::string_view::npos) {
        token.kind = -1;
        return token;
    }
    token.kind = String;
    token.text.assign(m_text.substr(m_at + 1, close - m_at - 1));
    m_column += static_cast<int64_t>(close + 1 - m_at);
    m_at = close + 1;
    return token;
}

GmnScanner::Token GmnScanner::next()
{
    while (!atEnd()) {
        if (const std::size_t length = lineEndLength()) {
            takeLineEnd(length);
            continue;
        }
        const unsigned char c = peek();
        if (c == ' ' || c == '\t' || (c == 0x01 && m_state == State::Outer)) {
            ++m_at;
            ++m_column;
            continue;
        }
        if (m_state != State::Arguments) {
            if (c == '(' && peek(1) == '*' && m_at + 1 < m_text.size()) {
                if (!skipBlockComment())
                    return {};
                continue;
            }
            if (c == '%') {
                skipLineComment();
                continue;
            }
        }
        switch (m_state) {
        case State::Outer:
            if (c == '{' || c == '}' || c == ',')
                return single(static_cast<char>(c));
            if (c == '[') {
                m_state = State::Sequence;
                return single('[');
            }
            break;
        case State::Sequence: {
            if (c == ']') {
                m_state = State::Outer;
                return single(']');
            }
            if (c == '<') {
                m_state = State::Arguments;
                return single('<');
            }
            if (c == '|') {
                ++m_at;
                ++m_column;
                Token token;
                token.kind = TagId;
                token.text = "\\bar";
                return token;
            }
            static constexpr std::string_view singles = "#&*/+-{},.:=()";
            if (singles.find(static_cast<char>(c)) != std::string_view::npos)
                return single(static_cast<char>(c));
            if (gmnIsDigit(c))
                return scanNumber(true);
            if (c == '\\' && (gmnIsLetter(peek(1)) || peek(1) == '_' || peek(1) == '$') && m_at + 1 < m_text.size()) {
                std::size_t end = m_at + 2;
                while (end < m_text.size() && gmnIsNameChar(static_cast<unsigned char>(m_text[end])))
                    ++end;
                Token token;
                token.kind = TagId;
                token.text.assign(m_text.substr(m_at, end - m_at));
                m_column += static_cast<int64_t>(end - m_at);
                m_at = end;
                return token;
            }
            if ((c >= 'a' && c <= 'z') || c == '_') {
                std::size_t end = m_at + 1;
                while (end < m_text.size()
                    && ((m_text[end] >= 'a' && m_text[end] <= 'z') || m_text[end] == '_'))
                    ++end;
                Token token;
                token.kind = NoteId;
                token.text.assign(m_text.substr(m_at, end - m_at));
                m_column += static_cast<int64_t>(end - m_at);
                m_at = end;
                return token;
            }
            if (c == '"') {
                Token token = scanString('"');
                if (token.kind == String)
                    return token;
            }
            break;
        }
        case State::Arguments: {
            if (c == '>') {
                m_state = State::Sequence;
                return single('>');
            }
            if (c == '+' || c == '-' || c == ',' || c == '=')
                return single(static_cast<char>(c));
            if (gmnIsDigit(c))
                return scanNumber(false);
            // Other writers of GMN quote arguments in single quotes as well.
            if (c == '"' || c == '\'') {
                Token token = scanString(static_cast<char>(c));
                if (token.kind == String)
                    return token;
                ++m_at;
                continue;
            }
            if (gmnIsLetter(c) || c == '_' || c == '$') {
                std::size_t end = m_at + 1;
                while (end < m_text.size() && gmnIsNameChar(static_cast<unsigned char>(m_text[end])))
                    ++end;
                Token token;
                token.text.assign(m_text.substr(m_at, end - m_at));
                token.kind = gmnIsUnit(token.text) ? Unit : TagArgId;
                m_column += static_cast<int64_t>(end - m_at);
                m_at = end;
                return token;
            }
            // Other bytes in an argument list are passed over without a word.
            ++m_at;
            continue;
        }
        }
        report("Unknown character");
        ++m_at;
        ++m_column;
    }
    return {};
}

}  // namespace tessarel
