// Where systems, staves, pages and notes lie in the layout of a score.
#include "document/score/ScoreView.h"

#include <filesystem>

#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/LMSystemBrace.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/signs/LMBrace.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

// Decides by class rather than by routine code, so an object of a class derived from LMNote counts
// as a note too.
bool scoreViewQueriesIsNote(const LMImage& image)
{
    return dynamic_cast<const LMNote*>(&image) != nullptr;
}

}  // namespace

System* ScoreView::firstSystem() const
{
    return findSystemFromMeasure(0);
}

// Returns a pointer that the page's list still owns, or null for an index below 0 or past the last
// system, so callers must test the result.
System* ScoreView::systemAt(int32_t index) const
{
    if (index < 0)
        return nullptr;
    // Counted over the pages' lists, without following the system chain: a
    // long score asks for every system in turn.
    for (const auto& page : m_pageList) {
        const auto count = static_cast<int32_t>(page->systemList().size());
        if (index < count)
            return page->systemList()[static_cast<std::size_t>(index)].get();
        // What is left is the index within the next page: with 3 systems on page one and 4 on page
        // two, index 5 becomes 2 and picks the third system of page two.
        index -= count;
    }
    return nullptr;
}

float ScoreView::startOfSystem(int32_t index) const
{
    const System* system = systemAt(index);
    return system != nullptr ? system->leftEdge() : 0.0f;
}

// Measured against the left margin of the score setup, not the page's own. A missing system counts
// as an edge at 0, which leaves the margin with a minus sign.
float ScoreView::getSystemInset(int32_t index) const
{
    return startOfSystem(index) - m_scoreSetup.cBlock.lMargin;
}

// Gives one-based numbers: staves with global numbers 0 to 3 come out as 1 and 4. When the system
// is missing or has no staves, both outputs keep what the caller put in them, so they need a value
// beforehand.
void ScoreView::getStartEndStaves(int32_t index, int32_t& first, int32_t& last) const
{
    const System* system = systemAt(index);
    if (system == nullptr || system->staffList().empty())
        return;
    first = system->staffList().front()->gStaffNum() + 1;
    last = system->staffList().back()->gStaffNum() + 1;
}

LMStaff* ScoreView::getStaffInSystem(int32_t index, int32_t gStaffNum) const
{
    const System* system = systemAt(index);
    return system != nullptr ? system->findStaffObjIfPresentWithGNum(gStaffNum) : nullptr;
}

// The staff is a place in the system's list here, not a global number. The last staff has none
// below it, so with 4 staves only 0 to 2 give a distance.
float ScoreView::distanceBetweenStaves(int32_t index, int32_t staff) const
{
    const System* system = systemAt(index);
    if (system == nullptr || staff < 0 || staff >= system->staffCount() - 1)
        return 0.0f;
    const auto& staves = system->staffList();
    // The upper staff has the larger top because y grows upwards: tops at 700 and 620 give 80.
    return staves[static_cast<std::size_t>(staff)]->top() - staves[static_cast<std::size_t>(staff) + 1]->top();
}

float ScoreView::distanceToNextSystem(int32_t index) const
{
    const System* system = systemAt(index);
    const System* next = systemAt(index + 1);
    // lastMeasure() is one past the last index, hence the minus 1: the system holding the final
    // measure has no distance to report.
    if (system == nullptr || next == nullptr || system->holdsMeasure(lastMeasure() - 1))
        return 0.0f;
    const LMStaff* top = system->topStaff();
    const LMStaff* nextTop = next->topStaff();
    return top != nullptr && nextTop != nullptr ? top->top() - nextTop->top() : 0.0f;
}

bool ScoreView::startsNewPage(int32_t index) const
{
    const System* system = systemAt(index);
    const Page* page = findPageOfSystem(system);
    return page != nullptr && !page->systemList().empty() && page->systemList().front().get() == system;
}

// Page indexes count from 0, and 0 is also the answer when the system does not exist.
int32_t ScoreView::whichPageOf(int32_t index) const
{
    const System* system = systemAt(index);
    if (system == nullptr)
        return 0;
    for (std::size_t p = 0; p < m_pageList.size(); ++p)
        for (const auto& candidate : m_pageList[p]->systemList())
            if (candidate.get() == system)
                return static_cast<int32_t>(p);
    return 0;
}

int32_t ScoreView::getBraceInSystem(int32_t index, int32_t& start, int32_t& end, int32_t staff) const
{
    // Both ends start as the staff itself, so a staff without a brace reads as a group of one and
    // comes with noBraceCode.
    start = staff;
    end = staff;
    const System* system = systemAt(index);
    const LMBrace* brace = system != nullptr ? system->brace().getBraceOnStaff(staff) : nullptr;
    if (brace == nullptr)
        return noBraceCode;
    start = brace->startStaff();
    end = brace->endStaff();
    return brace->routineCode();
}

bool ScoreView::isLastMeasureInSystem(int32_t measure) const
{
    const System* system = findSystemFromMeasure(measure);
    return system != nullptr && system->lastMeasure() == measure;
}

// The last four values are edges, not margins: a page 800 high with a top margin of 50 has its top
// edge at 750. An index outside the page list falls back on the score setup.
ScoreView::PageDimensions ScoreView::getPageDimensionsOnPage(int32_t page) const
{
    if (page >= 0 && static_cast<std::size_t>(page) < m_pageList.size()) {
        const Page& on = *m_pageList[static_cast<std::size_t>(page)];
        return {on.pageWidth(), on.pageHeight(), on.leftMargin(), on.pageHeight() - on.topMargin(),
            on.pageWidth() - on.rightMargin(), on.bottomMargin()};
    }
    const SetupBlock& block = m_scoreSetup.cBlock;
    return {block.pageWidth, block.pageHeight, block.lMargin, block.pageHeight - block.tMargin,
        block.pageWidth - block.rMargin, block.bMargin};
}

// Works as a count, not an index: when the last page ends at measure index 31 the result is 32.
int32_t ScoreView::lastMeasure() const
{
    return m_pageList.empty() ? 0 : m_pageList.back()->lastMeasure() + 1;
}

bool ScoreView::voiceContainsNotes(int32_t voice) const
{
    const auto& voices = m_measureMaster->voiceList();
    if (voice < 0 || static_cast<std::size_t>(voice) >= voices.size())
        return false;
    for (const auto& measure : voices[static_cast<std::size_t>(voice)]) {
        // The search ends at the first empty measure, as the writers expect.
        if (!measure || measure->noteList().empty())
            return false;
        if (measureContainsNotes(*measure))
            return true;
    }
    return false;
}

bool ScoreView::measureContainsNotes(const Measure& measure)
{
    for (const auto& image : measure.noteList())
        if (image && scoreViewQueriesIsNote(*image))
            return true;
    return false;
}

// Searches backwards and, unlike voiceContainsNotes, passes over null and empty measures. The
// result is an index into the voice, or -1 when it holds no note.
int32_t ScoreView::lastMeasureWithNotesInVoice(const std::vector<std::shared_ptr<Measure>>& voice)
{
    for (auto index = static_cast<int32_t>(voice.size()) - 1; index >= 0; --index) {
        const auto& measure = voice[static_cast<std::size_t>(index)];
        if (measure && measureContainsNotes(*measure))
            return index;
    }
    return -1;
}

float ScoreView::findBarlineXAfter(const LMImage& image) const
{
    const int32_t measure = image.measureNum();
    if (measure < 0 || measure >= measureMaster().measureCount())
        return 0.0f;
    const MSpine* spine = spineFromMeasure(measure);
    if (spine == nullptr || spine->barline() == nullptr)
        return 0.0f;
    return spine->barline()->x1();
}

LMNote* ScoreView::nextNoteAfterOnStaff(int32_t measure, float beat, int32_t staff, const LMNote* after) const
{
    // The previous note matters only within its own measure; otherwise every voice must offer a
    // note strictly after the beat.
    const bool counts = after != nullptr && after->measureNum() == measure;
    const int32_t afterVoice = counts ? after->voiceNum() % voicesPerStaff : 0;
    LMNote* best = nullptr;
    for (int32_t i = 0; i < voicesPerStaff; ++i) {
        const Measure* in = m_measureMaster->measureAt(staff * voicesPerStaff + i, measure);
        if (in == nullptr)
            continue;
        // Voices above the previous note's may answer on the same beat, the others only later.
        // Stepping from a note in voice 1 at beat 2, voice 2 can still give its own note at beat
        // 2, so simultaneous notes are visited in voice order and none comes twice.
        const auto found = counts && i > afterVoice ? in->nextNoteOnOrAfter(beat) : in->nextNoteAfter(beat);
        auto* note = dynamic_cast<LMNote*>(found.get());
        // On equal beats the lower voice stays.
        if (note != nullptr && (best == nullptr || note->beatPos() < best->beatPos()))
            best = note;
    }
    return best;
}

// Drops the folders and the last extension only: "songs/waltz.v2.abc" gives "waltz.v2".
std::string ScoreView::scoreTitle() const
{
    return std::filesystem::path(m_scoreName).stem().string();
}

}  // namespace tessarel
