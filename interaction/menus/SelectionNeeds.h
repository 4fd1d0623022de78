#pragma once

#include <cstdint>
#include <string_view>

namespace tessarel {

class ScoreView;

// What a menu item acts on among the selected objects. An item whose
// selection holds none of it is greyed out, and its tip says what to select:
// a menu item never runs to leave the score as it was.
enum class SelectionNeed {
    none,
    notes,
    dotted,
    ledgerNotes,
    harmonicChord,
    harmonic,
    tuplet,
    tupletMember,
    unformedTuplet,
    beamed,
    rests,
    graceNotes,
    graphics,
    hairpin,
    sharpsOrFlats,
    shownAccidental,
    forcedAccidental,
    never,
};

// The need of the item a menu tag names; none for a tag that asks nothing of
// the selection.
SelectionNeed selectionNeedOf(int32_t tag);

// Whether the score's selection holds what the need asks for.
bool selectionMeets(SelectionNeed need, const ScoreView& score);

// The sentence shown beside a greyed item: what to select, or why it never
// acts. Empty for none.
std::string_view selectionNeedText(SelectionNeed need);

}  // namespace tessarel
