#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/beams/NoteGroup.h"

namespace tessarel {

class BeamMember;
class LMStaff;
class LumoraRecordWriter;
class MusicXMLWriterState;
template <class Owner>
class FieldTable;

// A beam group (routine code 4) over two or more notes, chords or rests of one
// voice, kept in time order. It divides itself into runs of equal beam count
// (LMSubBeam), decides the side of one-member partial beams, chooses the stem side
// and the slope of the whole group and cuts every inner stem at the beam. The beam
// itself is not stored as a line: the stem ends of the start and end members
// define it. The group's first member draws, archives and relinks it.
//
// Ownership: every member's beam link keeps the group; the group refers to its
// members without owning them and owns its runs. A copy (undo, clipboard) gets
// lists of its own, and tearing a group down unlinks only the members that still
// belong to it, so freeing a copy never unbeams the live notes.
class LMBeam : public NoteGroup {
public:
    static constexpr int32_t beamGroupCode = 4;
    // Members' time key: beatPos + this x measureNum.
    static constexpr float measureSpan = 32.0f;

    LMBeam();
    ~LMBeam() override;

    // ---- Runs and extensions (LMBeam.cpp) ----------------------------------------------
    const std::vector<std::shared_ptr<LMSubBeam>>& subBeams() const { return m_subBeams; }
    void setSubBeams(std::vector<std::shared_ptr<LMSubBeam>> runs);
    void setNoteList(std::vector<LMImage*> members);
    void setStartNote(LMImage* member) { setStartMember(member); }
    void setEndNote(LMImage* member) { setEndMember(member); }
    int32_t beamExtensionLeft() const { return m_beamExtensionLeft; }
    void setBeamExtensionLeft(int32_t extension) { m_beamExtensionLeft = extension; }
    int32_t beamExtensionRight() const { return m_beamExtensionRight; }
    void setBeamExtensionRight(int32_t extension) { m_beamExtensionRight = extension; }
    // The members' ids as last saved or read; nothing where an entry was not an
    // integer number.
    const std::vector<std::optional<int32_t>>& saveNotes() const { return m_saveNotes; }
    void setSaveNotes(std::vector<std::optional<int32_t>> ids) { m_saveNotes = std::move(ids); }
    // The font whose stem positions the group measures with (the drawing pass sets
    // the one it draws in).
    int32_t musicFont() const { return m_musicFont; }
    void setMusicFont(int32_t font) { m_musicFont = font; }

    // ---- Building and membership (LMBeam.cpp) ----------------------------------------------
    void insertNoteInList(LMImage* member);
    void addNoteToBeam(LMImage* member);
    void addNoteInRedo(LMImage* member);
    void removeImageFromBeam(LMImage* member);
    // The members a change took out of the score leave the group, which keeps
    // those left in their order (a single one left stands unbeamed, with a
    // stem of its own). Those that left keep their links to the group, for an
    // undo to bring them back into it.
    void keepOnlyMembers(std::vector<LMImage*> staying);
    // Also the runs that start or end at the old member.
    void replaceNoteWith(const LMImage* oldNote, LMImage* newNote);
    void replaceNote(const LMImage* oldNote, LMImage* newNote) { replaceNoteWith(oldNote, newNote); }
    // Also the runs that start or end at the member go; the group's next
    // recalculation builds them from the members left.
    void forgetMember(const LMImage* member);
    // Every member loses its link to the group; the list stays.
    void removeBeam();
    void removeSubBeams();
    void softRemoveSubBeams();
    void recalcBeam();
    void buildBeamsFromNoteList();
    std::shared_ptr<LMSubBeam> setSubBeam(
        const std::shared_ptr<LMSubBeam>& run, LMImage* member, int32_t direction, int32_t count);
    void adjustBeamStructure(std::span<LMImage* const> objects);
    void recalcBeamStructure(std::span<LMImage* const> objects);

    // ---- Beam counts (LMBeam.cpp) ---------------------------------------------------------------
    int32_t calcNumBeams(LMImage* next, LMImage* member, float multiplier) const;
    int32_t calcLastNote(LMImage* member) const;
    static int32_t numBeamsFromType(const LMImage& member);
    static int32_t beamsFromDuration(float duration);
    static float durFromGraceNote(const LMImage& member);
    static float durFromGraceRest(const LMImage& member);
    static float beatFraction(const LMImage& member);
    float finalDuration() const;
    float realBeatDifference(const LMImage& a, const LMImage& b) const;
    // The beat multiplier of a member's measure (1 without a score).
    float multiplierOf(const LMImage& member) const;

    // ---- Run queries (LMBeam.cpp) ------------------------------------------------------------
    int32_t calcMinBeams() const;
    int32_t findMaxBeamsAround(const LMImage* member) const;
    LMSubBeam* findSubBeamWith(const LMImage* member) const;
    LMSubBeam* locatedSubBeamWith(const LMImage* member) const;
    LMSubBeam* findShortBeamWith(const LMImage* member) const;
    LMSubBeam* findNonShortBeamWith(const LMImage* member) const;
    LMSubBeam* findSubBeamEnding(const LMImage* member) const;
    bool lastBeamIsShortBeam() const;
    LMSubBeam* lastSubBeam() const;
    int32_t startDirection() const;
    bool decideOnShortBeamDirectionFor(const LMImage* member) const;

    // ---- Feathers (LMBeam.cpp) ---------------------------------------------------------------
    bool createFeatherStartingAt(int32_t type, LMImage* member);
    void clearFeatherBeams();

    // ---- Geometry (LMBeamGeometry.cpp) ---------------------------------------------------------
    float beamSpacing() const;
    float beamThickness() const;
    int32_t getBeamDirection(std::span<LMImage* const> members) const;
    void smartBeam(std::span<LMImage* const> members);
    void smartBeamWithDir(std::span<LMImage* const> members, int32_t direction);
    void adjustBeamAngle(std::span<LMImage* const> members, int32_t direction);
    void checkShortStems(std::span<LMImage* const> members, int32_t direction);
    float calcIntersection(const LMImage* member) const;
    void clipStem(LMImage* member);
    float calcMasterIntersectionWith(const LMImage* member, const LMSubBeam& run) const;
    float calcShortBeamY(float x1, float x2, float y1) const;
    float getNewY(float x) const;
    // The reference line's ends (Rs, Re): where the first common beam meets the
    // start and end members' stems.
    float referenceStart() const;
    float referenceEnd() const;
    float getTopBeamStart() const;
    float getTopBeamEnd() const;
    float getBottomBeamStart() const;
    float getBottomBeamEnd() const;
    void straightenBeam();
    void checkForStraightBeam();
    void flipBeam();
    void setDefaultStems();
    void resetStems();
    void adjustAllStems();
    void redrawBeam();
    void clipAllStems();
    void adjustBeam(LMImage* member, float previousStemEnd);
    void adjustBeamNoAccAdjust(LMImage* member, float previousStemEnd);
    void adjustTo(LMImage* member, float y);
    void savePositions();
    void setStartYEndY(float startY, float endY);
    void adjustToPoints();
    void resetBeam();
    float startY() const;
    float endY() const;
    float endDrawPosition() const { return endY(); }
    bool crossesStaves() const;
    // The highest and the lowest of the staves the members stand on: one
    // staff twice when all stand on it, none when a member stands on none.
    struct OuterStaves {
        const LMStaff* upper = nullptr;
        const LMStaff* lower = nullptr;
    };
    static OuterStaves outerStavesOf(std::span<LMImage* const> members);
    // The fall of an ordinary beam between heads dy points apart (the first
    // one higher when positive), dx points apart across, `steps` steps apart
    // on the staff: 0 for heads level or within a step, otherwise a fifth of
    // dy, one step at least and three at most (`step` points each).
    static float slantFor(float dy, float dx, int32_t steps, float step);

    // ---- Between two staves (LMBeamBetweenStaves.cpp) ------------------------------------------
    // A group whose members stand on two staves of a part, each stem pointing
    // towards the other staff, its runs built: the beam takes the slant an
    // ordinary beam would for its first and last heads nearest the beam, its
    // beams centred at `height` (where a file laid them out, when that lies
    // between the staves) or else in the middle of the room between the
    // staves, and is moved (its slant eased when need be) until every stem is
    // at least its shortest beamed length from that head; the inner stems are
    // cut at it. Nothing for another group.
    void placeBetweenStaves(std::optional<float> height = std::nullopt);
    // Whether the group is one placeBetweenStaves places: notes on two staves
    // of a part, apart, each stem pointing towards the other staff. Setting
    // such a group's stems again places it so again (resetStems), whatever
    // the command: it is never turned to one side as on one staff.
    bool standsBetweenStaves() const;
    // The members' stem ends in order, and the same given back (an undo's):
    // the members take them and are measured again. A list of another length
    // changes nothing.
    std::vector<float> stemEnds() const;
    void giveStemEnds(std::span<const float> ends);
    Rect getEraseRect() const override;
    // The beam with every member's own rectangle.
    Rect getGroupEraseRect() const;
    // The group's area, before and after a change of its members, marked for
    // the next drawing pass: the old shape is wiped and the new one drawn.
    void undrawBeamGroup() const;
    void drawBeamGroup() const;
    void forceSelected(bool selected) const;

    // ---- Drawing (drawing/score/LMBeamDrawing.cpp) ------------------------------------------------
    void drawImage(const DrawContext& context) override;
    void drawBeamExtensionLeft(const DrawContext& context) const;
    void drawBeamExtensionRight(const DrawContext& context) const;

    // ---- Relinking, copy and archive (LMBeamRelink.cpp) ------------------------------------------
    void createSaveNotes();
    // After loading: members by saved id from the score; a lost one is reported
    // with "NO BEAM FOUND" on the standard error stream.
    void rebuildNoteList();
    void copyBeamToAll();
    // After a paste: members among the pasted objects only; nullptr when fewer
    // than two are found.
    std::shared_ptr<LMBeam> rebuildNoteListFrom(std::span<LMImage* const> pasted);
    std::shared_ptr<LMBeam> rebuildNoteListFromInScore(std::span<LMImage* const> pasted, const Score* score);
    static LMImage* findNoteInListWithID(std::span<LMImage* const> list, int32_t id);
    static LMImage* findNoteInListWithIDAndScore(std::span<LMImage* const> list, int32_t id, const Score* score);
    void reconnectNotes();
    // The same, answering the group's erase rectangle as it then stands (as
    // getGroupEraseRect would), measured once when the stems already measured it.
    Rect reconnectNotesWithArea();
    // reconnectNotesWithArea in two steps, for a caller that gives the members
    // other stems after the first and measures them itself: the members linked
    // and their stems set (false, and nothing done, for a group without
    // members), then the members' bounds and the answered rectangle.
    bool reconnectNotesUnmeasured();
    Rect measureReconnected();
    // For a caller that gives every member its stem (and stem side) after
    // reconnecting: the members linked as reconnectNotes links them, and only
    // what setting the stems would leave beside them, the tie sides the
    // members turn with and the runs' sides. Nothing is done, and false
    // answered, where that cannot be told without setting the stems: a member
    // other than a plain or grace note on a side, a first member without a
    // staff's steps or with a minimum stem under three steps.
    bool reconnectNotesKeepingStems();
    bool checkBadBeam() const;
    void preRelease() override {}
    // Ends the group: the members that still belong to it lose their links, and
    // its lists are emptied. A copy's teardown leaves the live members alone.
    void tearDown();
    void releaseReferences() override;

    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    std::string_view archiveClassName() const override { return "LMBeam"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<LMBeam>& archiveFields();

    // ---- Exports (interchange/score/LMBeamExport.cpp) --------------------------------------------
    // The MusicXML beam elements of one member.
    void writeBeamAtTo(const LMImage* member, MusicXMLWriterState& state) const;
    // The beam value of each beam number (1 first) writeBeamAt writes for a member.
    std::vector<std::string> beamValuesAt(const LMImage* member) const;
    bool checkStartsBeamGroup(const LMImage* member) const;
    bool checkEndsBeamGroup(const LMImage* member) const;
    int32_t countEndsBeamGroup(const LMImage* member) const;
    // The group's Lumora records, written after its first member's own: one
    // single-beam record, or a master-beam record followed by one record per run.
    // Nothing for a group without members or runs.
    void writeLMImage(LumoraRecordWriter& out) const;
    // A group of grace notes: one grace-beam record, or one per run.
    void writeLMGBeam(LumoraRecordWriter& out) const;
    void lMSingleBeam(LumoraRecordWriter& out) const;
    void lMGraceBeam(LumoraRecordWriter& out) const;
    void lMMasterBeam(LumoraRecordWriter& out) const;

private:
    friend struct BeamArchiveTable;
    // The shared pointer the members hold (nullptr before any member holds it).
    std::shared_ptr<LMBeam> self();
    // Sets the group's links on every member and marks the first.
    void linkMembers(bool markFirst);
    // Where the line through the start and end stems meets x, with the same-stem
    // fallback of the callers.
    float referenceLineAt(float x, float fallback) const;
    int32_t indexOf(const LMImage* member) const;
    void adjustBeamWith(LMImage* member, float previousStemEnd, bool adjustAccidentals);
    void clipInnerStems();
    // adjustAllStems, answering the group's erase rectangle when it measured it
    // for the members' bounds.
    std::optional<Rect> adjustAllStemsMeasured();
    // Its second half, after the stems are set.
    std::optional<Rect> measureMembers();
    // The group's own part of copyDataTo.
    void copyGroupTo(LMBeam* beam) const;
    void checkChordDirections(bool adjustAccidentals) const;

    std::vector<std::shared_ptr<LMSubBeam>> m_subBeams;
    std::vector<std::optional<int32_t>> m_saveNotes;
    int32_t m_beamExtensionLeft = 0;
    int32_t m_beamExtensionRight = 0;
    int32_t m_musicFont;
};

}  // namespace tessarel
