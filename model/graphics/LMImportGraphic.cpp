/*
 * Places a picture on a score page, keeps its box and corner points in step, ties it to a staff
 * and a beat, and archives it. The factories build a picture from a file, pasteboard data or an
 * image, and pass an image they obtain through takeImage, which sizes the box from it. After a
 * move, calcOffsets turns the position into measure, beat, steps and a remainder; adjustToStaff
 * and adjustToSpine turn these back into a position after a new layout. The static picture coding
 * functions also serve CustomNoteHead, so the order in which they write and read is a file format
 * for both.
 */
#include "model/graphics/LMImportGraphic.h"

#include "model/graphics/BoxEdges.h"

#include <fstream>
#include <iterator>

#include "model/core/ArchiveContext.h"
#include "model/core/Score.h"
#include "model/pages/MSpine.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/ArchivedData.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/GenericObject.h"

namespace tessarel {

namespace {

// Larger files are refused before they are read: no page holds such a picture.
constexpr std::uintmax_t importGraphicLargestFile = std::uintmax_t{256} << 20;

std::optional<std::vector<std::uint8_t>> importGraphicFileBytes(const std::filesystem::path& path, std::string* error)
{
    // With an error_code, file_size reports a missing or unreadable path here instead of throwing.
    std::error_code code;
    const std::uintmax_t size = std::filesystem::file_size(path, code);
    if (code) {
        if (error != nullptr)
            *error = code.message();
        return std::nullopt;
    }
    // The limit is 256 × 2^20 = 268,435,456 bytes, and a file of exactly that size is still read.
    // Testing before the buffer below is made avoids a huge allocation.
    if (size > importGraphicLargestFile) {
        if (error != nullptr)
            *error = "the file is too large for a picture (" + std::to_string(size) + " bytes)";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error != nullptr)
            *error = "the file cannot be opened";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank after its size was taken gives fewer bytes, and a partial picture is
    // refused.
    if (static_cast<std::uintmax_t>(in.gcount()) != size) {
        if (error != nullptr)
            *error = "the file could not be read whole";
        return std::nullopt;
    }
    return bytes;
}

// The data of an image archived as an object by the older files: the first
// block of bytes within it (its bitmap's TIFF, or its PDF or EPS data),
// searched through the groups of whatever classes it was archived as.
const std::vector<std::uint8_t>* importGraphicDataIn(const ArchivablePtr& object, int depth);

const std::vector<std::uint8_t>* importGraphicDataInValue(const ArchiveValue& value, int depth)
{
    // An object value is searched one level down; other kinds are searched through their nested
    // items in order, and the first bytes found win.
    if (value.kind == ArchiveValue::Kind::Object)
        return importGraphicDataIn(value.object, depth + 1);
    for (const ArchiveValue& item : value.items)
        if (const auto* found = importGraphicDataInValue(item, depth + 1))
            return found;
    return nullptr;
}

// The returned pointer reaches into the object, so the caller must keep the object alive while it
// uses the bytes. The depth limit also ends the walk when objects refer back to each other: levels
// 0 to 16 are searched, and level 17 returns null.
const std::vector<std::uint8_t>* importGraphicDataIn(const ArchivablePtr& object, int depth)
{
    // Archives nest images a few objects deep; a deeper chain is not an image.
    if (!object || depth > 16)
        return nullptr;
    // An empty block counts as nothing found, which lets the search go on to later values.
    if (const auto* data = dynamic_cast<const ArchivedData*>(object.get()))
        return data->bytes().empty() ? nullptr : &data->bytes();
    if (const auto* generic = dynamic_cast<const GenericObject*>(object.get())) {
        for (const ValueGroup& group : generic->groups())
            for (const ArchiveValue& value : group.values)
                if (const auto* found = importGraphicDataInValue(value, depth))
                    return found;
    }
    return nullptr;
}

// Reverses representationCodeOf for a number read from an archive. -1 and unknown numbers give no
// kind, and decodePictureData then adds no representation.
std::optional<PictureKind> importGraphicKindOfCode(int32_t code)
{
    switch (code) {
    case LMImportGraphic::PDFCode: return PictureKind::PDF;
    case LMImportGraphic::PICTCode: return PictureKind::PICT;
    case LMImportGraphic::EPSCode: return PictureKind::EPS;
    case LMImportGraphic::TIFFCode: return PictureKind::Bitmap;
    default: return std::nullopt;
    }
}

}  // namespace

LMImportGraphic::LMImportGraphic()
{
    setVars();
}

void LMImportGraphic::setVars()
{
    setRoutineCode(pictureCode);
    setNumCP(2);
    m_atFront = true;
    m_isHidden = false;
    m_isGlobal = false;
}

// Needs a non-null image, since its size is read at once. Only the box's width and height change;
// the origin stays, and the corner points are left for setBounds or calcOffsets to bring in line.
void LMImportGraphic::takeImage(std::shared_ptr<PictureImage> image)
{
    m_image = std::move(image);
    m_originalSize = m_image->size();
    m_bounds.width = m_originalSize.width;
    m_bounds.height = m_originalSize.height;
    m_atFront = false;
}

std::shared_ptr<LMImportGraphic> LMImportGraphic::initWithContentsOfFile(
    const std::filesystem::path& path, const PictureReader* reader, std::string* error)
{
    auto bytes = importGraphicFileBytes(path, error);
    if (!bytes)
        return nullptr;
    auto image = PictureImage::fromBytes(std::move(*bytes), reader);
    if (!image) {
        if (error != nullptr)
            *error = "the file is not a picture that can be read";
        return nullptr;
    }
    // stem() drops the folder and the last extension, so a path ending in logo.pdf names the image
    // logo.
    image->setName(path.stem().string());
    auto picture = std::make_shared<LMImportGraphic>();
    picture->takeImage(std::make_shared<PictureImage>(std::move(*image)));
    return picture;
}

std::shared_ptr<LMImportGraphic> LMImportGraphic::initWithPasteboard(
    const std::optional<std::vector<std::uint8_t>>& data, const PictureReader* reader)
{
    auto picture = std::make_shared<LMImportGraphic>();
    if (!data)
        return picture;
    auto image = PictureImage::fromBytes(*data, reader);
    if (!image)
        return nullptr;
    picture->takeImage(std::make_shared<PictureImage>(std::move(*image)));
    return picture;
}

std::shared_ptr<LMImportGraphic> LMImportGraphic::initWithImage(const PictureImage* image)
{
    auto picture = std::make_shared<LMImportGraphic>();
    // A copy is needed because setBounds resizes the image this picture holds, and the caller's
    // image must keep its size.
    if (image != nullptr)
        picture->takeImage(std::make_shared<PictureImage>(*image));
    return picture;
}

// ---- Geometry --------------------------------------------------------------------------------------

void LMImportGraphic::setBounds(const Rect& rect)
{
    // The box is stored first because the corners are computed from it. The image takes the same
    // width and height, which PNGRepresentationOfImage later uses as its pixel size. No minimum
    // side is applied here, unlike in setx2 and sety2.
    m_bounds = rect;
    setCoordsFromBounds();
    if (m_image)
        m_image->setSize({rect.width, rect.height});
}

void LMImportGraphic::setCoordsFromBounds()
{
    const auto x = static_cast<float>(m_bounds.x);
    const auto y = static_cast<float>(m_bounds.y);
    // A box at (10, 20) of 30 × 40 gives the corners (10, 20) and (40, 60).
    setCoords(x, y, x + static_cast<float>(m_bounds.width), y + static_cast<float>(m_bounds.height));
}

// Keeps the first point and the box's left edge equal. The width does not change, so the second
// point has to be placed again with setX2FromWidth, as adjustToSpine does.
void LMImportGraphic::setx1(float x)
{
    LMImage::setx1(x);
    m_bounds.x = x;
}

void LMImportGraphic::sety1(float y)
{
    LMImage::sety1(y);
    m_bounds.y = y;
}

void LMImportGraphic::setx2(float x)
{
    // The box is passed along with the object because the point and the width must change
    // together.
    BoxEdges::setRight(*this, m_bounds, x, minimumSide);
}

void LMImportGraphic::sety2(float y)
{
    BoxEdges::setBottom(*this, m_bounds, y, minimumSide);
}

void LMImportGraphic::setX2FromWidth()
{
    BoxEdges::placeRightFromWidth(*this, m_bounds);
}

void LMImportGraphic::setY2FromHeight()
{
    BoxEdges::placeBottomFromHeight(*this, m_bounds);
}

void LMImportGraphic::adjustToNewPoint(const Point& point)
{
    setx1(static_cast<float>(point.x));
    sety1(static_cast<float>(point.y));
}

void LMImportGraphic::adjustToNewPoint2(const Point& point)
{
    setx2(static_cast<float>(point.x));
    sety2(static_cast<float>(point.y));
}

// The order matters: corners from the box, then the measure under that corner, then the beat
// within that measure, then the steps, and last the remainder that depends on them. Without a
// score the measure and beat stay as they were.
void LMImportGraphic::calcOffsets()
{
    setCoordsFromBounds();
    if (score() != nullptr) {
        score()->checkInSameMeasure(*this);
        setBeatPos(score()->getBeatPosFromXInMeasure(x1(), measureNum()));
    }
    countSteps();
    // With the staff at 100, 3 steps and a staff space of 4, a corner at 114 leaves 114 - 112 = 2.
    // If a new layout puts the staff at 200, adjustToStaff gives 200 + 12 + 2 = 214.
    if (const LMStaff* staff = staffAssoc())
        setXOffset(y1() - (staff->y1() + static_cast<float>(steps()) * staff->staffSpace()));
}

void LMImportGraphic::adjustToStaff()
{
    if (const LMStaff* staff = staffAssoc())
        sety1(staff->y1() + static_cast<float>(steps()) * staff->staffSpace() + xOffset());
    // sety1 moved only the lower edge, so the second point must follow from the height. This also
    // runs without a staff, where y1 stays as it was.
    setY2FromHeight();
    getExtendedEraseRect();
}

void LMImportGraphic::adjustToSpine()
{
    // A missing score or spine counts as beat position 0, and a missing staff as x 0. With the
    // staff at 50 and the beat at 120 the picture starts at 170, and a width of 30 puts its right
    // edge at 200.
    const MSpine* spine = score() != nullptr ? score()->spineFromMeasure(measureNum()) : nullptr;
    const float staffX = staffAssoc() != nullptr ? staffAssoc()->x1() : 0.0f;
    setx1(staffX + (spine != nullptr ? spine->getBeatPos(beatPos()) : 0.0f));
    setX2FromWidth();
    getExtendedEraseRect();
}

Rect LMImportGraphic::getEraseRect() const
{
    // The margin is added on both sides, hence twice in the size: a box at (10, 20) of 30 × 40
    // gives (6, 16) and 38 × 48.
    return {m_bounds.x - eraseMargin, m_bounds.y - eraseMargin, m_bounds.width + 2 * eraseMargin,
        m_bounds.height + 2 * eraseMargin};
}

// ---- Copy --------------------------------------------------------------------------------------------

std::shared_ptr<LMImage> LMImportGraphic::copyWithZone() const
{
    auto copy = std::make_shared<LMImportGraphic>();
    copy->setXOffset(0.0f);
    copyDataTo(*copy);
    return copy;
}

void LMImportGraphic::copyDataTo(LMImage& target) const
{
    LMImage::copyDataTo(target);
    // A target of another class receives the base fields alone.
    auto* other = dynamic_cast<LMImportGraphic*>(&target);
    if (other == nullptr)
        return;
    other->m_isHidden = m_isHidden;
    other->m_isGlobal = m_isGlobal;
    other->m_atFront = m_atFront;
    // The image must be in place before setBounds, which sizes it. Giving the target its own copy
    // keeps later resizing away from this picture's image.
    other->m_image = m_image ? std::make_shared<PictureImage>(*m_image) : nullptr;
    other->setBounds(m_bounds);
    other->m_originalSize = m_originalSize;
}

// ---- Archive -----------------------------------------------------------------------------------------

int32_t LMImportGraphic::representationCode() const
{
    return representationCodeOf(m_image.get());
}

int32_t LMImportGraphic::representationCodeOf(const PictureImage* image)
{
    // The codes are stored in files, so a kind must keep its number, and importGraphicKindOfCode
    // must map the same pairs back. A null image and one without representations both give -1.
    const std::optional<PictureKind> kind = image != nullptr ? image->firstKind() : std::nullopt;
    if (!kind)
        return NoRepresentation;
    switch (*kind) {
    case PictureKind::PDF: return PDFCode;
    case PictureKind::PICT: return PICTCode;
    case PictureKind::EPS: return EPSCode;
    case PictureKind::Bitmap: return TIFFCode;
    }
    return NoRepresentation;
}

void LMImportGraphic::encodePictureData(Coder& coder, const PictureImage* image)
{
    const int32_t code = representationCodeOf(image);
    // Code and object are written even without a picture, as -1 and a null object, so the reader
    // can take two items in either case.
    coder.encodeValuesOfObjCTypes("i", code);
    ArchivablePtr data;
    if (code != NoRepresentation)
        data = std::make_shared<ArchivedData>(image->firstRepresentation()->bytes);
    coder.encodeObject(data);
}

std::shared_ptr<PictureImage> LMImportGraphic::decodePictureData(Coder& coder, bool oldImageObject)
{
    auto image = std::make_shared<PictureImage>();
    if (oldImageObject) {
        // Older scores archived the image object itself.
        const ArchivablePtr archived = coder.decodeObject();
        // The old form has no code, so the kind is judged from the bytes. They belong to archived,
        // which must outlive this use.
        if (const auto* bytes = importGraphicDataIn(archived, 0))
            image->addRepresentation(PictureImage::kindOfBytes(*bytes), *bytes);
        return image;
    }
    int32_t code = NoRepresentation;
    coder.decodeValuesOfObjCTypes("i", code);
    // The object is read before the code is judged, which keeps the stream in position for the
    // next field even when the code is -1 or unknown.
    const ArchivablePtr object = coder.decodeObject();
    if (const auto kind = importGraphicKindOfCode(code)) {
        const auto data = std::dynamic_pointer_cast<ArchivedData>(object);
        if (object && !data)
            throw ArchiveError("\"" + std::string(object->archiveClassName()) + "\" where picture data was expected");
        // A known code with a null object still adds a representation, with no bytes, so the kind
        // is kept.
        image->addRepresentation(*kind, data ? data->bytes() : std::vector<std::uint8_t> {});
    }
    return image;
}

ArchivablePtr LMImportGraphic::archivedImageObjectOf(const PictureImage* image)
{
    if (image == nullptr || image->firstRepresentation() == nullptr)
        return nullptr;
    // The bytes go into a bare ArchivedData, which pictureOfArchivedImageObject finds at depth 0.
    return std::make_shared<ArchivedData>(image->firstRepresentation()->bytes);
}

std::shared_ptr<PictureImage> LMImportGraphic::pictureOfArchivedImageObject(const ArchivablePtr& object)
{
    const auto* bytes = importGraphicDataIn(object, 0);
    if (bytes == nullptr)
        return nullptr;
    auto image = PictureImage::fromBytes(*bytes, PictureReader::installed());
    if (!image)
        return nullptr;
    return std::make_shared<PictureImage>(std::move(*image));
}

std::vector<std::uint8_t> LMImportGraphic::PNGRepresentationOfImage(const PictureImage& image, const PictureReader* reader)
{
    // Sizes are cut to whole pixels: 120.8 × 40.2 becomes 120 × 40, and a side under 1 becomes 0
    // and gives no PNG.
    const auto width = static_cast<int>(image.size().width);
    const auto height = static_cast<int>(image.size().height);
    if (reader == nullptr || width <= 0 || height <= 0)
        return {};
    // A picture stretched past any page is not drawn at that size.
    constexpr int largestSide = 16384;
    if (width > largestSide || height > largestSide)
        return {};
    if (const auto bitmap = image.bitmap(reader))
        return reader->pngOf(*bitmap, width, height);
    // A PDF or EPS picture's pixels are its page drawn at the picture's size.
    if (const auto vector = image.vectorPicture(reader)) {
        if (const auto raster = vector->raster(width, height))
            return reader->pngOf(*raster, width, height);
    }
    return {};
}

void LMImportGraphic::encodeWithCoder(Coder& coder)
{
    // The base record comes first in the sequential stream, so initWithCoder has to read it first
    // as well.
    LMImage::encodeWithCoder(coder);
    if (coder.allowsKeyedCoding())
        encodeKeyed(coder);
    else
        encodeSequential(coder);
}

void LMImportGraphic::initWithCoder(Coder& coder)
{
    LMImage::initWithCoder(coder);
    if (coder.allowsKeyedCoding())
        decodeKeyed(coder);
    else
        decodeSequential(coder);
}

void LMImportGraphic::encodeSequential(Coder& coder)
{
    // decodeSequential reads these items by position, so a change of order, type or count here
    // needs a version check there. Sizes and positions are narrowed from double to float on the
    // way.
    encodePictureData(coder, m_image.get());
    coder.encodeSize({static_cast<float>(m_originalSize.width), static_cast<float>(m_originalSize.height)});
    coder.encodeRect({{static_cast<float>(m_bounds.x), static_cast<float>(m_bounds.y)},
        {static_cast<float>(m_bounds.width), static_cast<float>(m_bounds.height)}});
    coder.encodeValuesOfObjCTypes("c", static_cast<char>(m_atFront));
    coder.encodeValuesOfObjCTypes("c", static_cast<char>(m_isHidden));
    coder.encodeValuesOfObjCTypes("c", static_cast<char>(m_isGlobal));
}

void LMImportGraphic::decodeSequential(Coder& coder)
{
    const ArchiveContext& context = ArchiveContext::current();
    // A score of version 200 shows both version checks: it is below 353, so the picture is an
    // archived image object, and past 194, so the global flag is read further down.
    auto image = decodePictureData(coder, !context.carries(firstVersionOf(ArchiveGroup::RepresentationCode)));
    const ArchiveSize original = coder.decodeSize();
    m_originalSize = {original.width, original.height};
    const ArchiveRect rect = coder.decodeRect();
    m_bounds = {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height};
    char flag = 0;
    coder.decodeValuesOfObjCTypes("c", flag);
    m_atFront = flag != 0;
    coder.decodeValuesOfObjCTypes("c", flag);
    m_isHidden = flag != 0;
    m_isGlobal = false;
    // Reading a flag that an older stream does not hold would consume data belonging to whatever
    // follows.
    if (context.carries(firstVersionOf(ArchiveGroup::Global))) {
        coder.decodeValuesOfObjCTypes("c", flag);
        m_isGlobal = flag != 0;
    }
    // The picture data comes without a size, so the image takes the box's. This has to happen
    // before fixEPSFile, which carries the size over to the rebuilt image.
    image->setSize({m_bounds.width, m_bounds.height});
    m_image = std::move(image);
    fixEPSFile();
}

void LMImportGraphic::fixEPSFile()
{
    if (!m_image || m_image->firstKind() != PictureKind::EPS)
        return;
    auto rebuilt = std::make_shared<PictureImage>();
    rebuilt->addRepresentation(PictureKind::EPS, m_image->firstRepresentation()->bytes);
    rebuilt->setSize(m_image->size());
    rebuilt->setName(m_image->name());
    // Swapping the pointer, not editing the image, leaves the old image unchanged for anyone else
    // who holds it.
    m_image = std::move(rebuilt);
}

void LMImportGraphic::encodeKeyed(Coder& coder)
{
    // Only a PDF keeps its own bytes in this form. Other kinds are kept as the PNG below, so an
    // EPS picture comes back from decodeKeyed as a bitmap.
    if (m_image && m_image->firstKind() == PictureKind::PDF)
        coder.encodeBytesForKey(m_image->firstRepresentation()->bytes, "pdfData");
    if (m_image) {
        const std::vector<std::uint8_t> png = PNGRepresentationOfImage(*m_image, PictureReader::installed());
        // Empty means no pixels could be made; the key is then left out, and decodeKeyed tests for
        // its presence.
        if (!png.empty())
            coder.encodeBytesForKey(png, "image");
    }
    coder.encodeFloatForKey(static_cast<float>(m_originalSize.width), "originalSize.w");
    coder.encodeFloatForKey(static_cast<float>(m_originalSize.height), "originalSize.h");
    coder.encodeFloatForKey(static_cast<float>(m_bounds.x), "bounds.x");
    coder.encodeFloatForKey(static_cast<float>(m_bounds.y), "bounds.y");
    coder.encodeFloatForKey(static_cast<float>(m_bounds.width), "bounds.w");
    coder.encodeFloatForKey(static_cast<float>(m_bounds.height), "bounds.h");
    coder.encodeBoolForKey(m_atFront, "atFront");
    coder.encodeBoolForKey(m_isHidden, "isHidden");
    coder.encodeBoolForKey(m_isGlobal, "isGlobal");
}

void LMImportGraphic::decodeKeyed(Coder& coder)
{
    m_originalSize = {coder.decodeFloatForKey("originalSize.w"), coder.decodeFloatForKey("originalSize.h")};
    m_bounds = {coder.decodeFloatForKey("bounds.x"), coder.decodeFloatForKey("bounds.y"),
        coder.decodeFloatForKey("bounds.w"), coder.decodeFloatForKey("bounds.h")};
    // The image is non-null after decoding even when neither key is present. It then has no
    // representation, and representationCode gives -1, so a non-null image() does not prove there
    // is something to draw.
    auto image = std::make_shared<PictureImage>();
    if (coder.containsValueForKey("pdfData"))
        image->addRepresentation(PictureKind::PDF, coder.decodeBytesForKey("pdfData"));
    else if (coder.containsValueForKey("image"))
        image->addRepresentation(PictureKind::Bitmap, coder.decodeBytesForKey("image"));
    image->setSize(m_originalSize);
    m_image = std::move(image);
    m_atFront = coder.decodeBoolForKey("atFront");
    m_isHidden = coder.decodeBoolForKey("isHidden");
    // The version is tested first, so the key is not looked up in an older record and the flag is
    // false.
    m_isGlobal = ArchiveContext::current().carries(firstVersionOf(ArchiveGroup::Global))
        && coder.decodeBoolForKey("isGlobal");
}

void LMImportGraphic::registerClass(ClassRegistry& registry)
{
    // The superclass name matches the C++ base, whose fields are archived ahead of this class's
    // own.
    registry.registerClass<LMImportGraphic>("LMImportGraphic", 0, "LMImage");
}

}  // namespace tessarel
