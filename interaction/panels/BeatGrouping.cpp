/*
 * Converts between beat groups held as numerator and denominator and the running ends of those
 * groups, and lays out a small beamed picture of them. Editing a group changes its values and
 * their slider copies together but leaves the beat array as it was until calcBeatArray runs.
 * Reading goes the other way: a stored array is parsed back into groups, which rewrites both
 * slider rows. Previewing and drawing rebuild the array first, so they work from the current
 * groups.
 */
#include "interaction/panels/BeatGrouping.h"

#include <algorithm>

#include "drawing/Drawer.h"
#include "model/core/Utilities.h"
#include "model/measures/MeasureInfo.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Path.h"

namespace tessarel {

// The array is filled to match the four quarters, ending at 8, 16, 24 and 32, so it can be read
// before any calculation. The slider values are set as well, yet the loaded flag stays false until
// loadArrays runs.
BeatGrouping::BeatGrouping()
{
    for (std::size_t group = 0; group < 4; ++group) {
        m_numerators[group] = 1;
        m_denominators[group] = 4;
        m_beatArray[group] = 8 * static_cast<int32_t>(group + 1);
    }
    for (std::size_t group = 0; group < m_nSliders.size(); ++group) {
        m_nSliders[group] = m_numerators[group];
        m_dSliders[group] = denomSlider(m_denominators[group]);
    }
}

void BeatGrouping::setGroup(int32_t index, int32_t numerator, int32_t denominator)
{
    setSlidersAt(index, numerator, denominator);
}

void BeatGrouping::loadArrays()
{
    m_slidersLoaded = true;
    for (std::size_t group = 0; group < m_nSliders.size(); ++group) {
        m_nSliders[group] = m_numerators[group];
        m_dSliders[group] = denomSlider(m_denominators[group]);
    }
}

// Only the index is checked; the two values are stored unclamped, unlike in passNum and passDenom.
void BeatGrouping::setSlidersAt(int32_t index, int32_t numerator, int32_t denominator)
{
    if (index < 0 || index >= groupCount)
        return;
    const auto at = static_cast<std::size_t>(index);
    m_nSliders[at] = numerator;
    m_numerators[at] = numerator;
    m_dSliders[at] = denomSlider(denominator);
    m_denominators[at] = denominator;
}

bool BeatGrouping::passNum(int32_t tag, int32_t value)
{
    if (tag < 0 || tag >= groupCount)
        return false;
    const int32_t numerator = std::clamp(value, int32_t {0}, largestNumerator);
    const auto at = static_cast<std::size_t>(tag);
    m_nSliders[at] = numerator;
    m_numerators[at] = numerator;
    return true;
}

bool BeatGrouping::passDenom(int32_t tag, int32_t exponent)
{
    if (tag < 0 || tag >= groupCount)
        return false;
    const int32_t held = std::clamp(exponent, noValueExponent, largestExponent);
    const auto at = static_cast<std::size_t>(tag);
    m_dSliders[at] = held;
    // The clamp keeps the shift within 0 to 5: exponent 3 gives 8, while -1 takes the zero branch
    // and is never shifted.
    m_denominators[at] = held == noValueExponent ? 0 : int32_t {1} << held;
    return true;
}

int32_t BeatGrouping::numerator(int32_t index) const
{
    return index >= 0 && index < groupCount ? m_numerators[static_cast<std::size_t>(index)] : 0;
}

int32_t BeatGrouping::denominator(int32_t index) const
{
    return index >= 0 && index < groupCount ? m_denominators[static_cast<std::size_t>(index)] : 0;
}

void BeatGrouping::calcBeatArray()
{
    int32_t sum = 0;
    for (std::size_t group = 0; group < m_beatArray.size(); ++group) {
        if (m_numerators[group] != 0 && m_denominators[group] != 0) {
            sum += m_numerators[group] * thirtyMap(m_denominators[group]);
            m_beatArray[group] = sum;
        } else {
            // The sum survives a gap: 1/4, no group, 1/4 gives 8, 0, 16. Parsing and the preview's
            // group count stop at the 0, though the 16 still counts in the preview's total.
            m_beatArray[group] = 0;
        }
    }
}

// Takes each length as the difference of neighbouring ends and tries quarters, then eighths, then
// sixteenths, falling back to thirty-seconds. Ends 12, 24, 32 give lengths 12, 12, 8, so 3/8, 3/8
// and 1/4. A single end of 32 becomes 4/4, as quarters are the coarsest value tried.
void BeatGrouping::parseBeatArray()
{
    if (!m_slidersLoaded)
        loadArrays();
    // Groups past the array's end show no group on their sliders too, not
    // the value they had before.
    for (int32_t group = 0; group < groupCount; ++group)
        setSlidersAt(group, 0, 0);
    int32_t previous = 0;
    for (std::size_t group = 0; group < m_beatArray.size() && m_beatArray[group] != 0; ++group) {
        const int32_t length = m_beatArray[group] - previous;
        int32_t numerator = length;
        int32_t denominator = 32;
        if (length % 8 == 0) {
            numerator = length / 8;
            denominator = 4;
        } else if (length % 4 == 0) {
            numerator = length / 4;
            denominator = 8;
        } else if (length % 2 == 0) {
            numerator = length / 2;
            denominator = 16;
        }
        setSlidersAt(static_cast<int32_t>(group), numerator, denominator);
        previous = m_beatArray[group];
    }
}

void BeatGrouping::setValuesWith(const MeasureInfo& info)
{
    for (int32_t index = 0; index < groupCount; ++index)
        m_beatArray[static_cast<std::size_t>(index)] = info.getBeatArrayAt(index);
    parseBeatArray();
}

void BeatGrouping::setBeatArray(const Values& values)
{
    // Entries after the first 0 stay in the array for now but give no groups, so the next
    // calcBeatArray writes 0 over them.
    m_beatArray = values;
    parseBeatArray();
}

int32_t BeatGrouping::getBeatArrayAt(int32_t index) const
{
    return index >= 0 && index < groupCount ? m_beatArray[static_cast<std::size_t>(index)] : 0;
}

// Looks at group ends rather than lengths, and the finest remainder found wins. Ends 12, 24, 32
// leave 4, 0, 0 and give 16; unused zero entries have no effect.
int32_t BeatGrouping::calcDivision(const Values& beats)
{
    bool odd = false;
    bool sixteenths = false;
    bool eighths = false;
    for (const int32_t entry : beats) {
        const int32_t rest = entry % 8;
        odd = odd || entry % 2 != 0;
        sixteenths = sixteenths || rest == 2 || rest == 6;
        eighths = eighths || rest == 4;
    }
    return odd ? 64 : sixteenths ? 32 : eighths ? 16 : 8;
}

BeatGrouping::Preview BeatGrouping::preview(double width)
{
    calcBeatArray();
    Preview shown;
    const int32_t kind = calcDivision(m_beatArray);
    int32_t count = 0;
    int32_t total = 0;
    while (count < groupCount && m_beatArray[static_cast<std::size_t>(count)] != 0)
        ++count;
    // The largest entry is taken rather than the last, since unused trailing entries are 0.
    for (const int32_t entry : m_beatArray)
        total = entry > total ? entry : total;
    const int32_t step = thirtyMap(kind);
    const int32_t stems = total / step;
    // A single stem would make the divisor of the spacing zero.
    if (stems < 2)
        return shown;
    const double spacing = (width - 20.0) / (stems - 1);
    for (int32_t stem = 0; stem < stems; ++stem)
        shown.stems.push_back(10.0 + stem * spacing);
    const int32_t beams = kind == 32 ? 3 : kind == 16 ? 2 : 1;
    int32_t start = 0;
    for (int32_t group = 0; group < count; ++group) {
        const int32_t end = m_beatArray[static_cast<std::size_t>(group)];
        // A beam stops one spacing short of the group's end, on the group's own last stem. With
        // four quarters, step 4 and width 160, the spacing is 20: the first beam runs from 10 to
        // 30 and the next starts at 50.
        shown.groups.push_back(
            {(start / step) * spacing + 10.0, (end / step) * spacing + 10.0 - spacing, beams});
        start = end;
    }
    return shown;
}

void BeatGrouping::draw(Drawer& drawer, Canvas& canvas, const Rect& bounds)
{
    const Preview shown = preview(bounds.width);
    canvas.setFillColor(Color::white());
    canvas.fillRect(bounds);
    canvas.setStrokeColor(Color::black());
    canvas.setFillColor(Color::black());
    canvas.setLineWidth(1.0);
    canvas.strokeRect(bounds.insetBy(0.5, 0.5));
    Path stems;
    for (const double x : shown.stems) {
        stems.moveTo({bounds.x + x, bounds.y + 2.0});
        stems.lineTo({bounds.x + x, bounds.y + 32.0});
    }
    canvas.strokePath(stems);
    for (const auto& group : shown.groups)
        for (int32_t beam = 0; beam < group.beams; ++beam) {
            // Up to three beams sit at 28, 22 and 16 from the bounds' origin, within the stems'
            // span of 2 to 32.
            const auto y = static_cast<float>(bounds.y + 28.0 - 6.0 * beam);
            drawer.PSDrawBeam(canvas, static_cast<float>(bounds.x + group.x1), y, static_cast<float>(bounds.x + group.x2),
                y, 4.0f);
        }
}

}  // namespace tessarel
