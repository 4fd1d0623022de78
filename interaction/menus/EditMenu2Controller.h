#pragma once

#include "interaction/menus/EditMenuController.h"

namespace tessarel {

// The pop-up edit panel of a range selection: the same panel as the edit
// menu's, with the buttons for what spans time (hairpins, octava lines,
// rests, pedal, trill and lines) in place of the articulations and arrows.
class EditMenu2Controller final : public EditMenuController {
public:
    std::span<const Entry> entries() const override { return rangeButtons(); }
    static std::span<const Entry> rangeButtons();
};

}  // namespace tessarel
