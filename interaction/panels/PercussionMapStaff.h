#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace tessarel {

class Canvas;
class Drawer;

// The percussion-map staff without the window: a large staff (size 128,
// line position p at y = 32p + 17, y up) on which a blue notehead marks one
// of thirteen staff pitches, the white keys 81 down to 60 (row 0 the
// highest). For the marked pitch a percussion key (35-87 have names) is
// chosen, stored in the row's cell and sounded at once, unless it is the key
// last shown or sounded. Sounding goes through the request the caller hands
// to the player.
class PercussionMapStaff {
public:
    static constexpr int32_t rowCount = 13;
    static constexpr int32_t firstNamedKey = 35;
    static constexpr int32_t lastNamedKey = 87;
    static constexpr const char* undefinedName = "undefined...";
    using Keys = std::array<int32_t, rowCount>;

    // The MIDI key a row stands for; 0 outside 0-12.
    static int32_t staffKeyOfRow(int32_t row);
    static constexpr std::size_t namedKeyCount = lastNamedKey - firstNamedKey + 1;
    // The General MIDI names of the percussion keys 35-87, in order.
    static const std::array<std::string_view, namedKeyCount>& percNames();
    // The General MIDI name of a percussion key, "undefined..." outside 35-87.
    static std::string_view nameOfKey(int32_t key);
    // The output a device menu index plays on: 0 the MIDI output, n above 0
    // code n + 1 (the sampler modules from 2, the instrument chains from 8).
    static int32_t deviceCodeOf(int32_t deviceIndex) { return deviceIndex <= 0 ? 0 : deviceIndex + 1; }

    // The lines of a staff-kind index at positions 1-7 and the joining line's
    // two heights (both 0 for none); kinds outside the table show five lines.
    struct Shape {
        std::vector<int32_t> lines;
        double joinFrom = 0.0;
        double joinTo = 0.0;
        bool operator==(const Shape&) const = default;
    };
    static Shape shapeOf(int32_t index);
    static double lineY(int32_t position) { return 32.0 * position + 17.0; }
    // Where the marked row's notehead stands.
    static Point noteHeadAt(int32_t row) { return {20.0, (12.0 - row) * 16.0 + 18.0}; }

    const Keys& percussionData() const { return m_keys; }
    void setPercussionData(const Keys& keys) { m_keys = keys; }
    int32_t markedRow() const { return m_row; }
    int32_t prevPatch() const { return m_prevPatch; }
    // The key the slider and the name field show.
    int32_t shownKey() const { return m_shownKey; }
    std::string_view shownName() const { return nameOfKey(m_shownKey); }

    // A pitch marked: its key shown, nothing sounded; rows outside 0-12 change nothing.
    void changePitch(int32_t row);
    // A key from the slider for the marked row, or from the pitch matrix for
    // the row it selects, which becomes the marked row: a key other than the
    // last one shown or sounded is stored in the row, shown, and answered to
    // be sounded; any other answers nothing.
    std::optional<int32_t> passPatch(int32_t key, std::optional<int32_t> matrixRow = std::nullopt);
    // The same from a row's own key field: stored in that row, the marked
    // row left as it is. Rows outside 0-12 store and sound nothing.
    std::optional<int32_t> passNumber(int32_t key, int32_t row);

    // The picture in `bounds` for a staff-kind index: lines, red ledger
    // marks, the pitch labels and the marked pitch's notehead in blue.
    void draw(Drawer& drawer, Canvas& canvas, const Rect& bounds, int32_t staffIndex) const;
    // Its steps after the lines: red marks at the right where ledger lines
    // would stand, the keys the rows stand for beside them, and the blue
    // notehead on the marked row.
    static void drawLedgers(Canvas& canvas, const Rect& bounds);
    static void drawPitches(Drawer& drawer, Canvas& canvas, const Rect& bounds);
    void drawNoteHead(Drawer& drawer, Canvas& canvas) const;

private:
    std::optional<int32_t> assign(int32_t key, int32_t row);

    Keys m_keys {};
    int32_t m_row = 0;
    int32_t m_prevPatch = 71;
    int32_t m_shownKey = 71;
};

}  // namespace tessarel
