#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace tessarel {

// An exact fraction of the MusicXML import (durations in whole notes, meters).
// Arithmetic is checked: a result that no longer fits 64 bits throws
// MusicXMLError, which the import reports as the file's fault, never wraps.
class TRational {
public:
    constexpr TRational() = default;
    constexpr TRational(int64_t numerator, int64_t denominator) : m_num(numerator), m_den(denominator) {}

    int64_t getNumerator() const { return m_num; }
    int64_t getDenominator() const { return m_den; }

    // Numerator and denominator divided by their greatest common divisor; a
    // zero numerator gets the denominator 1 (a zero denominator is kept).
    TRational reduced() const;
    // a/b + c/d = (ad + cb)/bd and a/b - c/d = (ad - cb)/bd, not reduced.
    TRational operator+(const TRational& other) const;
    TRational operator-(const TRational& other) const;
    TRational operator*(const TRational& other) const;
    // Compares the values (denominators taken as positive, non-zero).
    bool operator<(const TRational& other) const;
    bool operator>(const TRational& other) const { return other < *this; }
    // Same numerator and denominator (not the same value).
    bool sameTerms(const TRational& other) const { return m_num == other.m_num && m_den == other.m_den; }
    double toDouble() const { return m_den == 0 ? 0.0 : static_cast<double>(m_num) / static_cast<double>(m_den); }
    std::string toString() const;

private:
    int64_t m_num = 0;
    int64_t m_den = 1;
};

// What a MusicXML file cannot be converted for; caught at the import's entry.
class MusicXMLError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace tessarel
