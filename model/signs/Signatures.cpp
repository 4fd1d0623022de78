#include "model/signs/Signatures.h"

#include <algorithm>
#include <cstdlib>

#include "model/core/Score.h"
#include "model/measures/CustomKeySig.h"
#include "model/pages/LMSystemBarline.h"
#include "model/staves/LMStaff.h"

namespace tessarel::signatures {

namespace {

constexpr int32_t firstCustomKey = 8;
constexpr int32_t lastCustomKey = 9;

constexpr AccidentalSteps sharpTreble {4, -3, 4, -3, -3, 4, -3};
constexpr AccidentalSteps sharpBass {2, -3, 4, -3, -3, 4, -3};
constexpr AccidentalSteps sharpAlto {3, -3, 4, -3, -3, 4, -3};
constexpr AccidentalSteps sharpTenor {-2, 4, -3, 4, -3, 4, -3};
constexpr AccidentalSteps sharpCAlto {1, -3, 4, -3, -3, 4, -3};
constexpr AccidentalSteps sharpSoprano {-1, -3, 4, -3, 4, 4, -3};
constexpr AccidentalSteps sharpBaritone {0, -3, 4, -3, 4, -3, 4};
constexpr AccidentalSteps flatTreble {0, 3, -4, 3, -4, 3, -4};
constexpr AccidentalSteps flatBass {-2, 3, -4, 3, -4, 3, -4};
constexpr AccidentalSteps flatAlto {-1, 3, -4, 3, -4, 3, -4};
constexpr AccidentalSteps flatTenor {1, 3, -4, 3, -4, 3, -4};
constexpr AccidentalSteps flatCAlto {-3, 3, -4, 3, 3, -4, 3};
constexpr AccidentalSteps flatSoprano {2, -4, 3, -4, 3, 3, -4};
constexpr AccidentalSteps flatBaritone {3, -4, 3, -4, 3, -4, 3};

}  // namespace

const AccidentalSteps* accidentalSteps(int32_t clef, bool sharps)
{
    switch (clef) {
    case RoutineCode::NoClef:
    case RoutineCode::PercussionClef:
    case RoutineCode::KeylessClef: return nullptr;
    case RoutineCode::BassClef:
    case RoutineCode::BassOttavaBassaClef:
    case RoutineCode::BassQuindicesimaBassaClef:
    case RoutineCode::BassQuindicesimaAltaClef:
    case RoutineCode::BassFifteenAboveClef:
    case RoutineCode::BassOttavaAltaClef: return sharps ? &sharpBass : &flatBass;
    case RoutineCode::AltoClef: return sharps ? &sharpAlto : &flatAlto;
    case RoutineCode::TenorClef: return sharps ? &sharpTenor : &flatTenor;
    case RoutineCode::MezzoSopranoClef: return sharps ? &sharpCAlto : &flatCAlto;
    case RoutineCode::SopranoClef: return sharps ? &sharpSoprano : &flatSoprano;
    case RoutineCode::BaritoneCClef:
    case RoutineCode::BaritoneFClef: return sharps ? &sharpBaritone : &flatBaritone;
    default: return sharps ? &sharpTreble : &flatTreble;
    }
}

int32_t countAccidentals(int32_t key, const Score* score)
{
    if (key >= -7 && key <= 7) {
        return std::abs(key);
    }
    if (key < firstCustomKey || key > lastCustomKey || score == nullptr) {
        return 0;
    }
    const auto custom = score->customKeySig(key - firstCustomKey + 1);
    return custom ? custom->keySigWidth() : 0;
}

float customKeyChangeWidth(int32_t customKey, int32_t oldKey, float size, const Score* score)
{
    return static_cast<float>(countAccidentals(oldKey, score)) * accidentalShare * size
        + static_cast<float>(countAccidentals(customKey, score)) * accidentalShare * size;
}

float keyChangeWidth(int32_t oldKey, int32_t newKey, float size, const Score* score)
{
    if (newKey > 7) {
        return customKeyChangeWidth(newKey, oldKey, size, score);
    }
    if (oldKey == newKey) {
        return 0.0f;
    }
    const int32_t oldCount = countAccidentals(oldKey, score);
    const int32_t newCount = countAccidentals(newKey, score);
    int32_t drawn = std::max(oldCount, newCount);
    if (oldKey == 0) {
        drawn = newCount;
    } else if (newKey == 0) {
        drawn = oldCount;
    } else if ((oldKey > 0) != (newKey > 0)) {
        drawn = oldCount + newCount;
    }
    return static_cast<float>(drawn) * accidentalShare * size + keyChangeGapShare * size;
}

float timeSigWidth(int32_t numerator, int32_t denominator, float size)
{
    if (numerator > 102400000) {
        return 5.5f * size;
    }
    if (numerator > 2560000) {
        return 4.5f * size;
    }
    if (numerator > 64000) {
        return 3.5f * size;
    }
    if (numerator > 1600) {
        return 2.5f * size;
    }
    if (numerator >= 41) {
        return 1.3f * size;
    }
    if (numerator <= 9 && denominator < 10) {
        return 0.5f * size;
    }
    return 0.9f * size;
}

float timeSigStart(int32_t numerator, int32_t denominator)
{
    return numerator >= 10 || denominator >= 10 ? 10.0f : 6.0f;
}

float cautionaryTimeSigRoom(int32_t numerator, int32_t denominator, float size)
{
    const float table = timeSigWidth(numerator, denominator, size);
    // Common and cut time are one symbol, which the table's room holds.
    if (numerator < 0 || denominator < 0)
        return table;
    // The terms stand as the system draws them: the first where the signature
    // starts, each later one (both its figures not 0) 0.85 of the size on.
    constexpr int32_t placeValue = 40;
    constexpr int32_t termCount = 6;
    const auto digits = [](int32_t part) { return part >= 10 ? 2.0f : 1.0f; };
    int32_t numTerms = numerator;
    int32_t denTerms = denominator;
    float end = 0.0f;
    for (int32_t k = 0; k < termCount; ++k) {
        const int32_t numDigit = numTerms % placeValue;
        const int32_t denDigit = denTerms % placeValue;
        numTerms /= placeValue;
        denTerms /= placeValue;
        if (k > 0 && (numDigit == 0 || denDigit == 0))
            continue;
        const float figures = std::max(digits(numDigit), digits(denDigit));
        end = 0.85f * static_cast<float>(k) * size + figures * (timeSigFigureShare - timeSigFigureLead) * size;
    }
    return std::max(table, timeSigStart(numerator, denominator) + end);
}

bool startsSystem(const LMImage* barline)
{
    return barline != nullptr && barline->routineCode() != LMSystemBarline::systemBarlineCode;
}

float keySigOffsetAfter(const LMImage* barline, float size)
{
    if (barline == nullptr) {
        return 0.0f;
    }
    return startsSystem(barline) ? (clefRoomShare + afterClefShare) * size : afterBarlineShare * size;
}

float keySigLeadAfter(const LMImage* barline, float size)
{
    return startsSystem(barline) ? afterClefShare * size : 0.0f;
}

float xAfter(const LMImage* barline, float offset, float x)
{
    return (barline != nullptr ? barline->x1() : x) + offset;
}

float yOnMiddleLine(const LMStaff* staff, float y)
{
    return staff != nullptr ? staff->midLine() : y;
}

}  // namespace tessarel::signatures
