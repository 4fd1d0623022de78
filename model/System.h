#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/LayoutButton.h"
#include "model/ModelFwd.h"
#include "platform/archive/Archivable.h"

namespace tessarel {

class ClassRegistry;
class Coder;
class ScoreView;
class LumoraWriter;

// One line of staves on a page, showing the measures firstMeasure to
// firstMeasure + mInSystem - 1 with one measure spine per measure.
class System : public Archivable {
public:
    using SpineList = std::vector<std::shared_ptr<MSpine>>;
    using StaffList = std::vector<std::shared_ptr<LMStaff>>;
    using ImageList = std::vector<std::shared_ptr<LMImage>>;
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

    System();
    ~System() override;

    // Takes the score and appends count empty spines; the caller sets the first
    // measure and the measure count.
    void initSystemSpineInScore(int32_t count, ScoreView* score);

    const SpineList& systemSpine() const { return m_systemSpine; }
    ScoreView* score() const { return m_score; }
    void setQVScore(ScoreView* score) { m_score = score; }
    int32_t firstMeasure() const { return m_firstMeasure; }
    void setFirstMeasure(int32_t measure);
    int32_t mInSystem() const { return m_mInSystem; }
    void setMInSystem(int32_t count);
    int32_t lastMeasure() const { return m_firstMeasure + m_mInSystem - 1; }
    int32_t measureNum() const { return m_firstMeasure; }
    bool holdsMeasure(int32_t measure) const { return measure >= m_firstMeasure && measure <= lastMeasure(); }
    // The spine of a measure of this system; nullptr for other measures.
    MSpine* spineOfMeasure(int32_t measure) const;

    // ---- Staves and per-staff lists --------------------------------------------------------
    const StaffList& staffList() const { return m_staffList; }
    const StaffList& hiddenStaffList() const { return m_hiddenStaffList; }
    const ImageList& clefList() const { return m_clefList; }
    void addThisStaff(std::shared_ptr<LMStaff> staff);
    void addHiddenStaff(std::shared_ptr<LMStaff> staff);
    void addClef(std::shared_ptr<LMImage> clef) { m_clefList.push_back(std::move(clef)); }
    // The first visible staff (the first hidden one when none is visible).
    LMStaff* topStaff() const;
    // The last visible staff, nullptr when none.
    LMStaff* bottomStaff() const;
    int32_t numStaves() const { return static_cast<int32_t>(m_staffList.size()); }
    LMStaff* staffAt(int32_t index) const;
    // Position in the staff list of the staff with a global number, -1 when absent.
    int32_t findStaffWithGNum(int32_t gStaffNum) const;
    LMStaff* getGlobalStaff(int32_t gStaffNum) const;
    bool hasVisibleStaff(const LMStaff* staff) const;
    const std::shared_ptr<LMImage>& brace() const { return m_brace; }
    void setBrace(std::shared_ptr<LMImage> brace) { m_brace = std::move(brace); }

    // ---- Spine neighbours and measures ------------------------------------------------------
    MSpine* getNextMeasure(const MSpine* spine) const;
    MSpine* getPrevMeasure(const MSpine* spine) const;
    int32_t indexOfSpine(const MSpine* spine) const;
    // Measures that can move between systems: a compressed run counts once.
    int32_t moveableMeasuresInSystem() const;
    void resetMeasures();
    void updateMeasuresStartingAt(int32_t measure);

    // ---- Building the spine (SystemSpine.cpp) -----------------------------------------------
    // Spines of equal width and one meter; -34 and -33 are common and cut time.
    void buildSystemSpine(int32_t numerator, int32_t denominator, int32_t arrangement);
    void rebuildMeasureSpines();
    void recalcAfterInsertion();
    void spineRecalc();
    void insertSpineAfter(int32_t measure);
    void deleteSpineAt(int32_t measure);
    std::shared_ptr<MSpine> removeFirstMeasureOnly();
    std::shared_ptr<MSpine> removeLastMeasureOnly();
    void insertFirstMeasureOnly(std::shared_ptr<MSpine> spine);
    void insertLastMeasureOnly(std::shared_ptr<MSpine> spine);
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
    float staffLabelOffset() const { return m_staffLabelOffset; }
    void setStaffLabelOffset(float offset) { m_staffLabelOffset = offset; }
    int32_t staffLabelJust() const { return m_staffLabelJust; }
    void setStaffLabelJust(int32_t just) { m_staffLabelJust = just; }
    bool isLocked() const { return m_isLocked; }
    void setLocked(bool locked);

    // ---- Position, margins and staff spacing (SystemPosition.cpp) ---------------------------
    // After its staff button was dragged: the staff snaps to its step grid.
    void adjustStaff(LMStaff* staff, const LayoutButton* button);
    void adjustSystemV();
    void adjustSystemVTo(float y);
    void moveSystemVTo(float y);
    void setSysLeftMargin(float x);
    void shiftLeftMarginBy(float dx);
    void adjustSystemH();
    void setSysRightMargin(float x);
    void setDistanceBelowTo(int32_t index, float space);
    void setSpaceAfterTo(int32_t gStaffNum, float space);
    void setSpaceBelowTo(int32_t gStaffNum, float space);
    float getDistanceAboveStaff(int32_t gStaffNum) const;
    void getStaffDistance(const LMStaff* staff, float& above, float& below) const;
    // Option held: every later system takes the same lyric offset.
    void adjustLyrics(LMStaff* staff, const LayoutButton* button, bool optionKey);
    void adjustLyricPosition(int32_t gStaffNum, float offset);
    float top() const { return m_systemRect.y + m_systemRect.height; }
    float bottom() const { return m_systemRect.y; }
    LMStaff* secondStaffFromBottom() const;
    float topOfSecondStaffFromBottom() const;

    // ---- Horizontal fitting and recalculation (SystemFitting.cpp) ---------------------------
    float indent() const;
    // Width of what measure i of the system shows at its start.
    float signatureWidthOf(int32_t index) const;
    float fixedWidth() const;
    void stretchMeasures();
    void stretchMeasuresTo(float x);
    void adjustMeasures();
    int32_t setBarlinesFromMeasuresWidth(const std::vector<float>& widths);
    float availableWidth() const;
    int32_t totalBeats32nds() const;
    float lastBarline() const;
    float lastBarlineOnSystem() const { return lastBarline(); }
    float leftEdge() const;
    float rightEdge() const;
    float leftEdgeAfterClef() const;
    void recalcSystem();
    void adjustBeats();
    void adjustBeatsAndBarlines();
    void recalcSpine();
    void recalcBrace();
    void recalcClefs();
    void recalcBarlines();
    void checkStaffBreaks();
    void calcSystemRect();
    void adjustSystemRect();
    void recalcMeasureRects() { calcSystemRect(); }
    const SystemRect& systemRect() const { return m_systemRect; }
    void checkNextSystem();
    void checkPreviousSystem();
    bool nSystemUpdate() const { return m_nSystemUpdate; }
    bool pSystemUpdate() const { return m_pSystemUpdate; }

    // ---- Cautionary signatures at the end ---------------------------------------------------
    float tsWidth() const { return m_tsWidth; }
    float ksWidth() const { return m_ksWidth; }
    void setCautionaryWidths(float timeSig, float keySig)
    {
        m_tsWidth = timeSig;
        m_ksWidth = keySig;
    }
    bool displayCautionaryTimeSig() const { return m_displayCautionaryTimeSig; }
    bool displayCautionaryKeySig() const { return m_displayCautionaryKeySig; }
    bool hideCautionaryTimeSig() const { return m_hideCautionaryTimeSig; }
    bool hideCautionaryKeySig() const { return m_hideCautionaryKeySig; }

    // ---- Archive, links and export (SystemArchive.cpp) --------------------------------------
    // File versions from which a system carries its lock state and its
    // cautionary signature fields.
    static constexpr int32_t lockStateVersion = 207;
    static constexpr int32_t cautionaryVersion = 297;
    std::string_view archiveClassName() const override { return "System"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    void releaseReferences() override;
    void linkObjects(ScoreView* score);
    void writeAllLMImages(LumoraWriter& writer) const;
    static void registerClass(ClassRegistry& registry);

private:
    void scoreLayoutChanged() const;
    void setButtonsInView(bool shown);
    void placeSpineStarts(float indentWidth, bool recomputeWidths);
    void moveStavesBy(float dy);
    void recalcAfterVerticalMove();

    StaffList m_staffList;
    StaffList m_hiddenStaffList;
    ImageList m_clefList;
    SpineList m_systemSpine;
    ButtonList m_staffButtons;
    ButtonList m_lyricButtons;
    LayoutButtonPtr m_systemButtonH;
    LayoutButtonPtr m_systemButtonV;
    LayoutButtonPtr m_systemLabelButton;
    LayoutButtonPtr m_systemAddButton;
    LayoutButtonPtr m_systemSubButton;
    std::vector<int32_t> m_hiddenSetup;
    LayoutButtonPtr m_lockButton;
    LayoutButtonPtr m_formatButton;
    std::shared_ptr<LMImage> m_brace;
    ScoreView* m_score = nullptr;
    int32_t m_mInSystem = 0;
    int32_t m_firstMeasure = 0;
    float m_staffLabelOffset = 18.0f;
    int32_t m_staffLabelJust = 0;
    bool m_nSystemUpdate = false;
    bool m_pSystemUpdate = false;
    bool m_updated = false;
    SystemRect m_systemRect;
    bool m_isLocked = false;
    ButtonList m_muteButtons;
    ButtonList m_soloButtons;
    bool m_displayCautionaryTimeSig = false;
    bool m_displayCautionaryKeySig = false;
    float m_tsWidth = 0.0f;
    float m_ksWidth = 0.0f;
    bool m_hideCautionaryKeySig = false;
    bool m_hideCautionaryTimeSig = false;
};

}  // namespace tessarel
