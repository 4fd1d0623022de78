#pragma once

namespace tessarel {

// A value as single precision holds it (what the archives and pictures keep),
// back in double. Through a stored float: GCC 12 at -O2 and above turns two
// neighbouring conversions (a point's x and y) into one two-float vector
// operation and then drops the round trip, leaving the double untouched.
inline double singlePrecision(double value)
{
    const volatile float stored = static_cast<float>(value);
    return stored;
}

}  // namespace tessarel
