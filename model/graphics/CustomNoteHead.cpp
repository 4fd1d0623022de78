/*
 * Keeps a user-designed notehead's picture with its scale, stem offsets and ledger flags, works
 * out where the picture lands on the page, and archives the whole. Loading takes the keyed or
 * sequential path as the coder allows, gathers the image's bytes, then measures a size from them,
 * since neither form of the record has a size field. That size is what pictureRect later scales
 * and centres. The sequential form uses LMImportGraphic's picture coding, so a change there alters
 * notehead records too.
 */
#include "model/graphics/CustomNoteHead.h"

#include <optional>

#include "model/core/ArchiveContext.h"
#include "model/graphics/LMImportGraphic.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"

namespace tessarel {

namespace {

// The size a picture's data declares: a bitmap's through the installed reader,
// a PDF's or EPS's from its own box; zero when nothing tells it.
Size customHeadNaturalSize(const PictureImage& image)
{
    const PictureRepresentation* first = image.firstRepresentation();
    if (first == nullptr)
        return {};
    std::optional<Size> size;
    if (first->kind == PictureKind::Bitmap) {
        // Without an installed reader a bitmap's size stays unset, and the result is the zero
        // size.
        if (const PictureReader* reader = PictureReader::installed())
            size = reader->bitmapSize(first->bytes);
    } else {
        size = PictureImage::declaredSize(first->kind, first->bytes);
    }
    return size.value_or(Size {});
}

}  // namespace

int32_t CustomNoteHead::slotOfHeadType(int32_t headType)
{
    // Type 16 gives slot 0 and 255 gives 239; 15 and 256 fall just outside and give -1.
    const int32_t slot = headType - firstHeadType;
    return slot >= 0 && slot < slotCount ? slot : -1;
}

void CustomNoteHead::setHeadImage(const PictureImage* image)
{
    // The copy is made before the old image is released, so this head's own headImage() may be
    // passed in.
    m_headImage = image != nullptr ? std::make_shared<PictureImage>(*image) : nullptr;
}

Rect CustomNoteHead::pictureRect(float x, float y, float pointSize, int32_t direction) const
{
    if (!hasPicture())
        return {};
    // At 50 percent and point size 48 the scale is 50 × 48 / 24 / 100 = 1, so a 10 × 8 picture
    // stays 10 × 8.
    const double scale = static_cast<double>(m_percentage) * pointSize / 24.0 / 100.0;
    const double width = m_headImage->size().width * scale;
    const double height = m_headImage->size().height * scale;
    const StemOffset& offset = offsetForDirection(direction);
    // Offsets count 48ths of the point size: 12 at size 48 moves the centre by 12, and a picture
    // 10 wide then starts at x + 7.
    const double centreX = x + static_cast<double>(pointSize) * offset.horizontal / 48.0;
    const double centreY = y + static_cast<double>(pointSize) * offset.vertical / 48.0;
    return {centreX - width / 2.0, centreY - height / 2.0, width, height};
}

std::shared_ptr<CustomNoteHead> CustomNoteHead::copyWithZone() const
{
    auto copy = std::make_shared<CustomNoteHead>();
    // setHeadImage makes a new PictureImage, so resizing one head's image leaves the other's
    // alone.
    copy->setHeadImage(m_headImage.get());
    copy->setPercentage(m_percentage);
    copy->setUpStem(m_upStem);
    copy->setDownStem(m_downStem);
    copy->setUpLedgerShift(m_upLedgerShift);
    copy->setDownLedgerShift(m_downLedgerShift);
    return copy;
}

void CustomNoteHead::encodeWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        // PDF bytes are written beside the PNG below, and initWithCoder prefers them, so a PDF
        // head comes back as a PDF and not as pixels.
        if (m_headImage && m_headImage->firstKind() == PictureKind::PDF)
            coder.encodeBytesForKey(m_headImage->firstRepresentation()->bytes, "pdfData");
        if (hasPicture()) {
            const std::vector<std::uint8_t> png =
                LMImportGraphic::PNGRepresentationOfImage(*m_headImage, PictureReader::installed());
            if (!png.empty())
                coder.encodeBytesForKey(png, "headImage");
        }
        coder.encodeFloatForKey(m_percentage, "percentage");
        coder.encodeIntForKey(m_upStem.horizontal, "upStem.h");
        coder.encodeIntForKey(m_upStem.vertical, "upStem.v");
        coder.encodeIntForKey(m_downStem.horizontal, "downStem.h");
        coder.encodeIntForKey(m_downStem.vertical, "downStem.v");
        coder.encodeBoolForKey(m_downLedgerShift, "downLedgerShift");
        coder.encodeBoolForKey(m_upLedgerShift, "upLedgerShift");
        return;
    }
    LMImportGraphic::encodePictureData(coder, hasPicture() ? m_headImage.get() : nullptr);
    // One group in a fixed order, the up flag before the down flag. initWithCoder reads it with
    // the same type string, so the two must change together.
    coder.encodeValuesOfObjCTypes("fiiiicc", m_percentage, m_upStem.horizontal, m_upStem.vertical,
        m_downStem.horizontal, m_downStem.vertical, static_cast<char>(m_upLedgerShift),
        static_cast<char>(m_downLedgerShift));
}

void CustomNoteHead::initWithCoder(Coder& coder)
{
    std::shared_ptr<PictureImage> image;
    if (coder.allowsKeyedCoding()) {
        image = std::make_shared<PictureImage>();
        if (coder.containsValueForKey("pdfData"))
            image->addRepresentation(PictureKind::PDF, coder.decodeBytesForKey("pdfData"));
        else if (coder.containsValueForKey("headImage"))
            image->addRepresentation(PictureKind::Bitmap, coder.decodeBytesForKey("headImage"));
        m_percentage = coder.decodeFloatForKey("percentage");
        m_upStem = {coder.decodeIntForKey("upStem.h"), coder.decodeIntForKey("upStem.v")};
        m_downStem = {coder.decodeIntForKey("downStem.h"), coder.decodeIntForKey("downStem.v")};
        m_downLedgerShift = coder.decodeBoolForKey("downLedgerShift");
        m_upLedgerShift = coder.decodeBoolForKey("upLedgerShift");
    } else {
        // Only a score file of an older version holds the image object; a
        // notehead file and every newer stream hold code and data.
        const ArchiveContext& context = ArchiveContext::current();
        image = LMImportGraphic::decodePictureData(coder, !context.carries(firstVersionWithRepresentationCode));
        // The flags are stored as chars, and a nonzero value counts as true.
        char upShift = 0;
        char downShift = 0;
        coder.decodeValuesOfObjCTypes("fiiiicc", m_percentage, m_upStem.horizontal, m_upStem.vertical,
            m_downStem.horizontal, m_downStem.vertical, upShift, downShift);
        m_upLedgerShift = upShift != 0;
        m_downLedgerShift = downShift != 0;
    }
    // Both branches leave image non-null, but it may hold no representation; the head then drops
    // it, so headImage() returns null.
    if (image->firstRepresentation() != nullptr) {
        image->setSize(customHeadNaturalSize(*image));
        m_headImage = std::move(image);
    } else {
        m_headImage = nullptr;
    }
}

void CustomNoteHead::registerClass(ClassRegistry& registry)
{
    registry.registerClass<CustomNoteHead>("CustomNoteHead", 0, "NSObject");
}

}  // namespace tessarel
