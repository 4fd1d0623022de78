/*
 * Sorts integer routine codes into families, converts codes and looks up their table values, and
 * supplies rounding, duration, meter, slider, key and string helpers. No state is kept between
 * calls; results go back as return values, except that reduceGuidoDur and rblog2 also write to
 * their reference arguments. The code families are layered: wider tests are built from narrower
 * ones, so a changed range reaches each family built on it. Most scaled rounding runs through
 * scaledRound, while the duration helpers use rbRound, which treats negative values differently.
 */
#include "model/core/Utilities.h"

#include "platform/RoutineCodes.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tessarel {

namespace {

// Both ends are inclusive, so a family is given by its first and last member.
constexpr bool in(int32_t code, int32_t low, int32_t high)
{
    return code >= low && code <= high;
}

// Lumora objects carry their legacy record type + LumoraBase; the scattered families are
// kept as bit sets over 500-699 so that each test stays a constant-time lookup.
class LumoraSet {
public:
    // The range of the codes is not checked here. Because the sets are constexpr, a code outside
    // the 256-code window stops compilation instead of writing past m_words.
    constexpr LumoraSet(std::initializer_list<int32_t> codes)
    {
        for (int32_t code : codes) {
            const int32_t bit = code - base;
            // With the base of 500 given in the header, code 571 becomes bit 71, which is bit 7 of
            // word 1.
            m_words[bit / 64] |= uint64_t {1} << (bit % 64);
        }
    }
    constexpr bool has(int32_t code) const
    {
        // This test must come before the subtraction is used as an index: four words of 64 bits
        // cover exactly 256 codes, and other codes simply belong to no set.
        if (code < base || code >= base + 256) {
            return false;
        }
        const int32_t bit = code - base;
        return (m_words[bit / 64] >> (bit % 64)) & 1u;
    }

private:
    static constexpr int32_t base = RoutineCode::LumoraBase;
    uint64_t m_words[4] {};
};

// The families interleave (599 is a note, 600 a graphic, 601 a note again), so plain ranges could
// not separate them.
constexpr LumoraSet lumoraNotes {538, 539, 540, 571, 589, 590, 591, 592, 593, 594, 597, 598,
    599, 601, 602, 603, 607, 609, 634, 639, 641};
constexpr LumoraSet lumoraRests {559, 560, 561, 562, 563, 564, 640, 650, 651};
constexpr LumoraSet lumoraGraphics {574, 575, 576, 585, RoutineCode::LumoraBeam, 588, 600, 610, 611, 612, 613,
    614, 615, 616, 617, 618, 619, 620, 621, 622, 623, 624, 625, 626, 627, RoutineCode::LumoraSlur,
    RoutineCode::LumoraSecondBeam, RoutineCode::LumoraSecondSlur};

using utilities_detail::roundStep;

// Items of the clef menus: the common clefs, "none", then the extra clefs in order.
constexpr int32_t noClefItem = 8;
// Must stay one above noClefItem, since clefItemFromCode and clefConvert both count the extra
// clefs from here.
constexpr int32_t firstExtraClefItem = 9;

// The factor is the number of steps per unit. With 16, 0.3 becomes 4.8, then 5, then 0.3125. A
// negative product has no positive fraction for roundStep to act on, so it truncates: -0.3 becomes
// -4.8, then -4, then -0.25.
float scaledRound(float x, float factor)
{
    return roundStep(x * factor) / factor;
}

}  // namespace

// ---- Notes, rests and their kin ------------------------------------------------

using namespace RoutineCode;

bool isANoteOrTolvek(int32_t code) { return isANote(code) || isATolvekNote(code); }

bool isAnyGraceNote(int32_t code) { return isAGraceNote(code) || isATolvekGraceNote(code); }

bool isAWholeOrDoubleWholeNote(int32_t code)
{
    return code == DoubleWholeNote || code == WholeNote || code == GraceDoubleWholeNote || code == GraceWholeNote;
}

// Only the regular and grace ranges are tested; the Tolvek ranges are not consulted.
bool isABeamedNote(int32_t code)
{
    return in(code, EighthNote, HundredTwentyEighthNote)
        || in(code, GraceEighthNote, GraceHundredTwentyEighthNote);
}

bool isAGraceImage(int32_t code) { return isAnyGraceNote(code) || isAGraceRest(code); }
bool isANoteOrRest(int32_t code) { return isANoteOrTolvek(code) || isARest(code); }

// "Not whole" limits the rests alone, by starting their range at HalfRest. Whole and double whole
// notes still pass.
bool isANoteOrRestNotWhole(int32_t code)
{
    return isANoteOrTolvek(code) || in(code, HalfRest, LastRest);
}

// Grace rests are accepted as a complete family, so the limit to HalfRest and shorter applies to
// regular rests only.
bool isAnyNoteOrRestNotWhole(int32_t code)
{
    return isAnyNote(code) || in(code, HalfRest, LastRest) || isAGraceRest(code) || code == Cypher
        || code == SecondCypher;
}

bool isAnyNoteOrRestOrLyric(int32_t code) { return isAnyNoteOrRest(code) || isALyric(code); }

// Grace notes are left out, unlike in isAnyNoteOrRestOrLyric, and both cypher codes are accepted
// although the name does not mention them.
bool isANoteOrRestOrLyric(int32_t code)
{
    return isANoteOrRest(code) || isALyric(code) || code == Cypher || code == SecondCypher;
}

bool isAnyNoteOrLuteChar(int32_t code) { return isAnyNote(code) || code == LuteChar || code == SecondLuteChar; }

bool isAnyNoteOrLuteCharOrPChange(int32_t code)
{
    return isAnyNoteOrLuteChar(code) || code == ProgramChange || code == BankChange;
}

bool isANoteOrRestOrCypher(int32_t code) { return isANoteOrRest(code) || code == Cypher || code == SecondCypher; }
bool isAnyNoteOrCypher(int32_t code) { return isAnyNote(code) || code == Cypher || code == SecondCypher; }

bool isAnyNoteOrRestOrCypher(int32_t code)
{
    return isAnyNoteOrRest(code) || code == Cypher || code == SecondCypher;
}

// ---- Signs, graphics and texts ------------------------------------------------

bool isAClef(int32_t code)
{
    // Clefs occupy three separate ranges. A clef numbered outside them has to be added here as
    // well as to the tables further down.
    return in(code, TrebleClef, PercussionClef) || in(code, TrebleQuindicesimaAltaClef, LastExtraClef)
        || in(code, TrebleFifteenBelowClef, BassFifteenAboveClef);
}

bool isAMoveableClef(int32_t code)
{
    return in(code, FirstMoveableClef, LastMoveableClef) || in(code, FirstMoveableExtraClef, LastMoveableExtraClef)
        || in(code, FirstMoveableFifteenthClef, LastMoveableFifteenthClef);
}

bool isADynamic(int32_t code) { return in(code, FirstDynamic, LastDynamic); }
bool isADynamicOrCresc(int32_t code) { return isADynamic(code) || code == Hairpin; }
bool isATuplet(int32_t code) { return code == Tuplet; }

bool isAnArticulation(int32_t code)
{
    return in(code, FirstArticulation, LastArticulation) || in(code, FirstLateArticulation, LastLateArticulation);
}

bool isAMoveAcc(int32_t code) { return in(code, FirstMoveAcc, LastMoveAcc); }
bool isAMoveArtic(int32_t code) { return in(code, FirstMoveArtic, LastMoveArtic); }

bool isAnOrnament(int32_t code)
{
    return in(code, FirstOrnament, LastOrnament) || code == LateOrnamentA || code == LateOrnamentB
        || code == LateOrnamentC || code == LateOrnamentD;
}

bool isAFermata(int32_t code)
{
    return in(code, FirstFermata, LastFermata) || code == LateFermata || in(code, FirstLateFermata, LastLateFermata);
}

bool isAMoveBarline(int32_t code) { return in(code, FirstMoveBarline, LastMoveBarline) || code == LateMoveBarline; }

bool isABrace(int32_t code)
{
    return code == Bracket || code == PianoBrace || code == FirstGraphicBrace || code == LastGraphicBrace;
}

// CurvedLine is also accepted by isASlur and isADrawGraphic. The families overlap, so the order in
// which a caller tests them matters.
bool isALine(int32_t code) { return code == FirstLine || code == SecondLine || code == CurvedLine; }

bool isASlur(int32_t code)
{
    return code == Slur || code == CurvedLine || code == FivePointSlur || code == LumoraSlur
        || code == LumoraSecondSlur;
}

bool isADrawGraphic(int32_t code)
{
    return in(code, FirstLine, LastDrawGraphic) || code == CurvedLine || code == FreeGraphic
        || code == ClosedFreeGraphic;
}

bool isADrawOrImportGraphic(int32_t code) { return isADrawGraphic(code) || code == ImportGraphic; }
bool isAColorGraphic(int32_t code) { return isATextImage(code) || isADrawGraphic(code); }

// Includes the whole Lumora graphic set, so Lumora beams and slurs count as graphics too.
bool isAGraphic(int32_t code)
{
    return code == Bracket || code == PianoBrace || in(code, FirstLine, LastGraphicBrace) || code == FivePointSlur
        || code == LateGraphic || code == FreeGraphic || code == ClosedFreeGraphic || code == LumoraGraphic
        || isALumoraGraphic(code);
}

bool isALyric(int32_t code) { return code == Lyric || code == SecondLyric; }

bool isATextImage(int32_t code)
{
    return in(code, FirstTextImage, LastTextImage) || in(code, FirstASText, LastLateTextImage);
}

// Of the two text image ranges in isATextImage, only the one starting at FirstASText is tested
// here.
bool isTextOrLyric(int32_t code) { return in(code, Lyric, SecondLyric) || in(code, FirstASText, LastLateTextImage); }
bool isAnASText(int32_t code) { return in(code, FirstASText, LastASText); }

// The last range is the one isAMoveArtic tests, so a change to it affects both.
bool shouldTranspose(int32_t code)
{
    return code == TransposedGraphicA || code == TransposedGraphicB
        || in(code, FirstTransposedGraphic, LastTransposedGraphic)
        || in(code, FirstTransposedOrnamentA, LastTransposedOrnamentA)
        || in(code, FirstTransposedOrnamentB, LastTransposedOrnamentB) || code == TransposedOrnamentC
        || code == TransposedOrnamentD || in(code, FirstMoveArtic, LastMoveArtic);
}

// ---- Objects read from Lumora files ---------------------------------------------

bool isALumoraImage(int32_t code) { return code >= FirstLumoraImage; }
// The lookups accept listed codes only, whereas isALumoraImage has no upper limit. A code can
// therefore be a Lumora image without being a note, rest or graphic.
bool isALumoraNote(int32_t code) { return lumoraNotes.has(code); }
bool isALumoraRest(int32_t code) { return lumoraRests.has(code); }
bool isALumoraNoteOrRest(int32_t code) { return isALumoraNote(code) || isALumoraRest(code); }
bool isALumoraBeam(int32_t code) { return code == LumoraBeam || code == LumoraSecondBeam; }
bool isALumoraGraphic(int32_t code) { return lumoraGraphics.has(code); }

// ---- Code conversions and tables ------------------------------------------------

int32_t convertRoutineCodeToGraphic(int32_t code)
{
    // Despite the name, the result is a grace code. By the ranges in the header, note 64 becomes
    // 164 and rest 81 becomes 310, so notes and rests need different offsets. Codes that are
    // already grace codes fall through unchanged.
    if (in(code, DoubleWholeNote, Chord)) {
        return code + GraceNoteOffset;
    }
    if (in(code, WholeRest, HundredTwentyEighthRest)) {
        return code + GraceRestOffset;
    }
    return code;
}

int32_t convertRoutineCodeToRegular(int32_t code)
{
    // The inverse mapping: 164 goes back to 64 and 317 to 88.
    if (in(code, GraceDoubleWholeNote, GraceChord)) {
        return code - GraceNoteOffset;
    }
    if (in(code, FirstGraceRest, LastGraceRest)) {
        return code - GraceRestOffset;
    }
    return code;
}

float getBaseDuration(int32_t code)
{
    // Folds the grace notes onto the regular ones so that one switch serves both.
    const int32_t value
        = in(code, GraceDoubleWholeNote, GraceHundredTwentyEighthNote) ? code - GraceNoteOffset : code;
    switch (value) {
    case EighthNote: return 0.5f;
    case SixteenthNote: return 0.25f;
    case ThirtySecondNote: return 0.125f;
    case SixtyFourthNote: return 0.0625f;
    case HundredTwentyEighthNote: return 0.03125f;
    // Quarters, halves and whole notes all end here as well, so this is no general table of note
    // lengths.
    default: return 1.0f;
    }
}

int32_t getBaseValue(int32_t clefCode)
{
    // Seven steps make an octave. Treble is 37, two steps above middle C at 35; its ottava alta
    // form is 44, and the forms two octaves away are 51 and 23.
    switch (clefCode) {
    case TrebleClef: return 37;
    case BassClef: return 25;
    case AltoClef: return 31;
    case TenorClef: return 29;
    case TrebleOttavaAltaClef: return 44;
    case TrebleOttavaBassaClef: return 30;
    case BassOttavaBassaClef: return 18;
    case PercussionClef: return 37;
    case TrebleQuindicesimaAltaClef: return 51;
    case BassQuindicesimaBassaClef: return 11;
    case BassQuindicesimaAltaClef: return 39;
    case BaritoneCClef: return 27;
    case MezzoSopranoClef: return 33;
    case SopranoClef: return 35;
    case BaritoneFClef: return 27;
    case SubBassClef: return 23;
    case KeylessClef: return 37;
    case BassOttavaAltaClef: return 32;
    case TrebleFifteenBelowClef: return 23;
    case BassFifteenAboveClef: return 39;
    case 330: return 31;
    case 331: return 29;
    case 332: return 23;
    case 333: return 25;
    default: return 37;  // 334-336, codes above 336 and anything that is not a clef
    }
}

int32_t clefItemFromCode(int32_t clefCode)
{
    // These four are named one by one, in the order of the first entries of clefConvert's table.
    switch (clefCode) {
    case TrebleClef: return 0;
    case AltoClef: return 1;
    case TenorClef: return 2;
    case BassClef: return 3;
    default: break;
    }
    // Relies on TrebleOttavaAltaClef being TrebleClef + 4, with the next three codes following on,
    // so that the difference gives items 4 to 7 of clefConvert's table.
    if (in(clefCode, TrebleOttavaAltaClef, PercussionClef)) {
        return clefCode - TrebleClef;
    }
    // This range ends at LastMenuClef, while clefConvert goes on to LastExtraClef. A clef code
    // past the menu's end gives noClefItem here, even where clefConvert can produce it.
    if (in(clefCode, TrebleQuindicesimaAltaClef, LastMenuClef)) {
        return clefCode - TrebleQuindicesimaAltaClef + firstExtraClefItem;
    }
    return noClefItem;
}

int32_t clefConvert(int32_t item)
{
    // Indexed by menu item, so the order is the menu's order. The size must remain noClefItem + 1,
    // because the check below admits items up to noClefItem.
    static constexpr std::array<int32_t, 9> common {TrebleClef, AltoClef, TenorClef, BassClef, TrebleOttavaAltaClef,
        TrebleOttavaBassaClef, BassOttavaBassaClef, PercussionClef, NoClef};
    if (in(item, 0, noClefItem)) {
        return common[static_cast<std::size_t>(item)];
    }
    // Item 9 gives code 320 and item 28 gives 339.
    if (in(item, firstExtraClefItem, firstExtraClefItem + LastExtraClef - TrebleQuindicesimaAltaClef)) {
        return item - firstExtraClefItem + TrebleQuindicesimaAltaClef;
    }
    return NoClef;
}

// ---- Rounding --------------------------------------------------------------------

float rbRound64(float x) { return scaledRound(x, 16.0f); }
// From about 839 upward the product exceeds 2^23, where a float has no fraction bits left, so the
// step no longer changes it.
float roundFour(float x) { return scaledRound(x, 10000.0f); }
float roundThree(float x) { return scaledRound(x, 1000.0f); }
float roundTempo(float x) { return scaledRound(x, 1000.0f); }

// Uses rbRound rather than scaledRound, so negatives also go to the nearest step: -0.000006 scales
// to -0.6 and gives -0.00001.
float durRound(float x)
{
    return rbRound(x * 100000.0f) / 100000.0f;
}

float smartDurRound(float x)
{
    const float rounded = durRound(x);
    // The tolerance is 0.0001 on either side of a snap point. 1.49995 has the fraction 0.49995 and
    // becomes 1.5, 2.99995 becomes 3, and 0.33333 is near none of the points and stays.
    const float fraction = rounded - std::trunc(rounded);
    if (fraction < 0.0001f) {
        return std::floor(rounded);
    }
    if (fraction > 0.9999f) {
        return std::ceil(rounded);
    }
    if (fraction > 0.4999f && fraction < 0.5001f) {
        return std::floor(rounded) + 0.5f;
    }
    if (fraction > 0.7499f && fraction < 0.7501f) {
        return std::floor(rounded) + 0.75f;
    }
    if (fraction > 0.2499f && fraction < 0.2501f) {
        return std::floor(rounded) + 0.25f;
    }
    return rounded;
}

// 1.9 doubles to 3.8, truncates to 3 and gives 1.5; -1.9 gives -1.5.
float halfRound(float x) { return std::trunc(x * 2.0f) / 2.0f; }
float quarterRound(float x) { return std::trunc(x * 4.0f) / 4.0f; }

float roundTwo(float x)
{
    // The grid is quarters, not two decimals. 0.375 scales to 1.5 and goes up to 0.5, because
    // std::round moves halves away from zero where rbRound moves them toward it.
    return static_cast<float>(std::round(static_cast<double>(x) * 4.0) / 4.0);
}

double rbRoundDuration(double v, float grid)
{
    // Written as a negated comparison so that a NaN grid is caught as well.
    if (!(grid > 0.0f) || !std::isfinite(grid)) {
        return v;
    }
    if (grid == 2.0f) {
        return std::round(v / 2.0) * 2.0;
    }
    // Turns the grid into whole steps per unit, so an inexact decimal still lands on exact
    // fractions: 0.3333 gives 3 steps, and 0.34 is then rounded to one third. A grid of 1.5 gives
    // 1 step, which means whole numbers.
    const float steps = rbRound(1.0f / grid);
    if (steps < 1.0f) {
        // 1 / grid rounds to 0 for grids above 2: round to the grid itself
        // rather than divide by zero.
        return std::round(v / grid) * grid;
    }
    const double n = static_cast<double>(static_cast<int64_t>(steps));
    return std::round(v * n) / n;
}

// ---- Durations and dots -----------------------------------------------------------

float multForDots(int32_t dots)
{
    // Each dot adds half of what the one before added, so two dots give 1 + 0.5 + 0.25. Zero dots,
    // or more than four, give 1.0.
    switch (dots) {
    case 1: return 1.5f;
    case 2: return 1.75f;
    case 3: return 1.875f;
    case 4: return 1.9375f;
    default: return 1.0f;
    }
}

int32_t calcDots(float duration, float baseDuration)
{
    struct DotRow {
        float durationFactor;
        float baseFactor;
    };
    // Each row is a dot multiplier written as a ratio, such as 7/4 for two dots. Multiplying both
    // sides avoids a division: duration 3.5 on base 2 gives 14 on both sides of the second row,
    // hence two dots.
    static constexpr DotRow rows[] = {{2.0f, 3.0f}, {4.0f, 7.0f}, {8.0f, 15.0f}, {16.0f, 31.0f}};
    int32_t dots = 1;
    for (const DotRow& row : rows) {
        // Both products are rounded before comparing, since float noise would otherwise defeat the
        // equality test.
        if (durRound(row.durationFactor * duration) == durRound(row.baseFactor * baseDuration)) {
            return dots;
        }
        ++dots;
    }
    return 0;
}

void reduceGuidoDur(int32_t& numerator, int32_t& denominator)
{
    // 0/0 is divisible by every prime for ever; nothing to reduce there.
    if (numerator == 0 && denominator == 0) {
        return;
    }
    static constexpr int32_t primes[] = {2, 3, 5, 7, 11, 13, 17};
    for (int32_t prime : primes) {
        // 12/16 goes through 6/8 to 3/4. A zero numerator still reduces, as 0/8 becomes 0/1, but
        // larger primes are not tried, so 19/38 stays.
        while (numerator % prime == 0 && denominator % prime == 0) {
            numerator /= prime;
            denominator /= prime;
        }
    }
}

// ---- Meters and sliders ----------------------------------------------------------

int32_t thirtyMap(int32_t denominator)
{
    // Thirty-seconds in one beat of the given denominator. Denominators not listed, zero included,
    // count as eighths.
    switch (denominator) {
    case 1: return 32;
    case 2: return 16;
    case 4: return 8;
    case 8: return 4;
    case 16: return 2;
    case 32: return 1;
    default: return 4;
    }
}

int32_t meterFromCode(int32_t numeratorCode, int32_t denominatorCode)
{
    int32_t total = 0;
    int32_t place = 1;
    // Reads up to six parts, lowest digit first. For 3/4 + 2/8 the codes are 3 * 40 + 2 = 122 and
    // 4 * 40 + 8 = 168, giving 2 * 4 + 3 * 8 = 32. Unused parts have numerator 0 and add nothing.
    for (int part = 0; part < 6; ++part) {
        const int32_t numeratorDigit = (numeratorCode / place) % 40;
        const int32_t denominatorDigit = (denominatorCode / place) % 40;
        total += numeratorDigit * thirtyMap(denominatorDigit);
        // 40 to the fifth power still fits in 32 bits but the sixth does not, so the last
        // multiplication must be skipped.
        if (part < 5) {
            place *= 40;
        }
    }
    return total;
}

int32_t denomSlider(int32_t denominator)
{
    // The position is the power of two of the denominator. 4 has no case of its own and shares the
    // default 2 with unlisted values.
    switch (denominator) {
    case 0: return -1;
    case 1: return 0;
    case 2: return 1;
    case 8: return 3;
    case 16: return 4;
    case 32: return 5;
    default: return 2;
    }
}

int32_t tempoSliderFromValue(int32_t tempo)
{
    // The slider gets coarser as the tempo rises: 2, 3, 5, then 10 per position. The pieces meet
    // at 60 (position 28), 120 (48) and 220 (68), so changing one step or limit means adjusting
    // the offsets after it.
    if (tempo <= 60) {
        return (tempo - 4) / 2;
    }
    if (tempo <= 120) {
        return 28 + (tempo - 60) / 3;
    }
    if (tempo <= 220) {
        return 48 + (tempo - 120) / 5;
    }
    // Widened so that the largest tempi cannot overflow the subtraction.
    return static_cast<int32_t>(68 + (static_cast<int64_t>(tempo) - 220) / 10);
}

// ---- Keys and characters ------------------------------------------------------------

bool isAnArrowKey(char32_t key)
{
    // Both ranges must match the cases in whichArrowKey, which returns 0 for other keys.
    return (key >= upArrowFunctionKey && key <= rightArrowFunctionKey) || (key >= 172 && key <= 175);
}

int32_t whichArrowKey(char32_t key)
{
    // Results are 1 up, 2 down, 3 left and 4 right. Codes 172 to 175 run left, up, right, down, so
    // they need a table rather than a subtraction.
    switch (key) {
    case upArrowFunctionKey: return 1;
    case downArrowFunctionKey: return 2;
    case leftArrowFunctionKey: return 3;
    case rightArrowFunctionKey: return 4;
    case 172: return 3;
    case 173: return 1;
    case 174: return 4;
    case 175: return 2;
    default: return 0;
    }
}

bool isAQuickKey(char32_t ch)
{
    // Only capitals are listed: 'A' is accepted and 'a' is not.
    switch (ch) {
    case U'A': case U'C': case U'E': case U'K': case U'L': case U'N': case U'Q': case U'R':
    case U'S': case U'T': case U'U': case U'V': case U'W': case U'X': case U'Y': case U'[':
    case U'\\':
        return true;
    default:
        return false;
    }
}

bool isANumber(unsigned char ch)
{
    // Judges a single character, so a sign is refused and text with several points would pass
    // character by character.
    return (ch >= '0' && ch <= '9') || ch == '.';
}

// ---- Numbers and strings -------------------------------------------------------------

float max(float a, float b) { return a > b ? a : b; }
// As in max, a comparison with NaN fails and b is returned, so the order of the arguments matters
// when one may be NaN.
float min(float a, float b) { return a < b ? a : b; }
float fAbs(float x) { return std::fabs(x); }

int32_t rbAbs(int32_t i)
{
    // Negating this value would overflow, which is undefined for signed integers.
    if (i == std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::max();
    }
    return i < 0 ? -i : i;
}

float fRem(float a, float b)
{
    if (!(b > 0.0f) || !std::isfinite(a) || !std::isfinite(b)) {
        return a;
    }
    // Repeated subtraction keeps the figures of the usual small quotients exactly;
    // huge quotients take the exact remainder instead of spinning.
    constexpr float maxSubtractions = 1 << 20;
    // The limit also guarantees that the loop below ends: with a far larger quotient, subtracting
    // b could leave a float a unchanged.
    if (a / b > maxSubtractions) {
        return std::fmod(a, b);
    }
    // A negative a never enters the loop and is returned as it is; 9 and 4 leave 1.
    while (a >= b) {
        a -= b;
    }
    return a;
}

int32_t rblog2(float& value, float base)
{
    // Values up to and including the base give exponent 1 with no fraction, so the result is never
    // below 1.
    if (base >= value) {
        value = 0.0f;
        return 1;
    }
    for (int32_t k = 1; k < 20; ++k) {
        const double power = std::pow(static_cast<double>(base), k);
        // The first power above the value ends the search. Value 10 with base 2 stops at 16,
        // returns 3 and leaves (10 - 8) / 8 = 0.25, a linear share of the step and not a
        // logarithm.
        if (power > value) {
            const double below = std::pow(static_cast<double>(base), k - 1);
            value = static_cast<float>((value - below) / below);
            return k - 1;
        }
    }
    // Reached when no power up to the nineteenth exceeds the value, as happens with base 1.
    value = 0.0f;
    return 20;
}

std::string transferString(std::string_view src)
{
    std::string copy;
    // The limit counts bytes read, not bytes kept: two leading blanks before a long text leave at
    // most 30 characters.
    const std::size_t limit = src.size() < 32 ? src.size() : 32;
    for (std::size_t i = 0; i < limit; ++i) {
        const auto ch = static_cast<unsigned char>(src[i]);
        if (ch == 0) {
            break;
        }
        // Skips only until the first character is kept; later blanks, control characters and bytes
        // from 128 up are copied.
        if (copy.empty() && (ch <= 32 || ch >= 128)) {
            continue;
        }
        copy.push_back(static_cast<char>(ch));
    }
    return copy;
}

std::string hexEncode(std::string_view src)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(src.size() * 3);
    for (char raw : src) {
        // Unsigned, so that the shift below yields 0 to 15 for bytes from 0x80 up; a negative char
        // would index outside digits.
        const auto ch = static_cast<unsigned char>(raw);
        if (ch == 0) {
            break;
        }
        if (ch == '\n') {
            continue;
        }
        if (ch == ';') {
            // Six characters for one byte, so the text can outgrow the space reserved above; the
            // string then simply reallocates.
            text += "f7,f0,";
            continue;
        }
        text.push_back(digits[ch >> 4]);
        text.push_back(digits[ch & 0x0f]);
        text.push_back(',');
    }
    return text;
}

}  // namespace tessarel
