#pragma once

#include <cstdint>

namespace tessarel {

// What one cell of a liquid-crystal readout shows: a digit, the blank cell,
// or one of the fixed signs. Every cell always shows something, so a readout
// drawn over its last picture never keeps a digit from before.
struct CounterGlyph {
    enum class Kind : uint8_t { Blank, Digit, Separator, Point, MinuteMark, SecondMark, MeasureSign, NoteSign, ClockFace };

    Kind kind = Kind::Blank;
    int8_t digit = 0;

    static constexpr CounterGlyph blank() { return {}; }
    static constexpr CounterGlyph sign(Kind kind) { return {kind, 0}; }
    // A digit from 0 to 9; anything else is the blank cell.
    static constexpr CounterGlyph digitOrBlank(int64_t value)
    {
        return value >= 0 && value <= 9 ? CounterGlyph {Kind::Digit, static_cast<int8_t>(value)} : CounterGlyph {};
    }

    // '0'-'9', ' ' for the blank cell, and ':', '.', '\'', '"', 'M', 'N', 'C' for the signs.
    char character() const;

    friend bool operator==(const CounterGlyph&, const CounterGlyph&) = default;
};

inline char CounterGlyph::character() const
{
    switch (kind) {
    case Kind::Blank:
        return ' ';
    case Kind::Digit:
        return static_cast<char>('0' + digit);
    case Kind::Separator:
        return ':';
    case Kind::Point:
        return '.';
    case Kind::MinuteMark:
        return '\'';
    case Kind::SecondMark:
        return '"';
    case Kind::MeasureSign:
        return 'M';
    case Kind::NoteSign:
        return 'N';
    case Kind::ClockFace:
        return 'C';
    }
    return ' ';
}

}  // namespace tessarel
