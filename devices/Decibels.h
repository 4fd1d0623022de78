#pragma once

#include <cmath>

namespace tessarel {

// Decibels to linear amplitude and back: dbamp(x) = 10^(0.05 x),
// ampdb(x) = 20 log10(x) (minus infinity for 0).
inline double dbamp(double decibels)
{
    return std::pow(10.0, 0.05 * decibels);
}

inline double ampdb(double amplitude)
{
    return 20.0 * std::log10(amplitude);
}

}  // namespace tessarel
