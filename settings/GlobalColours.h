#pragma once

#include <array>

#include "platform/Colour.h"

namespace tessarel {

// The nine dark colours notes of score-follower actions and extended notes draw in:
// a follower group action's note in colour 7, the action's main note in colour 8, an
// extended note in one of colours 0-7 by its MIDI channel.
using GlobalColourTable = std::array<Colour, 9>;

// Builds the table: calibrated RGB, alpha 1.
GlobalColourTable setupGlobalColors();

// The program's table, built on first use and the same for the whole run.
const GlobalColourTable& gColorArray();

} // namespace tessarel
