// What a tuplet writes into the MusicXML notations of its events and into the
// Lumora records.
#include "model/beams/LMTuplet.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "interchange/LumoraRecordWriter.h"
#include "interchange/MusicXMLWriterState.h"

namespace tessarel {

// The limits run downwards and the first one reached wins, so a dotted length takes its undotted
// name: 1.5 quarters gives "quarter" and 0.75 gives "eighth". Anything below 0.0625 ends as
// "128th".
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
    // Being hidden outranks showRatio(), so a hidden tuplet still writes its element, but with no
    // number shown.
    const char* showNumber = isHidden() ? "none" : (showRatio() ? "both" : "actual");
    xml.openElement("tuplet", {{"bracket", hasBracket() ? "yes" : "no"}, {"number", std::to_string(number)},
                                  {"show-number", showNumber}, {"placement", placement == 1 ? "above" : "below"},
                                  {"type", "start"}});
    // MusicXML expects the actual part before the normal one, and the number before the type in
    // each. A triplet of three in the time of two writes 3 here and 2 below.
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

namespace {

// Whole points toward zero; positions no page holds are pinned first.
int32_t tupletWholePoints(float value)
{
    // NaN would pass through clamp unchanged, and casting it to an integer is undefined, so
    // non-finite values become 0 first.
    if (!std::isfinite(value))
        return 0;
    return static_cast<int32_t>(std::clamp(value, -1.0e6f, 1.0e6f));
}

}  // namespace

void LMTuplet::writeLMImage(LumoraRecordWriter& out) const
{
    if (isHidden())
        return;
    // Without a bracket the number is centred between these ends. Left 100 and right 160 give x
    // 130, while leftY 40 and rightY 50 give 45, plus 6 for the baseline.
    const int32_t left = out.xCoord(tupletWholePoints(x1()));
    const int32_t right = out.xCoord(tupletWholePoints(x2()));
    const int32_t leftY = out.yCoord(tupletWholePoints(y1()));
    const int32_t rightY = out.yCoord(tupletWholePoints(y2()));
    if (hasBracket()) {
        // The bracket record carries the tuplet number itself, so no separate text record follows.
        out.writeBracket({direction() == 1, left, leftY, right, rightY, tupletValue()});
        return;
    }
    // Lumora's y grows downwards: the text's baseline sits 6 units below the middle.
    out.writeOldText({left + (right - left) / 2, rightY + (leftY - rightY) / 2 + 6, 16, tupletValue()});
}

}  // namespace tessarel
