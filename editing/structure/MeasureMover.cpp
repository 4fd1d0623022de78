/*
 * Moves measures between neighbouring systems, the last ones down or the first ones up, with
 * compressed groups kept together. The spine moves change which system holds a measure, not its
 * number, and put both systems on the list m_touched. Wrapping repeats such moves and answers the
 * neighbour, so that pushes and pulls can run from system to system. Batches nest through the
 * counter m_batch, and when the outermost one ends, settle() refits the touched systems and
 * rechecks the stretch between them. Formatting comes after that, and the listed systems must stay
 * alive until then.
 */
#include "editing/structure/MeasureMover.h"

#include <algorithm>

#include "document/ProgramServices.h"
#include "document/score/ScoreView.h"
#include "editing/structure/BarlineCommands.h"
#include "layout/Formatter.h"
#include "layout/ObjectReplacer.h"
#include "layout/SignatureBuilder.h"
#include "layout/SystemFitter.h"
#include "model/core/ArchiveContext.h"
#include "model/lines/LMGraphics.h"
#include "model/measures/Measure.h"
#include "model/notes/LMChord.h"
#include "model/staves/LMStaff.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"

namespace tessarel {

MeasureMover::MeasureMover(Formatter& formatter, ScoreView& score)
    : m_formatter(formatter), m_score(score), m_upkeep(score)
{
}

MeasureMover::~MeasureMover() = default;

void MeasureMover::setActivity(int32_t activity)
{
    if (ProgramServices* controller = m_score.controller())
        controller->setActivity(activity);
}

// Finds the end of the run that a push or pull may pass through, stopping before a locked system.
// From A in A, B, C (locked), D it answers B. A locked start is its own end.
System* MeasureMover::findLastSystemStarting(System& system) const
{
    if (system.isLocked())
        return &system;
    System* last = m_score.lastSystemInScore();
    System* at = &system;
    while (at != last) {
        System* next = m_score.nextSystem(at);
        if (next == nullptr)
            return last;
        if (next->isLocked())
            return at;
        at = next;
    }
    return at;
}

// ---- Single moves ---------------------------------------------------------------------------------

void MeasureMover::touch(System& system)
{
    // A system is listed once however many spines it gives or takes, so settle() does its work on
    // it once.
    if (std::find(m_touched.begin(), m_touched.end(), &system) == m_touched.end())
        m_touched.push_back(&system);
}

void MeasureMover::moveLastSpine(System& from, System& to)
{
    // Read before the removal, which changes the system's last measure; transferStaffTypes() below
    // still needs the number.
    const int32_t measure = from.lastMeasure();
    auto spine = from.removeLastMeasureOnly();
    if (!spine)
        return;
    // The reference is taken while spine still owns the object. After the std::move the pointer is
    // spent, but the spine lives on in the other system.
    MSpine& moved = *spine;
    to.insertFirstMeasureOnly(std::move(spine));
    const auto& spines = to.systemSpine();
    // The moved spine is now at the front, so the one at the back serves as its companion from the
    // new system. When it is the sole spine there, nullptr is passed so that it is not paired with
    // itself.
    to.adoptSpine(moved, spines.size() > 1 ? spines.back().get() : nullptr);
    BarlineCommands::transferStaffTypes(measure, from, to);
    touch(from);
    touch(to);
}

// The mirror of moveLastSpine(): the spine joins at the back, so its companion is taken from the
// front.
void MeasureMover::moveFirstSpine(System& from, System& to)
{
    const int32_t measure = from.firstMeasure();
    auto spine = from.removeFirstMeasureOnly();
    if (!spine)
        return;
    MSpine& moved = *spine;
    to.insertLastMeasureOnly(std::move(spine));
    const auto& spines = to.systemSpine();
    to.adoptSpine(moved, spines.size() > 1 ? spines.front().get() : nullptr);
    BarlineCommands::transferStaffTypes(measure, from, to);
    touch(from);
    touch(to);
}

// Answers the system that took or could take the measures, or nullptr when the push cannot go on.
// The inner batch joins a caller's open one, so a chain of calls settles once.
System* MeasureMover::wrapDown(System& system, int32_t count)
{
    beginBatch();
    System* result = nullptr;
    for (int32_t pass = 0; pass < count; ++pass) {
        // A system down to its last movable measure gives nothing. If this holds from the first
        // pass the answer stays nullptr, which ends the callers' chains.
        if (system.moveableMeasuresInSystem() <= 1)
            continue;
        System* next = m_score.findSystemFromMeasure(system.lastMeasure() + 1);
        if (next == nullptr || next == &system)
            break;
        result = next;
        const int32_t group = system.systemSpine().back()->compressionFactor();
        // A group that fills the whole system cannot leave without emptying it, so it stays. The
        // next system has already been noted as the answer, so a push still goes on from there.
        if (group != 0 && group >= system.mInSystem())
            continue;
        const int32_t last = system.lastMeasure();
        moveLastSpine(system, *next);
        // A factor of 0 or 1 has moved its one spine already. With measures 4 to 7 and a group of
        // 3, measure 7 goes first, then 6 and 5, each placed in front of the one before, which
        // keeps them in order.
        for (int32_t k = 1; k < group && system.mInSystem() > 1; ++k)
            moveLastSpine(system, *next);
        if (Page* page = m_score.findPageOfSystem(&system))
            page->resetPageMeasures();
        if (Page* page = m_score.findPageOfSystem(next))
            page->resetPageMeasures();
        // True when more than one measure has moved: in that example the next system now starts at
        // 5 and the old last measure was 7, so rests starting in 5 are made to end in 7.
        if (next->firstMeasure() < last)
            stretchMeasureRests(next->firstMeasure(), last);
    }
    endBatch();
    return result;
}

System* MeasureMover::wrapUp(System& system, int32_t count)
{
    beginBatch();
    System* result = nullptr;
    for (int32_t pass = 0; pass < count; ++pass) {
        // Measure 0 has nothing before it, so the lookup is skipped and the loop ends.
        System* previous = system.firstMeasure() >= 1 ? m_score.findSystemFromMeasure(system.firstMeasure() - 1) : nullptr;
        if (previous == nullptr || previous == &system)
            break;
        result = previous;
        // The guard the pulls lacked: a system keeps at least one movable
        // measure. The system before is still answered, so a pull through a
        // run goes on with the systems that can give.
        if (system.moveableMeasuresInSystem() <= 1)
            break;
        // The group is read from the front spine, since that is the end that leaves. With a system
        // of 8 to 11 and a group of 3, measures 8, 9 and 10 move up and the rests starting in 8
        // are stretched to 10.
        const int32_t group = system.systemSpine().front()->compressionFactor();
        if (group != 0 && group >= system.mInSystem())
            continue;
        const int32_t first = system.firstMeasure();
        moveFirstSpine(system, *previous);
        for (int32_t k = 1; k < group && system.mInSystem() > 1; ++k)
            moveFirstSpine(system, *previous);
        if (Page* page = m_score.findPageOfSystem(&system))
            page->resetPageMeasures();
        if (Page* page = m_score.findPageOfSystem(previous))
            page->resetPageMeasures();
        if (first < previous->lastMeasure())
            stretchMeasureRests(first, previous->lastMeasure());
    }
    endBatch();
    return result;
}

// Looks at signs that start in the first measure, voice by voice, and moves their second end.
// Without information on the last measure there is no beat count to place the end by, so nothing
// changes.
void MeasureMover::stretchMeasureRests(int32_t first, int32_t last)
{
    const MeasureMaster& store = m_score.measureMaster();
    const MeasureInfo* end = m_score.measureInfo(last);
    if (end == nullptr)
        return;
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice) {
        const Measure* held = store.measureAt(voice, first);
        if (held == nullptr)
            continue;
        for (const auto& image : held->noteList()) {
            auto* sign = dynamic_cast<LMGraphics*>(image.get());
            if (sign == nullptr
                || (sign->routineCode() != LMGraphics::measureRestCode
                    && sign->routineCode() != LMGraphics::fixedMeasureRestCode))
                continue;
            // The sign ends where its new last measure's last beat starts.
            sign->setMeasureNum2(last);
            // Beats count from 0, so four beats give position 3. The measure and beat of the end
            // are set before setX2FromBeatPos() turns them into a horizontal place.
            sign->setBeatPos2(static_cast<float>(end->numBeats()) - 1.0f);
            sign->setX2FromBeatPos();
        }
    }
}

// ---- Batches ----------------------------------------------------------------------------------------

void MeasureMover::beginBatch() { ++m_batch; }

// An inner end lowers the count and leaves the work to the outer one: from 2 to 1 nothing settles,
// from 1 to 0 it does. An end without a begin is ignored.
void MeasureMover::endBatch()
{
    if (m_batch > 0 && --m_batch == 0)
        settle();
}

// The list is in the order of the moves, which for a pull runs backwards through the score, so the
// earliest system has to be found by measure number.
System* MeasureMover::firstTouched() const
{
    System* first = nullptr;
    for (System* system : m_touched)
        if (first == nullptr || system->firstMeasure() < first->firstMeasure())
            first = system;
    return first;
}

System* MeasureMover::lastTouched() const
{
    System* last = nullptr;
    for (System* system : m_touched)
        if (last == nullptr || system->firstMeasure() > last->firstMeasure())
            last = system;
    return last;
}

void MeasureMover::relinkStaves(System& system)
{
    // The objects of a measure that came from another system still point at
    // that system's staves: each finds the staff of the same global number here.
    auto relink = [&system](LMImage& image) {
        const LMStaff* staff = image.staffAssoc();
        if (staff == nullptr)
            return;
        LMStaff* here = system.findStaffObjIfPresentOrHiddenWithGNum(staff->gStaffNum());
        if (here != nullptr && here != staff)
            image.setStaffAssocOnly(here);
    };
    const MeasureMaster& store = m_score.measureMaster();
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice)
        for (int32_t m = system.firstMeasure(); m <= system.lastMeasure(); ++m) {
            const Measure* held = store.measureAt(voice, m);
            if (held == nullptr)
                continue;
            for (const auto& image : held->noteList()) {
                if (!image)
                    continue;
                relink(*image);
                // A chord keeps its notes in a list of its own; without this pass they would go on
                // pointing at the old system's staves.
                if (const auto* chord = dynamic_cast<const LMChord*>(image.get()))
                    for (const auto& member : chord->noteList())
                        if (member)
                            relink(*member);
                // The second staff belongs to the graphic's far end. It is relinked if that end
                // lies in this system; a graphic that ends elsewhere keeps it.
                if (auto* graphic = dynamic_cast<LMGraphics*>(image.get());
                    graphic != nullptr && graphic->staffAssoc2() != nullptr && system.holdsMeasure(graphic->measureNum2()))
                    if (LMStaff* here = system.findStaffObjIfPresentOrHiddenWithGNum(graphic->staffAssoc2()->gStaffNum()))
                        graphic->setStaffAssoc2(here);
            }
        }
}

void MeasureMover::spineRecalc(System& system)
{
    SystemFitter(m_upkeep.context()).refit(system);
    // Spacing re-places objects along their spines; those that changed system
    // also need the height of their new staves.
    system.recalcImagesToStaves();
    system.adjustImages();
}

void MeasureMover::settle()
{
    if (m_touched.empty())
        return;
    const LayoutContext& context = m_upkeep.context();
    const ObjectReplacer replacer(context);
    for (System* system : m_touched) {
        // The order matters: the system's range is renewed first because relinking walks it, and
        // objects get their new staves before spineRecalc() places them by those staves.
        system->resetMeasures();
        relinkStaves(*system);
        spineRecalc(*system);
        for (int32_t m = system->firstMeasure(); m <= system->lastMeasure(); ++m)
            replacer.checkHiddenStavesIn(*system, m);
    }
    // Both are found before the list is cleared, as they would be nullptr afterwards. The recheck
    // covers the whole stretch: if the third and fifth systems were touched, the fourth is
    // included.
    System* first = firstTouched();
    System* last = lastTouched();
    m_touched.clear();
    m_upkeep.recheck(*first, *last);
}

// ---- Pushing and pulling ------------------------------------------------------------------------------

void MeasureMover::send(int32_t count, System& system, bool format)
{
    if (count < 1)
        return;
    if (format)
        setActivity(WrappingMeasures);
    // Keeps the batches inside wrapDown() from settling, so the whole push is refitted once at the
    // end.
    beginBatch();
    touch(system);
    System* last = m_score.lastSystemInScore();
    System* end = findLastSystemStarting(system);
    System* reached = &system;
    // With a count of 2, no groups and systems 0-3, 4-7 and 8-11, the first gives up 2 and 3, then
    // the second gives up 6 and 7. The result is 0-1, 2-5 and 6-11.
    for (System* at = &system; at != end;) {
        at = wrapDown(*at, count);
        if (at == nullptr)
            break;
        reached = at;
    }
    // Empty measures are trimmed if the push got as far as the score's last system, and no more of
    // them than were pushed. In the example, empty measures 10 and 11 would go, leaving 6-9.
    if (reached == last) {
        const int32_t empty = last->lastMeasuresAreEmpty(count);
        if (empty > 0) {
            // The system's spines and the stored measures go in the same number, or the two would
            // no longer match.
            last->deleteLastMeasuresOnly(empty);
            m_upkeep.deleteMeasures(empty);
            touch(*last);
        }
    }
    if (Page* page = m_score.findPageOfSystem(end))
        page->resetPageMeasures();
    touch(*end);
    endBatch();
    // Formatting has to wait for settled systems. Inside a caller's batch the count is still above
    // zero here, so this step is passed over.
    if (format && m_batch == 0)
        m_formatter.forceFormatSystemsFromTo(m_upkeep.context(), system, *end);
    // The push may have carried the cursor's measure to a later page. The cursor stays on its page
    // instead: if that page now ends at 29, a cursor at 30 moves to 29.
    if (const Page* page = m_upkeep.currentPage(); page != nullptr && page->lastMeasure() < m_score.cMeasure())
        m_upkeep.setCMeasure(page->lastMeasure());
    if (format)
        setActivity(Idle);
}

void MeasureMover::get(int32_t count, System& system, bool format)
{
    if (count < 1)
        return;
    if (!format)
        setActivity(WrappingMeasures);
    beginBatch();
    touch(system);
    System* end = findLastSystemStarting(system);
    // At the end of the score nothing follows to pull from, so new measures are added first, in
    // the store and then as spines. When a locked system ends the run, none are added and the last
    // system of the run shrinks.
    if (end == m_score.lastSystemInScore()) {
        m_upkeep.addNewMeasures(count);
        end->createLastMeasuresOnly(count);
        touch(*end);
    }
    // Pulls from the far end back towards the start. With a count of 1 and systems 0-3, 4-7 and
    // 8-11, the last grows to 12, gives 8 to the second, and the second gives 4 to the first: 0-4,
    // 5-8 and 9-12. If the run is the one system, the new measures already do the job.
    if (end->mInSystem() >= 2 && end != &system) {
        for (System* at = end; at != nullptr && at != &system;)
            at = wrapUp(*at, count);
        if (Page* page = m_score.findPageOfSystem(&system))
            page->resetPageMeasures();
    }
    touch(*end);
    endBatch();
    if (format && m_batch == 0)
        m_formatter.forceFormatSystemsFromTo(m_upkeep.context(), system, *end);
    if (!format)
        setActivity(Idle);
}

void MeasureMover::sendMeasuresFromSystem(int32_t count, System& system) { send(count, system, true); }

// The Formatter pass is left out, but the touched systems are still settled when the batch ends.
void MeasureMover::sendMeasuresNoFormatFromSystem(int32_t count, System& system) { send(count, system, false); }

void MeasureMover::getMeasuresToSystem(int32_t count, System& system) { get(count, system, true); }

void MeasureMover::getMeasuresNoFormatToSystem(int32_t count, System& system) { get(count, system, false); }

void MeasureMover::adjustLastPageFrom(System& system, int32_t count)
{
    const Page* page = m_score.findPageOfSystem(&system);
    if (page == nullptr || count < 1)
        return;
    beginBatch();
    System* at = &system;
    // Goes down to the last system of the page and no further, passing through locked systems. The
    // trimming below applies if that system also ends the score.
    while (at != nullptr && at != page->systemList().back().get())
        at = wrapDown(*at, count);
    if (at != nullptr && at == m_score.lastSystemInScore()) {
        const int32_t empty = at->lastMeasuresAreEmpty(count);
        if (empty > 0) {
            at->deleteLastMeasuresOnly(empty);
            m_upkeep.deleteMeasures(empty);
            touch(*at);
        }
    }
    endBatch();
}

// The wraps are made one by one, so without an outer batch the systems are settled between them. A
// nullptr answer means the next try would fail too.
void MeasureMover::wrapOutOf(System& system, int32_t count)
{
    for (int32_t k = 0; k < count; ++k)
        if (wrapDown(system, 1) == nullptr)
            break;
}

void MeasureMover::wrapInto(System& system, int32_t count)
{
    for (int32_t k = 0; k < count; ++k)
        if (wrapUp(system, 1) == nullptr)
            break;
}

// Pulls by wrapping the following system upwards, so its first measures join the end of this one.
// Without a following system nothing happens.
void MeasureMover::wrapFromNext(System& system, int32_t count)
{
    if (System* next = m_score.nextSystem(&system))
        wrapInto(*next, count);
}

void MeasureMover::wrapToBottomFrom(System& system)
{
    System* last = m_score.lastSystemInScore();
    for (System* at = &system; at != nullptr && at != last;)
        at = wrapDown(*at, 1);
    if (last != nullptr && last->lastMeasuresAreEmpty(1) == 1) {
        last->deleteLastMeasuresOnly(1);
        m_upkeep.deleteMeasures(1);
        // This batch exists to get the last system settled after its spine was removed; touch()
        // alone would leave it waiting for the next batch to end.
        beginBatch();
        touch(*last);
        endBatch();
    }
}

void MeasureMover::wrapFromBottomTo(System& system)
{
    System* last = m_score.lastSystemInScore();
    if (last == nullptr)
        return;
    // The stored measure comes first, then its spine in the last system. The short batch below
    // settles that system before measures are pulled out of it.
    m_upkeep.addNewMeasures(1);
    last->createLastMeasuresOnly(1);
    beginBatch();
    touch(*last);
    endBatch();
    for (System* at = last; at != nullptr && at != &system;)
        at = wrapUp(*at, 1);
}

// ---- The cursor commands ---------------------------------------------------------------------------------

void MeasureMover::wrapMeasureForward()
{
    System* system = m_score.currentSystem();
    if (system == nullptr)
        return;
    const int32_t a = system->lastMeasure();
    // At the end of the score a page is added so that there is a system to move into. If none can
    // be built, the lookup below finds no next system and nothing moves.
    if (a == m_score.measureMaster().measureCount() - 1)
        m_upkeep.addANewPage();
    const int32_t group = system->systemSpine().empty() ? 0 : system->systemSpine().back()->compressionFactor();
    System* next = m_score.findSystemFromMeasure(a + 1);
    // The system must keep a measure, and a group must be smaller than the system: a group of 2
    // leaves a system of 3 but not one of 2.
    if (next != nullptr && next != system && system->mInSystem() >= 2 && (group == 0 || system->mInSystem() > group)) {
        beginBatch();
        moveLastSpine(*system, *next);
        for (int32_t k = 1; k < group && system->mInSystem() > 1; ++k)
            moveLastSpine(*system, *next);
        if (next->firstMeasure() < a)
            stretchMeasureRests(next->firstMeasure(), a);
        if (Page* page = m_score.findPageOfSystem(system))
            page->resetPageMeasures();
        if (Page* page = m_score.findPageOfSystem(next))
            page->resetPageMeasures();
        // Ends before the rectangles and formatting below, so that they work on settled systems.
        endBatch();
        // The old last measure and the one after it now stand side by side in the next system.
        for (int32_t m : {a, a + 1})
            if (MeasureInfo* info = m_score.measureInfo(m))
                info->recalcMeasureRect();
        m_score.checkCautionaryTimeSigs();
        m_score.checkCautionaryKeySigs();
        m_formatter.forceFormatSystemToEnd(m_upkeep.context(), *system);
        m_formatter.forceFormatSystemToEnd(m_upkeep.context(), *next);
    }
    m_upkeep.quickTextCheck();
    m_upkeep.quickSmartSlurCheck();
    // If the measure under the cursor went to the next page, the cursor steps back towards the
    // page it was on.
    if (const Page* page = m_upkeep.currentPage(); page != nullptr && page->lastMeasure() < m_score.cMeasure())
        m_upkeep.goToPreviousMeasure();
}

// The mirror of wrapMeasureForward() with the same limits on what may leave. No page is added,
// since a move up needs an existing system before this one.
void MeasureMover::wrapMeasureBackward()
{
    System* system = m_score.currentSystem();
    if (system == nullptr)
        return;
    const int32_t a = system->firstMeasure();
    const int32_t group = system->systemSpine().empty() ? 0 : system->systemSpine().front()->compressionFactor();
    System* previous = a >= 1 ? m_score.findSystemFromMeasure(a - 1) : nullptr;
    if (previous != nullptr && previous != system && system->mInSystem() >= 2
        && (group == 0 || system->mInSystem() > group)) {
        beginBatch();
        moveFirstSpine(*system, *previous);
        for (int32_t k = 1; k < group && system->mInSystem() > 1; ++k)
            moveFirstSpine(*system, *previous);
        if (a < previous->lastMeasure())
            stretchMeasureRests(a, previous->lastMeasure());
        if (Page* page = m_score.findPageOfSystem(system))
            page->resetPageMeasures();
        if (Page* page = m_score.findPageOfSystem(previous))
            page->resetPageMeasures();
        endBatch();
        // The moved measure now follows a - 1 in the system above, so both rectangles are worked
        // out again.
        for (int32_t m : {a, a - 1})
            if (MeasureInfo* info = m_score.measureInfo(m))
                info->recalcMeasureRect();
        m_score.checkCautionaryTimeSigs();
        m_score.checkCautionaryKeySigs();
        m_formatter.forceFormatSystemToEnd(m_upkeep.context(), *system);
        m_formatter.forceFormatSystemToEnd(m_upkeep.context(), *previous);
        // If the first measure of a page moved up to the page before, the cursor steps forward to
        // stay: with the page now starting at 17, a cursor at 16 goes to 17.
        if (const Page* page = m_upkeep.currentPage(); page != nullptr && m_score.cMeasure() < page->firstMeasure())
            m_upkeep.goToNextMeasure();
    }
    // Run even when no measure moved, so page texts and smart slurs are brought in line in either
    // case.
    m_upkeep.quickTextCheck();
    m_upkeep.quickSmartSlurCheck();
}

}  // namespace tessarel
