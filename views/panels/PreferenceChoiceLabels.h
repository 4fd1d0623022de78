#pragma once

#include <string>
#include <string_view>

namespace tessarel {

// What each cell of the preferences panel's choice controls says to the user.
// A stored setting is the cell's tag; the subsystem reading the setting gives
// the tag its meaning, and the label names that meaning (a music font's name,
// a paper's name, a unit, the stem length in staff steps). A tag whose meaning
// no reader fixes gets the control's own word and its number ("Style 3"), so
// no cell ever reads as a bare number. Toolkit-free; the Qt panel asks it.
class PreferenceChoiceLabels {
public:
    // The label of cell `tag` of the choice control `control` (a name of the
    // panel's transfer table, or "flagOutlet" and "paperSizeOutlet"); empty
    // for a tag below 0 and for the separator rows of the paper menu.
    static std::string labelOf(std::string_view control, int tag);
    // The label beside a control, for the keys whose name does not read as
    // words ("MNHorOff", "ASVerbose"); empty for the others, which the panel
    // spells out from the key.
    static std::string_view controlLabel(std::string_view key);
    // The cells of the two controls outside the transfer table.
    static constexpr int flagCells = 2;
    static int paperCells();
};

}  // namespace tessarel
