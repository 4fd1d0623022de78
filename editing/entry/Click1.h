#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tessarel {

// The command table of object entry: the first character of a typed command
// ("q", "re.", "ff", "!bar", "3/8+2/8") selects one of 96 small routines, which
// reads the characters after it and answers the routine code of the object to
// create (0: nothing). Also the readers of a key, a meter and dots from the
// command. Stateless: every routine reads the command it is given.
class Click1 {
public:
    // The command as the entry engine keeps it: the first 24 characters of the
    // command field, zero after the text; a text of 24 or more fills it with no
    // terminating zero.
    static constexpr std::size_t commandLength = 24;
    using Command = std::array<char, commandLength>;
    using Routine = int32_t (*)(const Command&);
    // Stands in the command for a character outside ASCII: no routine, letter,
    // digit or dot reader knows it, so it is never taken for a command character.
    static constexpr char foreignCharacter = 0x7f;

    // Slot i serves the character with code i + 32.
    static const std::array<Routine, 96> click1Array;
    // The routine code of the command: its first character's routine for the
    // characters 33 to 126, 0 for any other.
    static int32_t routineCodeOf(const Command& command);

    // Character i of the command, 0 past its end.
    static char at(const Command& command, std::size_t index)
    {
        return index < commandLength ? command[index] : '\0';
    }
    // Sharps positive, flats negative; after "kn" the cancelling form, key + 100.
    static int32_t parseKeySig(const Command& command);
    // Up to three fractions n/d joined by "+": each numerator and denominator
    // part k (0-2) adds 40^k x its number (the additive meter coding). A number
    // the command does not give leaves its value as the caller set it.
    static void parseTimeSig(const Command& command, int32_t& numerator, int32_t& denominator);
    static int32_t getNumerator(const Command& command);
    static int32_t getDenominator(const Command& command);
    // The "." characters among all 24.
    static int32_t searchForDots(const Command& command);

    // The palette's command strings by button tag: 0-95 replace the command, 96
    // to 98 (".", "..", "") are appended by the dots buttons.
    static const std::array<std::string_view, 99> commandText;

    // ---- The routines -----------------------------------------------------------
    static int32_t nullProc(const Command& command);
    static int32_t rehearsal(const Command& command);
    static int32_t smallClefs(const Command& command);
    static int32_t signa(const Command& command);
    static int32_t repeat(const Command& command);
    static int32_t globals(const Command& command);
    static int32_t oldText(const Command& command);
    static int32_t brace(const Command& command);
    static int32_t pedOff(const Command& command);
    static int32_t plus(const Command& command);
    static int32_t comma(const Command& command);
    static int32_t dashProc(const Command& command);
    static int32_t dot1(const Command& command);
    static int32_t slash(const Command& command);
    static int32_t numbers(const Command& command);
    static int32_t luteStaff(const Command& command);
    static int32_t luteChars(const Command& command);
    static int32_t accent(const Command& command);
    static int32_t hook(const Command& command);
    static int32_t accs(const Command& command);
    static int32_t figuredBass(const Command& command);
    static int32_t lyrics(const Command& command);
    static int32_t tolvek(const Command& command);
    static int32_t brackLProc(const Command& command);
    static int32_t trem(const Command& command);
    static int32_t brackRProc(const Command& command);
    static int32_t hat(const Command& command);
    static int32_t tenuto1(const Command& command);
    static int32_t parsea1(const Command& command);
    static int32_t parseb1(const Command& command);
    static int32_t parsec1(const Command& command);
    static int32_t parsed1(const Command& command);
    static int32_t parsee1(const Command& command);
    static int32_t parsef1(const Command& command);
    static int32_t parseg1(const Command& command);
    static int32_t parseh1(const Command& command);
    static int32_t parsei1(const Command& command);
    static int32_t parsek1(const Command& command);
    static int32_t parsel1(const Command& command);
    static int32_t parsem1(const Command& command);
    static int32_t parsen1(const Command& command);
    static int32_t parseo1(const Command& command);
    static int32_t parsep1(const Command& command);
    static int32_t parseq1(const Command& command);
    static int32_t parser1(const Command& command);
    static int32_t parses1(const Command& command);
    static int32_t parset1(const Command& command);
    static int32_t parseu1(const Command& command);
    static int32_t parsew1(const Command& command);
    static int32_t parsex1(const Command& command);
    static int32_t parsez1(const Command& command);
    static int32_t cBrace(const Command& command);
    static int32_t piper(const Command& command);
    static int32_t hatProc(const Command& command);
};

}  // namespace tessarel
