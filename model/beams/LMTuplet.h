#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "model/beams/NoteGroup.h"
#include "platform/graphics/MusicFontIndex.h"

namespace tessarel {

class TupletData;
template <class Owner>
class FieldTable;
class LumoraRecordWriter;
class MusicXMLWriterState;

// A tuplet over notes, chords and rests of one voice: `tupletValue` events in the
// time of `inTimeOf`. An ordinary tuplet links its events at the outer level; a
// nested one (`isNested`) at the inner level, inside an outer tuplet. The events'
// own ratios set their durations; the tuplet holds the list, the bracket and the
// number, and is drawn, archived and relinked through the event that draws it.
//
// Ownership: events hold the tuplet strongly and the tuplet holds them back as
// plain members; preRelease breaks the cycle before the tuplet is discarded.
class LMTuplet : public NoteGroup {
public:
    LMTuplet();

    // Every member loses its link to this tuplet and its draws-tuplet flag; the
    // list is emptied.
    void preRelease() override;

    // ---- Ratio and display -------------------------------------------------------------
    int32_t tupletValue() const { return m_tupletValue; }
    // Ratios below 1 mean nothing (the durations count them as 1:1): refused.
    void setTupletValue(int32_t count);
    int32_t inTimeOf() const { return m_inTimeOf; }
    void setInTimeOf(int32_t count);
    void setTupletValues(int32_t count, int32_t inTimeOf);
    int32_t direction() const { return m_direction; }
    void setDirection(int32_t direction) { m_direction = direction; }
    void setTupletDirection(int32_t direction) { m_direction = direction; }
    int32_t forceDirection() const { return m_forceDirection; }
    void setForceDirection(int32_t direction) { m_forceDirection = direction; }
    bool hasBracket() const { return m_hasBracket; }
    void setHasBracket(bool bracket) { m_hasBracket = bracket; }
    void toggleHasBracket() { m_hasBracket = !m_hasBracket; }
    bool showRatio() const { return m_showRatio; }
    void setShowRatio(bool show) { m_showRatio = show; }
    void toggleShowRatio() { m_showRatio = !m_showRatio; }
    bool showNoteRatio() const { return m_showNoteRatio; }
    void setShowNoteRatio(bool show) { m_showNoteRatio = show; }
    void toggleShowNoteRatio() { m_showNoteRatio = !m_showNoteRatio; }
    bool isHidden() const { return m_isHidden; }
    void setIsHidden(bool hidden) { m_isHidden = hidden; }
    void toggleIsHidden() { m_isHidden = !m_isHidden; }
    bool isNested() const { return m_isNested; }
    void setIsNested(bool nested) { m_isNested = nested; }
    // The level the tuplet links its events at: 2 when nested, else 1.
    int32_t level() const { return m_isNested ? 2 : 1; }

    float xOffset1() const { return m_xOffset1; }
    float xOffset2() const { return m_xOffset2; }
    float yOffset1() const { return m_yOffset1; }
    float yOffset2() const { return m_yOffset2; }
    void setOffsets(float x1, float x2, float y1, float y2);
    void setOffsetsFrom(const LMTuplet& other);

    void setStartNote(LMImage* event) { setStartMember(event); }
    void setEndNote(LMImage* event) { setEndMember(event); }
    void setNoteList(std::vector<LMImage*> events) { members() = std::move(events); }
    // The first event's staff; none for an empty list.
    LMStaff* staffAssoc() const;

    // ---- Building ---------------------------------------------------------------------------
    // In time order (measure x 32 + beat); an event already listed is not added again.
    void insertNoteInList(LMImage* event);
    void buildTupletFromNoteList();
    void calcTupletValue();
    bool allSameDuration() const;
    void replaceNoteWith(const LMImage* oldEvent, LMImage* newEvent) { replaceNote(oldEvent, newEvent); }
    void removeImageFromTuplet(LMImage* event);
    // Both work on the tuplet's own level.
    void reinstateTuplet();
    void removeTuplet();
    void copyTupletToAll();
    bool checkBadTuplet() const;
    // The note code (65-71) the note-ratio display shows for the tuplet's unit.
    int32_t calcNoteTypeTuplet() const;
    int32_t calcNoteTypeInTimeOf() const { return 68; }
    // The time from the start event to the end of the end event, in quarters.
    float spanInQuarters() const;
    std::shared_ptr<LMTuplet> freeExceptNotes() { return self(); }
    // The unit an outer tuplet shows when it holds an inner one: its span from the
    // event at (measure, beat) to its end, in the time of its normal notes, in
    // quarters; nothing when the span is unknown.
    std::optional<float> nestedUnitFrom(int32_t measure, float beat) const;

    // ---- Relinking (LMTupletRelink.cpp) ------------------------------------------------------
    const std::vector<std::optional<int32_t>>& saveNotes() const { return m_saveNotes; }
    void setSaveNotes(std::vector<std::optional<int32_t>> ids) { m_saveNotes = std::move(ids); }
    void createSaveNotes();
    void rebuildNoteList();
    std::shared_ptr<LMTuplet> rebuildNoteListFrom(std::span<LMImage* const> pasted);
    std::shared_ptr<LMTuplet> rebuildNoteListFromInScore(std::span<LMImage* const> pasted, const Score* score);
    static LMImage* findNoteInListWithID(std::span<LMImage* const> list, int32_t id);
    static LMImage* findNoteInListWithIDAndScore(std::span<LMImage* const> list, int32_t id, const Score* score);

    // ---- Geometry (LMTupletGeometry.cpp) -----------------------------------------------------
    float calcX1() const;
    float calcX2() const;
    float calcY1();
    float calcY2();
    void checkNoteOverlaps();
    void straightenTuplet();
    void flipTuplet();
    // The look a description asks for: the bracket and the ratio where it gives
    // them, and its side, kept as a flipped tuplet's is (the layout would choose
    // it again from the stems).
    void takeLookOf(const TupletData& data);
    void adjustToNewPoint(const Point& point) override;
    void adjustToNewPoint2(const Point& point);
    Rect getEraseRect() const override;
    Rect getExtendedEraseRect() override;
    void adjustToStaff() override { getExtendedEraseRect(); }
    void adjustToSpine() override { getExtendedEraseRect(); }
    void calcOffsets() override {}
    void calcValuesInMove() override {}
    void setInnerTupletLocation();
    void setOuterTupletLocation();
    void adjustForNestedTuplets();
    // The four ends as drawing places them: computed ends plus the user's offsets,
    // with the events between cleared when no end was moved by hand.
    void placeEnds();
    // An outer tuplet moves outward past the brackets of the inner tuplets its
    // events draw.
    void clearInnerTuplets();
    int32_t musicFont() const { return m_musicFont; }
    void setMusicFont(int32_t font) { m_musicFont = font; }

    // ---- Drawing (drawing/score/LMTupletDrawing.cpp) -----------------------------------------
    void drawImage(const DrawContext& context) override;
    // The width left open in the bracket for the number.
    float numberGap() const;

    // ---- Exports (interchange/score/LMTupletExport.cpp) --------------------------------------
    // The start element of the tuplet in an event's notations.
    void writeXMLStartTo(MusicXMLWriterState& state, int32_t number, int32_t placement, const char* actualType,
        const char* normalType) const;
    // The bracket record, or the number alone as old-style text; nothing when hidden.
    void writeLMImage(LumoraRecordWriter& out) const;
    // The MusicXML type name of a value in quarters (breve down to 128th).
    static const char* xmlTypeForQuarters(float quarters);

    // ---- Copy and archive (LMTupletRelink.cpp) -------------------------------------------------
    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    std::string_view archiveClassName() const override { return "LMTuplet"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<LMTuplet>& archiveFields();

private:
    friend struct TupletArchiveTable;
    std::shared_ptr<LMTuplet> self();
    // Links one event at the tuplet's level (a chord passes it to its notes).
    void linkEvent(LMImage* event, bool draws) const;
    void unlinkEvent(LMImage* event, int32_t atLevel) const;
    // The bracket height at one end from its event, before the beam-group rule.
    float endHeight(const LMImage* event);

    bool m_hasBracket = true;
    bool m_isHidden = false;
    bool m_showRatio = false;
    int32_t m_tupletValue = 3;
    int32_t m_inTimeOf = 2;
    int32_t m_direction = 1;
    int32_t m_forceDirection = 0;
    float m_xOffset1 = 0.0f;
    float m_xOffset2 = 0.0f;
    float m_yOffset1 = 0.0f;
    float m_yOffset2 = 0.0f;
    std::vector<std::optional<int32_t>> m_saveNotes;
    bool m_isNested = false;
    bool m_showNoteRatio = false;
    int32_t m_musicFont = MusicFontIndex::Default;
};

}  // namespace tessarel
