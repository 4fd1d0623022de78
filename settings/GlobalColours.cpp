/*
 * Turns a constant table of RGB triples into opaque calibrated colours and shares one copy of the
 * result.
 */
#include "settings/GlobalColours.h"

namespace tessarel {

GlobalColourTable setupGlobalColors()
{
    // Row n becomes colour n of the table, and notes pick their colour by that index, so the row
    // order matters.
    constexpr float rgb[9][3] = {
        { 0.5f, 0.0f, 0.0f },
        { 0.5f, 0.0f, 0.5f },
        { 0.25f, 0.0f, 0.5f },
        { 0.0f, 0.0f, 0.5f },
        { 0.0f, 0.5f, 0.5f },
        { 0.0f, 0.5f, 0.0f },
        { 0.25f, 0.5f, 0.0f },
        { 0.5f, 0.25f, 0.0f },
        { 0.6f, 0.15f, 0.0f },
    };
    GlobalColourTable table;
    for (std::size_t index = 0; index < table.size(); ++index)
        table[index] = Colour::calibratedRGB(rgb[index][0], rgb[index][1], rgb[index][2], 1.0f);
    return table;
}

const GlobalColourTable& gColorArray()
{
    // Initialised on the first call only; later calls return a reference to the same object.
    static const GlobalColourTable table = setupGlobalColors();
    return table;
}

} // namespace tessarel
