/*
 * Carries the state of one MusicXML export: it turns times in quarters into whole divisions and
 * hands out the lyric syllables that belong to a note. Times go through a reduced fraction first,
 * so that thirds and sevenths held as floats land on exact counts. keepSyllables() files the
 * syllables by staff and measure, and takeSyllablesAt() removes the ones it returns. reset()
 * empties that store too, so it has to come before keepSyllables().
 */
#include "interchange/MusicXMLWriterState.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "model/signs/LMLyric.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

// A syllable stands at its note's beat; what placing left between them is
// rounding, not another beat.
constexpr float sameBeat = 1.0f / 1024.0f;

int32_t staffOfImage(const LMImage& image)
{
    return image.staffAssoc() != nullptr ? image.staffAssoc()->gStaffNum() : image.saveStaffNum();
}

}  // namespace

namespace {

// The fraction p/q nearest a time in quarters by its continued fraction, with q
// at most the bound; q is 0 when none lies within the float's rounding.
std::pair<int64_t, int64_t> fractionOf(double quarters)
{
    if (!std::isfinite(quarters) || std::fabs(quarters) > 1.0e6)
        return {0, 0};
    const double tolerance = 2.0e-5 * std::max(1.0, std::fabs(quarters));
    int64_t p0 = 0, q0 = 1, p1 = 1, q1 = 0;
    double x = quarters;
    for (int step = 0; step < 40; ++step) {
        // Each step takes the whole part of x into the next convergent and goes on with the
        // reciprocal of the rest: 0.375 gives 0/1, 1/2, 1/3 and then 3/8, which lies within the
        // tolerance.
        const double a = std::floor(x);
        const auto whole = static_cast<int64_t>(a);
        const int64_t p2 = whole * p1 + p0;
        const int64_t q2 = whole * q1 + q0;
        if (q2 > MusicXMLWriterState::maxDenominator)
            break;
        p0 = p1;
        q0 = q1;
        p1 = p2;
        q1 = q2;
        if (std::fabs(quarters - static_cast<double>(p1) / static_cast<double>(q1)) <= tolerance)
            return {p1, q1};
        const double rest = x - a;
        if (rest < 1.0e-12)
            break;
        x = 1.0 / rest;
    }
    return {0, 0};
}

}  // namespace

int64_t MusicXMLWriterState::denominatorOf(double quarters)
{
    return fractionOf(quarters).second;
}

int32_t MusicXMLWriterState::divisionsOf(double quarters) const
{
    const auto [p, q] = fractionOf(quarters);
    // With 36960 divisions a third of a quarter is 1 * (36960 / 3) = 12320. A denominator that
    // does not divide them, or 0, falls back to rounding, and an infinite or NaN time yields 0.
    const double exact = q > 0 && static_cast<int64_t>(m_divisions) % q == 0
        ? static_cast<double>(p * (static_cast<int64_t>(m_divisions) / q))
        : std::round(quarters * static_cast<double>(m_divisions));
    return std::isfinite(exact) ? static_cast<int32_t>(std::clamp(exact, -2.0e9, 2.0e9)) : 0;
}

// The divisions keep the value last set.
void MusicXMLWriterState::reset()
{
    m_xml.clear();
    m_ties.clear();
    m_slides.clear();
    m_slurs.clear();
    m_beatMultiplier = 1.0f;
    m_octaveShift = 0;
    m_syllables.clear();
    m_wordGoesOn.clear();
}

void MusicXMLWriterState::keepSyllables(const std::vector<LMLyric*>& lyrics)
{
    m_syllables.clear();
    m_wordGoesOn.clear();
    for (const LMLyric* lyric : lyrics) {
        if (lyric == nullptr || lyric->getText().empty())
            continue;
        // Only pointers are kept, so the lyrics must outlive their use here.
        m_syllables[{staffOfImage(*lyric), lyric->measureNum()}].push_back(lyric);
        if (lyric->hasDash() && lyric->dashTo() != nullptr)
            m_wordGoesOn.insert(lyric->dashTo());
    }
}

std::vector<const LMLyric*> MusicXMLWriterState::takeSyllablesAt(const LMImage& note)
{
    std::vector<const LMLyric*> taken;
    const auto found = m_syllables.find({staffOfImage(note), note.measureNum()});
    if (found == m_syllables.end())
        return taken;
    std::vector<const LMLyric*>& left = found->second;
    const auto at = [&note](const LMLyric* lyric) { return std::abs(lyric->beatPos() - note.beatPos()) <= sameBeat; };
    std::copy_if(left.begin(), left.end(), std::back_inserter(taken), at);
    left.erase(std::remove_if(left.begin(), left.end(), at), left.end());
    // Verse by verse, as a reader numbers them.
    std::stable_sort(taken.begin(), taken.end(),
        [](const LMLyric* a, const LMLyric* b) { return a->verse() < b->verse(); });
    return taken;
}

}  // namespace tessarel
