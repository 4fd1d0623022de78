#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "model/core/LMImage.h"

namespace tessarel {

class LumoraRecordWriter;
class MusicXMLWriterState;

// An articulation sign (routine codes 120-129 and 180-183) attached to one note
// or chord. It has no position of its own: its height follows the note's head,
// stem and the chosen side at every drawing, and only the user's vertical offset
// (kept in xOffset) is its own. Attaching it changes how the note plays.
//
// Ownership: the note holds the articulation; noteAssoc is a non-owning back
// reference that the note sets when it takes the sign and that preRelease clears.
class LMArticulation : public LMImage {
public:
    // Sides: above, below, opposite the stem; any other value sits above the head
    // without keeping off the staff lines.
    static constexpr int32_t above = 0;
    static constexpr int32_t below = 1;
    static constexpr int32_t headSide = 2;

    static std::shared_ptr<LMArticulation> create(int32_t routineCode);

    LMNote* noteAssoc() const { return m_noteAssoc; }
    // Links the sign to its note and applies the sign's playback effect.
    void setNoteAssoc(LMNote* note);
    // Links the sign to its note and nothing more (loading, copies).
    void setNoteAssocNoEffect(LMNote* note) { m_noteAssoc = note; }
    // The note's played length and, for the signs that accent, its velocity.
    void setArticEffect(LMNote& note) const;
    void preRelease() override { m_noteAssoc = nullptr; }

    int32_t relativePos() const { return m_relativePos; }
    void setRelativePos(int32_t position) { m_relativePos = position; }
    int32_t stepsFrom() const { return m_stepsFrom; }
    void setStepsFrom(int32_t steps) { m_stepsFrom = steps; }

    bool isAbove() const;
    // Whether a slur may pass between the mark and the note.
    bool slurInside() const;
    // The mark's height before the user's offset.
    float calcY1() const;
    // The height the mark is drawn at: calcY1 + the user's offset.
    float markY() const { return calcY1() + xOffset(); }

    // Where drawing stands the mark's (first) glyph, and the place it keeps in
    // x1, y1, both before the user's offset. The stacked pairs (125-127) stand
    // otherwise where the music font has one glyph for the pair (`combined`).
    // Only with a note.
    struct Place {
        float x = 0.0f;
        float y = 0.0f;
    };
    Place glyphPlace(bool combined) const;
    Place keptPlace(bool combined) const;

    // ---- Playback values of the built-in articulation tables ----------------------------
    // The column of the code in the articulation tables, -1 for no articulation.
    static int32_t tableColumn(int32_t routineCode);
    // Played length as a fraction of the written one (0.875 for any other code).
    static float relDurForArtic(int32_t routineCode);
    // What playback adds to the velocity of a note carrying the code.
    static int32_t velocityIncrease(int32_t routineCode);
    // The velocity a note plays with: its own, raised by its (or its chord's)
    // articulation and by 5 on a downbeat when downbeats are accented, at most 120.
    static int32_t playedVelocity(const LMNote& note, bool accentDownbeat);

    // ---- Hooks -----------------------------------------------------------------------------
    void setx1(float x) override;
    void sety1(float y) override;
    Rect getEraseRect() const override;
    Rect getControlRect1() const override;
    void adjustToNewPoint(const Point& point) override;
    void calcValuesInMove() override { calcOffsets(); }
    void drawImage(const DrawContext& context) override;

    // ---- Export (interchange/score/LMArticulationExport.cpp) ------------------------------
    // The opening GMN tag of the kind ("\\accent(" ... "\\hornOpen(" for 120-129);
    // other kinds append nothing.
    void buildGuido(std::string& text) const override;
    // The MusicXML notations the mark stands for, placed on the mark's side.
    void writeArticulationTo(MusicXMLWriterState& state) const;
    // The Lumora records of the mark at the position drawing stored; 128 and the
    // laissez-vibrer forms write none.
    void writeLMImage(LumoraRecordWriter& out) const;

    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    std::string_view archiveClassName() const override { return "LMArticulation"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<LMArticulation>& archiveFields();

private:
    // drawing/score/LMArticulationDrawing.cpp
    void drawMark(const DrawContext& context, float noteSize);
    void drawGlyph(const DrawContext& context, int32_t symbol, float x, float y, float noteSize) const;
    void drawLV(const DrawContext& context, float noteSize) const;

    LMNote* m_noteAssoc = nullptr;
    int32_t m_relativePos = above;
    int32_t m_stepsFrom = 0;
};

}  // namespace tessarel
