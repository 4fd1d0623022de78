/*
 * Merges a base tuplet and a nested one into a single tuplet and writes a chosen tuplet into the
 * score window's entry controls. Every setter and control handler ends in doCalculation, so the
 * total follows the inputs. The computed duration is held apart from the one shown, and
 * nestedHandOver gives out the total only when the computed one is a note value.
 */
#include "interaction/panels/TupletCalculator.h"

#include <algorithm>

#include "interaction/window/ScoreWindowControls.h"

namespace tessarel {

bool TupletCalculator::isNoteValue(int32_t duration)
{
    return std::find(noteValues.begin(), noteValues.end(), duration) != noteValues.end();
}

TupletCalculator::TupletCalculator()
{
    // The default total is 3 in the time of 2, but the default inputs combine to 9 in the time of
    // 4.
    doCalculation();
}

void TupletCalculator::setBase(const Tuplet& tuplet)
{
    m_base = tuplet;
    doCalculation();
}

void TupletCalculator::setNested(const Tuplet& tuplet)
{
    m_nested = tuplet;
    doCalculation();
}

void TupletCalculator::receiveNumber(int32_t tag, int32_t value)
{
    // Numbers are stored unchecked, zero and negative ones included.
    switch (tag) {
    case nestedCountTag: m_nested.count = value; break;
    case nestedInTimeOfTag: m_nested.inTimeOf = value; break;
    case baseCountTag: m_base.count = value; break;
    case baseInTimeOfTag: m_base.inTimeOf = value; break;
    default: break;
    }
    doCalculation();
}

// Moves one place in noteValues, so it depends on that table running from shortest to longest: 512
// steps up to 1024 or down to 256. A duration not in the table comes back unchanged.
int32_t TupletCalculator::stepped(int32_t duration, bool longer)
{
    const auto* at = std::find(noteValues.begin(), noteValues.end(), duration);
    if (at == noteValues.end())
        return duration;
    if (longer)
        return at + 1 == noteValues.end() ? duration : *(at + 1);
    return at == noteValues.begin() ? duration : *(at - 1);
}

void TupletCalculator::receiveDuration(int32_t tag)
{
    switch (tag) {
    case nestedLongerTag: m_nested.duration = stepped(m_nested.duration, true); break;
    case nestedShorterTag: m_nested.duration = stepped(m_nested.duration, false); break;
    case baseLongerTag: m_base.duration = stepped(m_base.duration, true); break;
    case baseShorterTag: m_base.duration = stepped(m_base.duration, false); break;
    default: break;
    }
    doCalculation();
}

// Multiplies the counts and the in-time-of numbers, starting from the base duration. When the
// nested count is large against its in-time-of, shorter notes are used: 5 in 2 inside 3 in 2 of
// 512 passes only the last test and gives 15 in 8 of 256. Multiplying one number and dividing the
// other by the same factor keeps the time filled, here 4 x 512 = 8 x 256.
void TupletCalculator::doCalculation()
{
    // Widened: the fields take any typed integer.
    const int64_t d = m_nested.count;
    const int64_t e = m_nested.inTimeOf;
    int64_t inTimeOf = static_cast<int64_t>(m_base.inTimeOf) * e;
    int32_t duration = m_base.duration;
    // The three tests add up: a nested count above 8e scales by 64.
    if (d > 8 * e) {
        inTimeOf *= 8;
        duration /= 8;
    }
    if (d > 4 * e) {
        inTimeOf *= 4;
        duration /= 4;
    }
    if (d > 2 * e) {
        inTimeOf *= 2;
        duration /= 2;
    }
    // Holds products too large for the 32-bit fields at the limit instead of letting them wrap.
    const auto clamp32 = [](int64_t value) {
        return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
    };
    m_total.count = clamp32(static_cast<int64_t>(m_base.count) * d);
    m_total.inTimeOf = clamp32(inTimeOf);
    m_computedDuration = duration;
    // A base duration of 32 halved to 16 is no note value: the total keeps its former duration and
    // nestedHandOver gives nothing.
    if (isNoteValue(duration))
        m_total.duration = duration;
}

std::optional<TupletCalculator::Tuplet> TupletCalculator::nestedHandOver() const
{
    if (!canTransferNested())
        return std::nullopt;
    return m_total;
}

// Does not check the tuplet itself, so a nested total should come through nestedHandOver.
void TupletCalculator::handOver(const Tuplet& tuplet, ScoreWindowControls& window, Chooser& chooser)
{
    window.setTupletForms(tuplet.count, tuplet.inTimeOf);
    window.doScoreTuplet(static_cast<int32_t>(ScoreWindowControls::TupletKind::free), true);
    window.applyTupletTo(chooser);
    window.setScoreNoteKindFrom(tuplet.duration, chooser);
}

}  // namespace tessarel
