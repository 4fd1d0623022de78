/*
 * Supplies the range panel's titles and tags as a fixed table, which the inherited panel code
 * shows through entries() and whose tags go to the delegate unchanged.
 */
#include "interaction/menus/EditMenu2Controller.h"

#include <array>

namespace tessarel {

namespace {

// Buttons for a range: what spans time.
constexpr std::array editMenu2ControllerButtons {
    EditMenuController::Entry {"Delete", 0},
    EditMenuController::Entry {"Cut", 1},
    EditMenuController::Entry {"Copy", 2},
    EditMenuController::Entry {"Paste", 3},
    EditMenuController::Entry {"Slur", 22},
    EditMenuController::Entry {"Crescendo", 11},
    EditMenuController::Entry {"Decrescendo", 12},
    EditMenuController::Entry {"Octava", 13},
    EditMenuController::Entry {"Octava Bassa", 14},
    EditMenuController::Entry {"Fill With Rests", 15},
    EditMenuController::Entry {"Measure Rests", 16},
    EditMenuController::Entry {"Pedal", 17},
    EditMenuController::Entry {"Trill", 18},
    EditMenuController::Entry {"Line Over Range", 19},
    EditMenuController::Entry {"Line", 20},
    EditMenuController::Entry {"Dashed Line", 21},
};

}  // namespace

std::span<const EditMenuController::Entry> EditMenu2Controller::rangeButtons()
{
    // The span points into a constant of static storage, so it stays valid after the call. Slur
    // sends 22 here and 4 in the other panel; EditCommands runs both alike, and both need two or
    // more selected objects.
    return editMenu2ControllerButtons;
}

}  // namespace tessarel
