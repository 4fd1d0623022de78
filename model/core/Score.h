#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "model/core/LabelFont.h"
#include "model/core/ModelFwd.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

class Preferences;
class LMText;
class LMCypher;
class LMImportBPF;
struct DrawContext;

// The score as its objects see it: the structure lookups, the score's set-up
// records and the application settings they read. Score objects hold a plain
// back pointer to it; the document implements it, so the model never depends
// on the document or the application above it.
class Score {
public:
    // A score has at most 80 staves, each with three voices.
    static constexpr int32_t maxStaves = 80;
    static constexpr int32_t voicesPerStaff = 3;

    // The barline set-up: one barline over the whole system, one per staff, else
    // the custom groups (staff numbers from 1 in entries 2g and 2g + 1, 0 for
    // none; a dotted flag per group).
    struct BarlineSetup {
        static constexpr std::size_t groups = 40;
        bool wholeSystem = true;
        bool eachStaff = false;
        std::array<int32_t, 2 * groups> data {};
        std::array<int32_t, groups> type {};
    };
    // The brace groups of the set-up: staff numbers from 1 in entries 2g and
    // 2g + 1 (0 for none) and a type per group (0 piano brace, 1 bracket, 2 thin
    // bracket).
    struct BraceSetup {
        static constexpr std::size_t groups = 40;
        std::array<int32_t, 2 * groups> data {};
        std::array<int32_t, groups> type {};
    };
    // How the score numbers its measures (new labels take these settings).
    struct MeasureNumberSettings {
        // 0 no numbers, 1 the first measure of each system, else every n-th.
        int32_t type = 1;
        int32_t every = 5;
        int32_t position = 0;
        int32_t style = 0;
        int32_t distance = 3;
        bool above = true;
        bool below = false;
        bool showFirstMeasure = false;
        int32_t above1 = 0;
        int32_t above2 = 0;
        // The places bit set: 1 above, 2 below the system, 4 every staff, 8 and
        // 16 above the staves above1 and above2.
        int32_t code = 1;
        int32_t hOffset = 0;
        // 0 the number, else the number read as seconds.
        int32_t format = 0;
        int32_t startMeasureNumber = 1;
        LabelFont font {"Helvetica", 14.0f};
    };

    virtual ~Score() = default;

    // y snapped to the nearest multiple of size / 8.
    static float adjustToPointSize(float y, float size);

    // ---- The application's settings ------------------------------------------------------
    // The preferences in force: the application's, or the built-in defaults for a
    // score that no application runs.
    virtual const Preferences& preferences() const = 0;
    // Voices draw in their colours when the preferences ask for it, except for
    // the score being played in performance mode.
    virtual bool shouldColourVoices() const = 0;
    // The operation the application is running (an Activity code), Idle for a
    // score that no application runs.
    virtual int32_t activity() const = 0;
    // The format version of the file this score was read from, 0 for a score
    // made in the program. Each score keeps its own: an old file gates what only
    // it lacks, not what other open scores show.
    virtual int32_t readVersion() const { return 0; }

    // ---- Window state score objects consult ----------------------------------------------
    // The tool mode: 0 insert, 1 place cursor, 2 select, 3 select range, ...
    virtual int32_t whatFlag() const = 0;
    virtual bool isCrescLocked() const = 0;
    virtual bool morvinLock() const = 0;
    virtual bool isBeingPlayed() const = 0;
    virtual float vAPosX() const = 0;
    virtual bool shouldDrawButtons() const = 0;
    // The on-screen alignment grid of the page views: 0 none, else its kind.
    virtual int32_t taddelGridType() const = 0;
    // Marks a part of a page for the next drawing pass (objects whose look
    // changed outside the pass itself).
    virtual void setNeedsDisplayInRect(const Rect& rect) = 0;
    // A group's saved notes did not all relink: the program lights its error
    // indicator; a score without a program ignores it.
    virtual void flashError() const {}

    // ---- Score-wide values ---------------------------------------------------------------
    virtual bool spatialScore() const = 0;
    virtual float scoreTempo() const = 0;
    virtual float currentImageSize() const = 0;
    virtual const BarlineSetup& barlineSetup() const = 0;
    virtual const BraceSetup& braceSetup() const = 0;
    virtual int32_t getBarlineDataAt(int32_t index) const = 0;
    virtual int32_t getBarlineTypeAt(int32_t group) const = 0;
    virtual const MeasureNumberSettings& measureNumberSettings() const = 0;
    virtual int32_t startPageNumber() const = 0;
    virtual const LabelFont& pageNumberFont() const = 0;
    virtual const std::optional<LabelFont>& setupFont() const = 0;
    // Custom staves 1 to 4 and key signatures 1 and 2; nullptr where undefined.
    virtual std::shared_ptr<CustomStaff> customStaff(int32_t number) const = 0;
    virtual std::shared_ptr<CustomKeySig> customKeySig(int32_t number) const = 0;

    // ---- Ids -----------------------------------------------------------------------------
    // A new image id, one above the highest handed out or seen.
    virtual int32_t nextID() = 0;
    virtual void noteImageID(int32_t id) = 0;
    // The note (chord members included) with the id; nullptr for -1 or an id no
    // note has.
    virtual LMNote* findNoteImageWithID(int32_t id, int32_t beginningAt = 0) const = 0;
    // The object of any kind with the id that relinking looks for (notes, chord
    // members, rests), searched from a measure and voice; nullptr for -1 or an id
    // no object has.
    virtual LMImage* findImageWithID(int32_t id, int32_t measure = 0, int32_t voice = 0) const = 0;

    // ---- Pages, systems and spines -------------------------------------------------------
    virtual const std::vector<std::shared_ptr<Page>>& pageList() const = 0;
    // Appends a page (the page builders); the page takes the score.
    virtual void addPage(std::shared_ptr<Page> page) = 0;
    virtual MSpine* spineFromMeasure(int32_t measure) const = 0;
    virtual System* findSystemFromMeasure(int32_t measure) const = 0;
    virtual Page* findPageOfMeasure(int32_t measure) const = 0;
    virtual int32_t pageIndexOfMeasure(int32_t measure) const = 0;
    virtual Page* findPageOfSystem(const System* system) const = 0;
    // Whether the measure lies on the page of the given index.
    bool measureIsOnPage(int32_t measure, int32_t page) const { return pageIndexOfMeasure(measure) == page; }
    virtual System* nextSystem(const System* system) const = 0;
    virtual System* prevSystem(const System* system) const = 0;
    // Every change of which measures a page or system shows calls this.
    virtual void layoutChanged() = 0;
    // The score holds changes not yet saved (nor copied by autosave): every
    // change that records undo, and every undo and redo, calls this.
    virtual void markChanged() {}
    // A measure's spine is about to gain spacing points for an object put in
    // it: the change being recorded keeps how the spine stood.
    virtual void spineWillChange(int32_t measure) { (void)measure; }
    // The system barline ending the measure before, or the system's brace set
    // for the first measure of a system; nullptr past the end of the score.
    virtual LMImage* barlineBeforeMeasure(int32_t measure) const = 0;

    // ---- Where a point lies ------------------------------------------------------------------
    // The beat position at x in a measure (linear outside it), 0 when no page
    // shows the measure.
    virtual float getBeatPosFromXInMeasure(float x, int32_t measure) const = 0;
    // On the current page: the staff whose middle line is nearest y (ties to
    // the upper staff), and the lowest staff whose top lies at or above y.
    virtual LMStaff* closestStaff(float y) const = 0;
    virtual LMStaff* closestStaffAbove(float y) const = 0;
    // A moved object is filed again under the measure (and staff, voice) its
    // first point now lies in; true when it moved. The restricted forms search
    // the object's own system only, the first keeping the staff.
    virtual bool checkInSameMeasure(LMImage& image) = 0;
    virtual bool checkInSameMeasureRestrictSystem(LMImage& image) = 0;
    virtual bool checkInSameMeasureRestrictSystemNotStaff(LMImage& image) = 0;
    // A moved grace note (or the grace chord holding it) filed under the
    // measure of its own system under its x; staff and voice stay.
    virtual bool checkGraceInSameMeasure(LMImage& image) = 0;
    // The measure under x in the system holding the given measure (y is not
    // used); a point on a barline belongs to the measure the barline ends.
    virtual int32_t findMeasureSameSystemFromCoords(int32_t measure, float x, float y) const = 0;

    // ---- Measures and voices -------------------------------------------------------------
    virtual MeasureMaster& measureMaster() = 0;
    virtual const MeasureMaster& measureMaster() const = 0;
    virtual const std::vector<std::vector<std::shared_ptr<Measure>>>& voices() const = 0;
    virtual const std::vector<std::shared_ptr<MeasureInfo>>& mInfoList() const = 0;
    virtual MeasureInfo* measureInfo(int32_t measure) const = 0;
    virtual const std::vector<std::shared_ptr<KeySigType>>* previousKeySig(int32_t measure) const = 0;
    virtual Measure* firstVoiceMeasure(const LMStaff& staff, int32_t measure) const = 0;
    virtual void showVoicesOnStaff(const LMStaff& staff, int32_t measure) = 0;
    virtual void hideVoicesOnStaff(const LMStaff& staff, int32_t measure) = 0;
    virtual void removeImagesOnStaff(const LMStaff& staff, int32_t measure) = 0;
    virtual void addVoicesForStaff(int32_t gStaffNum) = 0;

    // ---- Global staves -------------------------------------------------------------------
    virtual const std::vector<std::shared_ptr<StaffData>>& staffDataList() const = 0;
    virtual int32_t totalNumberOfStaves() const = 0;
    virtual int32_t indexOfGNum(int32_t gStaffNum) const = 0;
    virtual int32_t nextGlobalStaff(int32_t gStaffNum) const = 0;
    virtual int32_t previousGlobalStaff(int32_t gStaffNum) const = 0;
    virtual std::shared_ptr<LMStaff> staffTemplate(int32_t gStaffNum) const = 0;
    virtual void addGlobalStaffEntries(int32_t gStaffNum, int32_t firstMeasure, int32_t clefCode) = 0;

    // ---- Lyrics ----------------------------------------------------------------------------
    // Points between two verses of lyrics.
    virtual float verseLeading() const { return defaultVerseLeading; }
    // The score's list of every lyric and figured-bass object (not owned; the
    // measures own them). A score that keeps no list ignores both.
    virtual void addLyric(LMLyric& lyric) { (void)lyric; }
    // Clears the dash of every listed syllable whose dash runs to this one.
    virtual void checkDashFrom(const LMLyric& lyric) { (void)lyric; }
    // A syllable leaves the list (dashes to it are cleared); a note going clears
    // every extender that ran to it.
    virtual void removeFromLyricList(const LMLyric& lyric) { (void)lyric; }
    virtual void checkUnderscores(const LMImage& note) { (void)note; }
    static constexpr float defaultVerseLeading = 12.0f;

    // ---- Graphics split over system breaks ------------------------------------------------
    // The score's list of graphics whose points lie on different systems (not
    // owned; the measures own them). A graphic is listed once however often it
    // is added. A score that keeps no list ignores the changes and lists nothing.
    virtual void addSplitGraphic(LMImage& graphic) { (void)graphic; }
    virtual void removeSplitGraphic(const LMImage& graphic) { (void)graphic; }
    virtual std::vector<LMImage*> splitGraphics() const { return {}; }
    // The lyrics of a staff to the line y, the pedal lines split over systems
    // anchored to their staves again (a lyric-line handle was dragged). A
    // score that keeps no lyric list has none to move.
    virtual void adjustLyricsInTo(const LMStaff& staff, float y) { (void)staff, (void)y; }

    // ---- Note-bound slurs ------------------------------------------------------------------
    // The score's list of smart slurs (not owned; the measures own them), each
    // listed once. A score that keeps no list ignores the changes.
    virtual void addSlurToScore(LMSmartSlur& slur) { (void)slur; }
    virtual void removeSlurFromScore(const LMSmartSlur& slur) { (void)slur; }
    virtual std::vector<LMSmartSlur*> smartSlurs() const { return {}; }
    // Reshapes the slurs with a note on one of the systems (every slur for an
    // empty list); layout calls it for each system it has placed anew.
    virtual void checkAllSmartSlurs(std::span<const System* const> changedSystems) { (void)changedSystems; }

    // ---- Time between score positions ---------------------------------------------------------
    // Quarters from beat b1 of measure m1 to beat b2 of measure m2, negative when
    // the second comes first, 0 when either lies outside the score (the editor's
    // arithmetic); 0 for a score that has no editor.
    virtual float calcDurFromToInScore(int32_t m1, float b1, int32_t m2, float b2) const
    {
        (void)m1;
        (void)b1;
        (void)m2;
        (void)b2;
        return 0.0f;
    }

    // The x, from the staff's left edge, of the point a duration after beat b of
    // measure m, which moves to the measure of that point (never past the last);
    // 0 for a score that has no editor.
    virtual float calcXPositionStartingAt(int32_t& measure, float beat, float duration) const
    {
        (void)measure;
        (void)beat;
        (void)duration;
        return 0.0f;
    }

    // ---- Numbered notation, break-point functions and follower texts -----------------------
    // Quarters the extender dashes after a numbered note add to it (0 for a
    // score that cannot tell).
    virtual float checkForExtensionsPast(const LMCypher& note) const
    {
        (void)note;
        return 0.0f;
    }
    // The numbered notes beamed with the note, in time order, appended to the
    // list; and the note's tuplet group of the value (an empty list when none).
    // A score that cannot tell leaves the list as it is.
    virtual void collectCyphersIncluding(
        std::vector<LMCypher*>& list, int32_t measure, int32_t voice, float beat, const LMCypher& note) const
    {
        (void)list, (void)measure, (void)voice, (void)beat, (void)note;
    }
    virtual void findTupletsIncluding(int32_t tupletValue, std::vector<LMCypher*>& list, const LMCypher& note) const
    {
        (void)tupletValue, (void)list, (void)note;
    }
    // The score's list of break-point functions (not owned; the measures own
    // them), each listed once. A score that keeps no list ignores the changes.
    virtual void addBPF(LMImportBPF& function) { (void)function; }
    virtual void removeFromBPFList(const LMImportBPF& function) { (void)function; }
    // The functions registered, for the pages their ends reach.
    virtual std::vector<LMImportBPF*> bpfList() const { return {}; }
    // Where the stop text of a loop text ends the loop; the outs are left alone
    // when the loop names no period.
    virtual void findKillForwardWith(std::string_view loopText, int32_t& measure, float& beat) const
    {
        (void)loopText;
        (void)measure;
        (void)beat;
    }
    // A stop text was placed: the loop text it ends recomputes its duration.
    virtual void checkKillFwdMove(std::string_view stopText) { (void)stopText; }
    // The length in quarters of the action library's entry of the name, which
    // a locked group text lasts; 0 without a library or such an entry.
    virtual float gfwdDurationOf(std::string_view name) const
    {
        (void)name;
        return 0.0f;
    }

    // ---- Texts and the tempo map ---------------------------------------------------------
    // The score's lists of page texts and of every other text kind (header texts
    // have a list of their own, not reached from the texts). Each adds only a
    // text not already there; removal also takes a tempo text's row out of the
    // tempo map. A score that keeps no lists ignores them.
    virtual void addText(LMText& text) { (void)text; }
    virtual void addTitleText(LMText& text) { (void)text; }
    virtual void removeFromTextList(LMText& text) { (void)text; }
    // The tempo map (measure indexes and beat positions as the texts hold them):
    // the row for a place (-1 for none), a row's tempo, a new tempo of a tempo
    // text's kind, a text's row following it, a row cleared and the rows sorted.
    virtual int32_t findRowWith(int32_t measure, float beat) const
    {
        (void)measure;
        (void)beat;
        return -1;
    }
    virtual void setTempoTempo(int32_t row, float tempo)
    {
        (void)row;
        (void)tempo;
    }
    virtual void insertNewTempo(int32_t kind, int32_t measure, float tempo, float beat)
    {
        (void)kind;
        (void)measure;
        (void)tempo;
        (void)beat;
    }
    virtual void adjustTempoMapFromTo(
        int32_t oldMeasure, float oldBeat, float newBeat, int32_t newMeasure, float tempo, int32_t kind)
    {
        (void)oldMeasure;
        (void)oldBeat;
        (void)newBeat;
        (void)newMeasure;
        (void)tempo;
        (void)kind;
    }
    virtual void removeFromTempoMap(int32_t measure, float beat)
    {
        (void)measure;
        (void)beat;
    }
    virtual void sortTempoMap() {}
    // Where a tempo row stands: the x of the beat in the measure, at the top line
    // of the top staff of the measure's system; (0, 0) outside the layout.
    Point getLinkPoint(int32_t measure, float beat) const;
    // Draws the texts of the page being drawn (context.drawingPage) and every
    // header text; the page's drawing pass calls it after its measures.
    virtual void drawTextOnPage(const DrawContext& context) const { (void)context; }

protected:
    Score() = default;
    Score(const Score&) = default;
    Score& operator=(const Score&) = default;
};

}  // namespace tessarel
