/*
 * Builds the pages, systems and staves of a part score from measures taken out of one or several
 * source scores. The work goes down from pages to systems, and each level starts at the measure
 * where the one before it stopped. How many measures a system takes is decided by a density
 * function that counts notes and rests in the sources, so the single-source and multi-source entry
 * points share the same templates. The staff table gives, for each staff of the part, its staff in
 * the source. Key and time signatures inside the systems are settled in a last pass, after the
 * pages are filled.
 */
#include "editing/structure/PartPageBuilder.h"

#include <algorithm>
#include <cmath>

#include "document/score/ScoreView.h"
#include "layout/PageBuilder.h"
#include "layout/SignatureBuilder.h"
#include "layout/SystemFitter.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/pages/SystemKeySig.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

// Routine code that countImagesInMeasureIn counts beside the ones isANoteOrRest accepts.
constexpr int32_t partNumberedNote = 485;

}  // namespace

// Margins, staff size and systems per page are read from the setup block by the methods below, so
// it is validated here, before any page is built from it.
PartPageBuilder::PartPageBuilder(ScoreView& part, const GNumArray& table, const PartExtractionSettings& settings)
    : m_part(part), m_table(table), m_settings(settings), m_context(LayoutContext::of(part))
{
    m_part.scoreSetup().cBlock.validate();
}

void PartPageBuilder::createPagesFrom(const InfoList& measures, const ScoreView& source)
{
    buildPages(measures, true, [&](int32_t first) { return calcLineDensity(first, measures, source); });
}

void PartPageBuilder::createMorePagesFrom(const InfoList& measures, const SourceList& sources)
{
    buildPages(measures, false, [&](int32_t first) { return calcLineDensityMult(first, measures, sources); });
}

// With markEveryShownKey, a key signature the source shows is drawn in the part even when the
// part's staves see no change of key; without it, only a real change is drawn. The first is used
// for one source, the second for several.
template <class Density>
void PartPageBuilder::buildPages(const InfoList& measures, bool markEveryShownKey, Density density)
{
    MeasureMaster& store = m_part.measureMaster();
    store.setQVScore(&m_part);
    store.createVoices(Score::voicesPerStaff * m_part.scoreSetup().cBlock.stavesPerSystem);
    const auto count = static_cast<int32_t>(measures.size());
    int32_t m = 0;
    while (m < count) {
        const int32_t next = addPage(m, measures, density);
        // A page that took no measure gives back its own first measure; stopping here keeps the
        // loop from adding empty pages forever.
        if (next <= m)
            break;
        m = next;
    }
    const SignatureBuilder signatures(m_context);
    // Also bounded by the part's own measure count, because the loop above can stop before every
    // measure is placed.
    for (int32_t j = 0; j < count && j < store.measureCount(); ++j) {
        const MeasureInfo* source = measures[static_cast<std::size_t>(j)].get();
        MeasureInfo* own = m_part.measureInfo(j);
        if (source == nullptr || own == nullptr)
            continue;
        // Measures whose own info already shows a key signature are passed over, so only those the
        // source shows and the part does not yet show are handled.
        if (source->keySigObj() && source->displayKeySig() && !own->displayKeySig()) {
            const bool needed = reallyNeedsNewKeySig(measures, j);
            if (needed)
                signatures.buildExistingKeySigInMeasure(j);
            if ((needed || markEveryShownKey) && own->keySigObj())
                own->keySigObj()->setMustDraw(true);
        }
        if (source->timeSigObject() && source->displayTimeSig())
            signatures.buildTimeSigOn(j);
    }
    m_part.setCursor(0, 0);
    m_cPage = 0;
    if (const System* system = m_part.findSystemFromMeasure(0))
        m_part.initStaffData(system->staffList(), m_part.scoreSetup().cBlock.stavesPerSystem);
}

// Adds a single page and answers the first measure that did not fit on it, to be passed in for the
// next page. Unlike createPagesFrom it neither creates the voices nor runs the closing pass over
// the signatures.
int32_t PartPageBuilder::addPartsPage(int32_t firstMeasure, const InfoList& measures, const ScoreView& source)
{
    return addPage(firstMeasure, measures, [&](int32_t first) { return calcLineDensity(first, measures, source); });
}

int32_t PartPageBuilder::addPartsPageMultiple(int32_t firstMeasure, const InfoList& measures, const SourceList& sources)
{
    return addPage(
        firstMeasure, measures, [&](int32_t first) { return calcLineDensityMult(first, measures, sources); });
}

template <class Density>
int32_t PartPageBuilder::addPage(int32_t firstMeasure, const InfoList& measures, Density density)
{
    const ScoreSetup& setup = m_part.scoreSetup();
    const SetupBlock& block = setup.cBlock;
    const auto number = static_cast<int32_t>(m_part.pageList().size());
    auto page = PageBuilder::newPage(m_part, setup, number);
    page->setMargins(block.tMargin, block.bMargin, block.lMargin, block.rMargin);
    page->setSize(block.pageWidth, block.pageHeight);
    page->createPageButtons();
    // The page joins the score before it is filled, since filling it also works through the score
    // (layoutChanged, the signature builder).
    m_part.addPage(page);
    m_cPage = number;

    fillPage(*page, firstMeasure, measures, density);
    return page->lastMeasure() + 1;
}

// Fills a page that already exists, leaving its size and margins as they are; the measures it took
// can be read from its last measure.
void PartPageBuilder::createPartsStaves(
    Page& page, int32_t firstMeasure, const InfoList& measures, const ScoreView& source)
{
    fillPage(page, firstMeasure, measures, [&](int32_t first) { return calcLineDensity(first, measures, source); });
}

void PartPageBuilder::createPartsStavesMultiple(
    Page& page, int32_t firstMeasure, const InfoList& measures, const SourceList& sources)
{
    fillPage(
        page, firstMeasure, measures, [&](int32_t first) { return calcLineDensityMult(first, measures, sources); });
}

template <class Density>
void PartPageBuilder::fillPage(Page& page, int32_t firstMeasure, const InfoList& measures, Density density)
{
    const ScoreSetup& setup = m_part.scoreSetup();
    const SetupBlock& block = setup.cBlock;
    // y falls going down the page, so the first staff lies one staff size below the top margin.
    float y = block.tMargin - block.ptSize;
    page.setFirstMeasure(firstMeasure);
    const auto count = static_cast<int32_t>(measures.size());
    int32_t m = firstMeasure;
    for (int32_t s = 0; s < block.systemsPerPage && m < count; ++s) {
        // The loop condition keeps count - m at 1 or more, so the clamp's bounds are in order and
        // every system moves m forward.
        const int32_t d = std::clamp(density(m), 1, count - m);
        const float below = addSystemToPart(page, m, d, measures, y);
        m += d;
        // The step after the last staff was a staff gap; a system gap replaces it.
        y = below + setup.cCustomStaffSpacing[0] - block.systemSpacing;
    }
    // With no system placed this is firstMeasure - 1, which addPage turns back into firstMeasure,
    // the sign buildPages stops on.
    page.setLastMeasure(m - 1);
    page.resetPageMeasures();
    SystemFitter(m_context).resetMeasureRects(page);
}

// The number of notes and rests a system should hold, growing with the line width and with smaller
// staves: a density of 40 gives 40 at size 24 on a width of 540, and 80 at size 12. An answer of 0
// makes calcLineDensityMult give one measure per system.
int32_t PartPageBuilder::densityTarget() const
{
    const SetupBlock& block = m_part.scoreSetup().cBlock;
    const double target = m_settings.exDensity * (24.0 / static_cast<double>(block.ptSize))
        * (static_cast<double>(block.rMargin) - static_cast<double>(block.lMargin)) / 540.0;
    // A damaged or absurd setting still gives a system at least one measure.
    if (!std::isfinite(target) || target < 1.0)
        return 0;
    // The cap keeps the conversion to a 32-bit integer in range.
    return static_cast<int32_t>(std::min(target, 1.0e6));
}

// The voices of a staff are added up, then the fullest staff stands for the measure: staves with 6
// and 9 notes give 9, not 15. The result is never below the emptyMeasures setting, except for an
// empty measure with compressed rests, which counts 1. A measure outside the source counts as
// empty.
int32_t PartPageBuilder::countImagesInMeasureIn(
    int32_t measure, int32_t staves, const ScoreView& source, bool compressRests) const
{
    int32_t most = 0;
    const bool inScore = measure >= 0 && measure < source.measureMaster().measureCount();
    for (int32_t i = 0; inScore && i < staves && i < GNumArray::size; ++i) {
        const int32_t g = m_table.at(i);
        if (g < 0)
            break;
        int32_t count = 0;
        for (int32_t v = 0; v < Score::voicesPerStaff; ++v) {
            // Voices lie staff after staff in the store: with four voices to a staff, staff 2
            // would hold voices 8 to 11.
            const Measure* held = source.measureMaster().measureAt(g * Score::voicesPerStaff + v, measure);
            if (held == nullptr)
                continue;
            for (const auto& image : held->noteList())
                if (image && (isANoteOrRest(image->routineCode()) || image->routineCode() == partNumberedNote))
                    ++count;
        }
        most = std::max(most, count);
    }
    // A run of empty measures becomes one rest of little width when compressed.
    if (most == 0 && compressRests)
        return 1;
    return std::max(most, m_settings.emptyMeasures);
}

int32_t PartPageBuilder::calcLineDensity(int32_t firstMeasure, const InfoList& measures, const ScoreView& source) const
{
    return calcLineDensityMult(firstMeasure, measures, SourceList {&source});
}

// Adds up measures until the target is reached and leaves out the one that reached it: with a
// target of 20 and measures of 8, 7 and 9 the sums are 8, 15 and 24, so the system gets 2. A first
// measure that reaches the target alone still gets its system.
int32_t PartPageBuilder::calcLineDensityMult(
    int32_t firstMeasure, const InfoList& measures, const SourceList& sources) const
{
    const int32_t target = densityTarget();
    if (target < 1 || sources.empty())
        return 1;
    const int32_t staves = m_part.scoreSetup().cBlock.stavesPerSystem;
    // The source holding the first measure, and where its measures start.
    std::size_t which = 0;
    int32_t offset = 0;
    // Measure numbers run on through the sources: with sources of 10 and 6 measures, measure 12 is
    // measure 2 of the second. The last source is never left, even for numbers past its end.
    while (which + 1 < sources.size() && firstMeasure >= offset + sources[which]->measureMaster().measureCount()) {
        offset += sources[which]->measureMaster().measureCount();
        ++which;
    }
    const auto count = static_cast<int32_t>(measures.size());
    int32_t total = 0;
    int32_t k = 0;
    for (int32_t i = firstMeasure; i < count; ++i) {
        // A system may run from the end of one source into the next.
        if (which + 1 < sources.size() && i >= offset + sources[which]->measureMaster().measureCount()) {
            offset += sources[which]->measureMaster().measureCount();
            ++which;
        }
        total += countImagesInMeasureIn(i - offset, staves, *sources[which], m_settings.exCompressRests);
        ++k;
        if (total >= target)
            return std::max(k - 1, 1);
    }
    return std::max(k, 1);
}

float PartPageBuilder::addSystemToPart(Page& page, int32_t firstMeasure, int32_t count, const InfoList& measures, float y)
{
    const SetupBlock& block = m_part.scoreSetup().cBlock;
    System& system = page.addSystem();
    system.setFirstMeasure(firstMeasure);
    // addSpineFromMInfo reads this count back from the system, so it must be set before that call.
    system.setMInSystem(count);
    system.initSystemSpineInScore(count, &m_part);
    buildPartStavesFromOnPage(measures, y, firstMeasure, system);
    std::vector<int32_t> table;
    for (int32_t i = 0; i < block.stavesPerSystem; ++i)
        table.push_back(m_table.at(i));
    m_part.measureMaster().copyPageMeasures(count, measures, table, firstMeasure);
    m_part.measureMaster().buildNumbersInSystem(count, firstMeasure, system);

    addSpineFromMInfo(system, measures, firstMeasure);
    system.createBrace(block.braceType);
    page.resetPageMeasures();
    m_part.layoutChanged();
    SignatureBuilder(m_context).buildExistingKeySigInMeasure(firstMeasure);
    return y;
}

void PartPageBuilder::buildPartStavesFromOnPage(const InfoList& measures, float& y, int32_t firstMeasure, System& system)
{
    const ScoreSetup& setup = m_part.scoreSetup();
    const SetupBlock& block = setup.cBlock;
    const float size = block.ptSize;
    const std::optional<LabelFont>& font = m_part.setupFont();
    const MeasureInfo* from = nullptr;
    if (!measures.empty())
        from = measures[std::min(static_cast<std::size_t>(std::max(firstMeasure, 0)), measures.size() - 1)].get();
    // Label type 0 names the staves of every system, 1 only those of the system starting at
    // measure 0, and other values none.
    const bool labelled = m_settings.exLabelType == 0 || (m_settings.exLabelType == 1 && firstMeasure == 0);
    for (int32_t i = 0; i < block.stavesPerSystem; ++i) {
        const int32_t g = m_table.at(i);
        // Each staff opens with the clef in force in the source at the start of the system's first
        // measure; 0 means none was found and gives a treble clef.
        const int32_t clef = from != nullptr ? from->clefOnAt(g, 0.0f) : 0;
        y = Score::adjustToPointSize(y, size);
        auto staff = PageBuilder::addStaffWithClef(m_part, system, i, block.lMargin, block.rMargin, y, size,
            clef != 0 ? clef : SetupBlock::trebleClef, firstMeasure);
        if (labelled) {
            staff->setMainString(setup.getMainStringAt(i));
            if (i < block.stavesPerSystem - 1)
                staff->setSecondString(setup.getSecondStringAt(i));
        }
        staff->setMainFont(font);
        staff->setSecondFont(font);
        // y is the caller's variable and ends one staff step below the last staff. With size 24, a
        // staff gap of 40 and the last staff at 500 it ends at 436; fillPage then turns that into
        // 416 for a system gap of 60.
        y -= setup.cCustomStaffSpacing[0] + size;
    }
}

void PartPageBuilder::addSpineFromMInfo(System& system, const InfoList& measures, int32_t firstMeasure)
{
    const SetupBlock& block = m_part.scoreSetup().cBlock;
    const int32_t count = system.mInSystem();
    // Indexes past the end of the list use its last measure; an empty list gives null, and the
    // setup block's meter is used instead.
    auto meterOf = [&](int32_t m) -> const MeasureInfo* {
        if (measures.empty())
            return nullptr;
        const auto at = std::min(static_cast<std::size_t>(std::max(m, 0)), measures.size() - 1);
        return measures[at].get();
    };
    const MeasureInfo* first = meterOf(firstMeasure);
    const int32_t num = first != nullptr ? first->numBeats() : block.numBeats;
    const int32_t den = first != nullptr ? first->typeBeats() : block.typeBeats;
    system.buildSystemSpine(num, den, block.barlineType);
    const auto& spines = system.systemSpine();
    for (int32_t i = 1; i < count && static_cast<std::size_t>(i) < spines.size(); ++i) {
        const MeasureInfo* info = meterOf(firstMeasure + i);
        // The comparison is with the system's first meter, not the measure before: in 4/4, 3/4,
        // 3/4, 4/4 the second and third spines are recalculated and the fourth already fits.
        if (info == nullptr || (info->numBeats() == num && info->typeBeats() == den))
            continue;
        MSpine& spine = *spines[static_cast<std::size_t>(i)];
        // The spine's own start and width are passed back in, so only the beats are laid out anew
        // for the other meter.
        spine.recalcBeatPositions(spine.xStart(), spine.mWidth(), MSpine::unitsPerBeat, info->numBeats(), info->typeBeats());
    }
}

// True at measure 0, or when a staff of the part has another key than in the measure before it in
// the list. Changes on source staves the part does not use do not count.
bool PartPageBuilder::reallyNeedsNewKeySig(const InfoList& measures, int32_t measure) const
{
    if (measure == 0)
        return true;
    if (measure < 0 || static_cast<std::size_t>(measure) >= measures.size())
        return false;
    const MeasureInfo* now = measures[static_cast<std::size_t>(measure)].get();
    const MeasureInfo* before = measures[static_cast<std::size_t>(measure - 1)].get();
    if (now == nullptr || before == nullptr)
        return false;
    const int32_t staves = m_part.scoreSetup().cBlock.stavesPerSystem;
    for (int32_t i = 0; i < staves && i < GNumArray::size; ++i) {
        const int32_t g = m_table.at(i);
        if (g >= 0 && now->keySigOn(g) != before->keySigOn(g))
            return true;
    }
    return false;
}

}  // namespace tessarel
