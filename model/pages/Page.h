#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "model/core/ModelFwd.h"
#include "model/pages/LayoutButton.h"
#include "platform/archive/Archivable.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

struct DrawContext;

class ClassRegistry;
class Coder;
template <class Owner>
class FieldTable;
class PageNumber;
class Score;

// One page of a score: its systems top to bottom, its size, its four margins
// (positions on the page, y upwards), the range of measures it shows and the
// four margin handles.
class Page : public Archivable {
public:
    using SystemList = std::vector<std::shared_ptr<System>>;

    static constexpr float defaultWidth = 612.0f;
    static constexpr float defaultHeight = 792.0f;
    // Files from this version on carry the system-divider flag.
    static constexpr int32_t dividerVersion = 100;

    Page();
    ~Page() override;

    Score* score() const { return m_score; }
    void setQVScore(Score* score) { m_score = score; }
    int32_t pageNumber() const { return m_pageNumber; }
    void setPageNumber(int32_t index) { m_pageNumber = index; }
    int32_t firstMeasure() const { return m_firstMeasure; }
    void setFirstMeasure(int32_t measure);
    int32_t lastMeasure() const { return m_lastMeasure; }
    void setLastMeasure(int32_t measure);
    int32_t totalMeasures() const { return m_lastMeasure - m_firstMeasure + 1; }
    float pageHeight() const { return m_pageHeight; }
    float pageWidth() const { return m_pageWidth; }
    float topMargin() const { return m_topMargin; }
    float bottomMargin() const { return m_bottomMargin; }
    float leftMargin() const { return m_leftMargin; }
    float rightMargin() const { return m_rightMargin; }
    void setMargins(float top, float bottom, float left, float right);
    void setSize(float width, float height);
    bool hasSystemDividers() const { return m_hasSystemDividers; }
    void setHasSystemDividers(bool shown) { m_hasSystemDividers = shown; }
    float cursorPos() const { return m_cursorPos; }
    void setCursorPos(float x) { m_cursorPos = x; }
    // The page-number label; kept and archived as it is.
    const std::shared_ptr<PageNumber>& pNumber() const { return m_pNumber; }
    void setPNumber(std::shared_ptr<PageNumber> label) { m_pNumber = std::move(label); }

    // ---- Drawing (drawing/score/PageDrawing.cpp) -----------------------------------------------
    // The pieces of one page's drawing pass, called one after another: the frame
    // of every system, the objects of its measures with their numbers, and the
    // printed page number.
    void drawSystemStructure(const DrawContext& context) const;
    void drawImages(const DrawContext& context) const;
    // The score's split graphics that cross into this page from a measure on
    // another page; each draws only the pieces that lie here.
    void drawSplitGraphicsCrossing(const DrawContext& context) const;
    void drawPageNumber(const DrawContext& context) const;
    // The layout handles of every system, when the score shows its buttons.
    void drawButtons(const DrawContext& context) const;
    // The whole pass: background graphics, system frames, dividers, measure
    // contents, score times, page number, handles.
    void drawPage(const DrawContext& context) const;

    // Single elements of every system's frame, for views that draw only some.
    void drawStaves(const DrawContext& context) const;
    void drawBraces(const DrawContext& context) const;
    void drawClefs(const DrawContext& context) const;
    void drawKeySignature(const DrawContext& context) const;
    void drawCautionaries(const DrawContext& context) const;
    void drawBarlines(const DrawContext& context) const;
    // Every system's buttons.
    void drawSpine(const DrawContext& context) const;
    // The score times of the last measure of each system or of every measure,
    // as the preferences choose, when the score shows its buttons.
    void drawScoreDurations(const DrawContext& context) const;
    // A page has no background graphics of its own.
    void drawBackGroundGraphics(const DrawContext& context) const { (void)context; }
    // The page's index + 1 as a large light figure in the middle of the area,
    // when the score shows its buttons or plays in performance mode. The number
    // passed is not used.
    void drawBackgroundNumberIn(const DrawContext& context, int32_t number, const Rect& area) const;
    // The divider sign between every two systems, when the page has dividers.
    void drawSystemDividers(const DrawContext& context) const;
    // The four margin handles.
    void drawPageButtons(const DrawContext& context) const;
    // Kept for old callers: they only leave a line in the log.
    void adjustCrescAndTrillsCrossing(int32_t measure) const;
    void drawCrescAndTrillsCrossing(const DrawContext& context, int32_t measure) const;

    // ---- Margin handles ----------------------------------------------------------------------
    // Margins and size change through the layout's margin adjuster, which takes
    // the systems along.
    void createPageButtons();
    // The handles to the margins and the page's edges.
    void placeMarginButtons();
    LayoutButton* pageButtonT() const { return m_pageButtonT.get(); }
    LayoutButton* pageButtonB() const { return m_pageButtonB.get(); }
    LayoutButton* pageButtonL() const { return m_pageButtonL.get(); }
    LayoutButton* pageButtonR() const { return m_pageButtonR.get(); }
    bool isRightMargin(const LayoutButton* button) const { return button != nullptr && button == m_pageButtonR.get(); }
    bool isTopMargin(const LayoutButton* button) const { return button != nullptr && button == m_pageButtonT.get(); }

    // ---- Systems -------------------------------------------------------------------------------
    const SystemList& systemList() const { return m_systemList; }
    // Appends a new empty system and answers it.
    System& addSystem();
    void addSystem(std::shared_ptr<System> system);
    // Systems coming and going show and hide their buttons with the page; the
    // layout's vertical spacer spaces the page again after them.
    void insertFirstSystem(std::shared_ptr<System> system);
    void insertLastSystem(std::shared_ptr<System> system);
    // A system placed directly after another of the page (at the top for
    // nullptr, at the end for a system the page does not hold).
    void insertSystemAfter(const System* after, std::shared_ptr<System> system);
    // nullptr from a page without systems.
    std::shared_ptr<System> removeFirstSystem();
    std::shared_ptr<System> removeLastSystem();
    void deleteSystems(int32_t count);
    System* nextSystem(const System* system) const;
    System* prevSystem(const System* system) const;

    // ---- Measure range ---------------------------------------------------------------------------
    void resetPageMeasures();
    // Writes the page's and its systems' measure ranges to the diagnostic log.
    void checkMeasures() const;
    // After an earlier page holding count measures was deleted.
    void updateAfterDelete(int32_t count);

    // ---- Lookups ---------------------------------------------------------------------------------
    System* systemFromMeasure(int32_t measure) const;
    MSpine* getMSpine(int32_t measure) const;
    LMStaff* staffFromMeasureNum(int32_t measure, int32_t index) const;
    LMStaff* gStaffFromMeasureNum(int32_t measure, int32_t gStaffNum) const;
    int32_t numStavesFromMeasure(int32_t measure) const;
    LMStaff* bottomStaffFromMeasure(int32_t measure) const;
    bool firstInSystem(int32_t measure) const;
    bool lastInSystem(int32_t measure) const;
    int32_t findMeasureFromSpine(const MSpine* spine) const;
    System* systemFromStaff(const LMStaff* staff) const;
    bool hasStaff(const LMStaff* staff) const { return systemFromStaff(staff) != nullptr; }
    float lyricPositionOnStaff(const LMStaff* staff) const;
    int32_t countStaves() const;
    // 1-based position of the staff among the page's staves, 0 when absent.
    int32_t countStavesTo(const LMStaff* staff) const;
    System* findSystemAboveFromY(float y) const;
    System* findSystemFromY(float y) const;

    // ---- Cautionary time signatures (PageSignatures.cpp) -----------------------------------
    // Before every system that starts with a meter change, a time signature on
    // every staff of the system above, left of the end barline moved to make
    // room. A system that already ends with them is left as it is.
    void addTimeSignatures();
    // Answers whether signatures were added (staves already holding one at the
    // place are skipped).
    bool addTSToWithAt(System& system, const MeasureInfo& info, float x);

    // ---- Legacy staves of Lumora scores (PageLumoraStaves.cpp) -------------------------------
    // The staves a Lumora import placed on this page; not archived. A legacy
    // staff's middle line lies half its point size below its top line (y1).
    using LMStaffList = std::vector<std::shared_ptr<LMStaff>>;
    const LMStaffList& lmStaffList() const { return m_lmStaffList; }
    void addLMStaff(std::shared_ptr<LMStaff> staff);
    void removeLMStaff(const LMStaff* staff);
    LMStaff* currentLMStaff() const { return m_currentLMStaff; }
    static float lmMidLine(const LMStaff& staff);
    // The staff whose middle line is nearest y (distances in whole points, the
    // first of equally near staves winning), made the current one; null on a
    // page without legacy staves.
    LMStaff* findLMStaff(int32_t y);
    // The other legacy staff whose middle line is nearest below (above) the
    // given staff's; the given staff when there is none. The current staff stays.
    LMStaff* shiftToNextStaff(LMStaff* staff) const;
    LMStaff* shiftToPreviousStaff(LMStaff* staff) const;
    // The page's table of Lumora staff heights (page points above the page's
    // bottom edge, 0 for none), from a block of 16-bit words whose word 86 is
    // the page height in Lumora units; a Lumora staff added to the page takes
    // as index the 1-based entry its top line matches (0 for none).
    static constexpr std::size_t lmStaffTableSize = 41;
    static constexpr std::size_t lmStaffHeightWord = 86;
    void loadLMStaffData(std::span<const int16_t> block);
    // An old file's page takes the score's table (already in points).
    void oldLoadLMStaffDataFromScore(std::span<const int16_t> positions);
    int16_t lmPageStaffPos(std::size_t index) const
    {
        return index < m_lmPageStaffPos.size() ? m_lmPageStaffPos[index] : int16_t {0};
    }
    // The Lumora staff a note record names by its 1-based index; index 0 gives
    // the page's first Lumora staff, an index no staff has none.
    LMStaff* findLMStaffOnLoad(int32_t index) const;
    // The Lumora staff of a staff number (100 and up), as archives name it.
    LMStaff* findLMStaffFrom(int32_t staffNum) const;
    // A staff read from a Lumora file counts while its measure holds it: a
    // deleted staff is out of every search, and undoing the deletion brings
    // it back. Other listed staves always count.
    bool isLiveLMStaff(const LMStaff& staff) const;

    // ---- Archive ----------------------------------------------------------------------------------
    std::string_view archiveClassName() const override { return "Page"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    void releaseReferences() override;
    void linkObjects(Score* score);
    // The archived fields, listed once for both archive forms.
    static const FieldTable<Page>& archiveFields();
    static void registerClass(ClassRegistry& registry);

private:
    void scoreLayoutChanged() const;

    Score* m_score = nullptr;
    std::shared_ptr<PageNumber> m_pNumber;
    int32_t m_firstMeasure = 0;
    int32_t m_lastMeasure = 0;
    SystemList m_systemList;
    LayoutButtonPtr m_pageButtonT;
    LayoutButtonPtr m_pageButtonL;
    LayoutButtonPtr m_pageButtonB;
    LayoutButtonPtr m_pageButtonR;
    int32_t m_pageNumber = 0;
    float m_pageHeight = defaultHeight;
    float m_pageWidth = defaultWidth;
    float m_topMargin = 720.0f;
    float m_bottomMargin = 72.0f;
    float m_leftMargin = 54.0f;
    float m_rightMargin = 576.0f;
    bool m_hasSystemDividers = false;
    float m_cursorPos = 120.0f;
    LMStaffList m_lmStaffList;
    LMStaff* m_currentLMStaff = nullptr;
    std::array<int16_t, lmStaffTableSize> m_lmPageStaffPos {};
};

}  // namespace tessarel
