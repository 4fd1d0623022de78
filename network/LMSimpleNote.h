#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "model/core/LMImage.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

class Canvas;
class ClassRegistry;
class Drawer;
class LMStaff;
class MonitorRecording;

// One event the outside score follower reported to the monitor: a note it
// heard, a note of an event it missed, a cue label or a group action it fired.
// It borrows the score object's fields and archive but never enters a score:
// it is placed by its time alone, in seconds on the monitor's clock.
class LMSimpleNote : public LMImage {
public:
    static constexpr int32_t simpleNoteCode = 374;
    static constexpr float notePointSize = 24.0f;
    // The archived value group after the base record.
    static constexpr const char* archivedTypes = "iiiiifccd";
    // Accidental code meaning "draw none".
    static constexpr int32_t noAccidental = 3;

    LMSimpleNote();

    // ---- Setting (none redraws) ----
    // The first for times the monitor measured, the second for times the
    // follower sent; both also place the note on a treble staff in the key.
    void setPitchAndVelInKey(int32_t pitch, int32_t velocity, int32_t key, float time);
    void setPitchAndVelInKeyAtTime(int32_t pitch, int32_t velocity, int32_t key, float time);
    void setLabel(const std::string& text, float time);
    void setGFWD(const std::string& name, float time);
    void setMissedEvent(int32_t event) { m_missedEvent = event; }
    void setStaffNum(int32_t lane) { m_staffNum = lane; }
    void setDuration(float seconds) { m_duration = seconds; }
    void setVelocity(int32_t velocity) { m_velocity = velocity; }
    void setXAbsolute(double time) { m_xAbsolute = time; }
    // The sounding time from the start to `time`.
    void doNoteOff(float time);

    // ---- Queries ----
    int32_t pitch() const { return m_pitch; }
    int32_t velocity() const { return m_velocity; }
    int32_t staffNum() const { return m_staffNum; }
    int32_t accidental() const { return m_accidental; }
    int32_t missedEvent() const { return m_missedEvent; }
    float duration() const { return m_duration; }
    double xAbsolute() const { return m_xAbsolute; }
    // The empty string when no text was set.
    const std::string& label() const;
    bool hasLabel() const { return m_label.has_value(); }
    bool isLabel() const { return m_isLabel; }
    bool isGFWD() const { return m_isGFWD; }
    // Not a label and not a missed note.
    bool regularNote() const { return !m_isLabel && m_missedEvent == 0; }

    // The staff step of the pitch above the bottom line of a staff with that
    // clef code (0 counts as treble), in the key; sets the accidental. A key
    // outside -7 to 7 or a negative pitch, which the key tables do not cover,
    // answers the step of key 0 with no accidental.
    using LMImage::countSteps;
    int32_t countSteps(int32_t pitch, int32_t clef, int32_t key);

    // ---- Drawing, inside the monitor's drawing pass ----
    // scale in points per second, startX the x of time 0, topY the top of the
    // note area, dividerY the line between notes and group lanes; one or two
    // monitor staves.
    void drawImageWithInKey(Drawer& drawer, Canvas& canvas, float scale, float startX, float topY, float dividerY,
        std::span<const std::shared_ptr<LMStaff>> staves, int32_t key);
    void drawGFWD(Drawer& drawer, Canvas& canvas, float scale, float startX, float laneTop, float laneHeight) const;
    void drawNoteAtUsingInKey(Drawer& drawer, Canvas& canvas, float x, float scale, float dividerY,
        std::span<const std::shared_ptr<LMStaff>> staves, int32_t key);
    void drawLedgersAtOn(Drawer& drawer, Canvas& canvas, float x, float y, const LMStaff& staff) const;
    void drawHead(Drawer& drawer, Canvas& canvas, float x, float y) const;
    void addAccidental(Drawer& drawer, Canvas& canvas, float x, float y) const;
    void drawDurationBar(Drawer& drawer, Canvas& canvas, float x, float y, float scale) const;
    void drawMissedEvent(Drawer& drawer, Canvas& canvas, float x, float y, float dividerY) const;
    void setColorForStaff(Canvas& canvas) const;
    // The colour of a group lane.
    static Color laneColour(int32_t lane);
    // Where a group's disc is centred.
    Point gfwdCentre(float scale, float startX, float laneTop, float laneHeight) const;

    // ---- Archive and text ----
    std::string_view archiveClassName() const override { return "LMSimpleNote"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    // One line of the text listing; the monitor names a group's parent.
    std::string printData(const MonitorRecording& monitor) const;

private:
    int32_t m_staffNum = 0;
    int32_t m_pitch = 0;
    int32_t m_velocity = 0;
    int32_t m_accidental = 0;
    int32_t m_missedEvent = 0;
    float m_duration = 0.0f;
    std::optional<std::string> m_label;
    bool m_isLabel = false;
    bool m_isGFWD = false;
    double m_xAbsolute = 0.0;
};

}  // namespace tessarel
