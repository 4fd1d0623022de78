// Copying and archiving of the base score object.
#include "model/core/LMImage.h"

#include <memory>
#include <string>

#include "model/core/ArchiveContext.h"
#include "model/staves/LMStaff.h"
#include "platform/ColourArchive.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

// Builds a plain LMImage whatever kind it is called on, so a kind that inherits this unchanged
// would get a base object back, and its own copyDataTo would be handed a target that is not of its
// kind. Such kinds create their own type here.
std::shared_ptr<LMImage> LMImage::copyWithZone() const
{
    auto copy = std::make_shared<LMImage>();
    copyDataTo(*copy);
    return copy;
}

// Staff and score are not in the field table, so they are set by hand after it. The point count is
// marked as not copied, and the target keeps its own. The mask of selected points does go across,
// while the selected flag does not.
void LMImage::copyDataTo(LMImage& target) const
{
    archiveFields().copy(*this, target);
    // A hairpin split over a system break keeps its staff without the re-placing
    // that a kind's setStaffAssoc may do.
    if (m_routineCode == hairpinCode && isSplitCresc()) {
        // isSplitCresc is virtual and false in the base, so only a hairpin kind that overrides it
        // comes this way.
        target.setStaffAssocOnly(m_staffAssoc);
    } else {
        target.setStaffAssoc(m_staffAssoc);
    }
    // Set last, so a kind's setStaffAssoc override runs while the target still has its earlier
    // score, which is null on a newly made object.
    target.setQVScore(m_score);
}

// The base part of every record. Copying goes through the target's setters, which
// a kind may override to pass values on to its parts (a chord to its members).
const FieldTable<LMImage>& LMImage::archiveFields()
{
    using F = FieldsOf<LMImage>;
    using I = LMImage;
    // Built once, on the first call, and shared by all objects. The first argument of an entry is
    // its group, an index into the list of first versions that closes the table: groups 0 and 1
    // start at version 0, colour (2) at 125 and bounds (3) at 180. A file of version 150 therefore
    // has a colour but no bounds.
    static const FieldTable<LMImage> table {"image",
        {
            F::integer<&I::m_routineCode>(0, "routineCode"),
            F::integer<&I::m_measureNum>(0, "measureNum").copiedBy([](const I& from, I& to) {
                to.setMeasureNum(from.m_measureNum);
            }),
            F::integer<&I::m_voiceNum>(0, "voiceNum").copiedBy([](const I& from, I& to) {
                to.setVoiceNum(from.m_voiceNum);
            }),
            F::integer<&I::m_steps>(0, "steps"),
            F::integer<&I::m_saveStaffNum>(0, "saveStaffNum"),
            F::integer<&I::m_numCP>(0, "numCP").notCopied(),
            F::integer<&I::m_imageID>(0, "imageID"),
            // The typed record keeps the low half of the mask (reading clears it anyway).
            F::scalarVia(FieldType::Int, 0, "selectedCP",
                 [](const I& image) {
                     // Keeps points 1 to 32 only: a mask of 0x100000001 (points 1 and 33) is
                     // written as 1. Copying between objects passes the full 64 bits.
                     return ArchiveValue::makeInteger(
                         static_cast<int32_t>(static_cast<uint32_t>(image.m_selectedCP & 0xffffffffu)));
                 },
                 [](I& image, const ArchiveValue& value) {
                     // The step through uint32_t stops sign extension. With point 32 set the
                     // stored integer is negative, and widening it directly would also set the
                     // bits of points 33 to 64.
                     image.m_selectedCP = static_cast<uint32_t>(static_cast<int32_t>(value.integer));
                 })
                .typedOnly()
                .copiedBy([](const I& from, I& to) { to.setSelectedCP(from.m_selectedCP); }),
            // The four coordinates are copied together, without the kinds' setters.
            F::real<&I::m_x1>(1, "x1").copiedBy([](const I& from, I& to) {
                // One call carries both points, which is why x2, y1 and y2 below are marked as not
                // copied. The arguments go point by point (x1, y1, x2, y2), unlike the table's
                // order of x1, x2, y1, y2.
                to.setCoords(from.m_x1, from.m_y1, from.m_x2, from.m_y2);
            }),
            F::real<&I::m_x2>(1, "x2").notCopied(),
            F::real<&I::m_y1>(1, "y1").notCopied(),
            F::real<&I::m_y2>(1, "y2").notCopied(),
            F::real<&I::m_pointSize>(1, "pointSize").copiedBy([](const I& from, I& to) {
                to.setPointSize(from.m_pointSize);
            }),
            F::real<&I::m_beatPos>(1, "beatPos").copiedBy([](const I& from, I& to) {
                to.setBeatPos(from.m_beatPos);
            }),
            F::real<&I::m_xOffset>(1, "xOffset"),
            F::real<&I::m_pasteOffset>(1, "pasteOffset"),
            // The platform's black is a flag alone; any other colour follows it, as
            // an object in the typed record and as components under keys. A cleared
            // flag leaves a stand-in colour until the colour itself is read.
            F::scalarVia(FieldType::Bool, 2, "isBlack",
                 [](const I& image) { return ArchiveValue::makeInteger(image.m_imageColor.isPlatformBlack() ? 1 : 0); },
                 [](I& image, const ArchiveValue& value) {
                     image.m_imageColor = value.integer != 0 ? Colour::black() : Colour::other();
                 },
                 1.0)
                .copiedBy([](const I& from, I& to) { to.setImageColor(from.m_imageColor); }),
            F::objectVia(
                 2, "imageColor", [](const I& image) { return colourObject(image.m_imageColor); },
                 // Anything but a colour object (nil, an unknown class) leaves black.
                 [](I& image, const ArchivablePtr& object) {
                     image.m_imageColor = colourOfObject(object).value_or(Colour::black());
                 },
                 [](const I& image) { return !image.m_imageColor.isPlatformBlack(); })
                .typedOnly()
                .notCopied(),
            F::custom(
                 2, "imageColor", nullptr, nullptr,
                 [](I& image, Coder& coder) {
                     const Colour& colour = image.m_imageColor;
                     // Black writes no component keys. The reader makes the same test, and the two
                     // must stay in step.
                     if (colour.isPlatformBlack())
                         return;
                     coder.encodeFloatForKey(colour.red(), "imageColor.r");
                     coder.encodeFloatForKey(colour.green(), "imageColor.g");
                     coder.encodeFloatForKey(colour.blue(), "imageColor.b");
                     coder.encodeFloatForKey(colour.alpha(), "imageColor.a");
                 },
                 [](I& image, Coder& coder) {
                     if (image.m_imageColor.isPlatformBlack())
                         return;
                     const float red = coder.decodeFloatForKey("imageColor.r");
                     const float green = coder.decodeFloatForKey("imageColor.g");
                     const float blue = coder.decodeFloatForKey("imageColor.b");
                     // The colour comes back in the calibrated RGB space, whichever space it was
                     // in when written.
                     image.m_imageColor = Colour::calibratedRGB(red, green, blue, coder.decodeFloatForKey("imageColor.a"));
                 })
                .keyedOnly(),
            F::custom(
                 3, "imageBounds",
                 [](I& image, Coder& coder) {
                     const Rect& bounds = image.m_imageBounds;
                     // Origin first, then size, each narrowed to single precision to match the
                     // type string given below.
                     coder.encodeRect({{static_cast<float>(bounds.x), static_cast<float>(bounds.y)},
                         {static_cast<float>(bounds.width), static_cast<float>(bounds.height)}});
                 },
                 [](I& image, Coder& coder) {
                     const ArchiveRect bounds = coder.decodeRect();
                     image.m_imageBounds = {bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height};
                 },
                 [](I& image, Coder& coder) {
                     const Rect& bounds = image.m_imageBounds;
                     coder.encodeFloatForKey(static_cast<float>(bounds.x), "imageBounds.x");
                     coder.encodeFloatForKey(static_cast<float>(bounds.y), "imageBounds.y");
                     coder.encodeFloatForKey(static_cast<float>(bounds.width), "imageBounds.w");
                     coder.encodeFloatForKey(static_cast<float>(bounds.height), "imageBounds.h");
                 },
                 [](I& image, Coder& coder) {
                     const float x = coder.decodeFloatForKey("imageBounds.x");
                     const float y = coder.decodeFloatForKey("imageBounds.y");
                     const float width = coder.decodeFloatForKey("imageBounds.w");
                     image.m_imageBounds = {x, y, width, coder.decodeFloatForKey("imageBounds.h")};
                 },
                 [](const I& from, I& to) { to.setImageBounds(from.m_imageBounds); })
                .typedAs("{_NSRect={_NSPoint=ff}{_NSSize=ff}}", {"imageBounds"})
                // A record from before bounds measures them.
                .orElse([](I& image) { image.getExtendedEraseRect(); }),
        },
        {0, 0, firstVersionOf(ArchiveGroup::Colour), firstVersionOf(ArchiveGroup::Bounds)}};
    return table;
}

std::string_view LMImage::archiveClassName() const
{
    // Must stay the same as the name registered in registerClass.
    return "LMImage";
}

void LMImage::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMImage>("LMImage", 0, "NSObject");
    // The lambda puts off building the table until the layout is asked for.
    registry.setFieldLayout("LMImage", [] { return archiveFields().layout(); });
}

// Writing changes the object: the staff pointer is not archived, so its number is stored first for
// the table to write. Without a staff the earlier number stays, -1 if none was ever set.
void LMImage::encodeWithCoder(Coder& coder)
{
    if (m_staffAssoc != nullptr) {
        m_saveStaffNum = m_staffAssoc->isLumoraStaff() ? m_staffAssoc->staffNum() : m_staffAssoc->gStaffNum();
    }
    archiveFields().encode(*this, coder);
}

void LMImage::initWithCoder(Coder& coder)
{
    // The file's version comes from the current context and not from the coder, so that context
    // has to be in place before any object is read.
    const ArchiveContext& context = ArchiveContext::current();
    const auto carries = [&context](int32_t firstVersion) { return context.carries(firstVersion); };
    archiveFields().decode(*this, coder, FieldReading::through(carries));
    // Cleared directly and not through the virtual setters, so no kind reacts while its own fields
    // are still unread. The saved staff number just read is kept.
    m_score = nullptr;
    m_staffAssoc = nullptr;
    // A missing or unusable size (below 4, or not a number) takes the usual staff size.
    if (!(m_pointSize >= 4.0f)) {
        m_pointSize = defaultPointSize;
    }
    // Must follow the decode, since a typed record brings back the mask it was saved with.
    m_selectedCP = 0;
    m_isSelected = false;
}

}  // namespace tessarel
