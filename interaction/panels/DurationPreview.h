#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "drawing/GlyphTable.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

class Canvas;
class Drawer;

// The note-value chooser of the tuplet calculator without its window: one
// note value from the 128th note (type 0) to the double whole note (type 8),
// stepped through one at a time and drawn from the program's own symbol
// font. Every change asks for a redisplay, also one that stops at an end.
class DurationPreview {
public:
    static constexpr int32_t typeCount = 9;
    static constexpr int32_t eighthNote = 4;

    // The symbol-font glyphs of the values, each list ended by 0: types 0-7,
    // and the flag the 128th note adds above the 64th note's glyph.
    static constexpr std::array<GlyphNumber, 2> CG0 {157, 0};
    static constexpr std::array<GlyphNumber, 2> CG1 {157, 0};
    static constexpr std::array<GlyphNumber, 2> CG2 {81, 0};
    static constexpr std::array<GlyphNumber, 2> CG3 {87, 0};
    static constexpr std::array<GlyphNumber, 2> CG4 {68, 0};
    static constexpr std::array<GlyphNumber, 2> CG5 {80, 0};
    static constexpr std::array<GlyphNumber, 2> CG6 {37, 0};
    static constexpr std::array<GlyphNumber, 2> CG7 {86, 0};
    static constexpr std::array<GlyphNumber, 2> CGExtra {50, 0};

    explicit DurationPreview(std::function<void()> redisplay = {});

    // The duration value of a type: 32 for the 128th note doubling up to
    // 8192; 0 outside 0-8.
    static int32_t durationOfType(int32_t type);

    int32_t currentNoteType() const { return m_currentNoteType; }
    float pSize() const { return m_pSize; }
    float currentNoteDuration() const { return m_currentNoteDuration; }

    void incrementDuration();
    void decrementDuration();
    int32_t currentDuration() const { return durationOfType(m_currentNoteType); }
    // The type whose value it is; a value no type has leaves the type as it was.
    void setNewDuration(int32_t duration);
    // The chooser's own control changes nothing by itself.
    void alterDuration() { }

    // White field, black frame, the value's glyphs in the middle.
    void draw(Drawer& drawer, Canvas& canvas, const Rect& bounds) const;

private:
    void redisplay() const;

    std::function<void()> m_redisplay;
    int32_t m_currentNoteType = eighthNote;
    float m_pSize = 24.0f;
    float m_currentNoteDuration = 0.5f;
};

}  // namespace tessarel
