#include "editing/undo/Undoer.h"

#include "editing/undo/UndoKind.h"
#include "model/beams/LMBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/core/ImagePrefetch.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"

#include <algorithm>

namespace tessarel {

namespace {

// The undone records (those before the current place) go, newest first.
template <typename Records>
void undoerDropUndone(Records& records, int32_t& current)
{
    while (current > 0 && !records.empty()) {
        records.pop_front();
        --current;
    }
}

// The note an object is. Every object of a note's code is a note: a full
// record's notes, walked as it leaves the list, are not asked for their type.
const LMNote* undoerNoteOf(const LMImage& image)
{
    return isAnyNote(image.routineCode()) ? static_cast<const LMNote*>(&image) : dynamic_cast<const LMNote*>(&image);
}

// Whether a beam or tuplet the object (the note it is, if any) links to lists it.
bool undoerListedByItsGroups(const LMImage& image, const LMNote* note)
{
    const auto lists = [&image](const NoteGroup* group) {
        return group != nullptr && std::ranges::find(group->noteList(), &image) != group->noteList().end();
    };
    if (note != nullptr)
        return lists(note->beam().get()) || lists(note->wasInBeam().get()) || lists(note->tupletImage().get())
            || lists(note->tupletImage2().get());
    if (const auto* rest = dynamic_cast<const LMRest*>(&image))
        return lists(rest->beam().get()) || lists(rest->wasInBeam().get()) || lists(rest->tupletImage().get())
            || lists(rest->tupletImage2().get());
    return false;
}

bool undoerListedByItsGroups(const LMImage& image)
{
    return undoerListedByItsGroups(image, undoerNoteOf(image));
}

// Whether the object stands in the score, alone or in a chord its measure holds.
bool undoerStandsInScore(const Score& score, const LMImage& image, const LMNote* note)
{
    const Measure* measure = score.measureMaster().measureAt(image.voiceNum(), image.measureNum());
    if (measure == nullptr)
        return false;
    if (note != nullptr && note->chord() != nullptr && note->chord() != note)
        return measure->holds(*note->chord());
    return measure->holds(image);
}

// The beams and tuplets that list the object (the note it is, if any).
void undoerGroupsListing(
    const LMImage& image, const LMNote* note, std::vector<std::shared_ptr<NoteGroup>>& groups)
{
    const auto add = [&image, &groups](const std::shared_ptr<NoteGroup>& group) {
        if (group && std::ranges::find(group->noteList(), &image) != group->noteList().end()
            && std::ranges::find(groups, group) == groups.end())
            groups.push_back(group);
    };
    if (note != nullptr) {
        add(note->beam());
        add(note->tupletImage());
        add(note->tupletImage2());
    } else if (const auto* rest = dynamic_cast<const LMRest*>(&image)) {
        add(rest->beam());
        add(rest->tupletImage());
        add(rest->tupletImage2());
    }
}

}  // namespace

Undoer::Undoer(Score* score, ProgramServices* controller) : m_score(score), m_controller(controller) {}

// Records go newest first: objects taken out of the score by a later change may
// be the ones an earlier record refers to.
Undoer::~Undoer()
{
    while (!m_undoList.empty())
        m_undoList.pop_front();
}

void Undoer::setUndoType(int32_t kind)
{
    auto record = std::make_unique<UndoRecord>();
    // A new change ends every redo: the undone records are gone.
    undoerDropUndone(m_undoList, m_currentUndoPos);
    m_currentUndoPos = 0;
    setUndoText(kind);
    record->setUndoType(kind);
    // Until what the user chose names it, the step reads as its kind.
    record->setStepTitle(std::string(UndoKind::undoText(kind)));
    keepSlurShapesOfSelection(*record);
    markScoreEnd(*record);
    if (m_heldEnd) {
        record->grownEnd() = std::move(*m_heldEnd);
        m_heldEnd.reset();
    }
    record->keptPointMarks() = std::move(m_clearedMarks);
    m_clearedMarks.clear();
    keepAreas(*record, std::move(m_clearedAreas));
    m_clearedAreas.clear();
    m_fillingRecord = record.get();
    m_undoList.push_front(std::move(record));
    if (recordCount() - m_currentUndoPos > static_cast<int32_t>(maxRecords))
        dropOldestRecord();
    // A command records undo as it changes the score: the score holds unsaved work.
    if (m_score != nullptr)
        m_score->markChanged();
    setControls(true, false);
}

void Undoer::dropOldestRecord()
{
    // Those no group lists any more can go now.
    std::erase_if(m_retired, [](const std::shared_ptr<LMImage>& image) { return !undoerListedByItsGroups(*image); });
    const UndoRecord& oldest = *m_undoList.back();
    for (const UndoRecord::ImageList* list : {&oldest.imageList(), &oldest.removedList()}) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            // A whole score's record meets its objects far apart in memory: the
            // ones a few entries ahead are asked for, so the misses overlap.
            prefetchImageAhead(*list, i);
            const auto& image = (*list)[i];
            if (!image)
                continue;
            // Whether the object stands is asked first: it reads the object and
            // its measure, which a standing object (most of them) ends with,
            // while a group's list lies elsewhere in memory.
            const LMNote* note = undoerNoteOf(*image);
            if ((m_score == nullptr || !undoerStandsInScore(*m_score, *image, note))
                && undoerListedByItsGroups(*image, note))
                m_retired.push_back(image);
        }
    }
    m_undoList.pop_back();
}

Undoer::ScoreEndHold::ScoreEndHold(Undoer& undoer) : m_undoer(undoer)
{
    if (undoer.m_heldEnd)
        return;
    m_holds = true;
    UndoRecord probe;
    undoer.markScoreEnd(probe);
    undoer.m_heldEnd = std::move(probe.grownEnd());
}

Undoer::ScoreEndHold::~ScoreEndHold()
{
    if (m_holds)
        m_undoer.m_heldEnd.reset();
}

void Undoer::dropRecords()
{
    if (m_wholeSteps > 0)
        return;
    // The objects out of the score that only the records hold die with them
    // and leave the groups that still list them: a bracket's end passes to a
    // member left, whose area took in the bracket reaching to the one gone.
    std::vector<std::shared_ptr<NoteGroup>> losing;
    for (const auto& record : m_undoList) {
        for (const UndoRecord::ImageList* list : {&record->imageList(), &record->removedList()}) {
            for (const auto& image : *list) {
                if (!image)
                    continue;
                const LMNote* note = undoerNoteOf(*image);
                if (m_score == nullptr || !undoerStandsInScore(*m_score, *image, note))
                    undoerGroupsListing(*image, note, losing);
            }
        }
    }
    m_clearedMarks.clear();
    m_clearedAreas.clear();
    m_undoList.clear();
    ++m_timesDropped;
    m_currentUndoPos = 0;
    m_fillingRecord = nullptr;
    // The brackets go where the next drawing puts them before the members
    // left are measured with them, and their own areas last, as formatting
    // measures them.
    const auto measureBrackets = [&losing] {
        for (const auto& group : losing)
            if (auto* tuplet = dynamic_cast<LMTuplet*>(group.get()); tuplet != nullptr && !tuplet->noteList().empty())
                tuplet->getExtendedEraseRect();
    };
    measureBrackets();
    for (const auto& group : losing)
        for (LMImage* member : group->noteList())
            if (member != nullptr)
                member->getExtendedEraseRect();
    measureBrackets();
    setControls(false, false);
}

bool Undoer::takeBackAddition(const LMImage& image)
{
    UndoRecord* newest = undoObject();
    if (newest == nullptr || newest->undoType() != UndoKind::imageAdded || newest->imageList().size() != 1
        || newest->imageList().front().get() != &image || !newest->removedList().empty())
        return false;
    // Joined to an older record as one step, it goes alone: the older stays done.
    newest->setUndoneWithOlder(false);
    undoLast();
    if (m_currentUndoPos == 0 || m_undoList[static_cast<std::size_t>(m_currentUndoPos - 1)].get() != newest)
        return false;
    undoerDropUndone(m_undoList, m_currentUndoPos);
    m_fillingRecord = nullptr;
    setUndoText(m_undoList.empty() ? UndoKind::noUndo : m_undoList.front()->undoType());
    setControls(!m_undoList.empty(), false);
    return true;
}

UndoRecord* Undoer::undoObject() const
{
    if (m_currentUndoPos < 0 || m_currentUndoPos >= recordCount())
        return nullptr;
    return m_undoList[static_cast<std::size_t>(m_currentUndoPos)].get();
}

void Undoer::setMeasureNum(int32_t measure)
{
    if (UndoRecord* record = undoObject())
        record->setMeasureNum(measure);
}

void Undoer::undoLast()
{
    m_fillingRecord = nullptr;
    m_clearedMarks.clear();
    m_clearedAreas.clear();
    // The step's newest record keeps the layout of its systems from the
    // other side; the side left is kept for the next run.
    UndoRecord* step = undoObject();
    KeptStepLayout left = step != nullptr && m_score != nullptr ? step->stepLayout().again(*m_score) : KeptStepLayout();
    bool whole = false;
    // A joined record takes the one older than it along.
    bool more = true;
    while (more && m_currentUndoPos < recordCount()) {
        more = m_undoList[static_cast<std::size_t>(m_currentUndoPos)]->undoneWithOlder();
        if (!chooseUndo())
            break;
        ++m_currentUndoPos;
        m_score->markChanged();
        whole = !more;
    }
    if (whole)
        tradeStepLayout(*step, std::move(left));
    // What a procedure's own clearing of the selection measured is the step's.
    m_clearedAreas.clear();
    setControls(m_currentUndoPos < recordCount(), true);
}

void Undoer::redoLast()
{
    m_fillingRecord = nullptr;
    m_clearedMarks.clear();
    m_clearedAreas.clear();
    // The step ends with its newest record, which keeps its layout.
    int32_t newest = m_currentUndoPos;
    if (newest > 0)
        --newest;
    while (newest > 0 && m_undoList[static_cast<std::size_t>(newest - 1)]->undoneWithOlder())
        --newest;
    UndoRecord* step = m_currentUndoPos > 0 ? m_undoList[static_cast<std::size_t>(newest)].get() : nullptr;
    KeptStepLayout left = step != nullptr && m_score != nullptr ? step->stepLayout().again(*m_score) : KeptStepLayout();
    bool whole = false;
    while (m_currentUndoPos > 0) {
        --m_currentUndoPos;
        if (!chooseUndo()) {
            ++m_currentUndoPos;
            break;
        }
        m_score->markChanged();
        whole = m_currentUndoPos == newest;
        // The newer records joined to this one are redone after it.
        if (m_currentUndoPos == 0 || !m_undoList[static_cast<std::size_t>(m_currentUndoPos - 1)]->undoneWithOlder())
            break;
    }
    if (whole)
        tradeStepLayout(*step, std::move(left));
    m_clearedAreas.clear();
    setControls(true, m_currentUndoPos > 0);
}

void Undoer::tradeStepLayout(UndoRecord& step, KeptStepLayout left)
{
    // A procedure that emptied the list took the step along.
    const bool listed = std::any_of(
        m_undoList.begin(), m_undoList.end(), [&step](const auto& record) { return record.get() == &step; });
    if (!listed || m_score == nullptr || step.stepLayout().empty())
        return;
    step.stepLayout().giveBack(*m_score);
    step.stepLayout() = std::move(left);
}

void Undoer::keepStepLayout(int32_t written, KeptStepLayout before)
{
    if (written > 0 && m_currentUndoPos == 0 && !m_undoList.empty())
        m_undoList.front()->stepLayout() = std::move(before);
}

const UndoRecord* Undoer::newestRecord() const
{
    return m_currentUndoPos < recordCount() ? m_undoList[static_cast<std::size_t>(m_currentUndoPos)].get() : nullptr;
}

int32_t Undoer::joinRecordsSince(const UndoRecord* newestBefore)
{
    // The command's records stand in front of the one it found.
    int32_t written = 0;
    while (written < recordCount() && m_undoList[static_cast<std::size_t>(written)].get() != newestBefore)
        ++written;
    if (written == recordCount() && newestBefore != nullptr)
        return 0;
    if (m_currentUndoPos != 0)
        return 0;
    for (int32_t index = 0; index + 1 < written; ++index)
        m_undoList[static_cast<std::size_t>(index)]->setUndoneWithOlder(true);
    return written;
}

int32_t Undoer::nameStepSince(const UndoRecord* newestBefore, int32_t droppedBefore, std::string_view title)
{
    if (m_timesDropped != droppedBefore)
        newestBefore = nullptr;
    const int32_t written = joinRecordsSince(newestBefore);
    for (int32_t index = 0; index < written; ++index)
        m_undoList[static_cast<std::size_t>(index)]->setStepTitle(std::string(title));
    return written;
}

namespace {

// A step's name as the items show it: a kind's text that reads "Undo ..." or
// "Redo ..." already loses that word, as the item puts its own in front.
std::string undoerItemTitle(std::string_view word, const UndoRecord* record)
{
    std::string title(word);
    if (record == nullptr)
        return title;
    std::string_view name = record->stepTitle();
    for (const std::string_view lead : {std::string_view("Undo "), std::string_view("Redo ")})
        if (name.starts_with(lead))
            name.remove_prefix(lead.size());
    while (name.ends_with(',') || name.ends_with('.') || name.ends_with(' '))
        name.remove_suffix(1);
    if (!name.empty() && name != UndoKind::undoText(UndoKind::noUndo)) {
        title += ' ';
        title += name;
    }
    return title;
}

}  // namespace

std::string Undoer::undoItemTitle() const
{
    return undoerItemTitle("Undo", canUndo() ? m_undoList[static_cast<std::size_t>(m_currentUndoPos)].get() : nullptr);
}

std::string Undoer::redoItemTitle() const
{
    return undoerItemTitle(
        "Redo", canRedo() ? m_undoList[static_cast<std::size_t>(m_currentUndoPos - 1)].get() : nullptr);
}

void Undoer::setUndoText(int32_t kind)
{
    m_undoDisplayText = std::string(UndoKind::undoText(kind));
    notifyDisplay();
}

void Undoer::setControls(bool undoEnabled, bool redoEnabled)
{
    m_undoControlsEnabled = undoEnabled;
    m_redoControlsEnabled = redoEnabled;
    notifyDisplay();
}

void Undoer::notifyDisplay()
{
    if (m_observer)
        m_observer(*this);
}

}  // namespace tessarel
