#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/notes/GFWDData.h"

namespace tessarel {

class LMNote;
class ScoreView;

// The per-note data of follower action groups, edited as a table: one row per
// loaded note, ten columns. Loading takes the selected notes in time order,
// each row made from its note unless the note already carries one; saving
// gives each note a copy of its row with the unticked columns emptied, as one
// undoable step. Toolkit-free: a panel shows the rows and forwards the edits.
class GFWDNoteController {
public:
    // Column identifiers in slot order.
    static constexpr std::array<std::string_view, GFWDData::slotCount> columnIdentifiers {
        "tDurOff", "tName", "tPitch", "tVel", "tDur", "tP1", "tP2", "tP3", "tP4", "tP5"};
    // The slot of a column identifier, -1 for any other.
    static int32_t slotOfColumn(std::string_view identifier);
    // The column a fill-down button of tag 1-9 fills, empty for another tag.
    static std::string_view columnOfFillTag(int32_t tag);

    // ---- Loading and saving ----
    // The selection of the score, sorted by time in place, into the rows.
    void loadSelectedNotes(ScoreView& score);
    // The rows onto their notes, recorded for undo.
    void saveData(ScoreView& score);
    void clearData();
    // Takes the group data off the selected notes, recorded for undo.
    void clearSelectedNotes(ScoreView& score);

    // ---- The table ----
    int32_t numberOfRows() const { return static_cast<int32_t>(m_dataList.size()); }
    const std::vector<std::shared_ptr<LMNote>>& eList() const { return m_eList; }
    const std::vector<std::shared_ptr<GFWDData>>& dataList() const { return m_dataList; }
    // A cell's text; empty past the rows or for an unknown column.
    std::string getValueUsingFromTableColumn(int32_t row, std::string_view identifier) const;
    // Stores a cell's text; rows past the end and unknown slots are ignored.
    void setData(std::string_view text, int32_t row, int32_t slot);
    // Every row's column of the fill button's tag takes the text; the column
    // filled, or -1 when the tag fills none.
    int32_t fillDown(int32_t tag, std::string_view text);

    // The group name loaded rows are made with.
    const std::string& groupName() const { return m_groupName; }
    void setGroupName(std::string_view name) { m_groupName = std::string(name); }

    // ---- Column checks (slots 2-9) ----
    bool check(int32_t slot) const;
    // Ticking one changes nothing else; unticking one unticks every later one,
    // so the applied slots run unbroken from slot 2.
    void toggleChecks(int32_t slot, bool ticked);
    void setChecks();
    // The row with the unticked slots emptied.
    std::shared_ptr<GFWDData> modifyDataUsingChecks(const GFWDData& row) const;

    // The number the last loaded group was named with.
    int32_t groupNumber() const { return m_groupNumber; }

private:
    std::vector<std::shared_ptr<LMNote>> m_eList;
    std::vector<std::shared_ptr<GFWDData>> m_dataList;
    std::array<bool, GFWDData::slotCount> m_checks {};
    std::string m_groupName;
    int32_t m_groupNumber = 0;
};

}  // namespace tessarel
