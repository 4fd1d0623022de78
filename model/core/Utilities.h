#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "platform/RoutineCodes.h"

// Plain, stateless helpers shared by every subsystem: routine-code families,
// code conversions, rounding of positions, durations and tempi, dots, meters,
// sliders, typed keys and small string helpers. Safe to call from any thread.
namespace tessarel {

// ---- Routine-code families -------------------------------------------------
// Notes, rests and their kin. The note and rest families are asked of every
// note several times a step of a whole-score command: inline.
inline bool isANote(int32_t code)
{
    return code >= RoutineCode::DoubleWholeNote && code <= RoutineCode::Chord;
}
inline bool isATolvekNote(int32_t code)
{
    return code >= RoutineCode::TolvekDoubleWholeNote && code <= RoutineCode::TolvekLongNote;
}
inline bool isATolvekGraceNote(int32_t code)
{
    return code >= RoutineCode::TolvekGraceDoubleWholeNote && code <= RoutineCode::TolvekGraceChord;
}
bool isANoteOrTolvek(int32_t code);
inline bool isAChord(int32_t code)
{
    return code == RoutineCode::Chord || code == RoutineCode::GraceChord || code == RoutineCode::TolvekChord
        || code == RoutineCode::TolvekGraceChord;
}
inline bool isAGraceNote(int32_t code)
{
    return code >= RoutineCode::GraceDoubleWholeNote && code <= RoutineCode::GraceChord;
}
bool isAnyGraceNote(int32_t code);
inline bool isAnyNote(int32_t code)
{
    return isANote(code) || isAGraceNote(code) || isATolvekNote(code) || isATolvekGraceNote(code);
}
// The heads without a stem: double whole and whole notes, regular or grace.
bool isAWholeOrDoubleWholeNote(int32_t code);
bool isABeamedNote(int32_t code);
inline bool isARest(int32_t code)
{
    return code >= RoutineCode::FirstRest && code <= RoutineCode::LastRest;
}
inline bool isAGraceRest(int32_t code)
{
    return code >= RoutineCode::FirstGraceRest && code <= RoutineCode::LastGraceRest;
}
inline bool isAnyRest(int32_t code)
{
    return isARest(code) || isAGraceRest(code);
}
bool isAGraceImage(int32_t code);
bool isANoteOrRest(int32_t code);
bool isANoteOrRestNotWhole(int32_t code);
bool isAnyNoteOrRest(int32_t code);
bool isAnyNoteOrRestNotWhole(int32_t code);
bool isAnyNoteOrRestOrLyric(int32_t code);
bool isANoteOrRestOrLyric(int32_t code);
bool isAnyNoteOrLuteChar(int32_t code);
bool isAnyNoteOrLuteCharOrPChange(int32_t code);
bool isANoteOrRestOrCypher(int32_t code);
bool isAnyNoteOrCypher(int32_t code);
bool isAnyNoteOrRestOrCypher(int32_t code);

// Signs, graphics and texts.
bool isAClef(int32_t code);
bool isAMoveableClef(int32_t code);
bool isADynamic(int32_t code);
bool isADynamicOrCresc(int32_t code);
bool isATuplet(int32_t code);
bool isAnArticulation(int32_t code);
bool isAMoveAcc(int32_t code);
bool isAMoveArtic(int32_t code);
bool isAnOrnament(int32_t code);
bool isAFermata(int32_t code);
bool isAMoveBarline(int32_t code);
bool isABrace(int32_t code);
bool isALine(int32_t code);
bool isASlur(int32_t code);
bool isADrawGraphic(int32_t code);
bool isADrawOrImportGraphic(int32_t code);
bool isAColorGraphic(int32_t code);
bool isAGraphic(int32_t code);
bool isALyric(int32_t code);
bool isATextImage(int32_t code);
bool isTextOrLyric(int32_t code);
bool isAnASText(int32_t code);
bool shouldTranspose(int32_t code);

// Objects read from Lumora files (legacy record type + 500).
bool isALumoraImage(int32_t code);
bool isALumoraNote(int32_t code);
bool isALumoraRest(int32_t code);
bool isALumoraNoteOrRest(int32_t code);
bool isALumoraBeam(int32_t code);
bool isALumoraGraphic(int32_t code);

// ---- Code conversions and tables --------------------------------------------
// Notes 64-73 <-> grace notes 164-173; rests 81-88 <-> grace rests 310-317.
// Every other code comes back unchanged.
int32_t convertRoutineCodeToGraphic(int32_t code);
int32_t convertRoutineCodeToRegular(int32_t code);
// Undotted length in quarters of the eighth to 128th (regular and grace); 1.0 otherwise.
float getBaseDuration(int32_t code);
// Diatonic index of a clef's bottom line (35 is middle C); 37 (treble) for other codes.
int32_t getBaseValue(int32_t clefCode);
// Item of the clef in the clef menus; 8 for codes the menus do not list.
int32_t clefItemFromCode(int32_t clefCode);
// Clef code of a clef menu item: 0-7 the common clefs, 8 none, 9-28 codes
// 320-339; none for items outside the menu.
int32_t clefConvert(int32_t item);

// ---- Rounding (single precision where the arguments are float) ---------------
// Non-negative values to nearest with exact halves down; negative values truncate
// toward zero. Values beyond the 32-bit range are clamped, NaN gives 0.
inline int32_t iRound(float x);
// Nearest whole number, exact halves toward zero, symmetric for negatives.
inline float rbRound(float x);
float rbRound64(float x);
float roundFour(float x);
float roundThree(float x);
float roundTempo(float x);
// Five decimals, exact halves toward zero.
float durRound(float x);
// durRound, then snapped to whole, quarter, half and three-quarter values.
float smartDurRound(float x);
// Multiples of 0.5 / 0.25 toward zero (not to nearest).
float halfRound(float x);
float quarterRound(float x);
// Nearest quarter, exact halves away from zero (double precision inside).
float roundTwo(float x);
// v rounded to the grid; grids above 2 (which the quantiser does not pass) round
// to multiples of the grid, and a grid that is not positive leaves v unchanged.
double rbRoundDuration(double v, float grid);

// ---- Durations and dots --------------------------------------------------------
float multForDots(int32_t dots);
int32_t calcDots(float duration, float baseDuration);
// Cancels the factors 2, 3, 5, 7, 11, 13 and 17 common to both, in place.
void reduceGuidoDur(int32_t& numerator, int32_t& denominator);

// ---- Meters and sliders -----------------------------------------------------
int32_t thirtyMap(int32_t denominator);
// Length of a plain or additive meter (base-40 packed codes) in thirty-seconds.
int32_t meterFromCode(int32_t numeratorCode, int32_t denominatorCode);
int32_t denomSlider(int32_t denominator);
int32_t tempoSliderFromValue(int32_t tempo);

// ---- Keys and characters ----------------------------------------------------
// The platform's arrow function-key characters; the toolkit side maps its own
// key events onto them.
inline constexpr char32_t upArrowFunctionKey = 0xF700;
inline constexpr char32_t downArrowFunctionKey = 0xF701;
inline constexpr char32_t leftArrowFunctionKey = 0xF702;
inline constexpr char32_t rightArrowFunctionKey = 0xF703;

bool isAnArrowKey(char32_t key);
int32_t whichArrowKey(char32_t key);
bool isAQuickKey(char32_t ch);
bool isANumber(unsigned char ch);

// ---- Numbers and strings -----------------------------------------------------
float max(float a, float b);
float min(float a, float b);
float fAbs(float x);
// |i|; the most negative integer, which has no positive twin, gives the largest one.
int32_t rbAbs(int32_t i);
// a less as many whole b as fit while a >= b. A divisor that is not positive
// (or a value that is not finite) leaves a unchanged instead of looping forever.
float fRem(float a, float b);
// Whole exponent of value to base; the remaining fraction is handed back in value.
int32_t rblog2(float& value, float base);
// The first 32 characters of src without leading blanks and control characters.
std::string transferString(std::string_view src);
// Each byte as two lower-case hex digits and ","; line feeds dropped, ";" becomes
// "f7,f0," (end one system-exclusive message, start the next).
std::string hexEncode(std::string_view src);

// ---- Inline rounding (spacing rounds every beat of every fix: a call each costs) ----
namespace utilities_detail {
// The whole-number step shared by iRound and its scaled siblings, kept in floating
// point so that large scaled values cannot overflow an integer.
inline float roundStep(float scaled)
{
    const float truncated = std::trunc(scaled);
    if (scaled - truncated > 0.5f) {
        return static_cast<float>(std::trunc(static_cast<double>(scaled) + 1.0));
    }
    return truncated;
}
}  // namespace utilities_detail

inline int32_t iRound(float x)
{
    if (std::isnan(x)) {
        return 0;
    }
    const float rounded = utilities_detail::roundStep(x);
    // 2^31 is exact in float; anything at or beyond it would not fit.
    if (rounded >= 2147483648.0f) {
        return std::numeric_limits<int32_t>::max();
    }
    if (rounded < -2147483648.0f) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(rounded);
}

inline float rbRound(float x)
{
    const float truncated = std::trunc(x);
    const float fraction = x - truncated;
    if (x >= 0.0f) {
        return fraction > 0.5f ? truncated + 1.0f : truncated;
    }
    return fraction < -0.5f ? truncated - 1.0f : truncated;
}

}  // namespace tessarel

