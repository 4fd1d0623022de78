/*
 * Edits the group data of the selected notes through a table and writes it back to them.
 * loadSelectedNotes fills two parallel lists, notes and data rows, where entry i of one belongs to
 * entry i of the other; table edits and column fills change only the rows. saveData then gives the
 * notes copies of the rows, with unticked slots blanked, after recording the old state for undo.
 * clearSelectedNotes bypasses both lists and works on the score's current selection.
 */
#include "editing/GFWDNoteController.h"

#include <algorithm>
#include <utility>

#include "document/score/ScoreView.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/UndoRecord.h"
#include "editing/undo/Undoer.h"
#include "model/core/Utilities.h"
#include "model/notes/LMNote.h"

namespace tessarel {

namespace {

    constexpr int32_t firstCheckedSlot = GFWDData::Pitch;

    std::shared_ptr<LMNote> groupableNote(const std::shared_ptr<LMImage>& image)
    {
        if (!image || !isAnyNote(image->routineCode()))
            return nullptr;
        auto note = std::dynamic_pointer_cast<LMNote>(image);
        return note && !note->endsTie() ? note : nullptr;
    }

    // Opens a group-data record holding each note and a copy with its group
    // state as it was, so undo and redo trade the two.
    void recordGroupData(ScoreView& score, const std::vector<std::shared_ptr<LMNote>>& notes)
    {
        Undoer& undo = score.undoer();
        undo.setUndoType(UndoKind::groupData);
        undo.setQVScore(&score);
        undo.emptyCopyList();
        for (const auto& note : notes) {
            const UndoRecord* record = undo.undoObject();
            const std::size_t before = record != nullptr ? record->copyList().size() : 0;
            undo.saveCopy(note);
            // If saveCopy added nothing, back() would be the copy of an earlier note, and the
            // lines below would overwrite its group state.
            if (record == nullptr || record->copyList().size() == before)
                continue;
            auto* copy = dynamic_cast<LMNote*>(record->copyList().back().get());
            if (copy == nullptr)
                continue;
            copy->setIsGFWDNote(note->isGFWDNote());
            copy->setIsMainGFWDNote(note->isMainGFWDNote());
            // The copy gets group data of its own, so a later edit of the note's data can't reach
            // the undo state.
            copy->setGfwdData(note->gfwdData() ? note->gfwdData()->copy() : nullptr);
        }
    }

}  // namespace

int32_t GFWDNoteController::slotOfColumn(std::string_view identifier)
{
    const auto at = std::find(columnIdentifiers.begin(), columnIdentifiers.end(), identifier);
    return at == columnIdentifiers.end() ? -1 : static_cast<int32_t>(at - columnIdentifiers.begin());
}

// The tag is the slot number itself; 0, negative tags and those from slotCount up give an empty
// name, which fillDown takes as a refusal.
std::string_view GFWDNoteController::columnOfFillTag(int32_t tag)
{
    if (tag < 1 || tag >= static_cast<int32_t>(GFWDData::slotCount))
        return {};
    return columnIdentifiers[static_cast<std::size_t>(tag)];
}

void GFWDNoteController::loadSelectedNotes(ScoreView& score)
{
    m_eList.clear();
    m_dataList.clear();
    setChecks();
    auto selection = score.editList();
    // The paste offset serves as the sort key here: quarters from measure 0, beat 0, which makes
    // positions in different measures comparable.
    for (const auto& image : selection)
        if (image)
            image->setPasteOffset(score.calcDurFromToInScore(0, 0.0f, image->measureNum(), image->beatPos()));
    // The exchange order: each place takes the earliest of what follows it.
    for (std::size_t i = 0; i + 1 < selection.size(); ++i)
        for (std::size_t j = i + 1; j < selection.size(); ++j)
            if (selection[j] && selection[i] && selection[j]->pasteOffset() < selection[i]->pasteOffset())
                std::swap(selection[i], selection[j]);
    if (selection.size() >= 2)
        score.setEditList(selection);

    if (!selection.empty() && selection.back() && selection.back()->score() != nullptr)
        m_groupNumber = score.nextID();
    else
        ++m_groupNumber;

    bool first = true;
    float origin = 0.0f;
    for (const auto& image : selection) {
        const auto note = groupableNote(image);
        if (!note)
            continue;
        if (first) {
            origin = note->pasteOffset();
            m_groupName = "gEvent" + std::to_string(m_groupNumber);
            first = false;
        }
        if (std::find(m_eList.begin(), m_eList.end(), note) != m_eList.end())
            continue;
        m_eList.push_back(note);
        std::shared_ptr<GFWDData> row;
        // A note already in a group keeps its values in a copied row, and its group name becomes
        // the current one, so new rows made after it take that name.
        if (note->isGFWDNote() && note->gfwdData()) {
            row = note->gfwdData()->copy();
            m_groupName = row->gfwdName();
        } else {
            row = std::make_shared<GFWDData>(*note, note->pasteOffset() - origin, m_groupName);
        }
        // Moves on for copied rows too, so a new row holds the distance from the previous listed
        // note, not from the first: new notes at 4, 5 and 7 get 0, 1 and 2.
        origin = note->pasteOffset();
        m_dataList.push_back(std::move(row));
    }
}

void GFWDNoteController::saveData(ScoreView& score)
{
    const std::size_t rows = std::min(m_eList.size(), m_dataList.size());
    if (rows == 0)
        return;
    // Must come before the loop, which overwrites the state that the record copies.
    recordGroupData(score, std::vector<std::shared_ptr<LMNote>>(m_eList.begin(), m_eList.begin() + rows));
    for (std::size_t i = 0; i < rows; ++i) {
        LMNote& note = *m_eList[i];
        note.setIsMainGFWDNote(i == 0);
        note.setIsGFWDNote(true);
        // The row itself stays complete, as only a copy is blanked; ticking a slot again and
        // saving once more brings its value back.
        note.setGfwdData(modifyDataUsingChecks(*m_dataList[i]));
    }
}

void GFWDNoteController::clearData()
{
    m_eList.clear();
    m_dataList.clear();
}

void GFWDNoteController::clearSelectedNotes(ScoreView& score)
{
    std::vector<std::shared_ptr<LMNote>> grouped;
    for (const auto& image : score.editList())
        if (const auto note = groupableNote(image); note && note->isGFWDNote())
            grouped.push_back(note);
    // Leaving here keeps an undo record from being opened for no notes.
    if (grouped.empty())
        return;
    recordGroupData(score, grouped);
    for (const auto& note : grouped) {
        note->setIsGFWDNote(false);
        note->setIsMainGFWDNote(false);
        note->setGfwdData(nullptr);
    }
}

std::string GFWDNoteController::getValueUsingFromTableColumn(int32_t row, std::string_view identifier) const
{
    const int32_t slot = slotOfColumn(identifier);
    if (row < 0 || row >= numberOfRows() || slot < 0)
        return {};
    return m_dataList[static_cast<std::size_t>(row)]->getDataAt(static_cast<std::size_t>(slot));
}

void GFWDNoteController::setData(std::string_view text, int32_t row, int32_t slot)
{
    if (row < 0 || row >= numberOfRows() || slot < 0)
        return;
    m_dataList[static_cast<std::size_t>(row)]->setDataAtIndex(text, static_cast<std::size_t>(slot));
}

int32_t GFWDNoteController::fillDown(int32_t tag, std::string_view text)
{
    const std::string_view column = columnOfFillTag(tag);
    if (column.empty())
        return -1;
    for (const auto& row : m_dataList)
        row->setDataAtIndex(text, static_cast<std::size_t>(tag));
    return tag;
}

// Slots below firstCheckedSlot or past the end count as ticked, so modifyDataUsingChecks can't
// blank the leading ones.
bool GFWDNoteController::check(int32_t slot) const
{
    if (slot < firstCheckedSlot || slot >= static_cast<int32_t>(GFWDData::slotCount))
        return true;
    return m_checks[static_cast<std::size_t>(slot)];
}

// Unticking a slot also unticks the slots after it, while ticking one leaves the later ones as
// they are. If the checked slots were 5 to 8, all ticked, unticking 6 would leave only 5, and
// ticking 6 again would give 5 and 6.
void GFWDNoteController::toggleChecks(int32_t slot, bool ticked)
{
    if (slot < firstCheckedSlot || slot >= static_cast<int32_t>(GFWDData::slotCount))
        return;
    m_checks[static_cast<std::size_t>(slot)] = ticked;
    if (!ticked)
        for (std::size_t later = static_cast<std::size_t>(slot) + 1; later < GFWDData::slotCount; ++later)
            m_checks[later] = false;
}

void GFWDNoteController::setChecks()
{
    m_checks.fill(true);
}

std::shared_ptr<GFWDData> GFWDNoteController::modifyDataUsingChecks(const GFWDData& row) const
{
    auto modified = row.copy();
    for (int32_t slot = firstCheckedSlot; slot < static_cast<int32_t>(GFWDData::slotCount); ++slot)
        if (!check(slot))
            modified->setDataAtIndex("", static_cast<std::size_t>(slot));
    return modified;
}

}  // namespace tessarel
