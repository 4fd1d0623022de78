#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/LMStaff.h"
#include "model/ModelFwd.h"

namespace tessarel {

class Canvas;
class Drawer;
class LMClef;
class ScoreView;

// One line of staves on a page, showing the measures firstMeasure to
// firstMeasure + mInSystem - 1 with one measure spine per measure.
//
// Staves are known by two numbers: the staff index (staffNum, the position in
// staffList, renumbered after every change) and the global staff number
// (gStaffNum, the staff's identity in the score). Every per-staff structure of
// the system stays index-parallel to staffList: the start clefs, the barline
// spans of every spine, the braces, and the key and time signatures of every
// measure that shows them. The staff operations update all of them together.
class System {
public:
    using SpineList = std::vector<std::shared_ptr<MSpine>>;
    using StaffList = std::vector<std::shared_ptr<LMStaff>>;
    using ClefList = std::vector<std::shared_ptr<LMClef>>;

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
    ~System();
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    // Takes the score and appends count spines, each with an empty system
    // barline; the caller sets the first measure and the measure count.
    void initSystemSpineInScore(int32_t count, ScoreView* score);

    const SpineList& systemSpine() const { return m_systemSpine; }
    ScoreView* score() const { return m_score; }
    void setScore(ScoreView* score) { m_score = score; }
    int32_t firstMeasure() const { return m_firstMeasure; }
    void setFirstMeasure(int32_t measure) { m_firstMeasure = measure; }
    int32_t mInSystem() const { return m_mInSystem; }
    void setMInSystem(int32_t count) { m_mInSystem = count; }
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
    void hideStaffOnSetup(ScoreView* score);

    // A brace of kind 0-4 (braceConvert) from one staff index to another, clamped
    // to the staves; kind 4 makes nothing.
    void newBrace(int32_t kind, int32_t startIndex, int32_t endIndex);
    void adjustBrace(const LMStaff& staff, int32_t braceKind);
    void adjustBarline(const LMStaff& staff, int32_t barlineKind);
    void changeStaffFont(const std::optional<LMStaff::LabelFont>& font);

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
    // Reserve the room of a cautionary for the next measure's info; the remove
    // members give it back. The display flags are the caller's.
    void createCautionaryTimeSigWith(const MeasureInfo& next);
    void createCautionaryKeySigWith(const MeasureInfo& next);
    void removeCautionaryTimeSig();
    void removeCautionaryKeySig();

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

    // ---- Drawing the cautionaries (SystemCautionaryDrawing.cpp) ---------------------
    // Draws, after the final barline, what the display flags ask for when a
    // measure follows the system.
    void drawCautionaries(Drawer& drawer, Canvas& canvas) const;
    // A key signature on a staff's middle line y; a change cancels with naturals.
    void drawKeySig(Drawer& drawer, Canvas& canvas, float x, float y, int32_t oldKey, int32_t newKey, int32_t clef,
        float size) const;
    void drawCombination(Drawer& drawer, Canvas& canvas, float x, float y, int32_t oldKey, int32_t newKey,
        int32_t clef, float size) const;
    static void drawSharps(
        Drawer& drawer, Canvas& canvas, float y, int32_t key, float startX, int32_t clef, float size);
    static void drawFlats(Drawer& drawer, Canvas& canvas, float y, int32_t key, float startX, int32_t clef, float size);
    // Naturals for the accidentals of a key past the first `keep` of them.
    void drawNaturals(Drawer& drawer, Canvas& canvas, float y, int32_t key, float startX, int32_t keep, int32_t clef,
        float size) const;
    void drawCustomKeySig(
        Drawer& drawer, Canvas& canvas, float y, int32_t key, float startX, int32_t clef, float size) const;
    void drawCustomKeySigNaturals(
        Drawer& drawer, Canvas& canvas, float y, int32_t key, float startX, int32_t clef, float size) const;
    // Meter codes: common and cut time as one symbol, else base-40 terms joined
    // by plus signs.
    static void drawTimeSig(Drawer& drawer, Canvas& canvas, float x, float y, int32_t num, int32_t den, float size);
    static void drawTSAt(Drawer& drawer, Canvas& canvas, int32_t num, int32_t den, float x, float y, float size);
    static void drawPlusAt(Drawer& drawer, Canvas& canvas, float x, float y, float size);

private:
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

    ScoreView* m_score = nullptr;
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
};

}  // namespace tessarel
