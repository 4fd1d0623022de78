/*
 * Keeps a percussion key for each of thirteen staff rows and draws the staff they are chosen on.
 * Marking a row loads its key as the last one shown; a later key goes through assign, which stores
 * it and returns it for sounding only if it differs from that one. Drawing works from the
 * background up: frame, staff lines, ledger marks, pitch labels and finally the notehead of the
 * marked row.
 */
#include "interaction/panels/PercussionMapStaff.h"

#include <string>

#include "drawing/Drawer.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Path.h"

namespace tessarel {

namespace {

// Indexed by row from the top, so row 0 is 81 and row 12 is 60.
constexpr std::array<int32_t, PercussionMapStaff::rowCount> percussionStaffKeys {
    81, 79, 77, 76, 74, 72, 71, 69, 67, 65, 64, 62, 60};

// The position gives the key, counted from firstNamedKey, so inserting or removing a name shifts
// the ones after it.
constexpr std::array<std::string_view, PercussionMapStaff::namedKeyCount> percussionKeyNames {"Acoustic Bass Drum", "Bass Drum 1", "Side Stick", "Acoustic Snare", "Hand Clap",
        "Electric Snare", "Lo Floor Tom", "Closed Hi Hat", "Hi Floor Tom", "Pedal Hi Hat", "Lo Tom Tom",
        "Open Hi Hat", "Low -Mid Tom Tom", "Hi Mid Tom Tom", "Crash Cymbal 1", "Hi Tom Tom", "Ride Cymbal 1",
        "Chinese Cymbal", "Ride Bell", "Tambourine", "Splash Cymbal", "Cowbell", "Crash Cymbal 2", "Vibraslap",
        "Cymbal 2", "Hi Bongo", "Low Bongo", "Mute Hi Conga", "Open Hi Conga", "Low Conga", "Hi Timbale",
        "Lo Timbale", "High Agogo", "Low Agogo", "Cabasa", "Maracas", "Short Whistle", "Long Whistle",
        "Short Guiro", "Long Guiro", "Claves", "Hi Wood Block", "Low Wood Block", "Mute Cuica", "Open Cuica",
        "Mute Triangle", "Open Triangle", "Shaker", "Sleigh Bells", "Bell Tree", "Wood Block", "Tom tom damped",
        "Tom tom open"};

// One staff kind's lines and the ends of its joining line. The heights follow lineY: a join from
// 49 to 209 runs from position 1 to position 6.
struct PercussionStaffRow {
    std::array<int32_t, 6> lines;
    // How many entries of lines are in use; the rest are zero padding and must not be drawn.
    int32_t count;
    double joinFrom;
    double joinTo;
};

// By staff-kind index 0-18; the custom staves (19, 20) draw nothing and any
// other index five lines.
constexpr std::array<PercussionStaffRow, 19> percussionStaffRows {{
    {{1, 2, 3, 4, 5, 6}, 6, 49, 209},
    {{1, 2, 3, 4, 5}, 5, 49, 177},
    {{1, 2, 3, 4}, 4, 49, 145},
    {{2, 3, 4}, 3, 49, 177},
    {{2, 3}, 2, 49, 145},
    {{3}, 1, 81, 145},
    {{}, 0, 0, 0},
    {{1, 6}, 2, 49, 209},
    {{1, 5}, 2, 49, 177},
    {{1, 4}, 2, 49, 145},
    {{2, 4}, 2, 49, 177},
    {{1, 3, 5}, 3, 49, 177},
    {{1, 2, 5}, 3, 49, 177},
    {{1, 4, 5}, 3, 49, 177},
    {{1, 2, 3, 5}, 4, 49, 177},
    {{1, 2, 4, 5}, 4, 49, 177},
    {{1, 3, 4, 5}, 4, 49, 177},
    {{1, 3, 5, 7}, 4, 49, 241},
    {{1, 7}, 2, 49, 241},
}};

constexpr int32_t percussionSoundStaff = 18;
constexpr float percussionStaffSize = 128.0f;
constexpr int percussionQuarterHead = 75;

}  // namespace

int32_t PercussionMapStaff::staffKeyOfRow(int32_t row)
{
    return row >= 0 && row < rowCount ? percussionStaffKeys[static_cast<std::size_t>(row)] : 0;
}

const std::array<std::string_view, PercussionMapStaff::namedKeyCount>& PercussionMapStaff::percNames()
{
    return percussionKeyNames;
}

std::string_view PercussionMapStaff::nameOfKey(int32_t key)
{
    if (key < firstNamedKey || key > lastNamedKey)
        return undefinedName;
    // Key 38 is at index 3, "Acoustic Snare".
    return percussionKeyNames[static_cast<std::size_t>(key - firstNamedKey)];
}

PercussionMapStaff::Shape PercussionMapStaff::shapeOf(int32_t index)
{
    if (index == 19 || index == 20)
        return {};
    const bool inTable = index >= 0 && index < static_cast<int32_t>(percussionStaffRows.size());
    // Row 1 is the plain five-line staff, used for indices outside the table. The custom kinds 19
    // and 20 have returned by now, so they don't fall back to it.
    const PercussionStaffRow& row = percussionStaffRows[static_cast<std::size_t>(inTable ? index : 1)];
    Shape shape;
    shape.lines.assign(row.lines.begin(), row.lines.begin() + row.count);
    shape.joinFrom = row.joinFrom;
    shape.joinTo = row.joinTo;
    return shape;
}

void PercussionMapStaff::changePitch(int32_t row)
{
    if (row < 0 || row >= rowCount)
        return;
    m_row = row;
    // Loading the row's key as the previous one means that passing the same key straight
    // afterwards stores and sounds nothing.
    m_prevPatch = m_keys[static_cast<std::size_t>(row)];
    m_shownKey = m_prevPatch;
}

std::optional<int32_t> PercussionMapStaff::assign(int32_t key, int32_t row)
{
    // The comparison is with the key last shown or sounded, not with the content of this row's
    // cell. Repeated slider events with one key are therefore answered once.
    if (row < 0 || row >= rowCount || key == m_prevPatch)
        return std::nullopt;
    m_keys[static_cast<std::size_t>(row)] = key;
    m_shownKey = key;
    m_prevPatch = key;
    return key;
}

std::optional<int32_t> PercussionMapStaff::passPatch(int32_t key, std::optional<int32_t> matrixRow)
{
    if (matrixRow) {
        // The row is checked before it is marked, so m_row stays within 0-12, as changePitch and
        // noteHeadAt expect.
        if (*matrixRow < 0 || *matrixRow >= rowCount)
            return std::nullopt;
        // The mark moves even when assign then answers nothing because the key is unchanged.
        m_row = *matrixRow;
    }
    return assign(key, m_row);
}

std::optional<int32_t> PercussionMapStaff::passNumber(int32_t key, int32_t row)
{
    return assign(key, row);
}

void PercussionMapStaff::draw(Drawer& drawer, Canvas& canvas, const Rect& bounds, int32_t staffIndex) const
{
    canvas.setFillColor(Color::white());
    canvas.fillRect(bounds);
    canvas.setStrokeColor(Color::black());
    canvas.setLineWidth(1.0);
    // The half-point inset keeps the one-point stroke inside the bounds.
    canvas.strokeRect(bounds.insetBy(0.5, 0.5));
    const double x1 = bounds.x + 10.0;
    const double x2 = bounds.maxX() - 30.0;
    const Shape shape = shapeOf(staffIndex);
    // The sound staff's band lies under its two lines.
    if (staffIndex == percussionSoundStaff) {
        // Filled before the path is stroked, so the staff lines stay visible over the band.
        canvas.setFillColor(drawer.soundColor());
        canvas.fillRect({x1, 18.0, x2 - x1, 192.0});
        canvas.setFillColor(Color::black());
    }
    Path path;
    for (const int32_t position : shape.lines) {
        path.moveTo({x1, lineY(position)});
        path.lineTo({x2, lineY(position)});
    }
    // Zero heights mean no joining line, as for a staff without lines.
    if (shape.joinFrom > 0.0 && shape.joinTo > 0.0) {
        path.moveTo({x1, shape.joinFrom});
        path.lineTo({x1, shape.joinTo});
    }
    canvas.setStrokeColor(Color::black());
    canvas.setLineWidth(1.0);
    canvas.strokePath(path);

    drawLedgers(canvas, bounds);
    drawPitches(drawer, canvas, bounds);
    drawNoteHead(drawer, canvas);
}

void PercussionMapStaff::drawLedgers(Canvas& canvas, const Rect& bounds)
{
    const double x2 = bounds.maxX() - 30.0;
    Path ledgers;
    // Eight marks, 32 points apart like the staff lines: -15 is lineY(-1) and 209 is lineY(6).
    for (double y = -15.0; y <= 209.0; y += 32.0) {
        ledgers.moveTo({x2, y});
        ledgers.lineTo({x2 + 10.0, y});
    }
    canvas.setStrokeColor({1.0f, 0.0f, 0.0f, 1.0f});
    canvas.setLineWidth(1.0);
    canvas.strokePath(ledgers);
    canvas.setStrokeColor(Color::black());
}

void PercussionMapStaff::drawPitches(Drawer& drawer, Canvas& canvas, const Rect& bounds)
{
    // Black whatever colour is current.
    const DrawerFont labelFont = drawer.makeFont("Lucida Grande", 12.0f);
    for (int32_t row = rowCount - 1; row >= 0; --row) {
        // Rows are 16 points apart, half a line distance, because neighbouring pitches alternate
        // between lines and spaces. Row 12 is labelled at y 12 and row 0 at y 204.
        const auto y = static_cast<float>(12.0 + 16.0 * (rowCount - 1 - row));
        drawer.placeColouredCharAt(canvas, std::to_string(staffKeyOfRow(row)), static_cast<float>(bounds.maxX() - 20.0),
            y, labelFont, Color::black());
    }
}

void PercussionMapStaff::drawNoteHead(Drawer& drawer, Canvas& canvas) const
{
    canvas.setFillColor({0.0f, 0.0f, 1.0f, 1.0f});
    drawer.setMusicFont(percussionStaffSize);
    // Row 6, key 71, stands at y 114, next to the middle line at lineY(3) = 113.
    const Point head = noteHeadAt(m_row);
    drawer.placeMusicCharCodeAt(canvas, percussionQuarterHead, 1, static_cast<float>(head.x), static_cast<float>(head.y),
        percussionStaffSize);
    // Puts the fill back to black so that later drawing doesn't inherit the blue.
    canvas.setFillColor(Color::black());
}

}  // namespace tessarel
