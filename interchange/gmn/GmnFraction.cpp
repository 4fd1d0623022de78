#include "interchange/gmn/GmnFraction.h"

#include <cstdint>
#include <numeric>
#include <utility>

namespace tessarel {

namespace {

// |value|, false for the one value whose absolute value does not fit.
bool gmnAbsolute(int64_t& value)
{
    if (value == INT64_MIN)
        return false;
    if (value < 0)
        value = -value;
    return true;
}

// The greatest common divisor of two positive values, by halving (Stein's):
// the fractions of every note's onset and duration are reduced over and over
// in each reading pass, where the divisions of Euclid's way were a tenth of
// the parse.
int64_t gmnPositiveGcd(int64_t a, int64_t b)
{
    auto x = static_cast<uint64_t>(a);
    auto y = static_cast<uint64_t>(b);
    const int shift = __builtin_ctzll(x | y);
    x >>= __builtin_ctzll(x);
    do {
        y >>= __builtin_ctzll(y);
        if (x > y)
            std::swap(x, y);
        y -= x;
    } while (y != 0);
    return static_cast<int64_t>(x << shift);
}

}  // namespace

void GmnFraction::normalize()
{
    if (den == 0)
        return;
    if (!gmnAbsolute(num) || !gmnAbsolute(den)) {
        // Halving keeps the value and brings both back into range.
        num /= 2;
        den /= 2;
        gmnAbsolute(num);
        gmnAbsolute(den);
        if (den == 0)
            den = 1;
    }
    if (num == 0) {
        den = 1;
        return;
    }
    const int64_t divisor = gmnPositiveGcd(num, den);
    num /= divisor;
    den /= divisor;
}

bool GmnFraction::add(const GmnFraction& other)
{
    if (den == 0 || other.den == 0)
        return true;
    GmnFraction sum = *this;
    if (den == other.den) {
        if (__builtin_add_overflow(num, other.num, &sum.num))
            return false;
    } else {
        // Over the least common multiple, so exact sums stay small.
        const int64_t divisor = den > 0 && other.den > 0 ? gmnPositiveGcd(den, other.den) : std::gcd(den, other.den);
        int64_t left = 0;
        int64_t right = 0;
        if (__builtin_mul_overflow(num, other.den / divisor, &left)
            || __builtin_mul_overflow(other.num, den / divisor, &right)
            || __builtin_add_overflow(left, right, &sum.num)
            || __builtin_mul_overflow(den, other.den / divisor, &sum.den))
            return false;
    }
    sum.normalize();
    *this = sum;
    return true;
}

bool GmnFraction::subtract(const GmnFraction& other)
{
    if (other.num == INT64_MIN)
        return false;
    return add(GmnFraction {-other.num, other.den});
}

bool GmnFraction::scale(int64_t p, int64_t q)
{
    GmnFraction result;
    if (__builtin_mul_overflow(num, p, &result.num) || __builtin_mul_overflow(den, q, &result.den))
        return false;
    result.normalize();
    *this = result;
    return true;
}

bool GmnFraction::longerThan(const GmnFraction& other) const
{
    int64_t left = 0;
    int64_t right = 0;
    if (!__builtin_mul_overflow(num, other.den, &left) && !__builtin_mul_overflow(other.num, den, &right))
        return left > right;
    // Products past 64 bits differ far beyond a long double's rounding.
    return static_cast<long double>(num) / static_cast<long double>(den)
        > static_cast<long double>(other.num) / static_cast<long double>(other.den);
}

}  // namespace tessarel
