#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "layout/LayoutContext.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

class LMLyric;
class LMStaff;
class LMText;
class System;

// Moves the signs a file placed by guesswork clear of the music once the
// pages are formatted, judged by where things are drawn rather than by the
// pitches alone: a measure text (words, a tempo mark) goes off its staff and
// off the notes, stems, beams, rests, dynamics, hairpins, slurs and texts it
// would touch, on the side it stands on; a staff's lyric line on a system
// goes down below everything its syllables would touch. They only ever move
// away from the staff, a step at a time, so a sign that touches nothing stays
// where it is.
class SignClearance {
public:
    explicit SignClearance(const LayoutContext& context) : m_context(context) { }

    void clearTexts(const std::vector<std::shared_ptr<LMText>>& texts) const;
    // The syllables given (a file's asked to stand under all the music of
    // their staff) take their line down below everything of the staff on
    // the system, whether over a syllable or not.
    void clearLyricLines(const std::vector<const LMLyric*>& belowAllInk = {}) const;
    // Syllables a file asked to stand lines above their staff's lyric line
    // (verses under 0) make the top verses of their staff: every verse of
    // the staff goes down as many, and the staff's lyric line rises as far as
    // asked and as every system has room for under the staff's bottom line.
    // The syllables stand as asked where there is room, and always above the
    // staff's other verses, a verse leading apart.
    void raiseLyricLinesOverVersesAbove() const;
    // A measure number over its system goes up, a staff space at a time, off
    // the top staff's notes, stems, dynamics, slurs and the texts given.
    void clearMeasureNumbers(const std::vector<std::shared_ptr<LMText>>& texts) const;
    // A volta bracket goes up, a step at a time, until its line and the
    // number under it clear the notes, stems, dynamics and slurs of its staff.
    void clearVoltas() const;

    // What a text keeps from the music it clears, and a syllable's top line
    // from what hangs above it, in points.
    static constexpr float textAir = 1.5f;
    static constexpr float lyricAir = 2.0f;
    // How far a sign may go, in staff heights: past that it stays, as the
    // music around it is no place for it anyway.
    static constexpr float furthestMove = 3.0f;

private:
    // The ink of the staff's notes (head and stem to its beam), rests,
    // dynamics, hairpins and slurs on the system.
    std::vector<Rect> inkOnStaff(const System& system, const LMStaff& staff) const;
    // The staff's syllables on the system, every verse, as one band across
    // the staff; nothing when the staff is not sung there.
    std::optional<Rect> lyricBand(const System& system, const LMStaff& staff) const;

    const LayoutContext& m_context;
};

}  // namespace tessarel
