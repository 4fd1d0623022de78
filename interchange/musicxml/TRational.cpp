#include "interchange/musicxml/TRational.h"

#include <numeric>

namespace tessarel {

namespace {

[[noreturn]] void rationalOverflow()
{
    throw MusicXMLError("a duration is too fine to be counted exactly");
}

int64_t checkedMultiply(int64_t left, int64_t right)
{
    int64_t result = 0;
    if (__builtin_mul_overflow(left, right, &result) || result == INT64_MIN)
        rationalOverflow();
    return result;
}

int64_t checkedAdd(int64_t left, int64_t right)
{
    int64_t result = 0;
    if (__builtin_add_overflow(left, right, &result) || result == INT64_MIN)
        rationalOverflow();
    return result;
}

int64_t magnitude(int64_t value)
{
    return value < 0 ? -value : value;
}

} // namespace

TRational TRational::reduced() const
{
    if (m_num == 0)
        return {0, 1};
    if (m_den == 0)
        return *this;
    const int64_t divisor = std::gcd(m_num, m_den);
    return {m_num / divisor, m_den / divisor};
}

TRational TRational::operator+(const TRational& other) const
{
    return {checkedAdd(checkedMultiply(m_num, other.m_den), checkedMultiply(other.m_num, m_den)),
        checkedMultiply(m_den, other.m_den)};
}

TRational TRational::operator-(const TRational& other) const
{
    return *this + TRational(-other.m_num, other.m_den);
}

TRational TRational::operator*(const TRational& other) const
{
    return {checkedMultiply(m_num, other.m_num), checkedMultiply(m_den, other.m_den)};
}

bool TRational::operator<(const TRational& other) const
{
    const int64_t left = checkedMultiply(m_den < 0 ? -m_num : m_num, magnitude(other.m_den));
    const int64_t right = checkedMultiply(other.m_den < 0 ? -other.m_num : other.m_num, magnitude(m_den));
    return left < right;
}

std::string TRational::toString() const
{
    return std::to_string(m_num) + "/" + std::to_string(m_den);
}

} // namespace tessarel
