#pragma once

#include <cstdint>

namespace tessarel {

// A time of a GMN text as a fraction of a whole note, 64-bit numerator and
// denominator, kept in lowest terms by their greatest common divisor. Sums and
// products are checked: an operation that would overflow leaves the fraction
// as it was and answers false. A zero denominator marks a length no note can
// have; adding such a fraction changes nothing.
struct GmnFraction {
    int64_t num = 0;
    int64_t den = 1;

    // Absolute values in lowest terms; 0 becomes 0/1; a zero denominator stays.
    void normalize();
    // x + a or x - a; a difference below zero keeps its absolute value, as
    // positions in a sequence never run below its start. False on overflow.
    bool add(const GmnFraction& other);
    bool subtract(const GmnFraction& other);
    // This times p/q, normalised; false on overflow.
    bool scale(int64_t p, int64_t q);

    bool isZero() const { return num == 0; }
    // Strictly longer, for fractions with non-zero denominators.
    bool longerThan(const GmnFraction& other) const;
    // In quarter notes, as the importer counts positions.
    double quarters() const { return den == 0 ? 0.0 : 4.0 * static_cast<double>(num) / static_cast<double>(den); }
    bool operator==(const GmnFraction&) const = default;
};

}  // namespace tessarel
