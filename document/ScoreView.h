#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/MeasureIndex.h"
#include "document/ScoreDocumentFields.h"
#include "model/core/ModelFwd.h"
#include "model/core/Score.h"

namespace tessarel {

class Controller;

// The score document: owns the whole score model and its window state. Score
// objects refer back to it without owning it.
class ScoreView final : public Score {
public:
    explicit ScoreView(Controller* controller = nullptr);
    ~ScoreView() override;
    ScoreView(const ScoreView&) = delete;
    ScoreView& operator=(const ScoreView&) = delete;

    Controller* controller() const { return m_controller; }
    void setController(Controller* controller) { m_controller = controller; }

    // The tool mode: 0 insert, 1 place cursor, 2 select, 3 select range, ...
    int32_t whatFlag() const { return m_whatFlag; }
    void setWhatFlag(int32_t mode) { m_whatFlag = mode; }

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
    void addPage(std::shared_ptr<Page> page);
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
    // views take it (and clear it) before their drawing pass.
    void setNeedsDisplayInRect(const Rect& rect) override;
    int32_t taddelGridType() const override { return m_taddelGridType; }
    void setTaddelGridType(int32_t kind) { m_taddelGridType = kind; }
    const Rect& pendingRedraw() const { return m_pendingRedraw; }
    Rect takePendingRedraw();
    void setShouldDrawButtons(bool draw) { m_drawButtons = draw; }
    int32_t totalNumberOfStaves() const { return static_cast<int32_t>(m_staffDataList.size()); }

    // A new image id: the master id, which then moves on; a new score hands out 0 first.
    int32_t nextID() { return m_masterID++; }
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
    // The listed syllables and stacks still alive, in the order they joined.
    std::vector<LMLyric*> lyricList() const;
    // After a score is read: every lyric and figured-bass object of every voice
    // finds its dash and extender targets again.
    void linkLyrics();

    // ---- The document's own fields, kept by its files (ScoreViewDocument.cpp) --------
    ScoreDocumentFields& fields() { return m_fields; }
    const ScoreDocumentFields& fields() const { return m_fields; }
    // Marks unsaved changes (and changes since the last autosave copy); 0 marks
    // the score saved, which only a write that reached the disk may do.
    void setDirty(bool dirty);
    bool isDirty() const { return m_fields.dirty; }
    void setHasPath(bool hasPath) { m_fields.hasPath = hasPath; }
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
    // The frame of one page and of the whole document, both set to rect.
    void setScoreFrame(const ArchiveRect& rect);
    // After reading: the store, pages, staff records, notes, beams and lyrics
    // restore their links to the score and to each other.
    void linkAllObjects();
    void setPercussionMap(const PercussionMap& map) { m_fields.percMap = map; }
    // Pages check their measures, in order.
    void checkPageMeasures();
    // The score's custom notehead in a slot (0-239), or nullptr; a slot's
    // notehead code is the slot + 16.
    ArchivablePtr getNoteHeadAt(int32_t slot) const;
    void setCustomNoteHead(ArchivablePtr head, int32_t slot);

private:
    ScoreDocumentFields m_fields;
    int32_t m_readVersion = 0;
    std::vector<std::weak_ptr<LMImage>> m_lyricList;
    float m_verseLeading = defaultVerseLeading;
    // Rebuilds a tuplet an event draws from its saved ids and keeps it.
    void relinkTuplet(const std::shared_ptr<LMTuplet>& tuplet);
    std::vector<std::shared_ptr<LMTuplet>> m_tupletList;
    Controller* m_controller = nullptr;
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
    int32_t m_taddelGridType = 0;
    int32_t m_whatFlag = 0;
    bool m_crescLocked = false;
    bool m_spatialScore = false;
    bool m_beingPlayed = false;
    bool m_morvinLock = false;
    float m_scoreTempo = 60.0f;
    std::shared_ptr<MeasureMaster> m_measureMaster;
    int32_t m_masterID = 0;
    int32_t m_globalStaffCounter = 0;
    MeasureNumberSettings m_measureNumberSettings;
    int32_t m_startPageNumber = 1;
    LabelFont m_pageNumberFont {"Helvetica", 12.0f};
    bool m_drawButtons = false;
};

}  // namespace tessarel
