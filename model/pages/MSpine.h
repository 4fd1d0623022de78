#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "model/core/ModelFwd.h"
#include "model/measures/Beat.h"
#include "model/pages/LayoutButton.h"
#include "platform/archive/Archivable.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

struct DrawContext;

class Canvas;
class ClassRegistry;
class Coder;
class Drawer;
template <class Owner>
class FieldTable;
class Measure;
class Score;

// The horizontal geometry of one measure on one system. The measure is divided
// into units; every beat has a start and a length in units and spacing points
// inside it. x values are offsets from the left edge (x1) of the system's top
// staff unless a member says absolute (page points). Positions are beat
// positions: 0 at the measure start, in units of the meter's denominator.
//
// Single precision throughout, as the score format keeps these figures; the
// integer truncation of a beat's units is part of the format too.
class MSpine : public Archivable {
public:
    using BeatList = std::vector<std::shared_ptr<Beat>>;
    using ButtonList = std::vector<LayoutButtonPtr>;

    // Where the system places the measure: its start after the signatures
    // before it, its width and the width of one unit. Fitting the system
    // computes them; the archive keeps them.
    struct Layout {
        float xStart = 0.0f;
        float mWidth = 0.0f;
        float unitSize = 0.0f;
        bool operator==(const Layout&) const = default;
    };

    // Units before the first beat in a measure set by the system.
    static constexpr int32_t unitsBeforeBeats = 2000;
    // The units the system gives every beat.
    static constexpr int32_t unitsPerBeat = 4800;

    // Sets every field and builds numBeats + 1 beats (the last at the barline).
    // A measure needs at least one beat: with fewer the spine is left as it was
    // and false comes back.
    bool setValues(LMStaff* staff, float xStart, float mWidth, int32_t unitsPerBeat, int32_t numBeats,
        int32_t beatType, System* system, int32_t measureNum);
    // New values and evenly spaced beats; the buttons stay (remade only when
    // their number no longer fits the meter) and move to the new beats, the
    // first keeping its distance in points from the measure start. There is no
    // room of 2000 units here: the first beat keeps the offset it had. Refused
    // (false, nothing changed) for less than one beat or a measure of no units.
    bool recalcBeatPositions(float xStart, float mWidth, int32_t unitsPerBeat, int32_t numBeats, int32_t beatType);

    // A formatting pass derives the measure's units and its first beat from the
    // float positions the pass before it left, which would move the measure by
    // a rounding at every pass. A pass that finds the spine as the last pass
    // left it (nothing dragged or laid out since) starts from what that pass
    // started from instead, so formatting a formatted score again leaves it
    // where it is. Kept in memory only: a spine read from a file starts from
    // its saved positions, as the first pass on a new spine does.
    void beginSpacing();
    void endSpacing();

    int32_t measureNum() const { return m_measureNum; }
    void setMeasureNum(int32_t measure) { m_measureNum = measure; }
    LMStaff* systemStaff() const { return m_systemStaff; }
    void setSystemStaff(LMStaff* staff) { m_systemStaff = staff; }
    System* system() const { return m_system; }
    void setSystem(System* system) { m_system = system; }
    // The system barline at the end of the measure, owned by the spine.
    const std::shared_ptr<LMSystemBarline>& barline() const { return m_barline; }
    void setBarline(std::shared_ptr<LMSystemBarline> barline) { m_barline = std::move(barline); }
    float xStart() const { return m_layout.xStart; }
    void setXStart(float x) { m_layout.xStart = x; }
    float mWidth() const { return m_layout.mWidth; }
    int32_t mUnits() const { return m_mUnits; }
    float unitSize() const { return m_layout.unitSize; }
    void setUnitSize(float size) { m_layout.unitSize = size; }
    int32_t numBeats() const { return m_numBeats; }
    int32_t beatType() const { return m_beatType; }
    bool tSVisible() const { return m_tSVisible; }
    int32_t compressionFactor() const { return m_compressionFactor; }
    void setCompressionFactor(int32_t measures) { m_compressionFactor = measures; }
    const BeatList& beats() const { return m_beats; }
    // Replaces the first entries in place (as many as both lists hold).
    void setBeats(const BeatList& beats);
    void reinstateBeats(BeatList beats) { m_beats = std::move(beats); }

    // Everything fitting its system and spacing its objects gives the measure:
    // placement, units, meter, beats with their spacing points, the buttons'
    // places and the barline's x. A change that refits a system changes it in
    // every measure there, and undo trades it back whole.
    struct Spacing {
        struct ButtonPlace {
            float x = 0.0f;
            float y = 0.0f;
        };
        Layout layout;
        int32_t mUnits = 0;
        int32_t numBeats = 0;
        int32_t beatType = 0;
        BeatList beats;
        std::vector<ButtonPlace> buttons;
        float barlineX1 = 0.0f;
        float barlineX2 = 0.0f;
        // The measures a measure rest spans from here (0: none), which
        // squeezes the measure's beats.
        int32_t compressionFactor = 0;
    };
    // A copy that later changes of the spine leave as it is.
    Spacing spacing() const;
    // Back to a kept spacing; button places only while the spine has as many
    // buttons as were kept.
    void reinstateSpacing(Spacing spacing);
    void calcMWidth() { m_layout.mWidth = static_cast<float>(m_mUnits) * m_layout.unitSize; }
    const Layout& layout() const { return m_layout; }
    // Back to an unplaced measure; its units and beats stay.
    void resetLayout() { m_layout = {}; }

    // ---- Beat positions and x ------------------------------------------------------
    // The x of a beat position; outside the measure a straight line through the
    // first beat and the barline.
    float getBeatPos(float position) const;
    // The x of a staff-kind change (positions -1 to numBeats).
    float getStaffBeatPos(float position) const;
    // The beat position under an absolute x; linear inside each beat.
    float calBeatPos(float x) const;
    // Absolute x of the nearest beat start / quarter of a beat; x itself when
    // nothing lies within 10000 points.
    float closestBeatTo(float x) const;
    float closestQuarterBeatTo(float x) const;
    float firstBeatPos() const;
    float realFirstBeatPos() const;
    float startMeasure() const;
    // The x the system's staves start at, from which the beats are measured.
    float staffX1() const;
    float endMeasure() const;
    // Where the system lets the measure start: the previous barline, or the
    // staff's left edge for its first measure.
    float leftMeasure() const;
    float midMeasure() const { return startMeasure() + 0.5f * m_layout.mWidth; }
    float midBeat() const { return static_cast<float>(m_numBeats / 2); }

    // ---- First beat -----------------------------------------------------------------
    // Units before the first beat: 0 in a spatial score, else the first-beat
    // distance of the preferences x the staff's point size x 1.25, in units.
    int32_t calcFirstBeatOffset() const;
    float defaultIndentDistance() const;
    int32_t calcExistingFirstBeatOffset() const;

    // ---- Spacing points --------------------------------------------------------------
    void createBeatPoint(float position);
    // Beat position of the next / previous spacing point, or -1.
    float beatPointAfter(float position) const;
    float beatPointBefore(float position) const;
    float lastPointInMeasure() const;

    // ---- Beat sizes ------------------------------------------------------------------
    void resetAllBeats();
    // Beat i becomes w points wide by moving the next button (to whole points);
    // the measure is laid out again when that is the barline button. An inner
    // beat waits for the caller to re-lay the measure out after the last one.
    void changeBeatSize(int32_t index, float width);
    // The spacing point at p moves dx points (a point that is not there: the
    // later ones move); the following buttons and measures make room.
    void changeBeatPoint(float position, float dx);
    // As changeBeatPoint, but the measure keeps its barline: the other beats
    // give up the room. At a beat start the previous beat grows.
    void changeLocalBeatPoint(float position, float dx);
    // Beat 0 moves to x (points from the measure start); later beats less and less.
    void stretchBeatsFrom(float x);

    // ---- Barline -----------------------------------------------------------------------
    // Barline kinds 0-8 as routine codes; -1 for other kinds.
    static int32_t barlineCodeOfKind(int32_t kind);
    void setSystemBarline(std::shared_ptr<LMSystemBarline> barline) { m_barline = std::move(barline); }
    // A new barline for the staff with arrangement t (0 one span, 1 one per staff,
    // 2 per staff with the last two joined, 3 none, 4 dotted, 5 from the set-up,
    // 26-29 that code, 31 tick). The bottom staff is not used.
    void createBarline(LMStaff* staff, LMStaff* bottom, int32_t arrangement);
    void createBarlineWithType(LMStaff* staff, LMStaff* bottom, int32_t arrangement, int32_t code);
    void buildBarline(LMStaff* staff, LMStaff* bottom, int32_t code);
    void duplicateBarline(const LMSystemBarline& model);
    void recalcBarlineFromLike(const LMSystemBarline& model);
    void recalcBarline();
    // The barline at the measure's end, span by span (drawing/score/MSpineDrawing.cpp).
    void drawBarline(const DrawContext& context) const;
    // The barline's mark on the conductor line, at the end of this measure.
    void drawConductorBarline(const DrawContext& context) const;
    void newBarline(int32_t kind);
    void newSystemBarline(int32_t kind);
    void newStaffBarline(int32_t kind);
    void joinBarlineAbove(int32_t staff);
    void breakBarlineAbove(int32_t staff);
    void toggleBarlineAt(int32_t staff);
    void changeBarlineAtTo(int32_t staff, int32_t kind);
    void toggleMensurBL();
    void toggleTickBL();

    // ---- Buttons -----------------------------------------------------------------------
    // Button i stands at beat i; the last, a barline button, at the barline.
    const ButtonList& spineButtons() const { return m_buttons; }
    const ButtonList& buttons() const { return m_buttons; }
    void setButtons(ButtonList buttons) { m_buttons = std::move(buttons); }
    // Frame (x, y, width, height) of button i: 5 wide, 12 high (16 for the barline).
    void setButtonRect(float rect[4], int32_t index) const;
    void setBarlineButtonRect(float rect[4], int32_t index) const;
    float calcButtonXPos(int32_t index) const;
    void recalcButtons();
    void calcMWidthFromButtons();
    void addButtonsToView();
    void removeButtons();
    void removeButtonsFromView() { removeButtons(); }
    void removeSpineButtonsOnly();
    void reinstateSpineButtonsOnly();
    LayoutButton* barlineButton() const { return m_buttons.empty() ? nullptr : m_buttons.back().get(); }
    // Index of a button, -1 for another spine's.
    int32_t beatOfButton(const LayoutButton* button) const;
    LayoutButton* getNextButton(const LayoutButton* button) const;
    LayoutButton* getPrevButton(const LayoutButton* button) const;
    // The x a dragged button may take: kept 2 points from neighbouring beat
    // buttons, 8 from neighbouring barlines.
    float checkNextAndPrevButton(float x, const LayoutButton* button) const;
    // Undo of a beat-button drag: the previous x, -1000 for a bad index.
    float undoBeatButton(int32_t index, float x);
    void freeButtons() { m_buttons.clear(); }

    // ---- Beats and buttons ---------------------------------------------------------------
    // Buttons from beats; the barline button stays (the second also places it).
    void setAllBeats();
    void setAllBeatsAndBarline();
    // Beats from the buttons.
    void adjustAllBeats();
    // Unit size and width scaled by r; the barline button follows.
    void stretchByRatio(float ratio);

    // ---- Laying the measure out again ------------------------------------------------------
    void adjustMeasure();
    void adjustOneMeasure();
    void adjustTwoMeasures(MSpine* next);
    void adjustOneBarline() { adjustOneMeasure(); }
    void adjustTwoBarlines(MSpine* next) { adjustTwoMeasures(next); }
    void adjustBeatPos(const LayoutButton* button);
    void adjustFirstButton();
    void setBarlineTo(float x);
    void adjustBarlineTo(float x) { setBarlineTo(x); }
    void resetBarline();
    void setBarlinePos(float x);
    void setBarlineFromWidth();
    void shiftBarlineBy(float dx);
    void shiftSpineStartBy(float dx);
    void setNextMeasureStart(const MSpine* spine);
    void shiftButtonsFrom(int32_t index, float dx);
    void shiftLocalButtonsFrom(int32_t index, float dx);
    void stealFromPrevious(float dx);
    void stealFromPreviousUsing(float dx);
    bool checkDoubleWholeRest() const;
    // The staff-kind changes of the measure on every visible staff follow the
    // re-spaced beats.
    void checkStaffBreaks();
    // The top of the visible staff with a global number, else of the closest
    // one below it, else of the spine's staff.
    float staffTopWithID(int32_t gStaffNum) const;
    // The object's x from its beat position on this spine.
    void adjustSingleImage(LMImage& image) const;

    // ---- Re-placing during collision checks ---------------------------------------------
    // Between beginCheck() and endCheck() a change of the spacing re-places only
    // the voice replaceOnly() names (what the check reads next; none when the
    // check places each object itself before reading it) and marks the column
    // moved; the check re-places each later voice before reading it and the
    // whole column once at its end. Outside a check every voice follows each
    // change. Where the staves' type changes stand is drawn only: endCheck()
    // places them once for the beats the last change left.
    void beginCheck();
    void replaceOnly(Measure* voice) { m_replacedVoice = voice; }
    void endCheck();
    bool columnMoved() const { return m_columnMoved; }
    void clearColumnMoved() { m_columnMoved = false; }
    // Every voice's objects of the measure follow its beats.
    void replaceColumn() const;

    // ---- Areas and grid --------------------------------------------------------------------
    // Page rectangles (y upwards) flashed during playback: the measure over
    // all staves, around a beat's button, a thin strip at a beat position.
    Rect measureArea() const;
    Rect beatArea(int32_t index) const;
    Rect subBeatArea(float position) const;
    // Alignment lines from the top staff's top line to the bottom staff's bottom
    // line: kind 1 beats and halves, kind 2 beats and thirds, others nothing
    // (drawing/score/MSpineDrawing.cpp).
    void drawGridLines(Drawer& drawer, Canvas& canvas, int32_t kind) const;

    // ---- Archive -------------------------------------------------------------------------
    static constexpr int32_t compressionFactorVersion = 287;
    std::string_view archiveClassName() const override { return "MSpine"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    // The archived fields, listed once for both archive forms.
    static const FieldTable<MSpine>& archiveFields();
    void releaseReferences() override;
    void linkObjects(Score* score, System* system);
    static void registerClass(ClassRegistry& registry);

private:
    // The numbers a formatting pass reads and writes (beginSpacing).
    struct BeatValues {
        int32_t maxUnits = 0;
        int32_t startOffset = 0;
        int32_t drawOffset = 0;
        std::vector<std::pair<float, int32_t>> points;
        bool operator==(const BeatValues&) const = default;
    };
    struct SpacingState {
        Layout layout;
        int32_t mUnits = 0;
        int32_t numBeats = 0;
        std::vector<BeatValues> beats;
        // The buttons' left edges: the measure-wise spacing reads them.
        std::vector<float> buttons;
        bool operator==(const SpacingState&) const = default;
    };
    SpacingState spacingState() const;
    void restoreSpacingState(const SpacingState& state);

    // The beat at an index, or nullptr.
    const Beat* beatAt(int32_t index) const;
    float firstBeatDistance() const;
    float staffPointSize() const;
    void makeButtons();
    LMStaff* bottomStaff() const;
    // The beat whose spacing a position inside the measure changes, or -1.
    int32_t spacedBeatOf(float position) const;
    void replaceBarline(LMStaff* staff);
    void applyStyleSwitches();
    // adjustAllBeats() without the staves' type changes; false when the measure
    // has no units or too few buttons and nothing changed.
    bool adjustBeatsToButtons();
    void adjustNotes(int32_t measure) const;
    void addSpan(int32_t code, int32_t start, int32_t end);
    void addArrangementSpans(int32_t arrangement, int32_t code, bool dottedGroups);
    int32_t visibleStaffCount() const;
    LMStaff* visibleStaffAt(int32_t index) const;
    Score* scoreView() const;
    MSpine* nextSpine() const;
    MSpine* prevSpine() const;

    int32_t m_measureNum = 0;
    LMStaff* m_systemStaff = nullptr;
    System* m_system = nullptr;
    Layout m_layout;
    int32_t m_mUnits = 0;
    int32_t m_numBeats = 0;
    int32_t m_beatType = 0;
    bool m_tSVisible = false;
    BeatList m_beats;
    int32_t m_compressionFactor = 0;
    ButtonList m_buttons;
    std::shared_ptr<LMSystemBarline> m_barline;
    Measure* m_replacedVoice = nullptr;
    bool m_checking = false;
    bool m_typeChangesLeft = false;
    mutable bool m_columnMoved = false;
    // What the last formatting pass started from and what it left.
    std::unique_ptr<std::pair<SpacingState, SpacingState>> m_spacing;
};

}  // namespace tessarel
