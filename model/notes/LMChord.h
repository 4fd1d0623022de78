#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "model/notes/LMNote.h"

namespace tessarel {

struct DrawContext;

// Notes struck together at one beat (routine code 73): one entry of a voice's note
// list standing for its members. It keeps what the members share (time, staff,
// clef, stem, beam and tuplet links) and passes changes of that state on to every
// member; the main note draws stem and flags, and the chord's points 1 and 2 are
// copies of the main note's.
//
// Ownership: the chord owns its members; each member's chord is a non-owning back
// reference to it, which the chord clears when it lets the member go (only where
// the member still refers to this chord: a member moved into another chord keeps
// its new one). Members stand in order of y1, highest head first.
//
// Everything that needs members does nothing (or answers 0, 4.0 for furthestY1,
// nullptr for lastNote) on an empty chord, which removal can leave behind.
class LMChord : public LMNote {
public:
    static constexpr int32_t graceChordCode = RoutineCode::GraceChord;
    // Accidental columns are placed for at most this many members of one chord.
    static constexpr int32_t maxPlacedAccidentals = 24;
    using NoteList = std::vector<std::shared_ptr<LMNote>>;

    // A new empty chord with routine code 73.
    static std::shared_ptr<LMChord> create();

    LMChord();
    ~LMChord() override;

    LMChord* asChord() override { return this; }

    // ---- Members and order (LMChord.cpp) -----------------------------------------------
    const NoteList& noteList() const { return m_noteList; }
    // Takes the list as it is; the members' back references are the caller's.
    void setNoteList(NoteList list) { m_noteList = std::move(list); }
    const std::shared_ptr<LMNote>& mainNote() const { return m_mainNote; }
    void setMainNote(std::shared_ptr<LMNote> note) { m_mainNote = std::move(note); }
    int32_t qVNoteType() const { return m_qVNoteType; }
    void setQVNoteType(int32_t code) { m_qVNoteType = code; }
    bool hasMember(const LMNote& note) const;

    // Makes the note the chord's first member and main note, taking over its time,
    // stem, beam, tuplet, attachment and tremolo settings.
    void copyDataFromImage(const std::shared_ptr<LMNote>& note);
    // Makes a note about to join agree with the chord: a shorter note gives the
    // chord its duration and value; the note takes the chord's time, beam, tuplet,
    // stem and performance settings.
    void giveChordDataTo(LMNote& note);
    // A chord adds each of its members in their order; a note is added alone. Each
    // member's chord becomes this one.
    void addNoteToChord(const std::shared_ptr<LMNote>& note);
    // Before the first member whose head is strictly lower; else at the end.
    void insertNoteInList(const std::shared_ptr<LMNote>& note);
    // Takes the member out of the list (clearing its chord when it is this one);
    // false when it is not a member. The main note stays until recomputed.
    bool removeNoteFromChord(const LMNote& note);
    // Selection sort by y1, highest first; equal heads keep their order.
    void sortNotes();
    // The same order again once members moved by different amounts (a chord
    // placed across staves, a member transposed on its own), only where one now
    // stands above one listed before it; equal heads keep their order. True
    // when the order changed.
    bool orderNotes();
    // The member at the stem's far end: the first with the stem up, else the last.
    LMNote* lastNote() const;
    bool isAWholeNote() const;

    // ---- Main note and stem (LMChord.cpp) ------------------------------------------------
    void calcMainNote();
    // The last member with the stem up, else the first; a change of main note
    // resets both notes' shifts and re-places them on the spine.
    void chooseMainNote();
    void setMainNoteSimple();
    void whichDirection();
    void calculateDirection();
    void recalcStem() { calculateDirection(); }
    // A forced direction wins; every member takes d unless it has its own force.
    void setStemDirection(int32_t direction) override;
    void forceStemDirection(int32_t direction);
    void setForceDirection(int32_t direction) override;
    // The stem end from the member's head: default length, at least to the middle
    // line.
    virtual void setChordStem(const LMNote& member);
    void setDefaultStem() override;
    void calcTieDirection();
    void checkDirection();
    void checkDirectionNoAccAdjust();
    void adjustFromNote();
    void checkStemFlip(int32_t direction);
    void flipStem();
    void calcFlipStem();
    int32_t stemHeightInSteps() const;
    void alterY2(int32_t steps);
    float stemPos(int32_t musicFont) const;
    float beamNotePos() const;

    // ---- Shared state passed on to every member (LMChord.cpp) -------------------------------
    void setx1(float x) override;
    void setx2(float x) override;
    void setIsBeamed(bool beamed) override;
    void setIsFirstNote(bool first) override;
    void setBeam(std::shared_ptr<LMBeam> beam) override;
    void setTupletImage(std::shared_ptr<LMTuplet> tuplet) override;
    void setTupletImage2(std::shared_ptr<LMTuplet> tuplet) override;
    void setStaffAssoc(LMStaff* staff) override;
    void setQVScore(Score* score) override;
    void setBeatPos(float position) override;
    void setClef(int32_t clef) override;
    void setMeasureNum(int32_t measure) override;
    void setVoiceNum(int32_t voice) override;
    // The members only: the chord keeps its own point size.
    void setPointSize(float size) override;
    void forceSelected(bool selected);
    void offsetAllNotesTo(float offset);
    void setRelDuration(float fraction) override;
    void setNoteVelocity(int32_t velocity) override;
    void copyBeamToNotes();
    void copyTupletToNotes();
    void copyTuplet2ToNotes();
    void setOnlyBeam(std::shared_ptr<LMBeam> beam) { LMNote::setBeam(std::move(beam)); }
    void setOnlyIsFirstNote(bool first) { LMNote::setIsFirstNote(first); }
    void setOnlyIsBeamed(bool beamed) { LMNote::setIsBeamed(beamed); }
    void setStaffAssocInChord(LMStaff* staff) { setStaffAssocOnly(staff); }
    void setSlur(std::shared_ptr<LMSmartSlur> slur);

    // ---- Vertical position and moves (LMChord.cpp) -----------------------------------------
    // The main note only.
    void sety1(float y) override;
    void sety2(float y) override;
    // The whole chord by the same distance.
    void adjusty1(float y);
    void adjustToNewPoint(const Point& point) override;
    void morvinAdjustToNewPoint(const Point& point) override { adjustToNewPoint(point); }
    void adjustToStaff() override;
    // The chord's place, and every member's duration bar with it.
    void adjustToSpine() override;
    // Every member that draws a duration bar recomputes its end.
    void calculateAllDurations();
    void adjustToStaffWithoutSlurs() override { adjustToStaff(); }
    // Half-way between the outer members, in steps; 0 without members.
    int32_t chordSteps() const;
    float furthestY1() const;

    // ---- Recomputation ---------------------------------------------------------------------
    void resetChord();
    void recalcChord();
    void repositionChord();
    void recalcChordInPaste();
    void recalcChordInExtract();
    void recalcChordInMove();
    // A chord's time and duration change through its members.
    void calcOffsets() override {}
    void halveDuration() override {}
    void doubleDuration() override {}

    // ---- Head shifts, accidentals and dots (LMChordShifts.cpp) ----------------------------------
    void neutralizeShifts();
    void checkShift() { neutralizeShifts(); }
    void calcShiftsNoAcc();
    void calcShifts();
    // (a - b) in staff steps, truncated toward zero.
    int32_t spaces(float a, float b) const;
    bool isFirstOrLast(const LMNote& member) const;
    int32_t findVerticalDotPositionFor(const LMNote& member) const;
    int32_t getDotPos(int32_t shiftFlag) const;
    int32_t checkForSecondBelow(const LMNote& member) const;
    void calcAccidental(int32_t keySig, const MeasureCheck& measureCheck);
    void calcAccidentalPos();
    int32_t setFirstAcc(const LMNote& member) const;
    // The steps of the members whose heads are shifted left, sorted.
    std::vector<int32_t> leftShiftedSteps() const;
    static bool checkDistance(const LMNote& a, const LMNote& b);
    static int32_t findNextAlignedNote(std::span<LMNote* const> list, int32_t start);
    // The placement order of n accidentals; only the first count entries are used.
    static std::array<int32_t, maxPlacedAccidentals> orderAccidentalArray(std::span<LMNote* const> list);
    void adjustAllAcc(std::span<LMNote* const> list);
    bool isAccAdjusted() const override;
    void resetAccAdjust(bool adjusted) override;
    float furthestLeftPosition() const;
    float getTieStartX() const;
    float getTieEndX() const;
    Rect getImageRect() const override;
    // The leftmost of its notes' ink.
    float inkLeft() const override;
    // The members, the chord's articulation and fermata, and the tremolo beams
    // it starts or ends.
    Rect getEraseRect() const override;
    // Computes the bounds and hands them to every member, so a member and its chord
    // redraw together: the whole beam group for a beamed chord; else the members
    // and the fermata, with the tremolo beams added to the chord's own bounds.
    Rect getExtendedEraseRect() override;
    // The widest accidental column of the members.
    float accidentalWidth() const override;
    // The main note draws its full form (stem, flags, beam, tuplets, signs) and
    // every other member its member form beside the chord's stem
    // (drawing/score/LMChordDrawing.cpp).
    void drawImage(const DrawContext& context) override;
    void setArtificialHarmonic();
    void removeArtificialHarmonic();
    // Whether the two calls above would change the chord: two notes a third,
    // fourth or fifth apart not yet a harmonic; a harmonic made of them.
    bool canSetArtificialHarmonic() const;
    bool hasArtificialHarmonic() const;

    // ---- Copy, release and archive (LMChord.cpp) ------------------------------------------------
    // The copy gets copies of the members (its own list and main note), so undo can
    // restore from it and letting it go leaves the live members alone.
    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    // Gives each member the points and steps of the copy's member at its position.
    void setCoordsFromCopy(const LMChord& copy);
    void preRelease() override;
    void linkObjects(Score* score) override;
    void removeExcessTuplets();

    std::string_view archiveClassName() const override { return "LMChord"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    void releaseReferences() override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<LMChord>& archiveFields();

    // ---- Relinking, attachments and clean-up (LMChordAttachments.cpp) ---------------------------
    // Every member relinks its own tie or glissando.
    void findTies() override;
    void findGlisses() override;
    // A present articulation is freed first (members return to the entry velocity
    // and the default relative duration); the new one is linked back to the chord.
    void addArticulationImage(std::shared_ptr<LMArticulation> articulation);
    // The same, keeping the members' velocities.
    void addArticulationSoft(std::shared_ptr<LMArticulation> articulation);
    // Replaces a present sign instead of chaining after it.
    void addFermataSoft(std::shared_ptr<LMFermata> sign) override;
    int32_t omDuration() const override;
    // Adds to the list the members the clean-up-part command drops from a chord of
    // two or more: kind 0 keeps the top member, 1 the second from the top (the top
    // of two), 2 the bottom one; other kinds drop nothing.
    void cleansePart(std::vector<std::shared_ptr<LMNote>>& list, int32_t kind) const;

    // ---- Export records (interchange/score/LMChordExport.cpp) ------------------------------------
    // "{", the members' GMN separated by ",", then "}" and a line end; the note's
    // beam, articulation and tremolo tags frame it.
    void buildGuidoBody(std::string& text, GuidoWriterState& state) const override;
    // Each member writes itself in list order: qlist lines separated by ", "
    // after every member that wrote one, except the last member.
    bool buildQList(std::string& text) const override;
    bool buildExplode(std::string& text) const override;
    void buildOM(std::string& text) const override;
    // The main note in full, the other members as stemless chord members.
    void writeLMImage(LumoraRecordWriter& out) const override;
    // The members' note elements, all but the first marked as chord notes.
    void writeXML(float measureX, int32_t voice, int32_t firstStaff, MusicXMLWriterState& state) const override;
    // The shortest member's duration in quarters; 16 without members.
    float getXMLNoteDuration() const override;

protected:
    // Lets the member go: drops its back reference when it still points here.
    void releaseMember(LMNote& member) const;
    // What decoding does once the members are read; the grace chord chooses its
    // main note in full.
    virtual void finishDecoding();
    // Tells the score that the objects reachable by image id changed.
    void noteMembersChanged() const;

private:
    // The union of the members' erase rectangles (zero without members).
    Rect membersEraseRect() const;
    // The rectangle grown by the tremolo beams the chord starts or ends.
    Rect tremoloBeamRects(Rect bounds) const;
    float staffSpaceOrFallback() const;
    void placeAccidentals(std::span<LMNote* const> list);

    int32_t m_qVNoteType = 0;
    std::shared_ptr<LMNote> m_mainNote;
    NoteList m_noteList;
};

}  // namespace tessarel
