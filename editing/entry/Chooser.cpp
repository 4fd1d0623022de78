#include "editing/entry/Chooser.h"

#include "document/entry/EntryContext.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/measures/CustomKeySig.h"

namespace tessarel {

namespace {

// Semitones above C of the letters C..B.
constexpr std::array<int32_t, 7> chooserLetterPitch {0, 2, 4, 5, 7, 9, 11};
// The row of the table that spells pitches without a key signature.
constexpr std::size_t chooserNoKeyRow = 7;

int32_t chooserFloorDiv(int32_t value, int32_t divisor)
{
    const int32_t quotient = value / divisor;
    return value % divisor < 0 ? quotient - 1 : quotient;
}

// Semitones a custom key's accidental code moves its letter; quarter-tone and
// other codes move none.
int32_t chooserCustomAlteration(int32_t code)
{
    return code >= -2 && code <= 2 ? code : 0;
}

}  // namespace

const std::array<std::array<int32_t, 12>, 15> Chooser::stepTable {{
    {0, 1, 2, 2, 3, 3, 4, 4, 5, 6, 6, 7},
    {0, 1, 1, 2, 3, 3, 4, 4, 5, 6, 6, 7},
    {0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6, 7},
    {0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 7},
    {0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6},
    {0, 1, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6},
    {0, 0, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6},
    {0, 0, 1, 2, 2, 3, 3, 4, 4, 5, 6, 6},
    {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 6, 6},
    {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6},
    {0, 0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6},
    {-1, 0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6},
    {-1, 0, 1, 1, 2, 2, 3, 3, 4, 5, 5, 6},
    {-1, 0, 0, 1, 2, 2, 3, 3, 4, 5, 5, 6},
    {-1, 0, 0, 1, 2, 2, 3, 3, 4, 4, 5, 6},
}};

const std::array<std::array<int32_t, 12>, 15> Chooser::accTable {{
    {0, 3, -2, 3, 3, 0, 3, 0, 3, -2, 3, 3},
    {0, 3, 0, 3, -1, 3, 3, 0, 3, -2, 3, 3},
    {3, 3, 0, 3, -1, 3, 3, 0, 3, 0, 3, -1},
    {3, 3, 0, 3, 0, 3, -1, 3, 3, 0, 3, -1},
    {3, -1, 3, 3, 0, 3, -1, 3, 3, 0, 3, 0},
    {3, -1, 3, 3, 0, 3, 1, 3, -1, 3, 3, 0},
    {3, 1, 3, -1, 3, 3, 1, 3, -1, 3, 3, 0},
    {3, 1, 3, -1, 3, 3, 1, 3, 1, 3, -1, 3},
    {3, 1, 3, 1, 3, 0, 3, 3, 1, 3, -1, 3},
    {0, 3, 3, 1, 3, 0, 3, 3, 1, 3, 1, 3},
    {0, 3, 3, 1, 3, 1, 3, 0, 3, 3, 1, 3},
    {1, 3, 0, 3, 3, 1, 3, 0, 3, 3, 1, 3},
    {1, 3, 0, 3, 3, 1, 3, 2, 3, 0, 3, 3},
    {1, 3, 2, 3, 0, 3, 3, 2, 3, 0, 3, 3},
    {3, 3, 2, 3, 0, 3, 3, 2, 3, 2, 3, 0},
}};

Chooser::Chooser() = default;

// ---- The command -------------------------------------------------------------------------

void Chooser::parseCommand()
{
    m_curCom.fill('\0');
    std::size_t at = 0;
    int32_t continuations = 0;
    for (const char byte : m_commandField) {
        if (at == Click1::commandLength)
            break;
        const auto code = static_cast<unsigned char>(byte);
        // A character beyond ASCII fills one place, at its first byte; the bytes
        // that continue it add nothing. Keeping only some bits of its code would
        // turn letters like U+0171 into command letters.
        if ((code & 0xc0) == 0x80 && continuations > 0) {
            --continuations;
            continue;
        }
        continuations = code >= 0xf8 ? 0 : code >= 0xf0 ? 3 : code >= 0xe0 ? 2 : code >= 0xc0 ? 1 : 0;
        m_curCom[at++] = code == 0 || code >= 0x80 ? Click1::foreignCharacter : byte;
    }
}

void Chooser::setCommand(std::string_view text)
{
    m_commandField = text;
    parseCommand();
    m_clearCommand = false;
}

void Chooser::addCommand(std::string_view text)
{
    m_commandField += text;
    parseCommand();
    m_clearCommand = false;
}

void Chooser::passCommand(std::string_view text)
{
    if (m_clearCommand)
        setCommand(text);
    else
        addCommand(text);
}

int32_t Chooser::check1Click()
{
    parseCommand();
    return Click1::routineCodeOf(m_curCom);
}

void Chooser::parseTimeSig(int32_t& numerator, int32_t& denominator) const
{
    Click1::parseTimeSig(m_curCom, numerator, denominator);
}

// ---- Staff position of a pitch -----------------------------------------------------------------

int32_t Chooser::countSteps(int32_t key, int32_t clef, int32_t keySig, EntryContext& context)
{
    if (clef == 0)
        clef = 10;
    const int32_t column = key - 12 * chooserFloorDiv(key, 12);
    const int32_t octave = chooserFloorDiv(key, 12);
    const int32_t base = getBaseValue(clef);
    const auto pitchClass = static_cast<std::size_t>(column);

    if (keySig == 8 || keySig == 9) {
        if (const auto custom = context.score().customKeySig(keySig - 7)) {
            // The letter whose custom accidental makes the pitch is written as the
            // key has it; any other pitch takes the spelling without a key and the
            // accidental that differs from what the key gives its letter.
            for (int32_t letter = 0; letter < 7; ++letter) {
                const int32_t alteration = chooserCustomAlteration(custom->getAccidentalType(letter));
                const int32_t pitch = chooserLetterPitch[static_cast<std::size_t>(letter)] + alteration;
                if (pitch - 12 * chooserFloorDiv(pitch, 12) != column)
                    continue;
                context.setAccidental(EntryContext::keyAccidental);
                const int32_t step = letter - 7 * chooserFloorDiv(pitch, 12);
                return 7 * octave + step - base;
            }
            const int32_t step = stepTable[chooserNoKeyRow][pitchClass];
            const int32_t wanted = column - chooserLetterPitch[static_cast<std::size_t>(step)];
            const int32_t keyGives = chooserCustomAlteration(custom->getAccidentalType(step));
            context.setAccidental(wanted == keyGives ? EntryContext::keyAccidental : wanted);
            return 7 * octave + step - base;
        }
    }
    // A key the table has no row for (an undefined custom key, a damaged value)
    // is spelled as no key signature.
    const std::size_t row = keySig >= -7 && keySig <= 7 ? static_cast<std::size_t>(keySig + 7) : chooserNoKeyRow;
    context.setAccidental(accTable[row][pitchClass]);
    return 7 * octave + stepTable[row][pitchClass] - base;
}

}  // namespace tessarel
