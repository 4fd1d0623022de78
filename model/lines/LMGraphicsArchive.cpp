// Copying and archiving of the two-point graphics.
#include "model/core/ArchiveContext.h"
#include "model/core/Utilities.h"
#include "model/lines/LMGraphics.h"
#include "platform/ColourArchive.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

namespace {

// A grey level of a file from before colour objects, as the colour it stands for.
Colour graphicsGrey(float gray)
{
    return Colour::calibratedWhite(gray, 1.0f);
}

// Stores a colour as four floats under keys made from the prefix and a one-letter suffix, so the
// prefix "lineColor" gives "lineColor.r", "lineColor.g", "lineColor.b" and "lineColor.a". The
// suffixes must stay the same as those in graphicsDecodeComponents.
void graphicsEncodeComponents(Coder& coder, const Colour& colour, std::string_view prefix)
{
    const std::string name(prefix);
    coder.encodeFloatForKey(colour.red(), name + ".r");
    coder.encodeFloatForKey(colour.green(), name + ".g");
    coder.encodeFloatForKey(colour.blue(), name + ".b");
    coder.encodeFloatForKey(colour.alpha(), name + ".a");
}

Colour graphicsDecodeComponents(Coder& coder, std::string_view prefix)
{
    const std::string name(prefix);
    const float red = coder.decodeFloatForKey(name + ".r");
    const float green = coder.decodeFloatForKey(name + ".g");
    const float blue = coder.decodeFloatForKey(name + ".b");
    // Red, green and blue are already in locals, so alpha is the one read left in the argument
    // list and the unspecified evaluation order of arguments cannot reorder the reads.
    return Colour::calibratedRGB(red, green, blue, coder.decodeFloatForKey(name + ".a"));
}

}  // namespace

// The answer must agree between the run that writes a copy and the run that reads it: a copy
// written under CutCopyDelete and read under InsertPaste gets true both times. Moving one activity
// out of the list would make one side expect a float that the other did not handle.
bool LMGraphics::activityCarriesSavedWidth(int32_t activity)
{
    switch (activity) {
    case CutCopyDelete:
    case InsertPaste:
    case ExactPaste:
    case UndoRedo:
    case PartExtraction:
        return true;
    default:
        return false;
    }
}

// Starts from a default object and fills it through copyDataTo, so members without a row in the
// field table, such as m_hitPage and m_saveStaffNum2, keep their initial 0 in the copy.
std::shared_ptr<LMImage> LMGraphics::copyWithZone() const
{
    auto copy = std::make_shared<LMGraphics>();
    copyDataTo(*copy);
    return copy;
}

void LMGraphics::copyDataTo(LMImage& target) const
{
    LMImage::copyDataTo(target);
    // A target of another class receives just the LMImage part. For an LMGraphics the table also
    // copies the raw staffAssoc2 pointer, so both objects then refer to the same staff.
    if (auto* graphics = dynamic_cast<LMGraphics*>(&target))
        archiveFields().copy(*this, *graphics);
}

// Only the freely drawn kinds carry colours of their own; the line type, the
// dotted flag and the stacking go with every copy, so an undo keeps dashes,
// arrows and the drawing order.
const FieldTable<LMGraphics>& LMGraphics::archiveFields()
{
    using F = FieldsOf<LMGraphics>;
    using G = LMGraphics;
    // Built once, on the first call, and then shared by copying, encoding, decoding and the class
    // layout. Rows that derive a missing value read fields of group 0, so those fields have to be
    // decoded before them.
    static const FieldTable<LMGraphics> table {"graphics",
        {
            F::real<&G::m_lineWidth>(0, "lineWidth"),
            F::real<&G::m_lineGray>(0, "lineGray"),
            F::real<&G::m_fillGray>(0, "fillGray"),
            F::real<&G::m_beatPos2>(0, "beatPos2"),
            F::real<&G::m_deltaBeat2>(0, "deltaBeat2"),
            F::integer<&G::m_fillMethod>(0, "fillMethod"),
            F::integer<&G::m_measureNum2>(0, "measureNum2"),
            F::integer<&G::m_steps2>(0, "steps2"),
            F::integer<&G::m_drawNumber>(0, "drawNumber"),
            F::integer<&G::m_lineType>(0, "lineType").addedIn(lineTypeSince),
            F::flag<&G::m_isDotted>(0, "isDotted").addedIn(isDottedSince),
            F::flag<&G::m_forceSize>(0, "forceSize", true).addedIn(forceSizeSince),
            F::custom(
                 1, "colours",
                 [](G& graphic, Coder& coder) {
                     // Other kinds write no colour objects at all, not even empty ones; the
                     // reading side must skip them by the same test.
                     if (!isADrawGraphic(graphic.routineCode()))
                         return;
                     coder.encodeObject(colourObject(graphic.m_lineColor));
                     coder.encodeObject(colourObject(graphic.m_fillColor));
                 },
                 [](G& graphic, Coder& coder) {
                     // The routine code is not a row of this table, so the LMImage part must have
                     // been read before this test can give the right answer.
                     if (!isADrawGraphic(graphic.routineCode()))
                         return;
                     // Anything but a colour object leaves the colours of a new object.
                     graphic.m_lineColor = colourOfObject(coder.decodeObject()).value_or(Colour::black());
                     // The object is taken from the stream even when it turns out not to be a
                     // colour, so whatever follows is still read from the right place.
                     graphic.m_fillColor =
                         colourOfObject(coder.decodeObject()).value_or(Colour::calibratedWhite(1.0f, 1.0f));
                 },
                 [](G& graphic, Coder& coder) {
                     if (!isADrawGraphic(graphic.routineCode()))
                         return;
                     graphicsEncodeComponents(coder, graphic.m_lineColor, "lineColor");
                     graphicsEncodeComponents(coder, graphic.m_fillColor, "fillColor");
                 },
                 [](G& graphic, Coder& coder) {
                     if (!isADrawGraphic(graphic.routineCode()))
                         return;
                     graphic.m_lineColor = graphicsDecodeComponents(coder, "lineColor");
                     graphic.m_fillColor = graphicsDecodeComponents(coder, "fillColor");
                 },
                 [](const G& from, G& to) {
                     // A copy in memory takes both colours for every kind, without the routine
                     // code test that the archive applies.
                     to.setLineColor(from.m_lineColor);
                     to.setFillColor(from.m_fillColor);
                 })
                .typedAs("@@", {"lineColor", "fillColor"})
                .orElse([](G& graphic) {
                    if (!isADrawGraphic(graphic.routineCode()))
                        return;
                    // For a file from before version 119 the colours come from the grey levels of
                    // group 0: a lineGray of 0 becomes opaque black and a fillGray of 1 opaque
                    // white. Kinds that are not freely drawn keep the colours they already have.
                    graphic.m_lineColor = graphicsGrey(graphic.m_lineGray);
                    graphic.m_fillColor = graphicsGrey(graphic.m_fillGray);
                }),
            F::integer<&G::m_dashLineType>(2, "dashLineType").orElse([](G& graphic) {
                // Before version 204 there was just the dotted flag, so a dotted line becomes dash
                // pattern 1 and a plain one 0.
                graphic.m_dashLineType = graphic.m_isDotted ? 1 : 0;
            }),
            F::flag<&G::m_hasNiente>(3, "hasNiente"),
            F::integer<&G::m_isSplit>(4, "isSplit"),
            F::real<&G::m_crescMidY>(5, "crescMidY"),
            F::flag<&G::m_atFront>(6, "atFront", true),
            // Copies of a cut, copy, delete or part extraction carry their width for
            // the paste or undo that reads them back.
            F::custom(
                 7, "savedWidth",
                 [](G& graphic, Coder& coder) {
                     // The float goes out without a marker, so its presence in the record depends
                     // on the current activity alone.
                     if (activityCarriesSavedWidth(ArchiveContext::current().activity))
                         coder.encodeValueOfObjCType("f", graphic.m_savedWidth);
                 },
                 [](G& graphic, Coder& coder) {
                     if (activityCarriesSavedWidth(ArchiveContext::current().activity))
                         coder.decodeValueOfObjCType("f", graphic.m_savedWidth);
                 },
                 [](G&, Coder&) {},
                 [](G& graphic, Coder& coder) {
                     if (activityCarriesSavedWidth(ArchiveContext::current().activity))
                         graphic.m_savedWidth = coder.decodeFloatForKey("savedWidth");
                 },
                 [](const G& from, G& to) { to.m_savedWidth = from.m_savedWidth; })
                .typedAs("f", {"savedWidth"}),
            F::copyOnly<&G::m_staffAssoc2>(8, "staffAssoc2"),
        },
        {0, coloursSince, dashLineTypeSince, hasNienteSince, isSplitSince, crescMidYSince, atFrontSince}};
    return table;
}

void LMGraphics::registerClass(ClassRegistry& registry)
{
    // The name has to match archiveClassName. The layout is passed as a function, so the field
    // table is not built until the layout is asked for.
    registry.registerClass<LMGraphics>("LMGraphics", 0, "LMImage");
    registry.setFieldLayout("LMGraphics", [] { return archiveFields().layout(); });
}

void LMGraphics::encodeWithCoder(Coder& coder)
{
    // The base part goes first, the order in which initWithCoder reads it back.
    LMImage::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

void LMGraphics::initWithCoder(Coder& coder)
{
    LMImage::initWithCoder(coder);
    const ArchiveContext& context = ArchiveContext::current();
    // Answers for each group whether the file is new enough to hold it. With a file of version
    // 210, groups 0 to 3 are read, while isSplit, crescMidY and atFront (from 238, 290 and 294)
    // are not expected in the record.
    const auto carries = [&context](int32_t firstVersion) { return context.carries(firstVersion); };
    archiveFields().decode(*this, coder, FieldReading::through(carries));
    // The second staff is found again by the split tests once the score is linked.
    m_staffAssoc2 = nullptr;
}

}  // namespace tessarel
