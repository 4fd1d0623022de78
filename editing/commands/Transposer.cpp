#include "editing/commands/Transposer.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "editing/commands/AccidentalRecheck.h"
#include "editing/commands/TransposerMemo.h"
#include "model/core/Utilities.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/Pitch.h"
#include "platform/RoutineCodes.h"

namespace tessarel {

namespace {

constexpr const auto& transposerDorvels = Transposer::dorvelsTable;
constexpr const auto& transposerNaturalIndex = Transposer::dorvelsIndexTable;
constexpr const auto& transposerIntervalNames = Transposer::transposeText;
constexpr const auto& transposerIntervalDorvels = Transposer::transTable;
constexpr const auto& transposerIntervalSemitones = Transposer::semitoneTable;
constexpr const auto& transposerKeyNames = Transposer::keyText;
constexpr const auto& transposerKeyDorvels = Transposer::keyIntervals;

// The microtonal part of an accidental code, kept through a transposition.
enum class TransposerMicro { none, quarterUp, quarterDown, minus3, minus1, plus1, plus3 };

struct TransposerSplit {
    int32_t base;
    TransposerMicro micro;
};

TransposerSplit transposerSplit(int32_t code)
{
    using M = TransposerMicro;
    switch (code) {
    case 4: return {-1, M::quarterDown};
    case 5: return {-1, M::quarterUp};
    case 6: return {1, M::quarterDown};
    case 7: return {1, M::quarterUp};
    case 10: return {-1, M::minus3};
    case 11:
    case 12: return {-1, M::minus1};
    case 13:
    case 14: return {-1, M::plus1};
    case 15: return {-1, M::plus3};
    case 16:
    case 24: return {0, M::minus1};
    case 17:
    case 25: return {0, M::plus1};
    case 18: return {1, M::minus3};
    case 19:
    case 20: return {1, M::minus1};
    case 21:
    case 22: return {1, M::plus1};
    case 23: return {1, M::plus3};
    default: break;
    }
    if (code >= accidentalDoubleFlat && code <= accidentalDoubleSharp)
        return {code, M::none};
    // Codes outside the arithmetic (the custom ones) count as natural.
    return {0, M::none};
}

// The code of alteration r (-2..2) with a kept microtonal part; the rows the
// step correction leaves never reach here with their moved cells.
int32_t transposerJoin(int32_t alteration, TransposerMicro micro)
{
    using M = TransposerMicro;
    if (micro == M::none)
        return alteration;
    // Columns: quarter up, quarter down, -3, -1, +1, +3 eighths; 0 where the
    // note was moved a step instead.
    static constexpr std::array<std::array<int32_t, 6>, 5> table {{
        {4, 0, 0, 0, 10, 11},
        {5, 4, 10, 12, 13, 15},
        {6, 5, 14, 16, 17, 19},
        {7, 6, 17, 20, 21, 23},
        {0, 7, 22, 23, 0, 0},
    }};
    const auto column = static_cast<std::size_t>(static_cast<int>(micro) - 1);
    return table[static_cast<std::size_t>(alteration + 2)][column];
}

// An eighth-tone sign is a glyph with a small arrow, up on the odd codes and
// down on the even ones (24 and 25: the arrow alone), and two signs may stand
// for one alteration (11 and 12 both lower a flat by an eighth tone). A moved
// note keeps its sign's arrow where a sign with that arrow spells the new
// alteration, so moving it back gives the sign the user wrote, not its
// neighbour. `eighths` is the new alteration in eighth tones; `joined` is the
// code of the split's kind, kept where the arrow has no code.
int32_t transposerKeepArrow(int32_t code, int32_t eighths, int32_t joined)
{
    if (code < 10 || code > 25)
        return joined;
    if (code >= 24)
        return eighths == (code == 24 ? -1 : 1) ? code : joined;
    // With a glyph, the alteration and the arrow name the code: up is the
    // glyph an eighth tone below, down the one an eighth tone above.
    const int32_t kept = (code % 2 != 0) ? eighths + 16 : eighths + 17;
    return kept >= 10 && kept <= 23 ? kept : joined;
}

int32_t transposerEighths(TransposerMicro micro)
{
    using M = TransposerMicro;
    switch (micro) {
    case M::minus3: return -3;
    case M::minus1: return -1;
    case M::plus1: return 1;
    case M::plus3: return 3;
    default: return 0;
    }
}

int32_t transposerFloorDiv(int32_t a, int32_t b)
{
    const int32_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int32_t transposerFloorMod(int32_t a, int32_t b)
{
    return a - transposerFloorDiv(a, b) * b;
}

// The entry 1-39 spelling a value within the octave: itself, else a diminished
// second up, then down; -1 when none.
constexpr int32_t transposerSearchEntry(int32_t remainder)
{
    for (const int32_t candidate : {remainder, remainder + 2, remainder - 2}) {
        for (std::size_t entry = 1; entry < transposerDorvels.size(); ++entry) {
            if (transposerDorvels[entry] == candidate)
                return static_cast<int32_t>(entry);
        }
    }
    return -1;
}

// The search's answer for every value within the octave, worked out once: a
// select-all spells every note twice (its letter and its sign).
constexpr auto transposerEntries = [] {
    std::array<int32_t, Transposer::dorvelsPerOctave> entries {};
    for (int32_t remainder = 0; remainder < Transposer::dorvelsPerOctave; ++remainder)
        entries[static_cast<std::size_t>(remainder)] = transposerSearchEntry(remainder);
    return entries;
}();

// `remainder` lies within the octave (transposerFloorMod).
int32_t transposerEntryOf(int32_t remainder)
{
    return transposerEntries[static_cast<std::size_t>(remainder)];
}

}  // namespace

int32_t Transposer::dorvelsOfStep(int32_t position, int32_t alteration)
{
    const int32_t octave = transposerFloorDiv(position, 7);
    const auto step = static_cast<std::size_t>(transposerFloorMod(position, 7));
    const int32_t column = std::clamp(alteration, accidentalDoubleFlat, accidentalDoubleSharp);
    return octave * dorvelsPerOctave
        + transposerDorvels[static_cast<std::size_t>(transposerNaturalIndex[step] + column)];
}

int32_t Transposer::accFromDorvels(int32_t dorvels)
{
    const int32_t entry = transposerEntryOf(transposerFloorMod(dorvels, dorvelsPerOctave));
    return entry < 0 ? noSpelling : dorvelsAccTable[static_cast<std::size_t>(entry)];
}

int32_t Transposer::stepsFromDorvels(int32_t dorvels)
{
    const int32_t entry = transposerEntryOf(transposerFloorMod(dorvels, dorvelsPerOctave));
    return entry < 0 ? noSpelling
                     : transposerFloorDiv(dorvels, dorvelsPerOctave) * 7
            + dorvelsStepTable[static_cast<std::size_t>(entry)];
}

int32_t Transposer::indexFrom(int32_t dorvels)
{
    for (std::size_t entry = 0; entry < transposerDorvels.size(); ++entry) {
        if (transposerDorvels[entry] == dorvels)
            return static_cast<int32_t>(entry);
    }
    return noSpelling;
}

namespace {

// A note as a transposition reads it: its clef (treble for none), the key it
// is spelled in, its staff steps and accidental code, a code still following
// the key signature read as the key spells it.
struct TransposerSource {
    int32_t clef;
    int32_t keySig;
    int32_t steps;
    int32_t accidental;
};

TransposerSource transposerSourceOf(LMNote& note)
{
    const int32_t clef = note.clef() == 0 ? RoutineCode::TrebleClef : note.clef();
    int32_t code = note.accidental();
    // The note stays in its measure and on its staff: one key throughout.
    const int32_t keySig = note.keySigInMeasure();
    if (code == accidentalFromKeySig)
        code = note.getKeySigAccidental(keySig);
    return {clef, keySig, note.steps(), code};
}

// Where a note moved by an interval lands: the same fields, the code an
// explicit one; empty when the target has no spelling.
using TransposerTarget = TransposerSource;

std::optional<TransposerTarget> transposerTargetOf(const TransposerSource& source, int32_t interval)
{
    constexpr int32_t noSpelling = Transposer::noSpelling;
    const int32_t code = source.accidental;
    const TransposerSplit split = transposerSplit(code);
    const int32_t base = getBaseValue(source.clef);
    int32_t target = Transposer::dorvelsOfStep(source.steps + base, split.base) + interval;
    int32_t alteration = Transposer::accFromDorvels(target);
    int32_t position = Transposer::stepsFromDorvels(target);
    if (alteration == noSpelling || position == noSpelling)
        return std::nullopt;

    // An inflection on top of a double accidental has no code: the pitch is
    // spelled on the next letter instead, which a diminished second reaches.
    using M = TransposerMicro;
    const bool raised = split.micro == M::quarterUp || split.micro == M::plus1 || split.micro == M::plus3;
    const bool lowered = split.micro == M::quarterDown || split.micro == M::minus1 || split.micro == M::minus3;
    if ((raised && alteration == accidentalDoubleSharp) || (lowered && alteration == accidentalDoubleFlat)) {
        target += raised ? 2 : -2;
        alteration = Transposer::accFromDorvels(target);
        position = Transposer::stepsFromDorvels(target);
        if (alteration == noSpelling || position == noSpelling)
            return std::nullopt;
    }
    if (split.micro != M::none && (alteration == accidentalDoubleSharp || alteration == accidentalDoubleFlat)
        && transposerJoin(alteration, split.micro) == 0)
        return std::nullopt;
    const int32_t joined = transposerJoin(alteration, split.micro);
    const int32_t accidental = split.micro == M::none || split.micro == M::quarterUp || split.micro == M::quarterDown
        ? joined
        : transposerKeepArrow(code, 4 * alteration + transposerEighths(split.micro), joined);
    return TransposerTarget {source.clef, source.keySig, position - base, accidental};
}

std::optional<TransposerTarget> transposerTargetOf(LMNote& note, int32_t interval)
{
    return transposerTargetOf(transposerSourceOf(note), interval);
}

// The note takes its target and is placed there.
void transposerPlace(LMNote& note, const TransposerTarget& target, AccidentalRecheck* recheck)
{
    const int32_t keySig = target.keySig;
    note.setClef(target.clef);
    note.setSteps(target.steps);
    // A command over a list (one with a recheck) measures every listed note's
    // area once all have moved: a lone note is only placed here, not measured
    // (a beamed one would measure its whole group for each member). A chord's
    // note measures its chord, which the list need not name.
    if (recheck != nullptr && note.chord() == nullptr)
        note.setY1FromSteps(note.steps());
    else
        note.adjustToStaff();
    if (auto* chord = dynamic_cast<LMChord*>(note.chord()))
        chord->recalcChord();
    else
        note.adjustStem();
    // Changing the sign alone ends by taking the key note from it; the measure's
    // decisions come later, in the recheck.
    if (recheck != nullptr && recheck->defer(note)) {
        AccidentalRecheck::changeSign(note, target.accidental, keySig);
        return;
    }
    note.changeAccidentalTo(target.accidental, keySig, note.measureCheck());
    note.calcKeyNote(keySig);
}

}  // namespace

bool Transposer::transposeByInterval(LMNote& note, int32_t interval, AccidentalRecheck* recheck) const
{
    const std::optional<TransposerTarget> target = transposerTargetOf(note, interval);
    if (!target)
        return false;
    transposerPlace(note, *target, recheck);
    return true;
}

namespace {

// What moving the note by the interval does (TransposerMemo's bits). The
// answer hangs on the note's place on the clef's scale, its sign and the
// interval alone: the last answers are kept, a slot for each.
std::uint8_t transposerAnswer(LMNote& note, int32_t interval)
{
    // The note read as transposerSourceOf reads it, the key only for a sign
    // that follows it: a select-all asks every note.
    const int32_t clef = note.clef() == 0 ? RoutineCode::TrebleClef : note.clef();
    int32_t code = note.accidental();
    if (code == accidentalFromKeySig)
        code = note.getKeySigAccidental(note.keySigInMeasure());
    thread_local TransposerMemo answers;
    const TransposerMemo::Key key {note.steps() + getBaseValue(clef), code, interval};
    if (const std::uint8_t answer = answers.find(key); answer != 0)
        return answer;
    const TransposerSource source = transposerSourceOf(note);
    std::uint8_t answer = TransposerMemo::answered;
    if (const std::optional<TransposerTarget> there = transposerTargetOf(source, interval)) {
        const std::optional<TransposerTarget> back = transposerTargetOf(*there, -interval);
        if (back && back->steps == source.steps && back->accidental == source.accidental)
            answer |= TransposerMemo::returns;
    }
    answers.keep(key, answer);
    return answer;
}

}  // namespace

bool Transposer::returnsBy(LMNote& note, int32_t interval)
{
    return (transposerAnswer(note, interval) & TransposerMemo::returns) != 0;
}

Transposer::Spelling Transposer::spellingOf(const LMNote& note)
{
    return {note.clef(), note.steps(), note.accidental()};
}

void Transposer::respellAs(LMNote& note, const Spelling& spelling, AccidentalRecheck* recheck)
{
    transposerPlace(note, {spelling.clef, note.keySigInMeasure(), spelling.steps, spelling.accidental}, recheck);
}

bool Transposer::respellByInterval(LMNote& note, int32_t interval, AccidentalRecheck* recheck) const
{
    const std::optional<TransposerTarget> target = transposerTargetOf(note, interval);
    if (!target || target->steps == note.steps())
        return false;
    transposerPlace(note, *target, recheck);
    return true;
}

int32_t Transposer::stepsOfInterval(int32_t size)
{
    const int32_t magnitude = std::abs(size);
    const int32_t octaves = magnitude / dorvelsPerOctave;
    const int32_t within = magnitude % dorvelsPerOctave;
    int32_t steps = 0;
    if (const int32_t entry = indexFrom(within); entry != noSpelling) {
        steps = entry / 5;
    } else {
        // The largest natural at or below the size names its number of steps.
        for (std::size_t step = 0; step < transposerNaturalIndex.size(); ++step) {
            if (transposerDorvels[static_cast<std::size_t>(transposerNaturalIndex[step])] <= within)
                steps = static_cast<int32_t>(step);
        }
    }
    return octaves * 7 + steps;
}

void Transposer::transposeOtherImageByInterval(LMImage& image, int32_t size, int32_t direction) const
{
    const int32_t steps = stepsOfInterval(size);
    if (steps != 0)
        image.transposeSteps(direction < 0 ? -steps : steps);
}

std::string_view Transposer::intervalName(int32_t index)
{
    if (index < 0 || index >= intervalCount)
        return {};
    return transposerIntervalNames[static_cast<std::size_t>(index)];
}

std::string_view Transposer::keyName(int32_t index)
{
    if (index < 0 || index >= keyCount)
        return {};
    return transposerKeyNames[static_cast<std::size_t>(index)];
}

std::string_view Transposer::getTransposeText(int32_t index)
{
    if (index < 0 || index >= intervalCount)
        return {};
    m_transInterval = transposerIntervalDorvels[static_cast<std::size_t>(index)];
    m_semitone = transposerIntervalSemitones[static_cast<std::size_t>(index)];
    return intervalName(index);
}

std::string_view Transposer::getKeyFromText(int32_t index)
{
    if (index < 0 || index >= keyCount)
        return {};
    m_fromKeyValue = index;
    return keyName(index);
}

std::string_view Transposer::getKeyToText(int32_t index)
{
    if (index < 0 || index >= keyCount)
        return {};
    m_toKeyValue = index;
    return keyName(index);
}

std::string_view Transposer::calcIntervalFromKey()
{
    const int32_t from = transposerKeyDorvels[static_cast<std::size_t>(m_fromKeyValue)];
    const int32_t to = transposerKeyDorvels[static_cast<std::size_t>(m_toKeyValue)];
    int32_t interval = m_transDirection == 1 ? to - from : from - to;
    if (interval < 0)
        interval += dorvelsPerOctave;
    m_transInterval = interval;
    for (std::size_t index = 0; index < transposerIntervalDorvels.size(); ++index) {
        if (transposerIntervalDorvels[index] == interval) {
            m_semitone = transposerIntervalSemitones[index];
            return transposerIntervalNames[index];
        }
    }
    return {};
}

void Transposer::setTransDirection(int32_t direction)
{
    if (direction == m_transDirection)
        return;
    m_transDirection = direction;
    std::swap(m_fromKeyValue, m_toKeyValue);
    m_fromKeyDisplay = keyName(m_fromKeyValue);
    m_toKeyDisplay = keyName(m_toKeyValue);
    displaysChanged();
}

std::string_view Transposer::calcIntervalString(int32_t index)
{
    const std::string_view name = getTransposeText(index);
    if (!name.empty()) {
        m_transposeDisplay = name;
        displaysChanged();
    }
    return name;
}

std::string_view Transposer::intervalFromKey(int32_t key, bool toKey)
{
    const std::string_view name = toKey ? getKeyToText(key) : getKeyFromText(key);
    if (name.empty())
        return name;
    (toKey ? m_toKeyDisplay : m_fromKeyDisplay) = name;
    if (const std::string_view interval = calcIntervalFromKey(); !interval.empty())
        m_transposeDisplay = interval;
    displaysChanged();
    return name;
}

}  // namespace tessarel
