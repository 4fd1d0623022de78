/*
 * Holds one timed event, a note, a label or a group marker, and draws, archives and prints it. The
 * event's time is kept in m_xAbsolute and becomes a horizontal position only when drawn, as scale
 * * time + startX. For a note, the pitch, key and clef give a staff step and an accidental, from
 * which the ledger lines, head, sign and duration bar or missed-event line follow. countSteps
 * leaves the accidental in m_accidental, so it has to run before addAccidental.
 */
#include "network/LMSimpleNote.h"

#include <cstdio>
#include <cstdlib>

#include "drawing/Drawer.h"
#include "editing/entry/Chooser.h"
#include "model/core/Utilities.h"
#include "model/staves/LMStaff.h"
#include "network/MonitorRecording.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/ArchivedString.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

namespace {

constexpr int32_t trebleClef = 10;
constexpr int32_t bassClef = 11;
constexpr const char* monitorTextFamily = "Helvetica";
constexpr float monitorTextSize = 10.0f;

void drawMonitorText(Drawer& drawer, Canvas& canvas, const std::string& text, float x, float y, const Color& colour)
{
    drawer.placeColouredStringAt(canvas, text, x, y, drawer.makeFont(monitorTextFamily, monitorTextSize), colour);
}

void useColour(Canvas& canvas, const Color& colour)
{
    canvas.setFillColor(colour);
    canvas.setStrokeColor(colour);
}

// The format must take exactly one double; with "%.3f", 1.5 gives "1.500". Longer results are cut
// to 63 characters.
std::string formatted(const char* format, double time)
{
    char text[64];
    std::snprintf(text, sizeof text, format, time);
    return text;
}

}  // namespace

LMSimpleNote::LMSimpleNote()
{
    setRoutineCode(simpleNoteCode);
    setPointSize(notePointSize);
}

void LMSimpleNote::setPitchAndVelInKey(int32_t pitch, int32_t velocity, int32_t key, float time)
{
    m_pitch = pitch;
    m_velocity = velocity;
    m_xAbsolute = time;
    // These steps are for the treble clef; drawing counts again for the clef of the staff it
    // picks.
    setSteps(countSteps(pitch, trebleClef, key));
}

void LMSimpleNote::setPitchAndVelInKeyAtTime(int32_t pitch, int32_t velocity, int32_t key, float time)
{
    setPitchAndVelInKey(pitch, velocity, key, time);
}

void LMSimpleNote::setLabel(const std::string& text, float time)
{
    m_label = text;
    m_isLabel = true;
    m_xAbsolute = time;
}

void LMSimpleNote::setGFWD(const std::string& name, float time)
{
    m_label = name;
    m_isGFWD = true;
    m_xAbsolute = time;
}

void LMSimpleNote::doNoteOff(float time)
{
    // On at 2.0 and off at 2.5 gives 0.5. A duration of 0 is drawn as a note without a known end.
    m_duration = static_cast<float>(time - m_xAbsolute);
}

const std::string& LMSimpleNote::label() const
{
    // A static string keeps the returned reference valid when there is no label.
    static const std::string none;
    return m_label ? *m_label : none;
}

// Returns the staff step of a pitch relative to the clef's base value, seven steps to an octave,
// and sets m_accidental on the way. Clef 0 counts as treble.
int32_t LMSimpleNote::countSteps(int32_t pitch, int32_t clef, int32_t key)
{
    if (clef == 0)
        clef = trebleClef;
    const bool covered = pitch >= 0 && key >= -7 && key <= 7;
    // Floor division keeps a pitch the tables do not cover on a sensible step.
    int32_t pitchClass = pitch % 12;
    int32_t octave = pitch / 12;
    // Division truncates towards zero, so pitch -1 gives class -1 in octave 0; this turns it into
    // class 11 in octave -1.
    if (pitchClass < 0) {
        pitchClass += 12;
        --octave;
    }
    // Keys -7 to 7 map to rows 0 to 14. An uncovered pitch or key uses row 7, that of key 0, and
    // gets no accidental.
    const std::size_t row = static_cast<std::size_t>((covered ? key : 0) + 7);
    const auto column = static_cast<std::size_t>(pitchClass);
    m_accidental = covered ? Chooser::accTable[row][column] : noAccidental;
    return 7 * octave + Chooser::stepTable[row][column] - getBaseValue(clef);
}

// ---- Drawing ------------------------------------------------------------------------------

void LMSimpleNote::drawImageWithInKey(Drawer& drawer, Canvas& canvas, float scale, float startX, float topY,
    float dividerY, std::span<const std::shared_ptr<LMStaff>> staves, int32_t key)
{
    const float x = static_cast<float>(scale * m_xAbsolute + startX);
    const float size = pointSize();
    // The label test comes first, so a label is never drawn as a note, whatever its other fields
    // hold.
    if (m_isLabel) {
        const Color colour = drawer.tolvekColor();
        useColour(canvas, colour);
        drawer.drawLineWithWidth(canvas, x - 0.35f * size, dividerY + 2.0f, x - 0.35f * size, topY - 6.0f, 1.0f);
        drawMonitorText(drawer, canvas, label(), x - 0.2f * size, topY - 12.0f, colour);
        return;
    }
    useColour(canvas, m_missedEvent != 0 ? Color {1, 0, 0, 1} : Color::black());
    // Set before the note is drawn because the ledger calls read drawer.musicFont().
    drawer.setMusicFont(size);
    drawNoteAtUsingInKey(drawer, canvas, x, scale, dividerY, staves, key);
}

void LMSimpleNote::drawNoteAtUsingInKey(Drawer& drawer, Canvas& canvas, float x, float scale, float dividerY,
    std::span<const std::shared_ptr<LMStaff>> staves, int32_t key)
{
    if (staves.empty() || !staves[0])
        return;
    // With two staves, pitch 60 and above goes to the first in treble clef and 59 and below to the
    // second in bass clef. With one staff all pitches go there in treble clef.
    const bool upper = staves.size() < 2 || !staves[1] || m_pitch >= 60;
    const LMStaff& staff = upper ? *staves[0] : *staves[1];
    // Besides the step, this refreshes m_accidental for the addAccidental call below.
    const int32_t step = countSteps(m_pitch, upper ? trebleClef : bassClef, key);
    const float y = staff.y1() + static_cast<float>(step) * staff.staffSpace();
    drawLedgersAtOn(drawer, canvas, x, y, staff);
    drawHead(drawer, canvas, x, y);
    addAccidental(drawer, canvas, x, y);
    if (m_missedEvent != 0)
        drawMissedEvent(drawer, canvas, x, y, dividerY);
    else
        drawDurationBar(drawer, canvas, x, y, scale);
}

void LMSimpleNote::drawLedgersAtOn(Drawer& drawer, Canvas& canvas, float x, float y, const LMStaff& staff) const
{
    // A ledger line is due once the head is a full d beyond the outer line; nearer heads get none.
    const float d = staff.pointSize() / 4.0f;
    const float left = x - 0.15f * pointSize();
    if (y <= staff.y1() - d)
        drawer.PSDrawLedgersDown(canvas, left, staff.y1() - d, d, y, pointSize(), staff.pointSize(), drawer.musicFont());
    else if (y >= staff.topLine() + d)
        drawer.PSDrawLedgersUp(canvas, left, staff.topLine() + d, d, y, pointSize(), staff.pointSize(), drawer.musicFont());
}

void LMSimpleNote::drawHead(Drawer& drawer, Canvas& canvas, float x, float y) const
{
    drawer.placeMusicCharCodeAt(canvas, 75, 1, x - 0.15f * pointSize(), y, pointSize());
}

void LMSimpleNote::addAccidental(Drawer& drawer, Canvas& canvas, float x, float y) const
{
    struct Sign {
        int32_t accidental;
        int code;
        float offset;
    };
    // Each row pairs an accidental with its character code and a shift in fractions of the point
    // size. A value not listed draws nothing.
    static constexpr Sign signs[] = {{-2, 45, -0.1f}, {-1, 44, 0.075f}, {0, 43, 0.075f}, {1, 42, 0.05f}, {2, 41, -0.05f}};
    const float size = pointSize();
    drawer.setMusicFont(size);
    // This comes to 0.4625 of the size left of x. At size 20 that is 9.25, and accidental 1 then
    // moves right by 1, to 8.25 left.
    const float base = x - 0.15f * size - (0.0625f * size + 2.0f * 0.125f * size);
    for (const Sign& sign : signs) {
        if (sign.accidental == m_accidental) {
            drawer.placeMusicCharCodeAt(canvas, sign.code, 1, base + sign.offset * size, y, size);
            return;
        }
    }
}

void LMSimpleNote::drawDurationBar(Drawer&, Canvas& canvas, float x, float y, float scale) const
{
    const float size = pointSize();
    // At size 20 and scale 50, a duration of 0.5 gives 25 - 4 = 21. A zero duration takes a fixed
    // four time units instead.
    const float length = m_duration != 0.0f ? m_duration * scale - 0.2f * size : 4.0f * scale;
    // Written as a negated test so that a NaN length is skipped too, along with short and negative
    // ones.
    if (!(length > 4.0f))
        return;
    // Saving the state keeps the translucent fill from colouring what is drawn next.
    canvas.saveState();
    canvas.setFillColor({0, 0, 0, 0.35f});
    canvas.fillRect({x, y - size / 16.0f, length, size / 8.0f});
    canvas.restoreState();
}

void LMSimpleNote::drawMissedEvent(Drawer& drawer, Canvas& canvas, float x, float y, float dividerY) const
{
    // The line is drawn for each missed event; -1 stands for one without a number.
    drawer.drawLineWithWidth(canvas, x, y, x, dividerY + 4.0f, 0.5f);
    // Numbers of any length are drawn whole.
    if (m_missedEvent != -1)
        drawMonitorText(drawer, canvas, std::to_string(m_missedEvent), x, dividerY + 4.0f, {1, 0, 0, 1});
}

// Lanes 0 to 9 run from blue towards red, so lane 5 is (0.5, 0, 0.5). Later tens cycle through
// three ramps, and from 60 on the colour is grey.
Color LMSimpleNote::laneColour(int32_t lane)
{
    const float n = static_cast<float>(lane);
    if (lane <= 9)
        return {0.1f * n, 0.0f, 1.0f - 0.1f * n, 1.0f};
    // Lane 47 has band 4 % 3 = 1 and k = 0.7, giving (1, 0.7, 0.7). Lanes 30 to 39 fall in band 0
    // and repeat the colours of 0 to 9.
    const int32_t band = (lane / 10) % 3;
    if (lane >= 60)
        return {0.5f, 0.5f, 0.5f, 1.0f};
    const float k = 0.1f * static_cast<float>(lane % 10);
    if (band == 1)
        return {1.0f, k, k, 1.0f};
    if (band == 2)
        return {1.0f - k, 1.0f - k, 1.0f, 1.0f};
    return {k, 0.0f, 1.0f - k, 1.0f};
}

void LMSimpleNote::setColorForStaff(Canvas& canvas) const
{
    useColour(canvas, laneColour(m_staffNum));
}

// Higher lanes lie at lower y. With laneTop 100, height 20 and lane 2 the centre is at 100 - 40 +
// 10 = 70.
Point LMSimpleNote::gfwdCentre(float scale, float startX, float laneTop, float laneHeight) const
{
    return {scale * m_xAbsolute + startX,
        laneTop - static_cast<float>(m_staffNum) * laneHeight + laneHeight / 2.0f};
}

void LMSimpleNote::drawGFWD(Drawer& drawer, Canvas& canvas, float scale, float startX, float laneTop, float laneHeight) const
{
    if (!m_isGFWD)
        return;
    const Point centre = gfwdCentre(scale, startX, laneTop, laneHeight);
    const auto left = static_cast<float>(centre.x - 4.0);
    const auto bottom = static_cast<float>(centre.y - 4.0);
    setColorForStaff(canvas);
    drawer.PSFillOval(canvas, left, bottom, 8.0f, 8.0f);
    // The outline comes after the fill so that it stays visible on top of it.
    useColour(canvas, Color::black());
    drawer.PSFrameOval(canvas, left, bottom, 8.0f, 8.0f, 0.5f);
}

// ---- Archive and text ---------------------------------------------------------------------

void LMSimpleNote::encodeWithCoder(Coder& coder)
{
    LMImage::encodeWithCoder(coder);
    // The flags are archived as bytes, 1 or 0; decoding takes a nonzero byte as set.
    const int8_t isLabel = m_isLabel ? 1 : 0;
    const int8_t isGFWD = m_isGFWD ? 1 : 0;
    coder.encodeValuesOfObjCTypes(archivedTypes, m_staffNum, m_pitch, m_velocity, m_accidental, m_missedEvent,
        m_duration, isLabel, isGFWD, m_xAbsolute);
    // A missing label is written as a null object, which keeps it distinct from an empty one when
    // read back.
    coder.encodeObject(m_label ? std::make_shared<ArchivedString>(*m_label) : ArchivablePtr());
}

void LMSimpleNote::initWithCoder(Coder& coder)
{
    LMImage::initWithCoder(coder);
    int8_t isLabel = 0;
    int8_t isGFWD = 0;
    coder.decodeValuesOfObjCTypes(archivedTypes, m_staffNum, m_pitch, m_velocity, m_accidental, m_missedEvent,
        m_duration, isLabel, isGFWD, m_xAbsolute);
    m_isLabel = isLabel != 0;
    m_isGFWD = isGFWD != 0;
    const ArchivablePtr text = coder.decodeObject();
    if (text == nullptr) {
        m_label.reset();
    } else if (const auto* string = dynamic_cast<const ArchivedString*>(text.get())) {
        m_label = string->string();
    } else {
        // The fields before the label have already been overwritten when this throws.
        throw ArchiveError("a monitor note's label is not a string");
    }
}

void LMSimpleNote::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMSimpleNote>("LMSimpleNote", 0, "LMImage");
}

std::string LMSimpleNote::printData(const MonitorRecording& monitor) const
{
    const std::string time = formatted("%.3f", m_xAbsolute);
    if (m_isLabel)
        return time + "\tLABEL\t" + label() + "\n";
    if (m_missedEvent != 0)
        return time + "\tMISSED\t" + std::to_string(m_missedEvent) + "\n";
    if (m_isGFWD)
        return time + "\tGROUP\t" + label() + "\t" + monitor.fatherNameAt(m_staffNum) + "\n";
    char duration[64];
    std::snprintf(duration, sizeof duration, "%f", static_cast<double>(m_duration));
    return time + "\tNOTE\t" + std::to_string(m_pitch) + "\t" + std::to_string(m_velocity) + "\t" + duration + "\n";
}

}  // namespace tessarel
