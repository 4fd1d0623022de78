// What a two-point graphic writes into the qlist, Lumora, GMN and MusicXML exports.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <string>

#include "interchange/GuidoWriterState.h"
#include "interchange/LumoraRecordWriter.h"
#include "interchange/MusicXMLWriterState.h"
#include "interchange/score/LumoraGraphicRecords.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/lines/LMGraphics.h"
#include "model/measures/MeasureInfo.h"
#include "model/staves/LMStaff.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {


// The format and its values must agree in type, since nothing here checks them. A failed format,
// which gives a negative length, appends nothing.
template <class... Values>
void graphicsAppendFormat(std::string& text, const char* format, Values... values)
{
    char buffer[128];
    const int written = std::snprintf(buffer, sizeof buffer, format, values...);
    // snprintf returns the length the text wanted, not what fitted. Capping it at 127 keeps the
    // append inside the buffer: a text of 200 characters goes out as its first 127.
    if (written > 0)
        text.append(buffer, static_cast<std::size_t>(std::min(written, static_cast<int>(sizeof buffer) - 1)));
}

// Beats are scaled by the multiplier of the measure they lie in before they become divisions, so 3
// beats under a multiplier of 0.5 are passed on as 1.5. Without a score or measure info the
// multiplier is 1. The sign is kept, so a point before the reference beat gives a negative
// argument.
int32_t graphicsOffset(const Score* score, int32_t measure, float beats, const MusicXMLWriterState& state)
{
    const MeasureInfo* info = score != nullptr ? score->measureInfo(measure) : nullptr;
    const float multiplier = info != nullptr ? info->beatMultiplier() : 1.0f;
    return state.divisionsOf(static_cast<double>(multiplier) * static_cast<double>(beats));
}

}  // namespace

// The score measures the span from the first point to the second, across measures if need be.
// Without a score it is 0, which makes the qlist duration 0 and keeps the unnumbered buildGuido
// silent.
float LMGraphics::calcDeltaBeat() const
{
    return score() != nullptr ? score()->calcDurFromToInScore(measureNum(), beatPos(), m_measureNum2, m_beatPos2) : 0.0f;
}

// ---- Max qlist ----------------------------------------------------------------------------------------

bool LMGraphics::buildQList(std::string& text) const
{
    // Each kind sets two formats that differ only in the conversion: %d takes the int of
    // milliseconds, %f the double of seconds. A new kind must set both, because the preference
    // read after the switch decides which one is used.
    const char* milliseconds = nullptr;
    const char* seconds = nullptr;
    switch (routineCode()) {
    case horizontalLineCode:
    case lineCode:
        milliseconds = "\"#X\", \"insert\", \"graphic\", 0, %d, \";\", \";\"";
        seconds = "\"#X\", \"insert\", \"graphic\", 0, %f, \";\", \";\"";
        break;
    case ovalCode:
        milliseconds = "\"#X\", \"insert\", \"graphic\", 1, %d, \";\", \";\"";
        seconds = "\"#X\", \"insert\", \"graphic\", 1, %f, \";\", \";\"";
        break;
    case rectangleCode:
        milliseconds = "\"#X\", \"insert\", \"graphic\", 2, %d, \";\", \";\"";
        seconds = "\"#X\", \"insert\", \"graphic\", 2, %f, \";\", \";\"";
        break;
    // An arpeggio carries no duration, so its message is complete here and skips the tempo
    // arithmetic.
    case arpeggioCode:
        text += "\"#X\", \"insert\", \"symbol\", 40, \";\", \";\"";
        return true;
    case hairpinCode:
        // Only a hairpin drawn from left to right has a message. The negated test also turns away
        // coordinates that are not numbers.
        if (!(x2() > x1()))
            return true;
        milliseconds = "\"#X\", \"insert\", \"cresc\", %d, \";\", \";\"";
        seconds = "\"#X\", \"insert\", \"cresc\", %f, \";\", \";\"";
        break;
    case trillCode:
        milliseconds = "\"#X\", \"insert\", \"longsymbol\", 0, %d, \";\", \";\"";
        seconds = "\"#X\", \"insert\", \"longsymbol\", 0, %f, \";\", \";\"";
        break;
    case measureRestCode:
    case fixedMeasureRestCode:
        milliseconds = "\"#X\", \"insert\", \"longsymbol\", 3, %d, \";\", \";\"";
        seconds = "\"#X\", \"insert\", \"longsymbol\", 3, %f, \";\", \";\"";
        break;
    case octavaCode:
        milliseconds = "\"#X\", \"insert\", \"longsymbol\", 1, %d, \";\", \";\"";
        seconds = "\"#X\", \"insert\", \"longsymbol\", 1, %f, \";\", \";\"";
        break;
    case octavaBassoCode:
        milliseconds = "\"#X\", \"insert\", \"longsymbol\", 2, %d, \";\", \";\"";
        seconds = "\"#X\", \"insert\", \"longsymbol\", 2, %f, \";\", \";\"";
        break;
    // Leaving here keeps the null formats from reaching the formatting below.
    default:
        return true;
    }
    // At 60 a beat lasts one second. The score's tempo replaces it only when positive, so the
    // division below cannot be by zero. At tempo 120, 3 beats give 60 / 120 * 3 = 1.5 seconds,
    // written as 1500 in milliseconds.
    float tempo = 60.0f;
    if (preferences().useScoreTempo() && score() != nullptr && score()->scoreTempo() > 0.0f)
        tempo = score()->scoreTempo();
    const auto t = static_cast<float>(60.0 / static_cast<double>(tempo) * static_cast<double>(calcDeltaBeat()));
    if (preferences().qlistInSeconds()) {
        graphicsAppendFormat(text, seconds, static_cast<double>(t));
    } else {
        // Converting a double that does not fit an int is undefined, so the value is held within
        // two billion either way, and an infinite or undefined duration becomes 0.
        const double ms = std::isfinite(t) ? std::clamp(static_cast<double>(t) * 1000.0, -2.0e9, 2.0e9) : 0.0;
        graphicsAppendFormat(text, milliseconds, static_cast<int>(ms));
    }
    return true;
}

// ---- Lumora --------------------------------------------------------------------------------------------

void LMGraphics::writeLMImage(LumoraRecordWriter& out) const
{
    // Coordinates are cut to 16 signed bits and wrap rather than saturate: 40000 becomes -25536.
    const auto word = [](int32_t value) { return static_cast<int32_t>(static_cast<int16_t>(value)); };
    const int32_t xa = word(out.xCoord(static_cast<int32_t>(x1())));
    const int32_t ya = word(out.yCoord(static_cast<int32_t>(y1())));
    const int32_t xb = word(out.xCoord(static_cast<int32_t>(x2())));
    const int32_t yb = word(out.yCoord(static_cast<int32_t>(y2())));
    const int32_t w = word(static_cast<int32_t>(m_lineWidth));
    switch (routineCode()) {
    case braceCode: writeLMStraightBrace(out, xa, ya, yb); break;
    case pianoBraceCode: writeLMCurlyBrace(out, xa, ya, yb); break;
    case horizontalLineCode:
    case lineCode: writeLMLine(out, xa, ya, xb, yb, w); break;
    // Ovals, rectangles and arpeggios are given the second point's y before the first's, while
    // lines and braces take the first one first. Keep each writer's own order when adding a case.
    case ovalCode: writeLMOval(out, xa, yb, xb, ya, w); break;
    case rectangleCode: writeLMRect(out, xa, yb, xb, ya, w); break;
    case arpeggioCode: writeLMArpeggio(out, xa, yb, ya); break;
    case hairpinCode: writeLMCrescendo(out, xa, ya, xb, yb); break;
    case trillCode: writeLMTrill(out, xa, ya, xb); break;
    case measureRestCode:
    case fixedMeasureRestCode: writeLMMeasuresRest(out, xa, ya, xb, word(m_drawNumber)); break;
    case octavaCode: writeLMOctaveAbove(out, xa, ya, xb); break;
    case octavaBassoCode: writeLMOctaveBelow(out, xa, ya, xb); break;
    case systemDividerCode: {
        // A divider goes as a figure of two beams.
        const int32_t h = (xb - xa) / 4;
        // The ends move apart vertically by a quarter of the width. From (100, 200) to (140, 160),
        // h is 10 and the figure runs from (100, 190) to (140, 170). The sums are wrapped again
        // because they can leave the 16-bit range.
        writeLMSingleBeam(out, xa, word(ya - h), xb, word(yb + h), 2, 1);
        break;
    }
    default: break;
    }
}

// ---- GMN --------------------------------------------------------------------------------------------

void LMGraphics::buildGraphicFillerRest(std::string& text, float beats)
{
    // A beat counts as a quarter of a whole note, and lengths are rounded to 1/1024 of a whole
    // note: 1.5 beats give 384/1024, which reduces by 128 to 3/8.
    auto numerator = static_cast<int64_t>(std::lround(static_cast<double>(beats) * 256.0));
    int64_t denominator = 1024;
    // The denominator is not zero, so the divisor is at least 1. A length that rounds to 0 reduces
    // to 0/1.
    const int64_t divisor = std::gcd(numerator, denominator);
    if (divisor > 1) {
        numerator /= divisor;
        denominator /= divisor;
    }
    text += "empty*" + std::to_string(numerator) + "/" + std::to_string(denominator) + "\n";
}

// Writes a complete hairpin in one go, without a number, stretched over an invisible rest of its
// own length. A span that is zero, negative or not a number writes nothing.
void LMGraphics::buildGuido(std::string& text) const
{
    if (routineCode() != hairpinCode)
        return;
    const float d = calcDeltaBeat();
    if (!(d > 0.0f))
        return;
    // The height is the signed step difference: steps 4 and 7 give dy 4hs and height 3hs, and the
    // reverse gives height -3hs.
    graphicsAppendFormat(text, "\\crescBegin <dy=\"%dhs\", height=\"%dhs\"> ", steps(), m_steps2 - steps());
    buildGraphicFillerRest(text, d);
    text += "\\crescEnd ";
}

// Writes the tag for the graphic's first point. When the second point does not lie further right,
// the hairpin is a diminuendo and its first point is where it closes, so the start writes an end
// tag. The matching buildGuidoEnd must get the same n.
void LMGraphics::buildGuidoStart(std::string& text, int32_t n) const
{
    if (routineCode() != hairpinCode)
        return;
    if (x2() > x1())
        graphicsAppendFormat(text, "\\crescBegin:%d<dy=\"%dhs\", height=\"%dhs\"> ", n, steps(), m_steps2 - steps());
    else
        graphicsAppendFormat(text, "\\dimEnd:%d ", n);
}

// Mirrors buildGuidoStart for the second point: it ends a crescendo but begins a diminuendo, so
// there the position and height are written here.
void LMGraphics::buildGuidoEnd(std::string& text, int32_t n) const
{
    if (routineCode() != hairpinCode)
        return;
    if (x2() > x1())
        graphicsAppendFormat(text, "\\crescEnd:%d ", n);
    else
        graphicsAppendFormat(text, "\\dimBegin:%d<dy=\"%dhs\", height=\"%dhs\"> ", n, steps(), m_steps2 - steps());
}

// The number is opened under this object's address, by which buildGuidoEnd finds it again. Other
// kinds of graphic take no number.
void LMGraphics::buildGuidoStart(std::string& text, GuidoWriterState& state) const
{
    if (routineCode() == hairpinCode)
        buildGuidoStart(text, state.hairpins().open(this));
}

void LMGraphics::buildGuidoEnd(std::string& text, GuidoWriterState& state) const
{
    if (routineCode() != hairpinCode)
        return;
    // An end whose start the run never wrote still pairs with a number of its own.
    const auto number = state.hairpins().close(this);
    // The fallback number serves this one tag only and is closed again right after it.
    buildGuidoEnd(text, number ? *number : state.hairpins().open(this));
    if (!number)
        state.hairpins().close(this);
}

// ---- MusicXML -------------------------------------------------------------------------------------------

namespace {

// The values both ends of a MusicXML wedge share, worked out once. Vertical measures are in
// tenths, ten to a staff space, so one step is 5.
struct GraphicsWedge {
    std::string placement;
    int32_t defaultY;
    int32_t spread;
    std::string staff;
};

// MusicXML counts default-y from the top staff line, which is step 8 here: step 8 gives 0 and step
// 0 gives -40. The step difference counts twice in the spread, so steps 2 and 4 give 20. Staff
// numbers start at 1 from base: staff 5 with base 4 is "2", and a graphic without a staff gets
// "1".
GraphicsWedge graphicsWedgeOf(const LMGraphics& graphic, int32_t base)
{
    const int32_t g = graphic.staffAssoc() != nullptr ? graphic.staffAssoc()->gStaffNum() : base;
    return {graphic.steps() < 5 ? "below" : "above", iRound(static_cast<float>(graphic.steps() - 8) * 5.0f),
        iRound(std::fabs(static_cast<float>(graphic.steps2() - graphic.steps()) * 2.0f * 5.0f)),
        std::to_string(g - base + 1)};
}

// MusicXML fixes the order of children in a direction: direction-type first, then offset, then
// staff. Callers set placed for the opening wedge and leave it off for the stop.
void graphicsWriteWedge(MusicXMLWriterState& state, const GraphicsWedge& wedge, bool placed,
    XmlWriter::Attributes wedgeAttributes, int32_t offset)
{
    XmlWriter& xml = state.xml();
    if (placed)
        xml.openElement("direction", {{"placement", wedge.placement}});
    else
        xml.openElement("direction");
    xml.openElement("direction-type");
    xml.emptyElement("wedge", wedgeAttributes);
    xml.closeElement("direction-type");
    xml.textElement("offset", std::to_string(offset));
    xml.textElement("staff", wedge.staff);
    xml.closeElement("direction");
}

}  // namespace

// A crescendo opens from a point at the graphic's first end. The offset is counted from beat x, so
// beat 3 with x at 1 is 2 beats on. The caller chooses between the crescendo and diminuendo pairs;
// the direction is not checked here.
void LMGraphics::writeCrescStartTo(float x, int32_t unused, int32_t base, MusicXMLWriterState& state) const
{
    (void)unused;
    if (routineCode() != hairpinCode)
        return;
    const GraphicsWedge wedge = graphicsWedgeOf(*this, base);
    graphicsWriteWedge(state, wedge, true,
        {{"default-y", std::to_string(wedge.defaultY)}, {"spread", "0"}, {"type", "crescendo"}},
        graphicsOffset(score(), measureNum(), beatPos() - x, state));
}

// The full spread belongs to the stop, and the offset uses the second point's measure, whose
// multiplier may differ from the first's.
void LMGraphics::writeCrescEndTo(float x, int32_t unused, int32_t base, MusicXMLWriterState& state) const
{
    (void)unused;
    if (routineCode() != hairpinCode)
        return;
    const GraphicsWedge wedge = graphicsWedgeOf(*this, base);
    graphicsWriteWedge(state, wedge, false, {{"spread", std::to_string(wedge.spread)}, {"type", "stop"}},
        graphicsOffset(score(), m_measureNum2, m_beatPos2 - x, state));
}

// A diminuendo is stored with its closed end first, so it starts at the second point, already at
// full spread.
void LMGraphics::writeDimStartTo(float x, int32_t unused, int32_t base, MusicXMLWriterState& state) const
{
    (void)unused;
    if (routineCode() != hairpinCode)
        return;
    const GraphicsWedge wedge = graphicsWedgeOf(*this, base);
    graphicsWriteWedge(state, wedge, true,
        {{"default-y", std::to_string(wedge.defaultY)}, {"spread", std::to_string(wedge.spread)},
            {"type", "diminuendo"}},
        graphicsOffset(score(), m_measureNum2, m_beatPos2 - x, state));
}

// The first point is the closed tip, hence the stop with spread 0 there.
void LMGraphics::writeDimEndTo(float x, int32_t unused, int32_t base, MusicXMLWriterState& state) const
{
    (void)unused;
    if (routineCode() != hairpinCode)
        return;
    const GraphicsWedge wedge = graphicsWedgeOf(*this, base);
    graphicsWriteWedge(state, wedge, false, {{"spread", "0"}, {"type", "stop"}},
        graphicsOffset(score(), measureNum(), beatPos() - x, state));
}

// Writes both ends at once, which works only when they share a measure, since both offsets count
// from the same beat x. A hairpin across measures writes nothing here and needs the separate start
// and end methods.
void LMGraphics::writeXMLCrescDimTo(float x, int32_t unused, int32_t base, MusicXMLWriterState& state) const
{
    (void)unused;
    if (routineCode() != hairpinCode || measureNum() != m_measureNum2)
        return;
    const GraphicsWedge wedge = graphicsWedgeOf(*this, base);
    const float d = score() != nullptr ? score()->calcDurFromToInScore(measureNum(), x, m_measureNum2, m_beatPos2) : 0.0f;
    const int32_t second = graphicsOffset(score(), m_measureNum2, d, state);
    const int32_t first = graphicsOffset(score(), measureNum(), beatPos() - x, state);
    // Direction is decided by beats here, not by x positions as in the GMN text, and equal beats
    // count as a diminuendo. The earlier end is written first: with ends at beats 4 and 2, the
    // wedge starts at beat 2 and stops at beat 4.
    if (m_beatPos2 > beatPos()) {
        graphicsWriteWedge(state, wedge, true,
            {{"default-y", std::to_string(wedge.defaultY)}, {"spread", "0"}, {"type", "crescendo"}}, first);
        graphicsWriteWedge(state, wedge, false, {{"spread", std::to_string(wedge.spread)}, {"type", "stop"}}, second);
    } else {
        graphicsWriteWedge(state, wedge, true,
            {{"default-y", std::to_string(wedge.defaultY)}, {"spread", std::to_string(wedge.spread)},
                {"type", "diminuendo"}},
            second);
        graphicsWriteWedge(state, wedge, false, {{"spread", "0"}, {"type", "stop"}}, first);
    }
}

}  // namespace tessarel
