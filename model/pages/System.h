#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/core/ModelFwd.h"
#include "model/pages/LayoutButton.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/Archivable.h"

namespace tessarel {

struct DrawContext;

class ClassRegistry;
class Coder;
template <class Owner>
class FieldTable;
class Canvas;
class Drawer;
class LMClef;
class LumoraWriter;
class Score;

// One line of staves on a page, showing the measures firstMeasure to
// firstMeasure + mInSystem - 1 with one measure spine per measure.
//
// Staves are known by two numbers: the staff index (staffNum, the position in
// staffList, renumbered after every change) and the global staff number
// (gStaffNum, the staff's identity in the score). Every per-staff structure of
// the system stays index-parallel to staffList: the start clefs, the barline
// spans of every spine, the braces, and the key and time signatures of every
// measure that shows them. The staff operations update all of them together.
class System : public Archivable {
public:
    using SpineList = std::vector<std::shared_ptr<MSpine>>;
    using StaffList = std::vector<std::shared_ptr<LMStaff>>;
    using ClefList = std::vector<std::shared_ptr<LMClef>>;
    using ButtonList = std::vector<LayoutButtonPtr>;

    // The system rectangle in page points (y upwards).
    struct SystemRect {
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        bool operator==(const SystemRect&) const = default;
        SystemRect unitedWith(const SystemRect& other) const;
    };

    // What the layout passes compute for the system and the archive keeps:
    // its rectangle and whether a neighbour on the page overlaps it.
    struct Layout {
        SystemRect systemRect;
        bool nSystemUpdate = false;
        bool pSystemUpdate = false;
        bool operator==(const Layout&) const = default;
    };

    // What a new staff is made from. Kinds: clefIndex into clefConvert; braceKind
    // 0 join the brace above, 1 join the brace below, 2 own bracket, 3 own piano
    // brace, 4 none; barlineKind 0 join the barline above, 1 join below, 2 own
    // single barline, 3 none.
    struct NewStaff {
        float pointSize = 24.0f;
        int32_t clefIndex = 0;
        int32_t staffKind = 1;
        int32_t braceKind = 4;
        int32_t barlineKind = 0;
        std::string firstLabel;
        std::string secondLabel;
        float labelTextSize = LMStaff::defaultLabelFontSize;
        int32_t gStaffNum = 0;
        bool dotted = false;
    };

    static constexpr float defaultStaffLabelOffset = 18.0f;
    // Answer of gNumberOf for an index past the last staff.
    static constexpr int32_t noGlobalStaff = 1000;

    System();
    ~System() override;
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    // Takes the score and appends count spines, each with an empty system
    // barline; the caller sets the first measure and the measure count.
    void initSystemSpineInScore(int32_t count, Score* score);

    const SpineList& systemSpine() const { return m_systemSpine; }
    Score* score() const { return m_score; }
    void setScore(Score* score) { m_score = score; }
    void setQVScore(Score* score) { m_score = score; }
    // Both setters tell the score that its measure index is out of date.
    int32_t firstMeasure() const { return m_firstMeasure; }
    void setFirstMeasure(int32_t measure);
    int32_t mInSystem() const { return m_mInSystem; }
    void setMInSystem(int32_t count);
    int32_t measureNum() const { return m_firstMeasure; }
    int32_t lastMeasure() const { return m_firstMeasure + m_mInSystem - 1; }
    bool holdsMeasure(int32_t measure) const { return measure >= m_firstMeasure && measure <= lastMeasure(); }
    bool hasMeasure(int32_t measure) const { return holdsMeasure(measure); }
    // The spine of a measure of this system; nullptr for other measures.
    MSpine* spineOfMeasure(int32_t measure) const;
    // The barline before a measure of this system: the system barline ending the
    // measure before, or the brace set for the first measure; nullptr for a
    // measure the system does not hold.
    LMImage* getTSBarline(int32_t measure) const;

    // ---- Staves (SystemStaves.cpp) -------------------------------------------------
    const StaffList& staffList() const { return m_staffList; }
    const StaffList& hiddenStaffList() const { return m_hiddenStaffList; }
    const ClefList& clefList() const { return m_clefList; }
    LMSystemBrace& brace() const { return *m_brace; }
    // The first visible staff (the first hidden one when none is visible), the
    // last visible staff; nullptr when there is none.
    LMStaff* topStaff() const;
    LMStaff* bottomStaff() const;
    int32_t staffCount() const { return static_cast<int32_t>(m_staffList.size()); }

    // Inserts a staff at a position counted from 1 (0 and 1 both mean the top;
    // past the end appends) and answers it.
    std::shared_ptr<LMStaff> insertStaffAtSize(int32_t position, const NewStaff& setup);
    std::shared_ptr<LMStaff> appendStaff(const NewStaff& setup);
    // Shows a global staff this system does not show, at a staff index, from its
    // hidden staff or else the score's template.
    void showStaff(int32_t index, int32_t gStaffNum, int32_t braceKind, int32_t barlineKind);
    void showStaffWithGNum(int32_t gStaffNum, int32_t braceKind, int32_t barlineKind);
    void showStaffBelowGNum(int32_t gStaffNum, int32_t braceKind, int32_t barlineKind);
    // Nothing happens when the staff is not visible or is the only visible one.
    void hideStaffWithGNum(int32_t gStaffNum);
    // Removes a visible staff for good. The system's drawing and its barline and
    // brace sets need a staff, so the last visible staff is refused: answers
    // whether the staff was deleted.
    bool deleteStaffWithGNum(int32_t gStaffNum);
    void markHiddenStaffAt(int32_t gStaffNum) { m_hiddenSetup.push_back(gStaffNum); }
    const std::vector<int32_t>& hiddenSetup() const { return m_hiddenSetup; }
    void hideStaffOnSetup(Score* score);

    // A brace of kind 0-4 (braceConvert) from one staff index to another, clamped
    // to the staves; kind 4 makes nothing.
    void newBrace(int32_t kind, int32_t startIndex, int32_t endIndex);
    void adjustBrace(const LMStaff& staff, int32_t braceKind);
    void adjustBarline(const LMStaff& staff, int32_t barlineKind);
    void changeStaffFont(const std::optional<LabelFont>& font);

    // ---- Lookups (SystemStaves.cpp) --------------------------------------------------
    int32_t findStaffWithGNum(int32_t gStaffNum) const;
    int32_t gNumberOf(int32_t index) const;
    LMStaff* findStaffObjIfPresentWithGNum(int32_t gStaffNum) const;
    LMStaff* findStaffObjIfPresentOrHiddenWithGNum(int32_t gStaffNum) const;
    LMStaff* findStaffObjWithGNum(int32_t gStaffNum) const;
    LMStaff* findGlobalStaff(int32_t gStaffNum) const { return findStaffObjWithGNum(gStaffNum); }
    LMStaff* getGlobalStaff(int32_t gStaffNum) const { return findStaffObjIfPresentWithGNum(gStaffNum); }
    bool thisStaffIsHidden(int32_t gStaffNum) const;
    // The hidden staff (taken out of the hidden list) or the score's template.
    std::shared_ptr<LMStaff> findTemplateOf(int32_t gStaffNum);
    int32_t getStaffAfterGNum(int32_t gStaffNum) const;
    int32_t findWhichStaffFromGNum(int32_t gStaffNum) const;
    int32_t staffAfterNum(int32_t gStaffNum) const;
    int32_t findGNumAfter(int32_t gStaffNum) const;
    int32_t hiddenStaffBefore(int32_t index) const;
    int32_t hiddenStaffBeforeGNum(int32_t gStaffNum) const;
    LMStaff* closestGStaffBelow(int32_t gStaffNum) const;
    LMStaff* closestGStaffAbove(int32_t gStaffNum) const;
    int32_t staffBeforeNum(int32_t) const { return 0; }
    LMClef* getClefObjAt(int32_t index) const;

    // ---- Drawing (drawing/score/SystemDrawing.cpp) -------------------------------------
    // The system's furniture in the page's drawing pass: every staff, the clefs at
    // its start, the time signatures shown in its measures and every barline.
    void drawSystemStaves(const DrawContext& context) const;
    void drawSystemClefs(const DrawContext& context) const;
    void drawSystemTimeSigs(const DrawContext& context) const;
    // The key signature of every measure of the system that shows one, on each
    // staff, cancelling the key before it with naturals where the signature asks.
    void drawSystemKeySig(const DrawContext& context) const;
    void drawBarlines(const DrawContext& context) const;
    // The conductor's row over the top staff, when the preferences ask for it.
    void drawConductor(const DrawContext& context) const;
    // The alignment grid of the kind over every measure (screen only).
    void drawTaddelGrid(const DrawContext& context, int32_t kind) const;

    // ---- Graphics split over this system's breaks (SystemSplitGraphics.cpp) ------------
    // Kept for old callers; nothing in the program reaches them now that split
    // graphics draw their own pieces. Each walks the objects of every voice in
    // this system's measures.
    void adjustSplitCrescInSystem();
    // Whether the graphic's earlier measure lies before the measure and its later
    // measure at or after it.
    static bool crossesMeasure(const LMImage& graphic, int32_t measure);
    void drawCrescTrillCrossing(const DrawContext& context, int32_t measure) const;
    void adjustCrescTrillCrossing(int32_t measure);
    void drawCrescEndings(const DrawContext& context) const;
    void drawDecrescBeginnings(const DrawContext& context) const;
    void checkNextAndPreviousCresc() const;
    void adjustStaffInSplitDecresc();
    void adjustStaffInSplitCresc();
    // Cut the split graphics of this system at its end (crescendo direction) or
    // its start (diminuendo), leaving them whole on this system.
    void truncateSplitCresc();
    void truncateSplitDecresc();
    // On screen only: every spine's buttons, then the system's own buttons, its
    // staff handles, its lyric handles when the controller shows them, and its
    // mute and solo toggles.
    void redrawButtons(const DrawContext& context) const;
    float staffLabelOffset() const { return m_staffLabelOffset; }
    int32_t staffLabelJust() const { return m_staffLabelJust; }
    bool updated() const { return m_updated; }
    void setUpdated(bool updated) { m_updated = updated; }

    // ---- Cautionary signatures (SystemCautionaries.cpp) ------------------------------
    bool displayCautionaryTimeSig() const { return m_displayCautionaryTimeSig; }
    void setDisplayCautionaryTimeSig(bool shown) { m_displayCautionaryTimeSig = shown; }
    bool displayCautionaryKeySig() const { return m_displayCautionaryKeySig; }
    void setDisplayCautionaryKeySig(bool shown) { m_displayCautionaryKeySig = shown; }
    bool hideCautionaryTimeSig() const { return m_hideCautionaryTimeSig; }
    bool hideCautionaryKeySig() const { return m_hideCautionaryKeySig; }
    // Suppressing a shown cautionary gives its room back.
    void setHideCautionaryTimeSig(bool hide);
    void setHideCautionaryKeySig(bool hide);
    float tsWidth() const { return m_tsWidth; }
    float ksWidth() const { return m_ksWidth; }
    // Reserve the room of a cautionary for the next measure's info, the final
    // barline moving left by it; the remove members give it back. The display
    // flags are the caller's.
    void createCautionaryTimeSigWith(const MeasureInfo& next);
    void createCautionaryKeySigWith(const MeasureInfo& next);
    void removeCautionaryTimeSig();
    void removeCautionaryKeySig();
    // The final barline moves by dx and the last measure fits to it (the one
    // before sharing half the move when asked and the system has it).
    void moveFinalBarlineBy(float dx, bool withTheOneBefore);

    // Turn the cautionaries for the next system into movable signatures in this
    // system's last measure, one per visible staff just after the final barline.
    void addCautionaryKSFrom(const System& next);
    void addKSWith(const MeasureInfo& newInfo, const MeasureInfo& oldInfo, float x);
    void addCautionaryTSFrom(const System& next);
    void addTSWith(const MeasureInfo& info, float x);
    // x of the system's final barline.
    float finalBarlineX() const;

    // Widths of signatures in points at a size (the staff's point size).
    static float getTSWidth(int32_t numerator, int32_t denominator, float size);
    static float startLocationOfTS(int32_t numerator, int32_t denominator, float size);
    int32_t countAccidentals(int32_t key) const;
    float getKeySigWidth(int32_t oldKey, int32_t newKey, float size) const;
    float calcCustomWidth(int32_t customKey, int32_t oldKey, float size) const;

    // ---- Staves added by the page builders and layout queries -------------------------------
    // Appends a staff or start clef as built elsewhere (the builders keep the
    // per-staff structures themselves).
    void addThisStaff(std::shared_ptr<LMStaff> staff);
    void addHiddenStaff(std::shared_ptr<LMStaff> staff);
    void addClef(std::shared_ptr<LMClef> clef) { m_clefList.push_back(std::move(clef)); }
    LMStaff* staffAt(int32_t index) const;
    bool hasVisibleStaff(const LMStaff* staff) const;

    // ---- Spine neighbours and measures ------------------------------------------------------
    MSpine* getNextMeasure(const MSpine* spine) const;
    MSpine* getPrevMeasure(const MSpine* spine) const;
    int32_t indexOfSpine(const MSpine* spine) const;
    // Absolute x where a measure may start: the staff's left edge for the
    // first measure, else the previous measure's barline.
    float startOfMeasure(int32_t measure) const;
    // Measures that can move between systems: a compressed run counts once.
    int32_t moveableMeasuresInSystem() const;
    void resetMeasures();
    void updateMeasuresStartingAt(int32_t measure);

    // ---- Building the spine (SystemSpine.cpp) -----------------------------------------------
    // Spines of equal width and one meter; -34 and -33 are common and cut time.
    void buildSystemSpine(int32_t numerator, int32_t denominator, int32_t arrangement);
    // Every barline stays; the measures start after their signatures.
    void rebuildMeasureSpines();
    // Spine i set again at a and width w with its measure info's meter; its
    // beats and barline stay. Kept buttons move with their beats; else they
    // are made again.
    void resetSpineAt(std::size_t index, float start, float width, bool keepButtons = false);
    // A new spine for a new meter of one measure; barline, place and the
    // beats both meters have carry over.
    void changeMSpine(int32_t measure, int32_t numerator, int32_t denominator);
    // The measure edits below change the spines only; the layout's system
    // fitter makes them and fits the system again.
    // A system without spines has no last one to copy: it stays empty.
    void createLastMeasuresOnly(int32_t count);
    void deleteLastMeasuresOnly(int32_t count);
    // A spine like the measure's after it; false for a measure the system does
    // not hold.
    bool insertSpineAfterOnly(int32_t measure);
    bool deleteSpineAtOnly(int32_t measure);
    // A spine taken out earlier goes back as measure m of the system (from its
    // first measure to one past its last); the first measure stays.
    bool insertSpineOnlyAt(int32_t measure, std::shared_ptr<MSpine> spine);
    // A measure that came to the system takes its top staff and the spans of
    // the model's barline.
    void adoptSpine(MSpine& spine, const MSpine* model);
    // The signatures of the measures that show them (key signatures only when
    // asked) follow the system.
    void repositionSignatures(bool keySignatures);
    // The time signatures of the measures that show one follow the system.
    void checkAllTimeSigs();
    // The key signatures of the measures that show one stand after their
    // barlines where these now are, each with the room its place gives it.
    void keySigsFollowBarlines();
    std::shared_ptr<MSpine> removeFirstMeasureOnly();
    std::shared_ptr<MSpine> removeLastMeasureOnly();
    void insertFirstMeasureOnly(std::shared_ptr<MSpine> spine);
    void insertLastMeasureOnly(std::shared_ptr<MSpine> spine);
    // A new brace set of a kind: 0 piano brace, 1 bracket, 2 piano brace over
    // the last two staves, 3 line over all staves, 5 the score's brace groups;
    // other kinds leave the set empty.
    void createBrace(int32_t kind);
    // The start clef of every visible staff becomes the clef in force there at
    // the system's first beat.
    void checkSystemClefs();
    // Nothing for a staff the system does not show.
    void replaceClefOnWith(int32_t gStaffNum, int32_t clefCode);
    // The clef object itself put back on the staff, as an undo keeps it.
    void putClefOn(int32_t gStaffNum, std::shared_ptr<LMClef> clef);
    // Room after the key signature of a measure (for a time signature).
    float pastKeySig(int32_t measure) const;

    // ---- Layout buttons (SystemButtons.cpp) -------------------------------------------------
    const ButtonList& staffButtons() const { return m_staffButtons; }
    const ButtonList& lyricButtons() const { return m_lyricButtons; }
    const ButtonList& muteButtons() const { return m_muteButtons; }
    const ButtonList& soloButtons() const { return m_soloButtons; }
    LayoutButton* systemButtonH() const { return m_systemButtonH.get(); }
    LayoutButton* systemButtonV() const { return m_systemButtonV.get(); }
    LayoutButton* systemLabelButton() const { return m_systemLabelButton.get(); }
    LayoutButton* systemAddButton() const { return m_systemAddButton.get(); }
    LayoutButton* systemSubButton() const { return m_systemSubButton.get(); }
    LayoutButton* lockButton() const { return m_lockButton.get(); }
    LayoutButton* formatButton() const { return m_formatButton.get(); }
    LayoutButton* lyricButtonOn(const LMStaff* staff) const;
    // The gaps above and below a staff of the system in its line distances
    // (pointSize / 4), cut toward zero to halves: what a held staff handle
    // shows. Above the first staff lies the bottom staff of the system before
    // it on the page, below the last the top staff of the one after; no
    // neighbour (or no page given) gives 0.
    struct StaffDistance {
        float above = 0.0f;
        float below = 0.0f;
    };
    StaffDistance getStaffDistance(const LMStaff& staff, const Page* page) const;
    // Makes every button of the system for its staves and spines.
    void createButtons();
    void initSystemShiftButtons();
    void initLockButton();
    void initFormatButton();
    void createStaffLyricButtonAt(int32_t index);
    void createSoloMuteButtonAt(int32_t index);
    void recalcStaffButtons();
    void recalcSystemButtons();
    void setVerticalRows();
    void setLeftRows();
    void resetSoloMuteYPos();
    void resetSoloMuteXPos();
    void addButtonsToView();
    void removeButtonsFromView();
    void setStaffLabelOffset(float offset) { m_staffLabelOffset = offset; }
    void setStaffLabelJust(int32_t just) { m_staffLabelJust = just; }
    bool isLocked() const { return m_isLocked; }
    void setLocked(bool locked);

    // ---- Computed layout --------------------------------------------------------------------
    // Set by the layout passes (layout/), read back by the archive.
    const Layout& layout() const { return m_layout; }
    Layout& layout() { return m_layout; }
    void resetLayout() { m_layout = {}; }
    const SystemRect& systemRect() const { return m_layout.systemRect; }
    bool nSystemUpdate() const { return m_layout.nSystemUpdate; }
    bool pSystemUpdate() const { return m_layout.pSystemUpdate; }
    float top() const { return m_layout.systemRect.y + m_layout.systemRect.height; }
    float bottom() const { return m_layout.systemRect.y; }
    LMStaff* secondStaffFromBottom() const;
    float topOfSecondStaffFromBottom() const;

    // ---- Widths and what follows the staves (SystemGeometry.cpp) -----------------------------
    float indent() const;
    // Width of what measure i of the system shows at its start.
    float signatureWidthOf(int32_t index) const;
    float fixedWidth() const;
    float availableWidth() const;
    int32_t totalBeats32nds() const;
    float lastBarline() const;
    float lastBarlineOnSystem() const { return lastBarline(); }
    float leftEdge() const;
    float rightEdge() const;
    float leftEdgeAfterClef() const;
    // Where what stands before a measure's first beat ends, in page points: the
    // clef (at the system's first measure) and the key and time signatures
    // shown at the measure, on one staff (on every staff when staff is null).
    // The system's left edge when nothing stands there.
    float signaturesRightEdge(int32_t measure, const LMStaff* staff = nullptr) const;
    // Empty measures at the end of the system (never the first), at most count.
    int32_t lastMeasuresAreEmpty(int32_t count) const;
    // Whether a measure holds no music in any voice: rests, or nothing but the
    // signatures the layout places.
    static bool measureIsEmpty(const Score& score, int32_t measure);
    // The objects of every voice's measures follow their staves (ToStaves:
    // vertically only) or their spines.
    void recalcImages();
    void recalcImagesToStaves();
    void adjustImages();
    // adjustImages leaving the bounds a later full pass gives (Measure::placeImagesOnSpine).
    void placeImages();
    void adjustImagesInMeasure(int32_t measure);
    void checkStaffBreaks();
    void adjustBeats();
    void adjustBeatsAndBarlines();
    void recalcSpine();
    void recalcBrace();
    void recalcClefs();
    void recalcBarlines();

    // ---- Cautionary room at the end -------------------------------------------------------
    void setCautionaryWidths(float timeSig, float keySig)
    {
        m_tsWidth = timeSig;
        m_ksWidth = keySig;
    }

    // ---- Archive, links and export (SystemArchive.cpp) --------------------------------------
    // File versions from which a system carries its lock state and its
    // cautionary signature fields.
    static constexpr int32_t lockStateVersion = 207;
    static constexpr int32_t cautionaryVersion = 297;
    std::string_view archiveClassName() const override { return "System"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    // The archived fields, listed once for both archive forms.
    static const FieldTable<System>& archiveFields();
    void releaseReferences() override;
    void linkObjects(Score* score);
    // Staves, brace, clefs, barlines, key signatures, then each measure's objects
    // (interchange/score/SystemExport.cpp).
    void writeAllLMImages(LumoraWriter& writer) const;
    static void registerClass(ClassRegistry& registry);
    // ---- Drawing the cautionaries (drawing/score/SystemDrawing.cpp) -------------------
    // Draws, after the final barline, what the display flags ask for when a
    // measure follows the system.
    void drawCautionaries(Drawer& drawer, Canvas& canvas) const;
    // A key signature on a staff's middle line y; a change cancels with naturals
    // (drawn by a key signature of its own, drawing/score/LMKeySigDrawing.cpp).
    void drawKeySig(Drawer& drawer, Canvas& canvas, float x, float y, int32_t oldKey, int32_t newKey, int32_t clef,
        float size) const;
    // Meter codes: common and cut time as one symbol, else base-40 terms joined
    // by plus signs.
    static void drawTimeSig(Drawer& drawer, Canvas& canvas, float x, float y, int32_t num, int32_t den, float size);
    static void drawTSAt(Drawer& drawer, Canvas& canvas, int32_t num, int32_t den, float x, float y, float size);

private:
    void scoreLayoutChanged() const;
    void setButtonsInView(bool shown);
    // The per-staff buttons stay index-parallel to the staves: a system that has
    // its buttons gains or loses those of a staff with it.
    void insertStaffButtonsAt(int32_t index);
    void removeStaffButtonsAt(int32_t index);
    void addBraceOver(int32_t code, int32_t startIndex, int32_t endIndex);
    // Calls a member of every voice's measure of every measure of the system.
    void forEachMeasureOfSystem(void (Measure::*operation)());
    void appendSpineLike(const MSpine& model);
    // Makes a staff and its start clef at an index of the visible lists.
    std::shared_ptr<LMStaff> makeStaffAt(int32_t index, const NewStaff& setup);
    void renumberFrom(int32_t index);
    // Makes one signature per visible staff after x and adds it to the staff's
    // first voice of the last measure; setup(signature, global staff) fills it.
    template <class Signature, class Setup>
    void addToLastMeasure(float x, Setup setup);
    // Calls action(info, measure) for every measure of the system that has an info.
    template <class Action>
    void forEachMeasureInfo(Action action) const;
    void makeTopStaffSystemStaff();
    // The signatures of every measure of the system gain or lose the entry of a
    // staff index; the time signatures also enter or leave the staff's first
    // voice.
    void insertSignaturesAt(int32_t index);
    void removeSignaturesAt(int32_t index);
    // Takes a visible staff out of every per-staff structure; its voices are
    // hidden, or emptied when the staff is deleted. Answers the staff.
    std::shared_ptr<LMStaff> takeOutStaffAt(int32_t index, bool deleting);
    // The objects of a shown staff's voices attach to it again.
    void setImagesToStaff(LMStaff& staff);

    Score* m_score = nullptr;
    SpineList m_systemSpine;
    int32_t m_firstMeasure = 0;
    int32_t m_mInSystem = 0;
    StaffList m_staffList;
    StaffList m_hiddenStaffList;
    ClefList m_clefList;
    std::shared_ptr<LMSystemBrace> m_brace;
    std::vector<int32_t> m_hiddenSetup;
    float m_staffLabelOffset = defaultStaffLabelOffset;
    int32_t m_staffLabelJust = 0;
    bool m_updated = false;
    bool m_displayCautionaryTimeSig = false;
    bool m_displayCautionaryKeySig = false;
    bool m_hideCautionaryTimeSig = false;
    bool m_hideCautionaryKeySig = false;
    float m_tsWidth = 0.0f;
    float m_ksWidth = 0.0f;
    ButtonList m_staffButtons;
    ButtonList m_lyricButtons;
    LayoutButtonPtr m_systemButtonH;
    LayoutButtonPtr m_systemButtonV;
    LayoutButtonPtr m_systemLabelButton;
    LayoutButtonPtr m_systemAddButton;
    LayoutButtonPtr m_systemSubButton;
    LayoutButtonPtr m_lockButton;
    LayoutButtonPtr m_formatButton;
    ButtonList m_muteButtons;
    ButtonList m_soloButtons;
    Layout m_layout;
    bool m_isLocked = false;
};

}  // namespace tessarel
