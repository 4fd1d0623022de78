/*
 * Grows and trims the end of a score and brings numbers, signatures, texts and the cursor back in
 * line after measures have moved. The measure store and the systems' spines are separate:
 * addNewMeasures() and deleteMeasures() change the store, and the caller must change the system by
 * the same count. New systems and pages are built from the score's own set-up record, which
 * deleteMeasures() and insertSystems() first bring up to date with the last measure. The checks
 * and cursor methods read the measure ranges held by systems and pages, so those must be current
 * before the call.
 */
#include "editing/structure/LayoutUpkeep.h"

#include <algorithm>
#include <string>

#include "document/score/ScoreView.h"
#include "layout/ObjectReplacer.h"
#include "layout/PageBuilder.h"
#include "layout/SignatureBuilder.h"
#include "layout/SystemFitter.h"
#include "layout/VerticalSpacer.h"
#include "model/measures/KeySigType.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "model/text/LMText.h"
#include "platform/SystemLog.h"

namespace tessarel {

namespace {

constexpr int32_t layoutUpkeepSmartSlurCode = 160;

}  // namespace

LayoutUpkeep::LayoutUpkeep(ScoreView& score) : m_score(score), m_context(LayoutContext::of(score)) { }

// ---- The end of the score ------------------------------------------------------------------------

void LayoutUpkeep::addNewMeasures(int32_t count)
{
    if (count > 0)
        m_score.measureMaster().addMeasuresToLastSystem(count);
}

// Tests the last measure again on every pass and stops at the first that is not empty. With ten
// measures, a count of 3 and notes in measure 7, it deletes 9 and 8, answers 2 and logs the one
// kept.
int32_t LayoutUpkeep::deleteMeasures(int32_t count)
{
    MeasureMaster& store = m_score.measureMaster();
    int32_t deleted = 0;
    // The first measure always stays: a score without measures has no layout.
    while (deleted < count && store.measureCount() > 1 && System::measureIsEmpty(m_score, store.measureCount() - 1)) {
        store.deleteMeasuresFromLastSystem(1);
        ++deleted;
    }
    if (deleted < count)
        systemLog("layout: " + std::to_string(count - deleted) + " measure(s) at the end kept; they hold music");
    if (deleted > 0 && store.measureCount() > 0) {
        ScoreSetup& setup = m_score.scoreSetup();
        // The set-up is a reference to the score's own record, so this changes what later measures
        // start from. The keys are copied, so that the record and the measure do not share key
        // objects. An empty entry becomes KeySigType(0), which keeps the later entries at their
        // places in the list.
        auto& keys = setup.cBlock.keySigTypes;
        keys.clear();
        for (const auto& key : *store.measureInfoList().back()->keySigTypeList())
            keys.push_back(key ? key->copyWithZone() : std::make_shared<KeySigType>(0));
        PageBuilder(m_context, setup).getLastClefs();
        m_score.layoutChanged();
    }
    return deleted;
}

// Both ends of the range are included, and the first measure with music ends the search. A range
// without measures counts as empty.
bool LayoutUpkeep::systemIsEmpty(const System& system) const
{
    for (int32_t m = system.firstMeasure(); m <= system.lastMeasure(); ++m)
        if (!System::measureIsEmpty(m_score, m))
            return false;
    return true;
}

bool LayoutUpkeep::pageIsEmpty(const Page& page) const
{
    for (const auto& system : page.systemList())
        if (!systemIsEmpty(*system))
            return false;
    return true;
}

int32_t LayoutUpkeep::deleteExtraPagesAfter(int32_t measure)
{
    int32_t deleted = 0;
    while (m_score.pageList().size() > 1) {
        Page& last = *m_score.pageList().back();
        // The page's range is worked out again before it is read, since earlier moves may have
        // changed its systems. With measure 20 and empty pages starting at 0, 16, 32 and 48, the
        // last two go and the page starting at 16 ends the loop.
        last.resetPageMeasures();
        if (last.firstMeasure() <= measure)
            break;
        // The page's measures must be the last of the store, or deleting them
        // would take others.
        if (last.lastMeasure() != m_score.measureMaster().measureCount() - 1 || !pageIsEmpty(last)) {
            systemLog("layout: page " + std::to_string(last.pageNumber() + 1) + " kept; it holds music");
            break;
        }
        // The next pass takes the new last page from the list; the reference to this one must not
        // be used after the call.
        m_score.deletePage(static_cast<int32_t>(m_score.pageList().size()) - 1);
        ++deleted;
    }
    return deleted;
}

Page* LayoutUpkeep::addANewPage()
{
    const SetupBlock& block = m_score.setupBlock();
    if (block.systemsPerPage < 1 || block.measuresPerSystem < 1) {
        systemLog("layout: no page added; the set-up gives " + std::to_string(block.systemsPerPage)
            + " systems per page of " + std::to_string(block.measuresPerSystem) + " measures");
        return nullptr;
    }
    return PageBuilder(m_context, m_score.scoreSetup()).addANewPage();
}

void LayoutUpkeep::insertSystems(Page& page, int32_t count, bool centre)
{
    if (count < 1 || m_score.pageList().empty() || m_score.pageList().back().get() != &page)
        return;
    ScoreSetup& setup = m_score.scoreSetup();
    if (setup.cBlock.measuresPerSystem < 1) {
        systemLog("layout: no system added; the set-up gives no measures per system");
        return;
    }
    PageBuilder builder(m_context, setup);
    // The new systems continue the score, so the set-up block is first updated from the present
    // last measure.
    builder.updateCBlockFrom(m_score.measureMaster().measureCount() - 1);
    const SystemFitter fitter(m_context);
    for (int32_t i = 0; i < count; ++i) {
        // Heights fall down the page. On an empty page, a top margin of 700 and a point size of 20
        // give 680. Below a bottom staff at 300, with system spacing 60, the next system goes to
        // 300 - 20 - 60 = 220.
        float y = setup.cBlock.tMargin - setup.cBlock.ptSize;
        if (!page.systemList().empty())
            if (const LMStaff* bottom = page.systemList().back()->bottomStaff())
                y = bottom->y1() - setup.cBlock.ptSize - setup.cBlock.systemSpacing;
        // The measure count is read again on each pass, so a second system starts after the
        // measures of the first: at 32, then at 36 with four measures per system.
        builder.addSystemOnPage(page, m_score.measureMaster().measureCount(), y);
        fitter.resetMeasureRects(*page.systemList().back());
    }
    page.resetPageMeasures();
    VerticalSpacer(m_context).spaceSystems(page, !centre);
}

// ---- Upkeep --------------------------------------------------------------------------------------------

int32_t LayoutUpkeep::measureNumberType() const { return m_score.measureNumberSettings().type; }

// The systems must be given in score order with current ranges, because the range runs from the
// first measure of one to the last of the other. They may be the same system.
void LayoutUpkeep::recheck(System& first, System& last)
{
    const int32_t a = first.firstMeasure();
    const int32_t b = last.lastMeasure();
    if (numbersSystemStarts())
        m_score.rebuildMeasureNumbersFromTo(a, b);
    SignatureBuilder(m_context).rebuildKeySigFromTo(a, b);
    ObjectReplacer(m_context).checkClefsFromTo(&first, &last);
    m_score.checkCautionaryTimeSigsFromTo(first, &last);
    m_score.checkCautionaryKeySigsFromTo(first, &last);
}

void LayoutUpkeep::quickTextCheck()
{
    MeasureMaster& store = m_score.measureMaster();
    const auto& pages = m_score.pageList();
    for (const auto& text : m_score.titleList()) {
        // The page index is tested before it is used below, as a text may still name a page that
        // has been deleted.
        if (!text || text->routineCode() != LMText::pageTextCode || text->onPage() < 0
            || static_cast<std::size_t>(text->onPage()) >= pages.size())
            continue;
        const Page& page = *pages[static_cast<std::size_t>(text->onPage())];
        const System* system = page.findSystemFromY(text->y1());
        if (system == nullptr)
            continue;
        // The last measure that starts at or left of the text wins. With measures 8, 9 and 10
        // starting at 0, 100 and 200, a text at 150 belongs to 9. A text left of them all stays
        // with the first.
        int32_t under = system->firstMeasure();
        for (int32_t m = system->firstMeasure() + 1; m <= system->lastMeasure(); ++m)
            if (text->x1() >= system->startOfMeasure(m))
                under = m;
        if (under == text->measureNum())
            continue;
        Measure* from = store.measureAt(text->voiceNum(), text->measureNum());
        Measure* to = store.measureAt(text->voiceNum(), under);
        if (from == nullptr || to == nullptr)
            continue;
        // A text not found where it says it is stays where it is.
        if (from->softRemoveImage(*text)) {
            // The text leaves its old measure, takes the new number and then joins the new
            // measure, so it is not listed in two. The title list still holds it in between.
            text->setMeasureNum(under);
            to->addImage(text);
        }
    }
}

void LayoutUpkeep::quickSmartSlurCheck()
{
    const MeasureMaster& store = m_score.measureMaster();
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice)
        for (int32_t m = 0; m < store.measureCount(); ++m)
            if (const Measure* held = store.measureAt(voice, m))
                for (const auto& image : held->noteList())
                    if (image && image->routineCode() == layoutUpkeepSmartSlurCode) {
                        image->adjustToSpine();
                        image->adjustToStaff();
                    }
}

void LayoutUpkeep::checkPageSettings()
{
    // Cleared before resetCursor(), which reads the page's measure range.
    m_score.clearCache();
    resetCursor();
}

// ---- The insertion cursor ---------------------------------------------------------------------------

Page* LayoutUpkeep::currentPage() const
{
    const auto& pages = m_score.pageList();
    if (pages.empty())
        return nullptr;
    // A negative page index gives the first page and one past the end gives the last, so a score
    // with pages gets an answer even when the cursor is out of date.
    const auto index = static_cast<std::size_t>(std::max(m_score.cPage(), 0));
    return index < pages.size() ? pages[index].get() : pages.back().get();
}

// The page follows from the measure, so the two agree. In a score of 12 measures, 12 becomes 11
// and -1 becomes 0, which is why stepping past either end leaves the cursor on the end measure. An
// empty store returns early, as std::clamp needs a lower bound no greater than the upper.
void LayoutUpkeep::setCMeasure(int32_t measure)
{
    const int32_t count = m_score.measureMaster().measureCount();
    if (count < 1)
        return;
    measure = std::clamp(measure, 0, count - 1);
    m_score.setCursor(m_score.pageIndexOfMeasure(measure), measure);
}

void LayoutUpkeep::goToNextMeasure() { setCMeasure(m_score.cMeasure() + 1); }

void LayoutUpkeep::goToPreviousMeasure() { setCMeasure(m_score.cMeasure() - 1); }

// Here the page is kept and the measure gives way, the reverse of setCMeasure(). On a page holding
// 16 to 31, a cursor at 40 moves to 31 and one at 10 moves to 16.
void LayoutUpkeep::resetCursor()
{
    const auto& pages = m_score.pageList();
    if (pages.empty())
        return;
    // A current page past the end (pages were deleted) becomes the last page.
    const int32_t pageIndex = std::clamp(m_score.cPage(), 0, static_cast<int32_t>(pages.size()) - 1);
    const Page& page = *pages[static_cast<std::size_t>(pageIndex)];
    int32_t measure = m_score.cMeasure();
    if (measure < page.firstMeasure())
        measure = page.firstMeasure();
    else if (measure > page.lastMeasure())
        measure = page.lastMeasure();
    m_score.setCursor(pageIndex, measure);
}

}  // namespace tessarel
