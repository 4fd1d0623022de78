/*
 * Checks how PdfSyntax::putNumber spells numbers, first against a table of fixed texts and then
 * against a slow, plain reference routine. The reference scales the value to an integer, rounds it
 * and peels off decimal digits, so its steps are easy to follow. The random comparison runs both
 * on the same values and reports where their texts differ. Its seed is fixed, so a failure can be
 * repeated.
 */
#include "platform/graphics/PdfSyntax.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace tessarel {
namespace {

std::string numberText(double value, int decimals)
{
    std::string out;
    PdfSyntax::putNumber(out, value, decimals);
    return out;
}

// The number as it was first written: rounded by the library, then digit by digit.
std::string numberTextDigitByDigit(double value, int decimals)
{
    static constexpr std::array<double, 7> scales { 1, 10, 100, 1e3, 1e4, 1e5, 1e6 };
    // This has to precede the clamp and the rounding, since NaN passes through std::clamp
    // unchanged and llround has no defined result for it.
    if (!std::isfinite(value))
        value = 0;
    // Limiting the value first keeps the scaled product within long long: 1e9 at six places is
    // 1e15.
    value = std::clamp(value, -PdfSyntax::largestCoordinate, PdfSyntax::largestCoordinate);
    long long fixed = std::llround(value * scales[static_cast<std::size_t>(std::clamp(decimals, 0, 6))]);
    // Returning here covers small negatives too: -0.0004 at three places rounds to 0 and must not
    // get a sign.
    if (fixed == 0)
        return "0";
    const bool negative = fixed < 0;
    if (negative)
        fixed = -fixed;
    // Digits come out lowest first, so the text is built backwards. For -12.05 at three places,
    // 12050 drops its last 0, then yields "50.21-", which reversed reads "-12.05".
    std::string reversed;
    bool trailing = true;
    for (int place = 0; place < decimals; ++place) {
        const int digit = static_cast<int>(fixed % 10);
        fixed /= 10;
        if (trailing && digit == 0)
            continue;
        trailing = false;
        reversed += static_cast<char>('0' + digit);
    }
    // Still true when every decimal was zero, or none was asked for, and then the point is left
    // out as well.
    if (!trailing)
        reversed += '.';
    // The body runs at least once, so 0.07 gets the zero before its point.
    do {
        reversed += static_cast<char>('0' + fixed % 10);
        fixed /= 10;
    } while (fixed > 0);
    if (negative)
        reversed += '-';
    return { reversed.rbegin(), reversed.rend() };
}

// Numbers as a page's content spells them: no exponent, no trailing zeros, no "-0",
// halves away from zero, the clamped ends, nothing that is no number.
TEST(PdfSyntax, NumbersAreSpelledAsPdfReadsThem)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    // 0.49999999999999994 catches rounding by adding a half, because that sum is already 1 in
    // double arithmetic. 99.9996 carries through every digit to 100, and 4294967.2955 scales to a
    // value that rounds to 2^32, one more than 32 bits hold.
    const Case cases[] = {
        { 0, 3, "0" },
        { -0.0, 3, "0" },
        { -0.0004, 3, "0" },
        { 0.0005, 3, "0.001" },
        { -0.0005, 3, "-0.001" },
        { 0.5, 0, "1" },
        { -0.5, 0, "-1" },
        { 2.5, 0, "3" },
        { 0.49999999999999994, 0, "0" },
        { 1.25, 1, "1.3" },
        { 12, 3, "12" },
        { 12.5, 3, "12.5" },
        { 12.05, 3, "12.05" },
        { 12.005, 3, "12.005" },
        { 100.1, 3, "100.1" },
        { 99.9996, 3, "100" },
        { 7, 2, "7" },
        { 10, 2, "10" },
        { 0.1, 2, "0.1" },
        { 0.07, 2, "0.07" },
        { 612.345678, 6, "612.345678" },
        { 0.000001, 6, "0.000001" },
        { 0.0000005, 6, "0.000001" },
        { 0.75, 5, "0.75" },
        { 0.123456, 5, "0.12346" },
        { 1234567.891, 0, "1234568" },
        { 4294967.2955, 3, "4294967.296" },
        { 1e9, 3, "1000000000" },
        { 2e9, 3, "1000000000" },
        { -1e300, 6, "-1000000000" },
        { nan, 3, "0" },
        { infinity, 3, "0" },
        { -infinity, 2, "0" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(numberText(c.value, c.decimals), c.text) << c.value << " to " << c.decimals << " places";
}

// Written a pair of digits at a time and rounded without the library's call, a number
// reads as it did digit by digit: near halves, at every scale, and any bits at all.
TEST(PdfSyntax, NumbersReadAsTheyDidDigitByDigit)
{
    std::mt19937_64 random(7);
    // Copying raw bits reaches NaN, infinities, subnormals and huge values that arithmetic on
    // random integers would hardly produce.
    const auto anyBits = [&] {
        const std::uint64_t bits = random();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    };
    int differences = 0;
    // Ten differences end the run so that a broken writer doesn't flood the log. The count is
    // tested between rounds, so the last round may go a little past it.
    for (int round = 0; round < 100000 && differences < 10; ++round) {
        const int decimals = static_cast<int>(random() % 7);
        const double scale = std::pow(10.0, decimals);
        // The cast to signed comes before the subtraction, which would otherwise wrap around in
        // unsigned arithmetic. The result runs from -10000000 to 10000000.
        const auto whole = static_cast<double>(static_cast<long long>(random() % 20000001) - 10000000);
        // In order: a number with at most the asked places, one at a half, its neighbour towards
        // zero, a 53-bit integer scaled by 2^-70 to 2^19, and arbitrary bits. The fourth spans
        // values that round to nothing up to ones beyond the clamp.
        const double values[] = {
            whole / scale,
            (whole + 0.5) / scale,
            std::nextafter((whole + 0.5) / scale, 0.0),
            std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 90) - 70),
            anyBits(),
        };
        for (const double value : values) {
            const std::string expected = numberTextDigitByDigit(value, decimals);
            const std::string written = numberText(value, decimals);
            if (written != expected) {
                ++differences;
                ADD_FAILURE() << value << " to " << decimals << " places: " << written << ", not " << expected;
            }
        }
    }
}

} // namespace
} // namespace tessarel
