/*
 * Looks up the text for a palette cell or a dot choice in fixed tables, answering an empty view
 * for an index outside them.
 */
#include "interaction/panels/TolvekPalette.h"

namespace tessarel {

const std::array<std::string_view, 3> TolvekPalette::dotCom {".", "..", ""};
const std::array<std::string_view, TolvekPalette::cellCount> TolvekPalette::tolPaletteCom {
    "nl", "nd", "nw", "nh", "nq", "ne", "ns", "nt"};
// Must keep the cell order of tolPaletteCom, as command() uses one index for both tables.
const std::array<std::string_view, TolvekPalette::cellCount> TolvekPalette::gTolPaletteCom {
    "&nl", "&nd", "&nw", "&nh", "&nq", "&ne", "&ns", "&nt"};

std::string_view TolvekPalette::command(int32_t cell, bool grace)
{
    // Checked while still signed; a negative cell would become a huge index.
    if (cell < 0 || cell >= static_cast<int32_t>(cellCount))
        return {};
    const auto index = static_cast<std::size_t>(cell);
    return grace ? gTolPaletteCom[index] : tolPaletteCom[index];
}

std::string_view TolvekPalette::dots(int32_t tag)
{
    if (tag < 0 || tag >= static_cast<int32_t>(dotCom.size()))
        return {};
    return dotCom[static_cast<std::size_t>(tag)];
}

}  // namespace tessarel
