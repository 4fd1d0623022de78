/*
 * Inserts blank measures, systems and pages, deletes the cursor's measure and rebuilds spines. A
 * measure is held in two places, the measure store and the spines of its system, so each edit
 * changes both and then renumbers the systems that follow. Insertions end in a common tail that
 * rebuilds numbers, moves pedals, drops older undo records and resets the cursor. takeOutMeasure
 * and putBackMeasure are inverses that hand the measure over through a Taken object, which an undo
 * record can hold. Page insertion first places the new systems on an existing page and then
 * spreads them again by remembered counts.
 */
#include "editing/structure/BlankMeasures.h"

#include <algorithm>

#include "document/score/ImageTransfer.h"
#include "document/score/ScoreView.h"
#include "editing/structure/SystemWrapper.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "layout/Formatter.h"
#include "layout/PageBuilder.h"
#include "layout/SignatureBuilder.h"
#include "layout/SystemFitter.h"
#include "layout/VerticalSpacer.h"
#include "model/beams/LMTuplet.h"
#include "model/beams/TupletMember.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"

namespace tessarel {

BlankMeasures::BlankMeasures(Formatter& formatter, ScoreView& score)
    : m_formatter(formatter), m_score(score), m_context(LayoutContext::of(score))
{
}

// A list of plain pointers that owns nothing; it is usable only while the page keeps its systems.
std::vector<System*> BlankMeasures::systemsOf(const Page& page) const
{
    std::vector<System*> systems;
    for (const auto& system : page.systemList())
        systems.push_back(system.get());
    return systems;
}

// Earlier records name measures by index, and after an insertion those indexes would point at
// other measures.
void BlankMeasures::dropUndoRecords() { m_score.undoer().dropRecords(); }

// Moves on each system after `from`, but not `from` itself, so callers deal with that one
// separately. With a count of 4, systems starting at 8 and 12 then start at 12 and 16. The measure
// store must already have grown, and new systems must not be on the page yet, or they would be
// shifted as well.
void BlankMeasures::shiftSystemsAfter(const System* from, int32_t count, int32_t page)
{
    // Collected first: a system's place in the walk depends on the measure
    // index, which goes stale as first measures change.
    std::vector<System*> later;
    for (System* system = m_score.nextSystem(from); system != nullptr; system = m_score.nextSystem(system))
        later.push_back(system);
    for (System* system : later) {
        system->setFirstMeasure(system->firstMeasure() + count);
        system->resetMeasures();
    }
    // Pages follow once their systems are right. A negative page index is raised to 0, which
    // resets them all.
    const auto& pages = m_score.pageList();
    for (std::size_t p = static_cast<std::size_t>(std::max(page, 0)); p < pages.size(); ++p)
        pages[p]->resetPageMeasures();
    m_score.layoutChanged();
}

// The common end of the insertions, where `first` is the first new measure. It drops the undo
// records, so a caller that wants a record of its own has to open it afterwards. The cursor must
// already be at its final measure, because finish places it on a page.
void BlankMeasures::afterInsertion(int32_t first, int32_t count, const System* formatted)
{
    m_score.rebuildMeasureNumbersFromTo(first, m_score.measureMaster().measureCount() - 1);
    m_score.incrementPedalsAfterBy(first, count);
    dropUndoRecords();
    measureBracketedMembers(formatted);
    m_score.markChanged();
    finish();
}

void BlankMeasures::measureBracketedMembers(const System* formatted)
{
    // Formatting measured each event where it went while its bracket still
    // stood where it was last drawn, and measured again only the event drawing
    // it: the next command to measure another member would give it an area the
    // insertion never had, and that command's undo could not take it back.
    // Only the system formatted moved: a bracket of another system keeps the
    // areas it stood with, which the insertion's undo, giving back the one
    // system, would not give back.
    std::vector<std::shared_ptr<LMTuplet>> brackets;
    const MeasureMaster& store = m_score.measureMaster();
    // The range is half open: a system holding measures 8 to 11 gives 8 up to 12, cut off at the
    // end of the store. Without a system the whole score is walked.
    const int32_t from = formatted != nullptr ? std::max(formatted->firstMeasure(), 0) : 0;
    const int32_t to = formatted != nullptr ? std::min(formatted->lastMeasure() + 1, store.measureCount())
                                            : store.measureCount();
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice) {
        for (int32_t m = from; m < to; ++m) {
            const Measure* measure = store.measureAt(voice, m);
            if (measure == nullptr)
                continue;
            for (const auto& entry : measure->noteList()) {
                const TupletMember member(entry.get());
                // An event can belong to two nested tuplets, hence two levels. Only the event that
                // draws a bracket adds it, so it is not gathered again for each of its other
                // members.
                for (int32_t level = 1; member.isUsable() && level <= 2; ++level)
                    if (member.drawsTuplet(level) && member.tupletImage(level))
                        brackets.push_back(member.tupletImage(level));
            }
        }
    }
    // The returned areas are ignored; the calls matter for the measuring they do. Brackets come
    // first because a member's area depends on where its bracket stands, and they are measured
    // once more after their members.
    for (const auto& bracket : brackets)
        bracket->getExtendedEraseRect();
    for (const auto& bracket : brackets)
        for (LMImage* member : bracket->noteList())
            if (member != nullptr)
                member->getExtendedEraseRect();
    for (const auto& bracket : brackets)
        bracket->getExtendedEraseRect();
}

void BlankMeasures::finish()
{
    m_score.clearCache();
    m_score.flushCache();
    // The measure index is kept and the page looked up from it, since an insertion or deletion can
    // move the measure to another page. If no page holds it, the current page stays.
    const int32_t page = m_score.pageIndexOfMeasure(m_score.cMeasure());
    m_score.setCursor(page >= 0 ? page : m_score.cPage(), m_score.cMeasure());
    m_score.rebuildTempoMap();
}

// ---- Insertions ------------------------------------------------------------------------------------------

bool BlankMeasures::insertBlankMeasure()
{
    // The new measure goes after the cursor's, in the same system. With the cursor at 5 it becomes
    // measure 6, the system grows by one, and each later system starts one measure later. Without
    // a system at the cursor only the display and cursor are refreshed.
    const int32_t m = m_score.cMeasure();
    System* system = m_score.existingSystemFromMeasure(m);
    if (system == nullptr) {
        finish();
        return false;
    }
    // Taken before anything changes, because the undo record filled at the end needs the layout
    // the system had without the new measure.
    KeptSystemLayout before = KeptSystemLayout::of(m_score, system);
    // The store grows first and the spine follows, so the system has data for the measure when it
    // recounts and is formatted.
    m_score.measureMaster().insertMeasureAfter(m);
    SystemFitter(m_context).insertSpineAfter(*system, m);
    system->resetMeasures();
    shiftSystemsAfter(system, 1, m_score.cPage());
    m_formatter.forceFormatSystem(m_context, *system);
    // The barlines after it name their measures one later, as a measure put
    // back leaves them (and as taking it out expects them).
    m_score.adjustBarlinesStartingBy(m + 2, -1);
    // This has to come before the undo record is opened, since it drops all records and would take
    // the new one with them.
    afterInsertion(m + 1, 1, system);
    // The way back is a deletion of the blank measure, the system given its
    // layout from before; the way forward the same measure put back. So the
    // record is a deleted measure's, standing in the score.
    Undoer& undoer = m_score.undoer();
    undoer.setQVScore(&m_score);
    undoer.setUndoType(UndoKind::reinstateMeasure);
    undoer.setMeasureNum(m + 1);
    // With no record available the measure stays inserted and simply cannot be undone.
    if (UndoRecord* record = undoer.undoObject()) {
        // The system's kept layout holds the slurs as they stood before; the
        // shapes the record found as it opened are those of after.
        record->keptSlurShapes().clear();
        record->takenMeasure().measure = m + 1;
        record->takenMeasure().layout = std::move(before);
    }
    return true;
}

bool BlankMeasures::insertBlankSystemAfter()
{
    // Adds one system of the usual number of measures after the cursor's system, on the same page.
    // Nothing is changed until the system, its page and a count of at least 1 are known.
    System* system = m_score.existingSystemFromMeasure(m_score.cMeasure());
    Page* page = system != nullptr ? m_score.findPageOfSystem(system) : nullptr;
    if (page == nullptr)
        return false;
    const int32_t k = m_score.setupBlock().measuresPerSystem;
    if (k < 1)
        return false;
    // Read before the store grows. With last = 11 and k = 4 the new system gets measures 12 to 15,
    // and the system that began at 12 now begins at 16.
    const int32_t last = system->lastMeasure();
    m_score.measureMaster().insertMeasuresAfter(last, k);
    // Done before the new system is built, which is created with its final first measure and must
    // not be moved again.
    shiftSystemsAfter(system, k, m_score.cPage());
    PageBuilder builder(m_context, m_score.scoreSetup());
    builder.updateCBlockFrom(last + 1);
    System& made = builder.insertSystemOnPage(*page, system, last + 1, k);
    made.resetMeasures();
    page->resetPageMeasures();
    VerticalSpacer(m_context).centreSystems(*page);
    m_formatter.forceFormatPage(m_context, *page);
    // No single system is passed, because the whole page was formatted and brackets in any of its
    // systems may have moved.
    afterInsertion(last + 1, k);
    return true;
}

bool BlankMeasures::insertBlankSystemBefore()
{
    // Two cases: the first system of a page needs an insertion at the top, while any other is
    // handled as an insertion after the system above it. The cursor stays with its old measure,
    // whose index grows by k on success.
    System* system = m_score.existingSystemFromMeasure(m_score.cMeasure());
    Page* page = system != nullptr ? m_score.findPageOfSystem(system) : nullptr;
    if (page == nullptr)
        return false;
    if (page->systemList().front().get() != system) {
        // Before a later system of the page is after the one above it.
        const int32_t cursor = m_score.cMeasure();
        System* above = page->prevSystem(system);
        // insertBlankSystemAfter works from the cursor, so the cursor is lent to the system above
        // for the call. That system exists, because the cursor's system is not the first on the
        // page.
        m_score.setCMeasure(above->lastMeasure());
        const bool done = insertBlankSystemAfter();
        // The cursor's measure moved on with its system.
        const int32_t k = m_score.setupBlock().measuresPerSystem;
        // With the cursor at 9 and k = 4 it ends at 13, and after a failed insertion it returns to
        // 9. finish runs again because the call above set the page for the borrowed cursor.
        m_score.setCMeasure(done ? cursor + k : cursor);
        finish();
        return done;
    }
    const int32_t k = m_score.setupBlock().measuresPerSystem;
    if (k < 1)
        return false;
    const int32_t first = system->firstMeasure();
    MeasureMaster& store = m_score.measureMaster();
    // Measure 0 has no measure before it, so the start of the score has a store call of its own.
    if (first == 0)
        store.insertMeasuresAtBeginning(k);
    else
        store.insertMeasuresBefore(first, k);
    // Every later system counts on; the new one at the top moves the system
    // that was first on after it.
    shiftSystemsAfter(system, k, m_score.cPage());
    PageBuilder builder(m_context, m_score.scoreSetup());
    builder.updateCBlockFrom(first);
    builder.insertSystemAtTop(*page, k);
    page->resetPageMeasures();
    VerticalSpacer(m_context).centreSystems(*page);
    // The opening time signature belongs on measure 0. What was measure 0 is now measure k, so a
    // signature shown there is removed and one is built on the new first measure.
    if (first == 0) {
        const SignatureBuilder signatures(m_context);
        if (const MeasureInfo* former = m_score.measureInfo(k); former != nullptr && former->displayTimeSig())
            signatures.removeTimeSigOn(k);
        signatures.buildTimeSigOn(0);
    }
    m_formatter.forceFormatPage(m_context, *page);
    // Set before afterInsertion, whose last step finds the page from the cursor's measure.
    m_score.setCMeasure(m_score.cMeasure() + k);
    afterInsertion(first, k);
    return true;
}

// Inserts a page of `systems` systems with `measures` measures each, after the current page when
// `where` is not 0 and before it when it is 0. Returns nullopt on success and a message when
// refused. The refusals come before any change, so the score is untouched then.
std::optional<std::string> BlankMeasures::insertBlankPageWith(int32_t systems, int32_t measures, int32_t where)
{
    if (systems < 1 || measures < 1)
        return std::string("A blank page needs at least one system of at least one measure.");
    const auto& pages = m_score.pageList();
    const int32_t c = m_score.cPage();
    if (pages.empty() || c < 0 || c >= static_cast<int32_t>(pages.size()))
        return std::string("There is no current page to insert a blank page beside.");
    // Three systems of four measures make t = 12, the distance by which everything behind the new
    // page moves.
    const int32_t t = systems * measures;
    MeasureMaster& store = m_score.measureMaster();
    ScoreSetup& setup = m_score.scoreSetup();
    // Built with the record's staves, each system of the measures asked for.
    const int32_t perSystem = setup.cBlock.measuresPerSystem;
    int32_t firstInserted = 0;
    if (where != 0) {
        // On the last page a further page is added before the counting, so that its systems are
        // part of the remembered counts. `pages` refers to the score's own list.
        if (c == static_cast<int32_t>(pages.size()) - 1)
            PageBuilder(m_context, setup).addANewPage();
        // Counted before the new systems join this page, because the redistribution needs the
        // number the page had of its own.
        buildPageArray();
        Page& page = *pages[static_cast<std::size_t>(c)];
        const int32_t last = page.lastMeasure();
        // The insertion point, which moves on with each system made so that they stand in rising
        // order: after last = 11, with four measures each, they start at 12, 16 and 20.
        System* anchor = page.systemList().back().get();
        store.insertMeasuresAfter(last, t);
        shiftSystemsAfter(anchor, t, c);
        PageBuilder builder(m_context, setup);
        builder.updateCBlockFrom(last + 1);
        // Changed only while the new systems are built; the usual number, saved in perSystem, is
        // put back after both branches.
        setup.cBlock.measuresPerSystem = measures;
        for (int32_t s = 0; s < systems; ++s) {
            System& made = builder.insertSystemOnPage(page, anchor, last + 1 + s * measures, measures);
            made.resetMeasures();
            anchor = &made;
        }
        firstInserted = last + 1;
    } else {
        // As in the other branch, the counts are those from before the new systems exist.
        buildPageArray();
        Page& page = *pages[static_cast<std::size_t>(c)];
        const int32_t first = page.firstMeasure();
        System* formerLast = page.systemList().back().get();
        if (first == 0)
            store.insertMeasuresAtBeginning(t);
        else
            store.insertMeasuresBefore(first, t);
        // The page's own systems and every later one count on.
        for (System* held : systemsOf(page)) {
            held->setFirstMeasure(held->firstMeasure() + t);
            held->resetMeasures();
        }
        // The loop above moved the systems of this page, so the walk starts behind its last one.
        // Each system is thus moved by t exactly once.
        shiftSystemsAfter(formerLast, t, c);
        PageBuilder builder(m_context, setup);
        builder.updateCBlockFrom(first);
        setup.cBlock.measuresPerSystem = measures;
        // There is no system ahead of the first new one, so it is inserted without an anchor; the
        // others follow the one just made.
        const System* anchor = nullptr;
        for (int32_t s = 0; s < systems; ++s) {
            System& made = builder.insertSystemOnPage(page, anchor, first + s * measures, measures);
            made.resetMeasures();
            anchor = &made;
        }
        page.resetPageMeasures();
        // The same step as for a system at the top: the opening time signature leaves the former
        // first measure, now t, and is built on the new measure 0.
        if (first == 0) {
            const SignatureBuilder signatures(m_context);
            if (const MeasureInfo* former = m_score.measureInfo(t); former != nullptr && former->displayTimeSig())
                signatures.removeTimeSigOn(t);
            signatures.buildTimeSigOn(0);
        }
        firstInserted = first;
    }
    setup.cBlock.measuresPerSystem = perSystem;
    m_score.layoutChanged();
    // A cursor at or behind the new measures moves on with its own measure; one ahead of them
    // keeps its index.
    if (m_score.cMeasure() >= firstInserted)
        m_score.setCMeasure(m_score.cMeasure() + t);
    m_score.rebuildMeasureNumbersFromTo(firstInserted, store.measureCount() - 1);
    // Page c now holds its own systems and the new ones together. The two calls differ only in
    // which group stays on c and which goes to the next page.
    if (where != 0)
        reinstatePagesFromArray(c, systems);
    else
        reinstateBeforePagesFromArray(c, systems);
    m_score.incrementPedalsAfterBy(firstInserted, t);
    // The redistribution can move systems on many pages, so all pages are formatted here and
    // brackets of the whole score are measured afterwards.
    m_formatter.formatAllPages(m_context);
    dropUndoRecords();
    measureBracketedMembers(nullptr);
    m_score.markChanged();
    finish();
    return std::nullopt;
}

// ---- The system counts ---------------------------------------------------------------------------------

void BlankMeasures::buildPageArray()
{
    // Holds one system count per page, in page order, for a single use by reinstatePagesAround.
    std::vector<int32_t> counts;
    counts.reserve(2);
    for (const auto& page : m_score.pageList())
        counts.push_back(static_cast<int32_t>(page->systemList().size()));
    m_pageArray = std::move(counts);
}

void BlankMeasures::reinstatePagesFromArray(int32_t page, int32_t systems)
{
    reinstatePagesAround(page, systems, false);
}

void BlankMeasures::reinstateBeforePagesFromArray(int32_t page, int32_t systems)
{
    reinstatePagesAround(page, systems, true);
}

void BlankMeasures::reinstatePagesAround(int32_t page, int32_t systems, bool newPageFirst)
{
    // Adds one page and deals the systems out again. With counts 3, 5, 2, page 1 and two new
    // systems placed first, page 0 is left alone and pages 1, 2 and 3 get 2, 5 and 2. With the new
    // ones placed after, they get 5, 2 and 2. Without remembered counts nothing happens.
    if (!m_pageArray)
        return;
    // The counts are taken out of the member at once, so they cannot be applied a second time to
    // pages they no longer describe.
    const std::vector<int32_t> counts = std::move(*m_pageArray);
    m_pageArray.reset();
    PageBuilder(m_context, m_score.scoreSetup()).addANewPageDuplicatingSystems();
    SystemWrapper wrapper(m_formatter, m_score);
    const auto& pages = m_score.pageList();
    // An index outside the pages is skipped, so the calls below need no checks of their own.
    auto force = [&](int32_t index, int32_t count) {
        if (index >= 0 && index < static_cast<int32_t>(pages.size()))
            wrapper.forceSystemsOnPage(*pages[static_cast<std::size_t>(index)], count);
    };
    if (page < 0 || page >= static_cast<int32_t>(counts.size()))
        return;
    // The new page's systems and the page's own, in the order the pages now stand.
    const int32_t own = counts[static_cast<std::size_t>(page)];
    force(page, newPageFirst ? systems : own);
    force(page + 1, newPageFirst ? own : systems);
    // Pages after the current one stand one place later now, so the count remembered for page i is
    // applied to page i + 1.
    for (int32_t i = page + 1; i < static_cast<int32_t>(counts.size()); ++i)
        force(i + 1, counts[static_cast<std::size_t>(i)]);
    if (page + 1 < static_cast<int32_t>(pages.size()))
        wrapper.recalcPagesToEndFrom(*pages[static_cast<std::size_t>(page + 1)]);
}

// ---- Deleting the cursor's measure ----------------------------------------------------------------------

bool BlankMeasures::takeOutMeasure(ScoreView& score, int32_t measure, Taken& taken)
{
    // Refuses a measure that is alone in its system, as the system would be left empty, and a
    // Taken that already holds one, as that measure would be overwritten. On success `taken` holds
    // the spine, the info and the voices until putBackMeasure returns them.
    System* system = score.existingSystemFromMeasure(measure);
    if (system == nullptr || system->mInSystem() < 2 || taken.out)
        return false;
    const LayoutContext context = LayoutContext::of(score);
    const auto& spines = system->systemSpine();
    // Spines are indexed within the system: measure 14 of a system starting at 12 is spine 2. It
    // is kept here before the system lets go of it.
    taken.spine = spines[static_cast<std::size_t>(measure - system->firstMeasure())];
    // putBackMeasure needs this to find the system again, since the index alone can belong to a
    // neighbouring system once the measure is gone.
    taken.firstOfSystem = measure == system->firstMeasure();
    // A note tied into the measure from outside it (or on from it) would name
    // a partner the score no longer holds.
    ImageTransfer::ImageList contents;
    for (int32_t voice = 0; voice < score.measureMaster().voiceCount(); ++voice)
        if (const Measure* bar = score.measureMaster().measureAt(voice, measure))
            contents.insert(contents.end(), bar->noteList().begin(), bar->noteList().end());
    taken.looseLinks = ImageTransfer::loosenLinksOutOf(contents);
    system->deleteSpineAtOnly(measure);
    MeasureMaster::TakenMeasure out = score.measureMaster().takeMeasure(measure);
    taken.measure = measure;
    taken.info = std::move(out.info);
    taken.voices = std::move(out.voices);
    taken.out = true;
    system->resetMeasures();
    // Gathered before any first measure changes, because the walk to the next system relies on
    // those numbers.
    std::vector<System*> later;
    for (System* next = score.nextSystem(system); next != nullptr; next = score.nextSystem(next))
        later.push_back(next);
    for (System* next : later) {
        next->setFirstMeasure(next->firstMeasure() - 1);
        next->resetMeasures();
    }
    score.clearCache();
    const SystemFitter fitter(context);
    // The system has one spine fewer, so it is fitted anew before its rectangle is worked out from
    // the result.
    fitter.refit(*system);
    fitter.calcSystemRect(*system);
    fitter.adjustAfterDeletion(*system);
    // Read after the removal, so it names the last measure that is left. The recount starts one
    // measure ahead of the gap, but not below 0.
    const int32_t last = score.measureMaster().measureCount() - 1;
    score.measureMaster().recountMeasureNumbersFrom(std::max(measure - 1, 0), last);
    score.rebuildMeasureNumbersFromTo(measure, last);
    // Pedals and barlines behind the gap name their measures by index and go down by one;
    // putBackMeasure makes the opposite calls.
    score.decrementPedalsAfterBy(measure, 1);
    score.adjustBarlinesStartingBy(measure, 1);
    score.checkCautionaryTimeSigs();
    score.checkCautionaryKeySigs();
    score.markChanged();
    score.clearCache();
    score.flushCache();
    return true;
}

bool BlankMeasures::putBackMeasure(ScoreView& score, Taken& taken)
{
    // The reverse of takeOutMeasure, possible only while the measure is out. A false return leaves
    // `taken` as it was.
    if (!taken.out)
        return false;
    const int32_t measure = taken.measure;
    // The system that held it keeps its first measure number either way.
    System* system = score.existingSystemFromMeasure(taken.firstOfSystem ? measure : measure - 1);
    if (system == nullptr)
        return false;
    // Copies are handed over, so if the store refuses, `taken` still holds the measure.
    MeasureMaster::TakenMeasure back {taken.info, taken.voices};
    if (!score.measureMaster().putBackMeasure(measure, std::move(back)))
        return false;
    std::vector<System*> later;
    for (System* next = score.nextSystem(system); next != nullptr; next = score.nextSystem(next))
        later.push_back(next);
    system->insertSpineOnlyAt(measure, taken.spine);
    system->resetMeasures();
    for (System* next : later) {
        next->setFirstMeasure(next->firstMeasure() + 1);
        next->resetMeasures();
    }
    // From here the score holds the measure again. The flag is cleared so that the same Taken can
    // be used for taking it out once more, and the loosened links are joined only now that both
    // ends are present.
    taken.out = false;
    ImageTransfer::tightenLinks(taken.looseLinks);
    taken.looseLinks.clear();
    taken.info.reset();
    taken.voices.clear();
    taken.spine.reset();
    score.clearCache();
    const LayoutContext context = LayoutContext::of(score);
    const SystemFitter fitter(context);
    fitter.refit(*system);
    fitter.calcSystemRect(*system);
    const int32_t last = score.measureMaster().measureCount() - 1;
    score.measureMaster().recountMeasureNumbersFrom(std::max(measure - 1, 0), last);
    score.rebuildMeasureNumbersFromTo(measure, last);
    score.incrementPedalsAfterBy(measure, 1);
    // The barlines to move start behind the measure put back, hence measure + 1; the amount of -1
    // undoes the 1 used when it was taken out.
    score.adjustBarlinesStartingBy(measure + 1, -1);
    score.checkCautionaryTimeSigs();
    score.checkCautionaryKeySigs();
    score.markChanged();
    score.clearCache();
    score.flushCache();
    return true;
}

BlankMeasures::Deletion BlankMeasures::deleteThisMeasure()
{
    // Deletes the cursor's measure and leaves an undo step that can put it back. The result tells
    // apart a cursor without a system and a measure that is the only one of its system; neither
    // touches the undo records.
    const int32_t m = m_score.cMeasure();
    System* system = m_score.existingSystemFromMeasure(m);
    if (system == nullptr)
        return Deletion::NoMeasure;
    if (system->mInSystem() < 2) {
        finish();
        return Deletion::OnlyMeasureOfSystem;
    }
    Undoer& undoer = m_score.undoer();
    // The records before would name measures one too late from here on.
    undoer.dropRecords();
    undoer.setQVScore(&m_score);
    undoer.setUndoType(UndoKind::deleteMeasure);
    undoer.setMeasureNum(m);
    UndoRecord* record = undoer.undoObject();
    // Stands in when there is no undo record: the deletion still goes ahead, and the measure is
    // let go when the method returns.
    Taken scratch;
    Taken& taken = record != nullptr ? record->takenMeasure() : scratch;
    // The layout with the measure still in place, kept for undo; it must be taken before
    // takeOutMeasure refits the system.
    KeptSystemLayout before = KeptSystemLayout::of(m_score, system);
    takeOutMeasure(m_score, m, taken);
    m_formatter.forceFormatSystem(m_context, *system);
    taken.layout = std::move(before);
    // Usually the cursor's index now names the measure that followed. If the last was deleted
    // there is none: with ten measures and m = 9, nine remain and the cursor goes to 8.
    if (m >= m_score.measureMaster().measureCount())
        m_score.setCMeasure(m_score.measureMaster().measureCount() - 1);
    finish();
    return Deletion::Deleted;
}

// ---- Repairs --------------------------------------------------------------------------------------------

void BlankMeasures::rebuildSpine(bool whole)
{
    // With `whole` the fitter rebuilds the system's spine, otherwise the system rebuilds only its
    // measure spines. The rectangle is worked out afterwards in either case, as it depends on the
    // spines.
    const SystemFitter fitter(m_context);
    for (const auto& page : m_score.pageList())
        for (const auto& system : page->systemList()) {
            if (whole)
                fitter.rebuildSystemSpine(*system);
            else
                system->rebuildMeasureSpines();
            fitter.calcSystemRect(*system);
        }
    m_score.clearCache();
    m_score.flushCache();
}

void BlankMeasures::rebuildSpineOnSystem(bool whole)
{
    // The same repair for the cursor's system alone, so one system update takes the place of
    // clearing the caches of the score.
    System* system = m_score.existingSystemFromMeasure(m_score.cMeasure());
    if (system == nullptr)
        return;
    const SystemFitter fitter(m_context);
    if (whole)
        fitter.rebuildSystemSpine(*system);
    else
        system->rebuildMeasureSpines();
    fitter.calcSystemRect(*system);
    m_score.updateSystem(*system);
}

}  // namespace tessarel
