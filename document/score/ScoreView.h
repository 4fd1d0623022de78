#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "document/score/DeferredIDs.h"
#include "document/score/MeasureIndex.h"
#include "document/ProgramServices.h"
#include "document/ScoreEditing.h"
#include "document/files/ScoreDocumentFields.h"
#include "layout/ScoreSetup.h"
#include "model/core/ModelFwd.h"
#include "model/core/Score.h"
#include "model/graphics/CustomNoteHead.h"
#include "playback/ScoreDurations.h"
#include "playback/TempoMap.h"

namespace tessarel {

class ProgramServices;
class TrackDrawer;
class TrackTable;
class AudioGraph;
class EntryContext;
class MeterDisplay;
class GNumArray;
class LMFwdText;
class MeasureTimeline;
class ScoreBuilder;
struct PartExtractionSettings;
class SetupController;
class Undoer;

// The score document: owns the whole score model and its window state. Score
// objects refer back to it without owning it.
class ScoreView final : public Score, public NoteHeadSlots {
public:
    explicit ScoreView(ProgramServices* controller = nullptr);
    ~ScoreView() override;
    ScoreView(const ScoreView&) = delete;
    ScoreView& operator=(const ScoreView&) = delete;

    ProgramServices* controller() const { return m_controller; }
    // The score's own object-entry state (cursor, last object, pending pieces).
    EntryContext& entryContext() const { return *m_entryContext; }
    void setController(ProgramServices* controller);

    // The score's own undo list, created with the score and never archived.
    Undoer& undoer() const { return m_editing->undoer(); }

    // The tool mode: 0 insert, 1 place cursor, 2 select, 3 select range, ...
    int32_t whatFlag() const { return m_whatFlag; }
    void setWhatFlag(int32_t mode) { m_whatFlag = mode; }

    // ---- The cursor shown over the pages (ScoreViewCursor.cpp) ----
    // The cursors a tool mode shows: the note, move, pencil and cross cursors
    // are the program's own, the arrow and the I-beam the desktop's.
    enum class PageCursor { Note, Move, Arrow, IBeam, Pencil, Cross };
    // The cursor of a tool mode; nothing for mode 26, which keeps the cursor
    // shown.
    static std::optional<PageCursor> cursorForMode(int32_t mode);
    // Shows the cursor of a mode over the pages without changing the tool
    // mode itself (a modifier held shows the tool it would select); the
    // window is told so that it redraws its cursor.
    void setCursorInMode(int32_t mode);
    void setCursorFromMode() { setCursorInMode(m_whatFlag); }
    PageCursor shownCursor() const { return m_shownCursor; }
    // The window that shows the cursor; empty when none does.
    void setCursorObserver(std::function<void(PageCursor)> observer) { m_cursorObserver = std::move(observer); }

    // The state of the window's hairpin lock button.
    bool isCrescLocked() const override { return m_crescLocked; }
    void setCrescLocked(bool locked) { m_crescLocked = locked; }

    // The window's Morvin drag lock: while on, dragged notes keep their stems.
    bool morvinLock() const override { return m_morvinLock; }
    void setMorvinLock(bool locked) { m_morvinLock = locked; }

    // A spatial (proportional) score places its first beats at the measure start.
    bool spatialScore() const override { return m_spatialScore; }
    void setSpatialScore(bool spatial) { m_spatialScore = spatial; }

    // Whether playback is currently performing this score (set by playback).
    bool isBeingPlayed() const override { return m_beingPlayed; }
    void setBeingPlayed(bool playing) { m_beingPlayed = playing; }

    // The score's default tempo in beats per minute.
    float scoreTempo() const override { return m_scoreTempo; }
    void setScoreTempo(float tempo) { m_scoreTempo = tempo; }

    // The pages in order.
    const std::vector<std::shared_ptr<Page>>& pageList() const override { return m_pageList; }
    void addPage(std::shared_ptr<Page> page) override;
    // Texts of the page go with it (ScoreViewTexts.cpp).
    void removePageAt(std::size_t index);

    // ---- Measure layout lookups ----------------------------------------------------------
    // Answered through the measure index (binary search over the systems); every
    // change of which measures a page or system shows calls layoutChanged().
    MSpine* spineFromMeasure(int32_t measure) const override;
    System* findSystemFromMeasure(int32_t measure) const override;
    Page* findPageOfMeasure(int32_t measure) const override;
    int32_t pageIndexOfMeasure(int32_t measure) const;
    void layoutChanged() override { m_measureIndex.invalidate(); }
    bool layoutIndexIsValid() const { return m_measureIndex.isValid(); }
    // The page holding a system, nullptr when none does.
    Page* findPageOfSystem(const System* system) const override;
    // The system after / before one, across pages; nullptr at the ends.
    System* nextSystem(const System* system) const override;
    System* prevSystem(const System* system) const override;

    // ---- Set-up values of the layout -----------------------------------------------------
    BraceSetup& braceSetup() { return m_braceSetup; }
    const BraceSetup& braceSetup() const override { return m_braceSetup; }
    BarlineSetup& barlineSetup() { return m_barlineSetup; }
    const BarlineSetup& barlineSetup() const override { return m_barlineSetup; }
    int32_t getBarlineDataAt(int32_t index) const;
    int32_t getBarlineTypeAt(int32_t group) const;
    // The size used for widths given in eighths of a staff (imports).
    float currentImageSize() const override { return m_currentImageSize; }
    void setCurrentImageSize(float size) { m_currentImageSize = size; }

    // The score's custom staves 1 to 4 (staff kinds 277 to 280); nullptr for a
    // number the score does not define.
    std::shared_ptr<CustomStaff> customStaff(int32_t number) const override;
    void setCustomStaff(int32_t number, std::shared_ptr<CustomStaff> staff);

    // The score's custom key signatures 1 and 2 (key types 8 and 9); nullptr
    // for a number the score does not define.
    std::shared_ptr<CustomKeySig> customKeySig(int32_t number) const override;
    void setCustomKeySig(int32_t number, std::shared_ptr<CustomKeySig> signature);

    // The measure info of a measure (from the measure store), or nullptr.
    MeasureInfo* measureInfo(int32_t measure) const override;
    // The per-staff key types of the measure before (measure 0's own for
    // measure 0); nullptr outside the store.
    const std::vector<std::shared_ptr<KeySigType>>* previousKeySig(int32_t measure) const override;

    // One record per global staff, in score order (which need not be the order of
    // the global numbers).
    const std::vector<std::shared_ptr<StaffData>>& staffDataList() const override { return m_staffDataList; }
    void addStaffData(std::shared_ptr<StaffData> data) { m_staffDataList.push_back(std::move(data)); }
    // The position of a global staff in score order, -1 when absent.
    int32_t indexOfGNum(int32_t gStaffNum) const;
    // The neighbouring global staff in score order; -1 at the ends or when absent.
    int32_t nextGlobalStaff(int32_t gStaffNum) const;
    int32_t previousGlobalStaff(int32_t gStaffNum) const;
    // The template staff of a global staff, or nullptr.
    std::shared_ptr<LMStaff> staffTemplate(int32_t gStaffNum) const override;

    // ---- Global staff numbers (ScoreViewStaffData.cpp) ----------------------------
    // A score has at most this many staves; staff numbers from files and
    // requests past it are refused with a log line.
    static constexpr int32_t maxStaves = 80;
    // The highest global staff number handed out; nextGStaff hands out the next.
    int32_t globalStaffCounter() const { return m_globalStaffCounter; }
    void setGlobalStaffCounter(int32_t counter) { m_globalStaffCounter = counter; }
    int32_t nextGStaff() { return ++m_globalStaffCounter; }
    // One record per staff below stavesPerSystem, global number i, MIDI channel
    // i mod 16, shown, a copy of staff i as template. False (and logged) for
    // more than maxStaves staves.
    bool initStaffData(const std::vector<std::shared_ptr<LMStaff>>& staves, int32_t stavesPerSystem);
    // The same with the staff of each global number looked up among the
    // system's shown and hidden staves; a number without a staff gets no record.
    bool initStaffDataWithHidden(const System& system, int32_t stavesPerSystem);
    // The staff itself (not a copy) becomes the template of its global staff.
    void setStaffDataTemplate(const std::shared_ptr<LMStaff>& staff);
    // A record for global staff g before the record of b (appended for b =
    // appendStaff, not added when b is absent). False when refused.
    static constexpr int32_t appendStaff = 1000;
    bool insertStaffDataBefore(int32_t gStaffNum, int32_t beforeGStaffNum);
    // The labels of global staff g on the system holding measure 0 (its last
    // staff when g is absent); empty without pages.
    std::string findMStringFromGNum(int32_t gStaffNum) const;
    std::string findSStringFromGNum(int32_t gStaffNum) const;
    std::string findMLabelFromGNum(int32_t gStaffNum) const;
    std::string findSLabelFromGNum(int32_t gStaffNum) const;
    // The index of global staff g in a system's staff list, or its last staff.
    static int32_t getSNumWithGNumFrom(int32_t gStaffNum, const System& system);

    // Gives every measure a key type and a clef entry for a global staff new to
    // the score (the key of the first staff at the given measure, the clef
    // code). Measure infos may share their lists, and every system that shows
    // the staff asks for it: a list that already holds the staff's entry is
    // left as it is, so each measure gains one entry.
    void addGlobalStaffEntries(int32_t gStaffNum, int32_t firstMeasure, int32_t clefCode) override;

    // ---- The voices of a staff (ScoreViewVoices.cpp) -----------------------------
    // Measure m of the first voice of a staff, where its time signatures stand;
    // nullptr outside the store.
    Measure* firstVoiceMeasure(const LMStaff& staff, int32_t measure) const override;
    // Clear or set the hidden flag of the staff's voices in a measure.
    void showVoicesOnStaff(const LMStaff& staff, int32_t measure) override;
    void hideVoicesOnStaff(const LMStaff& staff, int32_t measure) override;
    // Removes every object of the staff's voices from a measure.
    void removeImagesOnStaff(const LMStaff& staff, int32_t measure) override;
    // The store gets the voices of a global staff when it has fewer.
    void addVoicesForStaff(int32_t gStaffNum) override;

    // The system barline ending the measure before, or the system's brace set
    // for the first measure of a system; nullptr (with a log line) past the end
    // of the score.
    LMImage* barlineBeforeMeasure(int32_t measure) const override;

    // The label font of new staves; none for the application's staff font.
    const std::optional<LabelFont>& setupFont() const override { return m_setupFont; }
    void setSetupFont(std::optional<LabelFont> font) { m_setupFont = std::move(font); }

    // x of the insertion cursor on its page, where staff-kind changes are drawn.
    float vAPosX() const override { return m_vAPosX; }
    void setVAPosX(float x) { m_vAPosX = x; }

    // Voices draw in their colours when the preferences ask for it, except for
    // the score being played in performance mode.
    bool shouldColourVoices() const override;
    // The controller's preferences, or the built-in defaults without one.
    const Preferences& preferences() const override;
    int32_t activity() const override;
    // The format version the score was read with; the reader sets it once the
    // file is read, and it stays with this score.
    int32_t readVersion() const override { return m_readVersion; }
    void setReadVersion(int32_t version) { m_readVersion = version; }

    // The store of the score's measures, owned by the score; created with the score.
    MeasureMaster& measureMaster() override { return *m_measureMaster; }
    const MeasureMaster& measureMaster() const override { return *m_measureMaster; }
    // Replaces the store (a score read from a file); it is given this score.
    void setMeasureMaster(std::shared_ptr<MeasureMaster> store);
    const std::shared_ptr<MeasureMaster>& measureMasterPtr() const { return m_measureMaster; }

    // The store's voice table and measure-info list (the lists themselves).
    const std::vector<std::vector<std::shared_ptr<Measure>>>& voices() const override;
    const std::vector<std::shared_ptr<MeasureInfo>>& mInfoList() const override;

    MeasureNumberSettings& measureNumberSettings() { return m_measureNumberSettings; }
    const MeasureNumberSettings& measureNumberSettings() const override { return m_measureNumberSettings; }

    // The number shown on the first page, and the font of the page numbers.
    int32_t startPageNumber() const { return m_startPageNumber; }
    void setStartPageNumber(int32_t number) { m_startPageNumber = number; }
    const LabelFont& pageNumberFont() const override { return m_pageNumberFont; }
    void setPageNumberFont(LabelFont font) { m_pageNumberFont = std::move(font); }

    // Whether the score shows its on-page layout buttons and reminders.
    bool shouldDrawButtons() const override { return m_drawButtons; }
    // The union of the rectangles marked since the page views last drew; the page
    // views take it (and clear it) before their drawing pass. On a thread
    // keeping its marks (RedrawCapture) the mark is kept there instead.
    void setNeedsDisplayInRect(const Rect& rect) override;
    // Told on to the program running the score.
    void flashError() const override
    {
        if (m_controller != nullptr)
            m_controller->flashError();
    }
    int32_t taddelGridType() const override { return m_taddelGridType; }
    void setTaddelGridType(int32_t kind) { m_taddelGridType = kind; }
    const Rect& pendingRedraw() const { return m_pendingRedraw; }
    Rect takePendingRedraw();
    // The OpenMusic link re-reads a score it was told changed, and only while its
    // automatic update is on.
    bool omAutoUpdate() const { return m_omAutoUpdate; }
    void setOMAutoUpdate(bool on) { m_omAutoUpdate = on; }
    bool omDirty() const { return m_omDirty; }
    void setOMDirty(bool dirty) { m_omDirty = dirty && m_omAutoUpdate; }
    void setShouldDrawButtons(bool draw) { m_drawButtons = draw; }
    int32_t totalNumberOfStaves() const { return static_cast<int32_t>(m_staffDataList.size()); }

    // A new image id: the master id, which then moves on; a new score hands out 0 first.
    // On a thread that defers its ids (DeferredIDs) the request is only counted.
    int32_t nextID()
    {
        if (DeferredIDs* deferred = DeferredIDs::onThisThread())
            return deferred->take();
        return m_masterID++;
    }
    void noteImageID(int32_t id) override { m_masterID = id >= m_masterID ? id + 1 : m_masterID; }
    // The next id to hand out. The score file keeps it, so ids stay unique each
    // time the score is opened again.
    int32_t masterID() const { return m_masterID; }
    void setMasterID(int32_t id) { m_masterID = id; }
    // The note (chord members included) with the id in any voice; nullptr for -1
    // or an id no note has. The index makes this O(1) wherever it starts.
    LMNote* findNoteImageWithID(int32_t id, int32_t beginningAt = 0) const override;
    LMImage* findImageWithID(int32_t id, int32_t measure = 0, int32_t voice = 0) const override;
    // ---- Searches by id (ScoreViewLookup.cpp) ------------------------------------
    // Objects of the voices come from the score's id index; what the index misses
    // (an id given to a placed object after the index was built) is looked for
    // measure by measure in outward order from the given measure. nullptr for -1.
    LMImage* findNoteImageWithIDBeginningAt(int32_t id, int32_t measure) const;
    // The measures 0..count-1 in the order a search from start visits them:
    // start, start + 1, start - 1, start + 2, ... A start outside the score
    // begins at measure 0.
    static std::vector<int32_t> outwardMeasureOrder(int32_t start, int32_t count);
    // The program number of the last program change (bank change, key switch) in
    // the measures before measure of voices voice, voice + 1, voice + 2, each voice
    // searched back to measure 0 before the next; voice is the first voice of a
    // staff. -1 (key switches: 0) when there is none or measure <= 0.
    int32_t findLastPatchBeforeOn(int32_t measure, int32_t voice) const;
    int32_t findLastBankBeforeOn(int32_t measure, int32_t voice) const;
    int32_t findLastKeySwitchBeforeOn(int32_t measure, int32_t voice) const;
    // The last controller mark of the voice (this voice only) before the
    // measure, searched back to measure 0; null when there is none or measure <= 0.
    const LMControllerData* findLastControllerBeforeOn(int32_t measure, int32_t voice) const;
    // Braces, system barlines, start-of-system clefs and staves of every system.
    LMImage* findStructureImageWithID(int32_t id) const;
    // The time and key signatures of every measure.
    LMImage* findMeasureImageWithID(int32_t id) const;
    // Voice objects, then page structure, then signatures.
    LMImage* findAnyImageWithID(int32_t id) const;
    // The relinking pass after a score is read: every note and chord of every
    // voice restores its ties, glissandi and tremolo beam from their saved ids.
    void linkNotesToBeams();
    // The score's tuplets: every tuplet an event draws, relinked after reading.
    const std::vector<std::shared_ptr<LMTuplet>>& tupletList() const { return m_tupletList; }
    void addTuplet(const std::shared_ptr<LMTuplet>& tuplet);
    void removeTupletFromList(const LMTuplet* tuplet);

    // ---- Lyrics ------------------------------------------------------------------------------
    float verseLeading() const override { return m_verseLeading; }
    void setVerseLeading(float leading) { m_verseLeading = leading; }
    // Appends without a check for duplicates; syllables that have gone drop out.
    void addLyric(LMLyric& lyric) override;
    void checkDashFrom(const LMLyric& lyric) override;
    // (ScoreViewTexts.cpp)
    void removeFromLyricList(const LMLyric& lyric) override;
    void checkUnderscores(const LMImage& note) override;
    // A syllable going away: no extender line ends on it any more.
    void checkUnderscoreFrom(const LMLyric& lyric);
    // The font of the last lyric, else the preferences' lyric font; every lyric
    // takes a new font and twice its size as point size.
    LabelFont lyricFont() const;
    void changeLyricFont(const LabelFont& font);
    // A syllable's dash (to the syllable of its verse) or extender (to the note)
    // found the given duration (quarters) after it, in its measure or a later
    // one; nothing changes when there is none there or the duration is not
    // positive.
    void linkDashFromToDur(LMLyric& lyric, float duration);
    void linkUnderscoreFromToDur(LMLyric& lyric, float duration);
    // The measure and beat position a duration (quarters) after a beat position.
    struct BeatPlace {
        int32_t measure = 0;
        float beat = 0.0f;
    };
    BeatPlace nextBeatPosInScore(int32_t measure, float beat, float duration) const;
    // The syllable of a verse at a beat position in a measure of a voice.
    LMLyric* findLyricAt(int32_t voice, int32_t measure, int32_t verse, float beat) const;
    // The listed syllables and stacks still alive, in the order they joined.
    std::vector<LMLyric*> lyricList() const;
    void adjustLyricsInTo(const LMStaff& staff, float y) override;
    // After a score is read: every lyric and figured-bass object of every voice
    // finds its dash and extender targets again.
    void linkLyrics();

    // ---- New scores: set-up record, page building and defaults (ScoreViewSetup.cpp) ------
    // The set-up record and what the score keeps beside it.
    ScoreSetup& scoreSetup() { return m_scoreSetup; }
    const ScoreSetup& scoreSetup() const { return m_scoreSetup; }
    const SetupBlock& setupBlock() const { return m_scoreSetup.cBlock; }
    // A record read from outside (a file, a dialog) is validated on the way in.
    void setSetupBlock(SetupBlock block);
    // A document with the defaults of a new score and the frame as its page
    // and document rectangle.
    static std::unique_ptr<ScoreView> initWithFrame(const Rect& frame, ProgramServices* controller = nullptr);
    // The defaults of a new score (also run before a score is read from a file).
    void initVars();
    // New, empty custom key signatures 1 and 2 and custom staves 1 to 4.
    void initCustomKeySigs();
    // The frame of the document and of every page; the page size of new pages.
    void setScoreFrame(const Rect& frame);
    const Rect& docRect() const { return m_docRect; }
    void setImageSize(float size) { m_currentImageSize = size; }
    // The record filled from the set-up dialog, custom braces and barline
    // groups included (the first 40 of each).
    void initSetupBlock(const SetupController& dialog);
    // A new score from the dialog: voices, pages, the first time signature, the
    // cursor at the start and one staff record per staff.
    void createAllPages(const SetupController& dialog);
    Page* addANewPage();
    Page* addANewPageDuplicatingSystems();
    // The record of a part extracted from a source score: its staves are the
    // source's staves the table names, with the clefs and keys in force at the
    // end of the given measure infos. A part always appends pages of five
    // measures per system, one page at a time, with single barlines and one
    // gap everywhere.
    void buildSetupBlock(int32_t systemsPerPage, int32_t stavesPerSystem, int32_t ptSize, int32_t numBeats,
        float pageWidth, float pageHeight, float tMargin, float bMargin, float lMargin, float rMargin,
        int32_t typeBeats, const std::vector<std::shared_ptr<MeasureInfo>>& infos, const ScoreView& source,
        const GNumArray& table, const PartExtractionSettings& settings);
    // ---- Pages of imported scores, extracted parts and Lumora files (ScoreViewImportPages.cpp)
    // An import's pages from its layout description, before the notes come.
    // False, with the message in error (when given), for a description of more
    // staves than a system holds; nothing is built then.
    bool createPagesUsing(const ScoreBuilder& description, std::string* error = nullptr);
    // The staves switched off while the description was built leave their
    // systems (a system keeps at least one staff).
    void removeHiddenStaves();
    // A part's pages from copies of the source's measure infos (one source, or
    // several one after another); the record must come from buildSetupBlock.
    void createPagesFrom(const std::vector<std::shared_ptr<MeasureInfo>>& measures, const ScoreView& source,
        const GNumArray& table, const PartExtractionSettings& settings);
    void createMorePagesFrom(const std::vector<std::shared_ptr<MeasureInfo>>& measures,
        const std::vector<const ScoreView*>& sources, const GNumArray& table, const PartExtractionSettings& settings);
    // The empty frame a Lumora file is read into: one page per measure.
    void initSetupBlockforLM(const SetupController& dialog);
    void createLMPages(const SetupController& dialog);
    // Kept with the score in its file too.
    bool isLumoraScore() const { return m_isLumoraScore || m_fields.isLumoraScore; }
    void setIsLumoraScore(bool lumora)
    {
        m_isLumoraScore = lumora;
        m_fields.isLumoraScore = lumora;
    }
    // A page appended to a Lumora score: its system locked, its staff without
    // lines, its page number hidden.
    void markLumoraPage(Page& page);
    // Deletes the last page (p must be its index) with its measures; the
    // record's keys and clefs become those at the new end.
    void deletePage(int32_t page);
    // ---- Page deletion (ScoreViewPageDeletion.cpp) --------------------------------------
    // The current page goes with its measures: the display moves to the page
    // before (to the next for the first page, one being appended when it is the
    // only one), which becomes current. False when there is no current page.
    bool deleteThisPage();
    // Any page of a score of two or more pages, with its measures and page
    // texts: lines reaching into it are cut back to its edges, slurs crossing
    // it reshaped, later pages, their views, barlines and pedals count back.
    bool deletePageAt(int32_t page);
    // Before a range of measures goes: split lines crossing it end a quarter
    // beat before the end of the system before it (or half a beat before the
    // system after it, for decrescendos that began inside).
    void adjustCrescBetweenAnd(int32_t first, int32_t last);
    // After a range went: the slurs crossing either end of it reshape.
    void adjustSlursBetweenAnd(int32_t first, int32_t last);
    // Before a range of measures goes: the split graphics filed in it leave
    // the split list (they go with their measures).
    void checkSplitGraphicsInDelete(int32_t first, int32_t last);
    // After measures went: every break-point function places its end again a
    // duration after its start (the page is not needed: all are placed).
    void adjustBPFOnOrAfter(int32_t page);
    // No first-system indent, no abbreviated labels, every third and fourth
    // staff label empty.
    void initCustomBlockExtra();
    bool isFirstMeasureOnPage(int32_t measure, int32_t page) const;
    // The page a measure begins; -1 when it begins none (the search stops at
    // the first page that begins after it).
    int32_t measureStartsPage(int32_t measure) const;
    bool measureStartsSystem(int32_t measure) const;
    // The staff positions of a Lumora record of 16-bit values: entry i is 0
    // for a 0 in the record, else 0.75 x (record[86] - record[i]) rounded.
    static constexpr std::size_t lmStaffReferenceIndex = 86;
    void loadLMStaffData(std::span<const int16_t> record);
    int16_t getLMGlobalStaffPosAt(int32_t index) const;
    // The staves created so far while a Lumora score is imported.
    void resetStaffCounter() { m_fields.gStaffCounter = 0; }
    void incStaffCounter() { ++m_fields.gStaffCounter; }
    int32_t getStaffCounter() const { return m_fields.gStaffCounter; }
    // Every system's on-page buttons join or leave the page views.
    void linkAllButtons();
    void removeAllButtons();
    // The staff-label font of the score and of every staff.
    void changeStaffFont(const std::optional<LabelFont>& font);
    // A tie into measure m is drawn short when m begins a system on the page
    // drawn (the shown page on screen, else the page holding m).
    bool shouldDrawShortTie(int32_t measure, int32_t shownPage = -1) const;
    // The clef at the start of a voice's staff (treble when none is set).
    int32_t getClefForVoice(int32_t voice) const;
    // A new page size for the whole score: the top and right margin lines keep
    // their distance from the top and right edges, then the spacing is
    // recomputed to fill the new height.
    void newDocSize(float width, float height);
    void calcNewSetupValues() { m_scoreSetup.calcNewSetupValues(); }

    // ---- Re-linking after a score is read ---------------------------------------------
    // In this order: pages, the measure store, the staff records, then staves
    // and lyrics, then beams and ties; pages without a view get one.
    void linkAllObjects();

    // ---- Trading whole documents (ScoreViewTrade.cpp) ------------------------------------
    // This score takes everything its file holds (pages, measures, staves,
    // texts, settings) from `other`, and `other` takes this score's, the very
    // objects, untouched, to be given back by a later trade. Each keeps its
    // window state, undo list, name and entry state; this score's cursor
    // stays where it was, within the pages it now holds, and both selections
    // are emptied. With `linkIncoming` (what comes was just read from a file)
    // it is linked to this score as a file read is; what comes back from an
    // earlier trade is this score's own already. The image-id counter keeps
    // the higher of the two.
    void tradeDocumentWith(ScoreView& other, bool linkIncoming);
    // Every object (and every member of a chord) finds the staff of its saved
    // global staff number in the system of its measure; -1 keeps its link.
    void linkNotesToStaves();

    // ---- Document settings (ScoreViewSettings.cpp) --------------------------------------
    int32_t cPage() const { return m_cPage; }
    int32_t cMeasure() const { return m_cMeasure; }
    void setCursor(int32_t page, int32_t measure);
    int32_t editMode() const { return m_editMode; }
    void setEditMode(int32_t mode) { m_editMode = mode; }
    void setShowButtons(bool shown) { m_drawButtons = shown; }
    bool autoBeamOn() const { return m_autoBeamOn; }
    void setAutoBeam(bool on) { m_autoBeamOn = on; }
    // The score's own automatic-formatting switch.
    bool autoAdjust() const { return m_autoAdjust; }
    void setAutoFormat(bool on) { m_autoAdjust = on; }
    bool dirty() const { return m_dirty; }
    bool autoSaveDirty() const { return m_autoSaveDirty; }
    // Marks unsaved changes (and changes since the last autosave copy); false
    // marks the score saved, which only a write that reached the disk may do.
    void setDirty(bool dirty);
    void markChanged() override { setDirty(true); }
    void spineWillChange(int32_t measure) override;
    // An autosave copy is on disk; the score itself stays unsaved.
    void clearAutoSaveDirty() { m_autoSaveDirty = false; }
    // What tells this document's autosave copy from every other copy, this
    // run's or an earlier one's (document/Autosave); empty until the first copy.
    const std::string& autosaveID() const { return m_autosaveID; }
    void setAutosaveID(std::string id) { m_autosaveID = std::move(id); }
    const std::string& scoreName() const { return m_scoreName; }
    // The file name without folder and extension ("Untitled-1" before a save).
    std::string scoreTitle() const;
    // The name a file gives the score (file versions from 310 keep it).
    void setScoreName(std::string name) { m_scoreName = std::move(name); }
    // The score now has a file of that name.
    void copyTitle(const std::string& name);
    bool hasPath() const { return m_hasPath; }
    void setHasPath(bool hasPath) { m_hasPath = hasPath; }
    int32_t gStaffNumber() const { return m_gStaffNumber; }
    void setGStaffNumber(int32_t staff) { m_gStaffNumber = staff; }
    int32_t version() const { return m_version; }
    // The system holding the current measure and its current staff.
    System* currentSystem() const;
    LMStaff* currentStaff() const;
    bool entireSystem() const { return m_barlineSetup.wholeSystem; }
    bool eachStaff() const { return m_barlineSetup.eachStaff; }
    int32_t getBraceTypeAt(int32_t group) const;
    int32_t getBraceDataAt(int32_t index) const;
    // Pages from index p to the last take a margin (positions on the page).
    void adjustRightMarginsFromPage(int32_t page, float x);
    void adjustLeftMarginsFromPage(int32_t page, float x);
    void adjustTopMarginsFromPage(int32_t page, float y);
    void adjustBottomMarginsFromPage(int32_t page, float y);
    bool printing() const { return m_printing; }
    // Runs a print job. Text tools put their editors away for it (insert mode);
    // the user's tool mode is back when the job ends, whatever it was.
    void printPages(const std::function<void()>& printJob);

    // ---- Layout queries (ScoreViewQueries.cpp) ------------------------------------------
    // Systems counted from 0 through the whole score, in page order.
    System* firstSystem() const;
    System* systemAt(int32_t index) const;
    float startOfSystem(int32_t index) const;
    float getSystemInset(int32_t index) const;
    // 1-based global numbers of the system's first and last staves.
    void getStartEndStaves(int32_t index, int32_t& first, int32_t& last) const;
    LMStaff* getStaffInSystem(int32_t index, int32_t gStaffNum) const;
    float distanceBetweenStaves(int32_t index, int32_t staff) const;
    float distanceToNextSystem(int32_t index) const;
    bool startsNewPage(int32_t index) const;
    // The page index of a system (0 when no page holds it), as wide as the
    // page count itself.
    int32_t whichPageOf(int32_t index) const;
    // The brace's routine code and staves (340 and the staff itself for none).
    static constexpr int32_t noBraceCode = 340;
    int32_t getBraceInSystem(int32_t index, int32_t& start, int32_t& end, int32_t staff) const;
    bool isLastMeasureInSystem(int32_t measure) const;
    // Width, height and margins of a page, from the set-up record past the pages.
    struct PageDimensions {
        float width = 0.0f;
        float height = 0.0f;
        float left = 0.0f;
        float top = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
    };
    PageDimensions getPageDimensionsOnPage(int32_t page) const;
    int32_t lastPage() const { return static_cast<int32_t>(m_pageList.size()); }
    int32_t lastMeasure() const;
    // The voices of a new global staff, when the store has fewer.
    void addVoicesForNewStaff(int32_t gStaffNum) { addVoicesForStaff(gStaffNum); }
    bool voiceContainsNotes(int32_t voice) const;
    static bool measureContainsNotes(const Measure& measure);
    // The index of the last measure of a voice's list that holds notes, -1
    // when none does (the OM conversion ends each voice there).
    static int32_t lastMeasureWithNotesInVoice(const std::vector<std::shared_ptr<Measure>>& voice);
    // The x of the barline that ends the object's measure; 0 for an object of
    // no measure of the score.
    float findBarlineXAfter(const LMImage& image) const;
    // The next note of a staff after a beat, ordered by beat then voice; a
    // given note of that measure continues the search after itself.
    LMNote* nextNoteAfterOnStaff(int32_t measure, float beat, int32_t staff, const LMNote* after) const;

    // ---- Graphics split over system breaks (ScoreViewSplitGraphics.cpp) ------------------
    void addSplitGraphic(LMImage& graphic) override;
    void removeSplitGraphic(const LMImage& graphic) override;
    // The listed graphics still alive, in the order they joined.
    std::vector<LMImage*> splitGraphics() const override;
    float calcDurFromToInScore(int32_t m1, float b1, int32_t m2, float b2) const override;
    // After a score is read: every hairpin, horizontal, trill and octava line of
    // every voice finds out again whether it is split and on which staff it ends.
    void checkSplitGraphics();

    // ---- Note-bound slurs (ScoreViewSlurs.cpp) -----------------------------------------------
    void addSlurToScore(LMSmartSlur& slur) override;
    void removeSlurFromScore(const LMSmartSlur& slur) override;
    // The listed slurs still alive, in the order they joined.
    std::vector<LMSmartSlur*> smartSlurs() const override;
    // After a score is read: every slur finds its notes again by their saved ids
    // and its segments their staves.
    void linkSlurs();
    // After layout: reshapes the slurs with a note on one of the given systems
    // (every slur when the list is empty), leaving the others as they are.
    void checkAllSmartSlurs(std::span<const System* const> changedSystems) override;
    void checkAllSmartSlurs() { checkAllSmartSlurs(std::span<const System* const> {}); }

    // ---- Cautionary signatures and free barlines (ScoreViewCautionaries.cpp) --------
    // Whether a system that ends before a meter (key) change shows it at its end.
    bool autoCautionaryTimeSig() const { return m_autoCautionaryTimeSig; }
    void setAutoCautionaryTimeSig(bool on) { m_autoCautionaryTimeSig = on; }
    bool autoCautionaryKeySig() const { return m_autoCautionaryKeySig; }
    void setAutoCautionaryKeySig(bool on) { m_autoCautionaryKeySig = on; }
    // Every system of the score, or from one system to the score's last (the
    // second system does not end the walk; it is kept for the callers' symmetry).
    void checkCautionaryTimeSigs();
    void checkCautionaryKeySigs();
    void checkCautionaryTimeSigsFromTo(System& from, const System* to);
    void checkCautionaryKeySigsFromTo(System& from, const System* to);
    // One system against the next, when it has one.
    void checkCautionaryTimeSigs(System& system);
    void checkCautionaryKeySigs(System& system);
    void checkCautionaryTimeSigsFrom(System& system) { checkCautionaryTimeSigsFromTo(system, nullptr); }
    void checkCautionaryKeySigsFrom(System& system) { checkCautionaryKeySigsFromTo(system, nullptr); }
    // Every system from s on takes the label offset.
    void adjustStaffLabelsBeginningWithOffset(System& system, float offset);
    // A free-standing single barline at the end of every measure on every staff;
    // a staff that has one there already keeps it and gets no second.
    void addGraphicalBarlines();

    // ---- Measure and page numbers (ScoreViewNumbering.cpp) ----------------------------
    // The measure-number panel: the settings, numbering on above, the staff
    // choice cells (tags 0-4) as the places bit set, then every number again.
    void changeMeasureNumbers(const LabelFont& font, int32_t position, int32_t type, int32_t style, int32_t distance,
        int32_t every, const std::array<bool, 5>& staffCells, int32_t above1, int32_t above2, int32_t hOffset,
        int32_t format);
    void calcMeasureNumbersCodeFrom(const std::array<bool, 5>& staffCells);
    // Counting restarts at measure m with number n (as shown, less the start number).
    void changeMeasureNumbersFromBeginningAt(int32_t measure, int32_t number);
    // The number labels of measures first to last made again from the settings.
    void rebuildMeasureNumbersFromTo(int32_t first, int32_t last);
    // The page-number panel: every page's number takes the place and insets.
    void changePageNumbers(const LabelFont& font, int32_t location, int32_t corner, int32_t start, float insetX,
        float insetY);
    bool showFirstMeasure() const { return m_measureNumberSettings.showFirstMeasure; }
    const LabelFont& measureNumberFont() const { return m_measureNumberSettings.font; }
    void setMeasureNumberFont(LabelFont font) { m_measureNumberSettings.font = std::move(font); }

    // ---- Texts and the tempo map (ScoreViewTexts.cpp) -----------------------------------
    void addText(LMText& text) override;
    void addTitleText(LMText& text) override;
    void removeFromTextList(LMText& text) override;
    // Header texts belong to no measure; the list owns them.
    void addHeaderText(std::shared_ptr<LMText> header);
    void removeHeaderText(const LMText& header);
    const std::vector<std::shared_ptr<LMText>>& textList() const { return m_textList; }
    const std::vector<std::shared_ptr<LMText>>& titleList() const { return m_titleList; }
    const std::vector<std::shared_ptr<LMText>>& headerList() const { return m_headerList; }
    // The last text of the text list, nullptr when it is empty.
    LMText* lastText() const { return m_textList.empty() ? nullptr : m_textList.back().get(); }
    // A page deleted: its texts go (header texts stay: they show on every page),
    // texts of later pages move one page back.
    void adjustTextOnOrAfter(int32_t page);
    // A page or measure text becomes a header text, and back to a page text.
    std::shared_ptr<LMText> convertToHeader(LMText& text);
    std::shared_ptr<LMText> convertToText(LMText& header);
    TempoMap& tempoMap() { return m_tempoMap; }
    const TempoMap& tempoMap() const { return m_tempoMap; }
    int32_t findRowWith(int32_t measure, float beat) const override { return m_tempoMap.findRowWith(measure, beat); }
    void setTempoTempo(int32_t row, float tempo) override { m_tempoMap.setTempoTempo(row, tempo); }
    void insertNewTempo(int32_t kind, int32_t measure, float tempo, float beat) override;
    void adjustTempoMapFromTo(
        int32_t oldMeasure, float oldBeat, float newBeat, int32_t newMeasure, float tempo, int32_t kind) override;
    void removeFromTempoMap(int32_t measure, float beat) override { m_tempoMap.removeRow(measure, beat); }
    void sortTempoMap() override { m_tempoMap.sortTempoMap(); }
    // drawing/score/ScoreViewDrawing.cpp: the texts of a page, then every header
    // text; printing (printTextOnPage) leaves out texts of hidden measures.
    void drawTextOnPage(const DrawContext& context) const override;
    void drawHeaderText(const DrawContext& context) const { drawHeaderTextInView(context); }
    void drawHeaderTextInView(const DrawContext& context) const;
    // The page texts shown on one page.
    void drawTitleText(const DrawContext& context, int32_t page) const;
    void printTextOnPage(const DrawContext& context) const;
    void printHeaderTextOnly(const DrawContext& context) const;
    // The font of the last text of the text list, else the preferences' text font.
    LabelFont textFont() const;
    // Editing state of the texts: editing ends (an empty last text of either
    // list is dropped); in a text mode every text is shown on the view of its
    // page and header texts on the current page's; leaving the text modes takes
    // them off the views again. Answers the texts dropped, for the change that
    // dropped them to record.
    // With places, the place each dropped text held in its measure's list
    // (-1 when none), index for index.
    std::vector<std::shared_ptr<LMText>> endEditingInText(std::vector<int32_t>* places = nullptr);
    void addTextToView(int32_t currentPage);
    void addHeaderTextToView(int32_t currentPage);
    void removeTextFromView();
    // Every tempo text of the text list writes its tempo again.
    void rebuildTempoMap();

    // ---- Score structure commands' helpers (ScoreViewStructure.cpp) ----------------
    // The pages find their measures again and the whole document is drawn anew
    // (what the structure commands do once they changed measures or staves).
    void clearCache();
    void flushCache();
    // The index of a system on its page, -1 when no page holds it.
    int32_t systemNumOf(const System& system) const;
    System* lastSystemInScore() const;
    // The system is marked for drawing.
    void updateSystem(System& system);
    // Every measure's start and end in seconds, by the tempo map when it is
    // on, else at the score's tempo.
    void calcScoreDurations();
    // The steady-tempo segments the durations were last computed from, and
    // the clock seconds between two quarter-note positions over them.
    const ScoreDurations& scoreDurations() const { return m_scoreDurations; }
    float calculateDurationBetween(float start, float end) const
    {
        return m_scoreDurations.calculateDurationBetween(start, end);
    }
    // Recomputed before the next drawing outside playback.
    void setDurationsNeedUpdating(bool need) { m_durationsNeedUpdating = need; }
    bool durationsNeedUpdating() const { return m_durationsNeedUpdating; }
    void checkScoreDurations();
    // The cursor staff's index in the current system (-1 when it does not show it).
    int32_t staffNumber() const;
    // The playback panel's track rows: the first n are enabled, the rest not.
    void enableTracks(int32_t rows) { m_enabledTracks = rows < 0 ? 0 : rows; }
    // The working copy of the score's 80 tracks while it is open (the stored
    // arrays are its snapshot), and the drawer that keeps the sound devices
    // in step with it.
    TrackTable& trackTable() { return *m_trackTable; }
    TrackDrawer& trackDrawer() { return *m_trackDrawer; }
    int32_t enabledTracks() const { return m_enabledTracks; }
    // Whether one more staff fits under maxStaves; logs the refusal otherwise.
    bool acceptsNewStaff() const;

    // ---- Where a point lies (ScoreViewMapping.cpp) --------------------------------------
    // Coordinates are page points, y growing upward. Nothing is cached: each
    // answer reads the layout as it stands.
    // The beat position at x in a measure (linear outside it); 0 when no page
    // shows the measure or the page has no spine for it.
    float getBeatPosFromXInMeasure(float x, int32_t measure) const override;
    float getBeatPosFromXInMeasureOnPage(float x, int32_t measure, const Page& page) const;
    // The measure under x in the system at y (current page, or the given page).
    // An x on a barline belongs to the measure that ends there; left of the
    // first barline the first measure, past the last the last measure.
    int32_t findMeasureFromCoords(float x, float y) const;
    int32_t findMeasureFromCoordsOnPage(float x, float y, const Page& page) const;
    // The measure under x in the system of the given measure; y is not used.
    int32_t findMeasureSameSystemFromCoords(int32_t measure, float x, float y) const override;
    // The system must hold at least one measure.
    static int32_t findMeasureFromOnSystem(float x, const System& system);
    // The measure of its own system an object's x has moved into, or -1 when
    // it stays in its measure or its system shows none.
    int32_t measureMovedToOnItsSystem(const LMImage& image) const;
    System* systemFrom(float y) const;
    // Nearest middle line, ties to the upper staff; nullptr without staves.
    LMStaff* closestStaff(float y) const override;
    LMStaff* closestStaffInSystem(const System& system, float y) const;
    LMStaff* closestStaffOnAnyPage(int32_t measure, float y) const;
    // The lowest staff whose top lies at or above y, in the system whose band
    // holds y; the first staff above the system, the last below it.
    LMStaff* closestStaffAbove(float y) const override;
    LMStaff* closestStaffAboveOnAnyPage(int32_t measure, float y) const;
    // The same by top lines, in a given system.
    LMStaff* closestStaffAboveInSystem(const System& system, float y) const;
    // Lumora scores: the page's imported staff whose middle line is nearest y,
    // in whole points; nullptr when the page has none.
    static LMStaff* findLMStaff(const Page& page, float y);
    LMStaff* topStaffOnPage(int32_t page) const;
    LMStaff* topStaffOnThisPage() const;
    // Re-filing of a moved object under the measure and staff its first point
    // lies in (on the page of its measure); true when it moved. Dynamics and
    // hairpins take the staff above the point, everything else the nearest.
    bool checkInSameMeasure(LMImage& image) override;
    // The measure is searched on the object's own system; the staff stays.
    bool checkInSameMeasureRestrictSystem(LMImage& image) override;
    // The measure on the object's own system and the staff of that system.
    bool checkInSameMeasureRestrictSystemNotStaff(LMImage& image) override;
    // A grace note never leaves its system; its chord moves with it, and its
    // beam keeps it.
    bool checkGraceInSameMeasure(LMImage& image) override;

    // ---- Structure lookups and edits (ScoreViewLookups.cpp) ----------------------------
    // Lookups that may grow the score append at most this many pages per
    // question, and stop at once when an appended page brings no measure.
    static constexpr int32_t maxPagesGrown = 64;
    // The page holding the measure, appending pages while it lies past the end;
    // nullptr for a negative measure or when growth stops short of it.
    Page* findPageOfMeasureGrowing(int32_t measure);
    System* findSystemFromMeasureGrowing(int32_t measure);
    // The first page whose last measure is at or after the measure; no growth.
    Page* pageFromMeasure(int32_t measure) const;
    System* existingSystemFromMeasure(int32_t measure) const { return findSystemFromMeasure(measure); }
    // The next system on the current page, nullptr after its last.
    System* nextSystemOnPage(const System* system) const;
    // Like nextSystem, appending a page after the score's last system.
    System* getNextSystem(const System* system);
    System* previousSystem(const System* system) const { return prevSystem(system); }
    // The system's index on its page, -1 on no page (or no system).
    int32_t systemNumOf(const System* system) const { return system != nullptr ? systemNumOf(*system) : -1; }
    LMStaff* findStaffOfMeasure(int32_t measure, int32_t staffNum) const;
    LMStaff* findGStaffOfMeasure(int32_t measure, int32_t gStaffNum) const;
    System* findSystemWithStaff(const LMStaff* staff) const;
    // The x of the barline ending the measure; 0 past the end.
    float barlinePositionInMeasure(int32_t measure) const;
    // Quarters from the start of the score; a negative measure counts
    // measure 0's length back, a measure past the end repeats the last.
    float startTimeOfMeasure(int32_t measure) const;
    // The measure holding a time in quarters and the offset in it; a time at
    // or past the end grows the score (bounded). -1 when growth stops short.
    int32_t findMeasureOfStartTime(float time, float& offset);
    // Rounds both to the grid of a 3-, 5- or 7-tuplet (1/300, 1/500, 1/700).
    static void adjustDurationTuplet(int32_t kind, float& duration, float& time);
    // What a recorded performance hands to entry for one note.
    struct RecordedNote {
        int32_t key = 0;
        int32_t velocity = 0;
        float duration = 0.0f;
        int32_t measure = 0;
        int32_t staff = 0;
        int32_t voice = 0;
        float beatPos = 0.0f;
        int32_t tuplet = 1;
        int32_t inTimeOf = 1;
    };
    // A rest entry request: measure, global staff, voice, quarters, beat.
    struct RestRequest {
        int32_t measure = 0;
        int32_t gStaff = 0;
        int32_t voice = 0;
        float duration = 0.0f;
        float beatPos = 0.0f;
    };
    // Entry of recorded notes and filling rests goes through these (the object
    // entry service installs its own); without one, plain objects are filed.
    void setNoteEntry(std::function<void(const RecordedNote&)> entry) { m_noteEntry = std::move(entry); }
    void setRestEntry(std::function<void(const RestRequest&)> entry) { m_restEntry = std::move(entry); }
    // A note at an absolute time; answers the measure (-1 when none holds it).
    int32_t insertNoteAtTimeOnStaffNumInVoice(int32_t key, int32_t velocity, float duration, float time, int32_t staffNum, int32_t voice);
    int32_t insertNoteWithTupletAtTimeOnStaffNumInVoice(
        int32_t key, int32_t velocity, float duration, int32_t tupletKind, float time, int32_t staffNum, int32_t voice);
    // The gaps of a staff in a measure filled with rests.
    void fillRestInMeasureOnStaff(int32_t measure, int32_t gStaff);
    // Of every voice's measure, the note or rest on the staff ending after the
    // beat with the smallest beat position; a later voice wins a tie.
    LMImage* findLongestNoteAfter(float beat, int32_t measure, const LMStaff& staff) const;
    // Every object of the measure onto the staves of another system.
    void moveNotesInMeasureToSystem(int32_t measure, const System& system);
    // Measures added to or removed from the end of the last system (which keeps
    // one); deleting gives the set-up record the keys and clefs at the new end.
    void addNewMeasures(int32_t count);
    void deleteMeasures(int32_t count);
    // Voices of the staves from a position on move one staff down (up).
    void moveVoicesinMeasureStartingStaff(int32_t measure, int32_t startingStaff, const System& system);
    void removeVoicesinMeasureStartingStaff(int32_t measure, int32_t startingStaff, const System& system);
    // Objects taken out for undo and put back. Signs that belong to a note
    // (articulations, the note's own signs) go back onto the note; every other
    // object into its measure, whatever its code shares with the signs.
    void extractImages(const std::vector<std::shared_ptr<LMImage>>& images);
    void removeImages(const std::vector<std::shared_ptr<LMImage>>& images) { extractImages(images); }
    void addImages(const std::vector<std::shared_ptr<LMImage>>& images);
    void reinstateImages(const std::vector<std::shared_ptr<LMImage>>& images);
    int32_t maxVoices() const { return static_cast<int32_t>(voices().size()); }
    // The current voice and its stem direction (the voice within its staff).
    int32_t cVoice() const { return m_fields.cVoice; }
    int32_t stemDir() const { return m_fields.stemDir; }
    int32_t whatStemDirection() const { return m_fields.stemDir; }
    // Selects the stem direction and the matching voice of the current staff.
    void scoreSetStemDir(int32_t direction);
    void setStemDirFromVoice() { m_fields.stemDir = m_fields.cVoice % voicesPerStaff; }
    void setCMeasure(int32_t measure) { m_cMeasure = measure; }

    // ---- Renumbering after measure and page edits (ScoreViewRenumbering.cpp) ------------
    // Pedal change points from measure m on move n measures later (earlier).
    void incrementPedalsAfterBy(int32_t measure, int32_t count);
    void decrementPedalsAfterBy(int32_t measure, int32_t count);
    // The barlines of measures m to the last get numbers n lower.
    void adjustBarlinesStartingBy(int32_t measure, int32_t count);
    void shiftImageToDifferentVoice(const std::shared_ptr<LMImage>& image, int32_t oldVoice, int32_t oldMeasure,
        int32_t newVoice, int32_t newMeasure);
    // The last page starts each staff in the kind the page before ended it in.
    void checkStaffTypesOnNewPage();
    void forceStaffTypeOnPage(int32_t kind, int32_t gStaffNum, const Page& page);

    // ---- Mute, solo and score settings (ScoreViewScoreSettings.cpp) ----------------------
    // The flag, and the staff's toggles on every system of every page.
    void setMuteTrackTo(int32_t staff, bool on);
    void setSoloTrackTo(int32_t staff, bool on);
    // The staff's toggles on every system of one page; the flags stay.
    void setMuteTrackOnPageTo(int32_t staff, int32_t page, bool on);
    void setSoloTrackOnPageTo(int32_t staff, int32_t page, bool on);
    // A new page shows the toggles of the staves already muted or soloed.
    void updateMuteSoloButtonsOn(int32_t page);
    bool muteIsOnStaff(int32_t staff) const;
    bool soloIsOnStaff(int32_t staff) const;
    // The output code of a sound module; 17 stays 130072, as stored per staff in files.
    static int32_t convertToOutcode(int32_t module);
    // Where the measure lies among the page's measures, 0 to 1; 0 off the page.
    float measurePortion(int32_t page, int32_t measure) const;
    void toggleMeasureNumberFormat();
    // Sets the flag; a spatial score plays at 60, numbers measures as seconds from 0.
    void changeSpatialScore(bool spatial);
    // Stored x offsets of lines and measure texts (dynamics) become beat positions.
    void adjustLineOffsets();
    void adjustDynamicOffsets();
    // The note a syllable's extender runs to: the next note of its voice, then
    // to the end of the tie chain it starts; nullptr without one.
    LMNote* findLyricNoteAfter(const LMLyric& lyric) const;
    void adjustAllLyrics();
    int32_t measureNumberFormat() const { return m_measureNumberSettings.format; }
    std::shared_ptr<CustomKeySig> customKeySig1() const { return customKeySig(1); }
    std::shared_ptr<CustomKeySig> customKeySig2() const { return customKeySig(2); }
    std::shared_ptr<CustomStaff> customStaff1() const { return customStaff(1); }
    std::shared_ptr<CustomStaff> customStaff2() const { return customStaff(2); }
    std::shared_ptr<CustomStaff> customStaff3() const { return customStaff(3); }
    std::shared_ptr<CustomStaff> customStaff4() const { return customStaff(4); }
    int32_t defaultBraceType() const { return m_scoreSetup.cBlock.braceType; }
    SetupBlock& getCBlock() { return m_scoreSetup.cBlock; }

    // ---- Selection (ScoreViewSelection.cpp) ------------------------------------------------
    // The score's own selection, in the order its operations build it.
    using ImageList = std::vector<std::shared_ptr<LMImage>>;
    const ImageList& editList() const { return m_editList; }
    // For commands that grow the selection they work on (the note before a
    // single tied note joins it); nothing is selected or redrawn here.
    void setEditList(ImageList list) { m_editList = std::move(list); }
    // Deselects every selected object and empties the list. Answers the union
    // of what they covered for the caller to redraw; in multi-page display each
    // is marked for redrawing here and the answer is empty.
    Rect clearEditList();
    // Deselects every selected object, marks its bounds for redrawing, empties the list.
    void clearEditListAndUpdate();
    // A point: at most one object, a note winning over what overlaps it.
    void findImage(const Point& point);
    // The objects whose chosen handles the last findImage changed (those it
    // deselected and the one it picked), each with the handles it had before:
    // the handles are saved with the score, so the record a click opens gives
    // them back.
    struct PointMark {
        std::shared_ptr<LMImage> image;
        uint64_t mask = 0;
    };
    const std::vector<PointMark>& marksBeforeFind() const { return m_marksBeforeFind; }
    // A rubber band: every object whose handles meet the rectangle.
    void findImageFromRect(const Rect& rect);
    // A further rectangle: adds in time order, keeps what is selected.
    void addImageFromRect(const Rect& rect);
    void checkSplitImagesInRect(const Rect& rect);
    // Pieces on the current page of slurs begun on an earlier page: their own
    // measure is elsewhere, so the page pass never reaches them.
    void checkSmartSlursFromPreviousPageInRect(const Rect& rect);
    void checkSmartSlursFromPreviousPageAtPoint(const Point& point);
    // With more than one object, slurs leave the list.
    static void checkSmartSlurs(ImageList& list);
    static void insertInList(const std::shared_ptr<LMImage>& image, ImageList& list);
    static void addObjectIfAbsent(const std::shared_ptr<LMImage>& image, ImageList& list);
    // A chord joins as its notes.
    void appendToEditList(const std::shared_ptr<LMImage>& image);
    void collectImagesBeginningEnding(int32_t m1, int32_t v1, float b1, int32_t m2, int32_t v2, float b2);
    // Staves follow the display order of the staff-data list.
    void collectImagesFromTo(int32_t m1, int32_t staff1, float x1, int32_t m2, int32_t staff2, float x2);
    void appendImagesInMeasureFromTo(int32_t measure, int32_t firstStaff, float fromBeat, int32_t lastStaff, float toBeat);
    bool isValidStaff(int32_t gStaff, int32_t firstStaff, int32_t lastStaff) const;
    void collectImagesOnGStaff(int32_t gStaff, int32_t m1, int32_t m2, float b1, float b2);
    void appendImagesOnGStaff(int32_t gStaff, int32_t m1, int32_t m2, float b1, float b2);
    void collectImagesOnMultipleStaves(int32_t gStaff, int32_t count, int32_t m1, int32_t m2, float b1, float b2);
    void appendImagesOnMultipleStaves(int32_t gStaff, int32_t count, int32_t m1, int32_t m2, float b1, float b2);
    void selectEntireDocument();
    MSpine* spineFromMeasureOnPage(int32_t measure, const Page& page) const;
    // The beat of the next clef of another kind on a staff from a beat of a
    // measure on, and its measure; the end of the score when there is none.
    float findNextClefChange(int32_t clef, int32_t gStaff, int32_t measure, int32_t& foundMeasure, float beat) const;
    // The clef holds on the staff from one measure up to a beat of another.
    void forceNewClefFromTo(int32_t clef, int32_t gStaff, int32_t from, int32_t to, float beat);

    // ---- Objects crossing pages (ScoreViewCrossing.cpp) ---------------------------------
    // Whether a graphic's measures (earlier to later, whatever its direction)
    // reach a system, a measure, or across a boundary of a span.
    bool imageCrossesSystem(const LMImage& image, const System& system) const;
    bool imageCrossesMeasure(const LMImage& image, int32_t measure) const;
    bool imageCrossesSpan(const LMImage& image, int32_t first, int32_t last) const;
    // The notes whose duration bars continue onto the page (from its first
    // measure), however many pages earlier they began.
    std::vector<LMNote*> checkDurationBarsCrossingPage(int32_t page) const;
    // The split graphics that a page draws though they are filed on another.
    std::vector<LMImage*> checkSplitGraphicsCrossingPage(int32_t page) const;
    void removeFromSplitGraphicList(const LMImage& graphic) { removeSplitGraphic(graphic); }
    // Every listed graphic places itself again from its beat and its staff.
    void quickSplitGraphicCheck();

    // ---- The fields its files keep beside the model (ScoreViewDocument.cpp) ----------
    // The new-score assistant's snapshot the score was made from (written with it).
    void copyQuickScoreData(ArchivablePtr data) { m_fields.quickScoreData = std::move(data); }
    ScoreDocumentFields& fields() { return m_fields; }
    const ScoreDocumentFields& fields() const { return m_fields; }
    // The view of every page, in page order.
    const std::vector<std::shared_ptr<PageViewState>>& pageViewList() const { return m_fields.pageViewList; }
    // One view per page that has none yet, framed by the page's size.
    void addMissingPageViews();
    // The page view of a page index, or nullptr.
    PageViewState* cPageView(int32_t page) const;
    // Replaces the print settings by a print record's orientation, paper size and
    // scale; the margins of the record are not applied.
    void createPrintInfoFromData(const PrintRecord& record);
    void setSoundFontInModule(const std::string& name, int32_t module);
    void setPercussionMap(const PercussionMap& map) { m_fields.percMap = map; }
    // Pages check their measures, in order.
    void checkPageMeasures();
    // The score's custom notehead in a slot (0-239), or nullptr; a slot's
    // notehead code is the slot + 16.
    // A slot holding an object of another class (a damaged file) answers nullptr.
    std::shared_ptr<CustomNoteHead> getNoteHeadAt(int32_t slot) const override;
    // Stores a copy of the notehead (none for null); slots outside 0-239 are ignored.
    void setCustomNoteHead(const CustomNoteHead* head, int32_t slot);

    // ---- Numbered notation, break-point functions, follower texts ---------------------------
    // (ScoreViewCyphers.cpp, ScoreViewBreakPoints.cpp)
    // Appends the numbered notes beamed with the note: those of its voice's
    // measure on its line in its beat (two beats from the even one for a long
    // enough quintuplet) that carry duration lines, in time order.
    void collectCyphersIncluding(std::vector<LMCypher*>& list, int32_t measure, int32_t voice, float beat,
        const LMCypher& note) const override;
    // Fills the list with the note's tuplet group of the value, or leaves it empty.
    void findTupletsIncluding(int32_t tupletValue, std::vector<LMCypher*>& list, const LMCypher& note) const override;
    float checkForExtensionsPast(const LMCypher& note) const override;
    float calcXPositionStartingAt(int32_t& measure, float beat, float duration) const override;
    void addBPF(LMImportBPF& function) override;
    void removeFromBPFList(const LMImportBPF& function) override;
    std::vector<LMImportBPF*> bpfList() const override;
    // Every function places its end again from its beat and its height.
    void quickBPFCheck();
    // A function begun on an earlier page and ending on this one, hit by its end.
    void checkBFPFromPreviousPageInRect(const Rect& rect);
    // What a page continues from earlier pages: the functions and the bars of
    // the plain, group and loop texts.
    std::vector<LMImportBPF*> checkBPFsCrossingPage(int32_t page) const;
    std::vector<LMFwdText*> checkFWDsCrossingPage(int32_t page) const;
    // Draws the bars that earlier pages' texts continue on the drawn page.
    void drawFWDsCrossingPage(const DrawContext& context) const;
    void findKillForwardWith(std::string_view loopText, int32_t& measure, float& beat) const override;
    void checkKillFwdMove(std::string_view stopText) override;
    // The group or loop text being typed is locked to its library entry.
    void lockThisObject(const LMText& edited);
    // The score takes the library editor's entries, then the group and loop
    // texts of the current page recompute their durations.
    void updateGFWDsThisPage();
    // The score's action library goes to the program's library editor when its
    // window becomes main, and comes back from it when the window stops being
    // main, before the score is written and when the editor is closed.
    void syncToGFWDEditor();
    void syncFromGFWDEditor();
    float gfwdDurationOf(std::string_view name) const override;

    // ---- Level meters (ScoreViewMeters.cpp) ----
    // The window's meter view (not owned; null when the window has none).
    void setVolumeMeter(MeterDisplay* meter) { m_volumeMeter = meter; }
    MeterDisplay* volumeMeter() const { return m_volumeMeter; }
    // Takes the sound output's master mixer and, with a meter view, refreshes
    // the meter every 0.02 s on the program's meter timers (a second call
    // restarts it); nothing without a mixer, a meter or timers.
    void startMeters();
    void stopMeters();
    // One meter update: the mixer's average and peak of both channels.
    void doTimer();
    bool metersRunning() const { return m_volumeTimer != 0; }

private:
    // A voice object and the number of the measure that lists it.
    struct VoiceObjectAt {
        LMImage* image;
        int32_t measure;
    };
    // Every voice object, voice by voice and measure by measure. The relinking
    // passes walk this list and ask for each object's memory a few entries
    // ahead: a measure lists two objects or so, so a walk of the measures met
    // each object's memory only as it got there, a wait for every note.
    std::vector<VoiceObjectAt> voiceObjectsInOrder() const;
    // How far ahead: enough for memory to answer before the walk gets there,
    // near enough for the object to stay cached.
    static constexpr std::size_t voiceObjectLookAhead = 6;
    // The staves of the objects placed in a system, and the lyrics' targets:
    // neither reads what the other sets, so one walk serves both.
    void linkStavesAndLyrics(std::span<const VoiceObjectAt> objects, bool staves, bool lyrics);
    void linkNotesToBeams(std::span<const VoiceObjectAt> objects);

    ScoreDocumentFields m_fields;
    std::vector<std::weak_ptr<LMImage>> m_splitGraphicList;
    std::vector<std::weak_ptr<LMSmartSlur>> m_smartSlurList;
    // The same slurs by their shared owner, so that adding one costs no walk
    // of the whole list; gone slurs are swept once their share has grown.
    std::set<std::weak_ptr<LMSmartSlur>, std::owner_less<>> m_smartSlurIndex;
    std::size_t m_smartSlurSweepAt = 64;
    ImageList m_editList;
    std::vector<PointMark> m_marksBeforeFind;
    // Off while findImage clears the selection: the click's record keeps
    // those handles through marksBeforeFind.
    bool m_keepsClearedMarks = true;
    PageCursor m_shownCursor = PageCursor::Note;
    std::function<void(PageCursor)> m_cursorObserver;
    std::function<void(const RecordedNote&)> m_noteEntry;
    std::function<void(const RestRequest&)> m_restEntry;
    std::array<uint8_t, maxStaves> m_muteTracks {};
    std::array<uint8_t, maxStaves> m_soloTracks {};
    // Rebuilt when the store changes; answers times of measures.
    mutable std::shared_ptr<MeasureTimeline> m_timeline;
    void moveImageTo(LMImage& image, int32_t measure, LMStaff* staff);
    void fileRecordedNote(const RecordedNote& note);
    void fileRest(const RestRequest& rest);
    std::vector<std::shared_ptr<LMText>> m_textList;
    std::vector<std::shared_ptr<LMText>> m_titleList;
    std::vector<std::shared_ptr<LMText>> m_headerList;
    TempoMap m_tempoMap;
    ScoreDurations m_scoreDurations;
    bool m_durationsNeedUpdating = false;
    int32_t m_readVersion = 0;
    std::vector<std::weak_ptr<LMImage>> m_lyricList;
    float m_verseLeading = defaultVerseLeading;
    // Rebuilds a tuplet an event draws from its saved ids and keeps it.
    void relinkTuplet(const std::shared_ptr<LMTuplet>& tuplet);
    std::vector<std::shared_ptr<LMTuplet>> m_tupletList;
    ProgramServices* m_controller = nullptr;
    std::vector<std::shared_ptr<Page>> m_pageList;
    mutable MeasureIndex m_measureIndex;
    BarlineSetup m_barlineSetup;
    BraceSetup m_braceSetup;
    float m_currentImageSize = 24.0f;
    std::array<std::shared_ptr<CustomStaff>, 4> m_customStaff;
    std::array<std::shared_ptr<CustomKeySig>, 2> m_customKeySig;
    std::vector<std::shared_ptr<StaffData>> m_staffDataList;
    std::optional<LabelFont> m_setupFont;
    float m_vAPosX = 0.0f;
    Rect m_pendingRedraw;
    bool m_omAutoUpdate = false;
    bool m_omDirty = false;
    int32_t m_taddelGridType = 0;
    int32_t m_whatFlag = 0;
    bool m_crescLocked = false;
    bool m_spatialScore = false;
    bool m_isLumoraScore = false;
    bool m_beingPlayed = false;
    bool m_morvinLock = false;
    float m_scoreTempo = 60.0f;
    std::shared_ptr<MeasureMaster> m_measureMaster;
    int32_t m_masterID = 0;
    int32_t m_globalStaffCounter = 0;
    MeasureNumberSettings m_measureNumberSettings;
    int32_t m_startPageNumber = 1;
    LabelFont m_pageNumberFont {LabelFont::defaultFamily, 16.0f};
    bool m_autoCautionaryTimeSig = false;
    bool m_autoCautionaryKeySig = false;
    bool m_drawButtons = false;
    std::unique_ptr<EntryContext> m_entryContext;
    std::unique_ptr<ScoreEditing> m_editing;
    std::unique_ptr<TrackTable> m_trackTable;
    std::unique_ptr<TrackDrawer> m_trackDrawer;

    ScoreSetup m_scoreSetup;
    Rect m_docRect {0.0f, 0.0f, 612.0f, 792.0f};
    int32_t m_cPage = 0;
    int32_t m_cMeasure = 0;
    int32_t m_editMode = 0;
    bool m_autoBeamOn = true;
    bool m_autoAdjust = true;
    bool m_dirty = false;
    bool m_autoSaveDirty = false;
    std::string m_autosaveID;
    bool m_hasPath = false;
    bool m_printing = false;
    std::string m_scoreName;
    int32_t m_gStaffNumber = 0;
    int32_t m_version = 0;
    int32_t m_enabledTracks = 0;
    std::vector<std::weak_ptr<LMImportBPF>> m_bpfList;
    // Level meters.
    MeterDisplay* m_volumeMeter = nullptr;
    AudioGraph* m_masterMixerUnit = nullptr;
    int64_t m_volumeTimer = 0;
};

}  // namespace tessarel
