#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace tessarel {

class Canvas;
class Drawer;
class MeasureInfo;

// The beat-grouping editor without the window: up to twelve groups, each a
// count of notes of one value (3/8 + 3/8 + 2/8), kept as the measure's beat
// array (the end of each group in thirty-seconds from the measure's start;
// the first 0 ends it), read from a measure and shown back in each group's
// shortest form; and its preview, a row of stems on the finest grid the
// groups need with each group's beams. It starts as four quarters.
class BeatGrouping {
public:
    static constexpr int32_t groupCount = 12;
    using Values = std::array<int32_t, groupCount>;

    BeatGrouping();

    // The numerator sliders' range; a denominator slider holds the exponent
    // of its value, from -1 (no group) to 5 (thirty-seconds).
    static constexpr int32_t largestNumerator = 32;
    static constexpr int32_t noValueExponent = -1;
    static constexpr int32_t largestExponent = 5;

    // Group i (0-11): a numerator and a denominator (0 for no group).
    void setGroup(int32_t index, int32_t numerator, int32_t denominator);
    int32_t numerator(int32_t index) const;
    int32_t denominator(int32_t index) const;
    const Values& numArray() const { return m_numerators; }
    const Values& denomArray() const { return m_denominators; }

    // ---- The slider rows ----
    // Builds both rows of twelve sliders; the first reading of a beat array
    // does it when they are missing.
    void loadArrays();
    bool slidersLoaded() const { return m_slidersLoaded; }
    // Numerator slider i holds the numerator, denominator slider i the
    // exponent of the denominator (-1 for none).
    const Values& nSliderList() const { return m_nSliders; }
    const Values& dSliderList() const { return m_dSliders; }
    // Group i shown on its two sliders and kept as its numerator and
    // denominator.
    void setSlidersAt(int32_t index, int32_t numerator, int32_t denominator);
    // Numerator slider `tag` moved to `value`: the group's numerator, held to
    // 0..largestNumerator. False (nothing changed) for a tag outside 0-11.
    bool passNum(int32_t tag, int32_t value);
    // Denominator slider `tag` moved to exponent e: the group's denominator
    // 2^e, or none at -1; exponents past the ends are held to them.
    bool passDenom(int32_t tag, int32_t exponent);

    // The beat array from the groups: each group ends where the sum of the
    // groups so far ends; a group without a value gives 0 there (a later
    // group still adds to the sum).
    void calcBeatArray();
    // The groups from the beat array, each in its shortest form.
    void parseBeatArray();
    // A measure's first twelve entries, then the groups from them.
    void setValuesWith(const MeasureInfo& info);
    void setBeatArray(const Values& values);
    const Values& beatArray() const { return m_beatArray; }
    // The entry at index; 0 above 11.
    int32_t getBeatArrayAt(int32_t index) const;

    // The preview's grid: 64 when an entry is odd, 32 when one leaves 2 or
    // 6 divided by 8, 16 when one leaves 4, else 8.
    static int32_t calcDivision(const Values& beats);
    struct Preview {
        std::vector<double> stems;
        struct Group {
            double x1 = 0.0;
            double x2 = 0.0;
            int32_t beams = 0;
            bool operator==(const Group&) const = default;
        };
        std::vector<Group> groups;
    };
    // The stems and beams for a view `width` points wide, from the groups;
    // empty with fewer than two stems.
    Preview preview(double width);
    void draw(Drawer& drawer, Canvas& canvas, const Rect& bounds);

private:
    Values m_numerators {};
    Values m_denominators {};
    Values m_beatArray {};
    Values m_nSliders {};
    Values m_dSliders {};
    bool m_slidersLoaded = false;
};

}  // namespace tessarel
