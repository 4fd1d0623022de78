/*
 * Turns float durations into reduced integer fractions. A duration is scaled by tuplet factors
 * until it lands on a binary grid; the matching row yields a fraction worth a quarter of the
 * duration, and the final reduction multiplies that by 4. Event durations with a tuplet ratio try
 * that ratio first and fall back on the table search, while rests go straight to the search. Grid
 * tests tolerate a thousandth of error.
 */
#include <cmath>
#include <cstdlib>
#include <numeric>

#include "interchange/AntescofoConverter.h"
#include "model/core/Utilities.h"

namespace tessarel {

// Paired by index: the search scales by the products 1, 6, 12, 20, 28, 72, 88, 104 and 135, in
// that order.
const int32_t AntescofoConverter::tArray[AntescofoConverter::factorCount] = {1, 3, 4, 5, 7, 9, 11, 13, 15};
const int32_t AntescofoConverter::timeArray[AntescofoConverter::factorCount] = {1, 2, 3, 4, 4, 8, 8, 8, 9};

namespace {

bool antescofoMultipleOf(double x, double y)
{
    return AntescofoConverter::myfmod(x, y) == 0.0;
}

// The first grid a duration lies on, scaled by the tuplet factors f: the pair
// stays (0, 0) when no grid holds it.
bool antescofoPlainRow(float d, float h, int32_t f, int32_t& numerator, int32_t& denominator)
{
    if (antescofoMultipleOf(d, 4.0)) {
        numerator = static_cast<int32_t>(h / 4.0f);
        denominator = f;
        return true;
    }
    struct Row {
        double grid;
        float scale;
        int32_t times;
    };
    // Coarse to fine, so the first hit has the smallest denominator. In each row scale / times is
    // 1/4, which keeps the fraction at d / 4.
    static constexpr Row rows[] = {
        {2.0, 0.5f, 2}, {1.0, 1.0f, 4}, {0.5, 2.0f, 8}, {0.25, 4.0f, 16}, {0.125, 8.0f, 32}, {0.0625, 16.0f, 64}};
    for (const Row& row : rows) {
        if (antescofoMultipleOf(h, row.grid)) {
            numerator = iRound(h * row.scale);
            denominator = f * row.times;
            return true;
        }
    }
    return false;
}

bool antescofoPlainSearch(float d, int32_t& numerator, int32_t& denominator)
{
    // For d = 1/3, factor 1 fits no grid; factor 6 gives h = 2, hence 1/12, which rationalize
    // turns into 1/3.
    for (int32_t i = 0; i < AntescofoConverter::factorCount; ++i) {
        const int32_t f = AntescofoConverter::tArray[i] * AntescofoConverter::timeArray[i];
        const float h = durRound(static_cast<float>(AntescofoConverter::timeArray[i])
            * static_cast<float>(AntescofoConverter::tArray[i]) * d);
        if (antescofoPlainRow(d, h, f, numerator, denominator))
            return true;
    }
    return false;
}

}  // namespace

double AntescofoConverter::myfmod(double a, double b)
{
    const int32_t whole = iRound(static_cast<float>(a * 1000.0));
    const int32_t step = iRound(static_cast<float>(b * 1000.0));
    if (step == 0)
        return static_cast<double>(whole) / 1000.0;
    // 1.999 by 1.0 leaves 999, which is step - 1, so it passes as a multiple.
    const int32_t remainder = whole % step;
    if (remainder == 0 || remainder == 1 || remainder == step - 1)
        return 0.0;
    return static_cast<double>(remainder) / 1000.0;
}

void AntescofoConverter::rationalize(int32_t& numerator, int32_t& denominator)
{
    // Undoes the quarter scale of the rows: 3/8 for a duration of 1.5 becomes 12/8, then 3/2.
    numerator *= 4;
    if (numerator == 0 && denominator != 0)
        return;
    const int32_t divisor = std::gcd(numerator, denominator);
    // The divisor is 0 only for the pair (0, 0), which must not be divided.
    if (divisor == 0)
        return;
    numerator /= divisor;
    denominator /= divisor;
}

// Both outputs must come in as 0, since a pair left untouched is read as not found.
void AntescofoConverter::calculateRational(const AntescofoType& event, int32_t& numerator, int32_t& denominator)
{
    const float a = event.duration();
    // A damaged file may hold a tuplet of 0: it counts as no tuplet rather
    // than dividing by it.
    const int32_t t = std::max(event.tupletValue(), 1);
    const int32_t c = std::max(event.inTimeOf(), 1);
    if (t != 1 && c != 1) {
        // A triplet of 3 in the time of 2 lasting 1/3 gives w = 0.5, then 2/24, reduced to 1/3.
        const float w = roundFour(static_cast<float>(t) * a / static_cast<float>(c));
        struct Row {
            double grid;
            bool divide;
            float by;
            int32_t times;
        };
        // 1/16 is 62.5 thousandths, between two whole steps, hence the rows for 0.062 and 0.063.
        static constexpr Row rows[] = {{4.0, true, 4.0f, 1}, {2.0, true, 2.0f, 2}, {1.0, false, 1.0f, 4},
            {0.5, false, 2.0f, 8}, {0.25, false, 4.0f, 16}, {0.125, false, 8.0f, 32}, {0.062, true, 0.062f, 64},
            {0.063, true, 0.063f, 64}};
        for (const Row& row : rows) {
            if (antescofoMultipleOf(w, row.grid)) {
                numerator = iRound(row.divide ? w / row.by : w * row.by) * c;
                denominator = t * row.times;
                break;
            }
        }
    }
    if (numerator != 0 && denominator != 0) {
        rationalize(numerator, denominator);
        return;
    }
    // A zero duration already matched in the tuplet rows keeps its 0 numerator and skips the
    // search.
    if (denominator != 0)
        return;
    if (antescofoPlainSearch(a, numerator, denominator) && numerator != 0 && denominator != 0)
        rationalize(numerator, denominator);
}

void AntescofoConverter::calculateRestRational(float start, float currentTime, int32_t& numerator, int32_t& denominator)
{
    // The rest fills the gap from currentTime to start; if no grid fits, the outputs keep their
    // incoming values.
    const float d = durRound(start - currentTime);
    if (antescofoPlainSearch(d, numerator, denominator))
        rationalize(numerator, denominator);
}

}  // namespace tessarel
