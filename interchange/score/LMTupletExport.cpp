// What a tuplet writes into the MusicXML notations of its events and into the
// Lumora records.
#include "model/beams/LMTuplet.h"

#include <string>

#include "interchange/MusicXMLWriterState.h"

namespace tessarel {

const char* LMTuplet::xmlTypeForQuarters(float quarters)
{
    if (quarters >= 8.0f)
        return "breve";
    if (quarters >= 4.0f)
        return "whole";
    if (quarters >= 2.0f)
        return "half";
    if (quarters >= 1.0f)
        return "quarter";
    if (quarters >= 0.5f)
        return "eighth";
    if (quarters >= 0.25f)
        return "16th";
    if (quarters >= 0.125f)
        return "32nd";
    if (quarters >= 0.0625f)
        return "64th";
    return "128th";
}

void LMTuplet::writeXMLStartTo(MusicXMLWriterState& state, int32_t number, int32_t placement,
    const char* actualType, const char* normalType) const
{
    XmlWriter& xml = state.xml();
    const char* showNumber = isHidden() ? "none" : (showRatio() ? "both" : "actual");
    xml.openElement("tuplet", {{"bracket", hasBracket() ? "yes" : "no"}, {"number", std::to_string(number)},
                                  {"show-number", showNumber}, {"placement", placement == 1 ? "above" : "below"},
                                  {"type", "start"}});
    xml.openElement("tuplet-actual");
    xml.textElement("tuplet-number", std::to_string(tupletValue()));
    xml.textElement("tuplet-type", actualType);
    xml.closeElement("tuplet-actual");
    xml.openElement("tuplet-normal");
    xml.textElement("tuplet-number", std::to_string(inTimeOf()));
    xml.textElement("tuplet-type", normalType);
    xml.closeElement("tuplet-normal");
    xml.closeElement("tuplet");
}

}  // namespace tessarel
