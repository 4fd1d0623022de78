/*
 * Tells what kind of picture a block of bytes holds, finds its size, and turns it into something
 * drawable on demand. The leading bytes pick the kind; a PDF or EPS then gives its size through a
 * box in its text, while a bitmap needs a reader to measure it. Decoded bitmaps and vector
 * pictures are cached in the image beside a flag saying the attempt was made, so a failure is not
 * repeated, and adding a representation clears both. The reader is passed in by the caller; one
 * process-wide pointer can also be installed and fetched here.
 */
#include "platform/graphics/PictureImage.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <string_view>

#include "platform/graphics/EPSConverter.h"

namespace tessarel {

namespace {

// Holds a plain pointer without owning it, so an installed reader must outlive its use. It is null
// until install is called.
std::atomic<const PictureReader*> installedPictureReader {nullptr};

bool pictureBytesStartWith(std::span<const std::uint8_t> bytes, std::string_view prefix)
{
    return bytes.size() >= prefix.size()
        && std::equal(prefix.begin(), prefix.end(), bytes.begin(),
            [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// Four numbers after a key within the first part of the data: a PDF's
// "/MediaBox [0 0 612 792]" or an EPS's "%%BoundingBox: 0 0 200 100". Only the
// head is searched, as a picture's first page box or EPS comment stands near
// the start; a box past it leaves the picture without a declared size.
std::optional<Size> pictureBoxAfter(std::span<const std::uint8_t> bytes, std::string_view key)
{
    constexpr std::size_t searched = 1 << 20;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), std::min(bytes.size(), searched));
    // A key not followed by four numbers does not end the search. With "%%BoundingBox: (atend)"
    // the parse stops at the parenthesis with none found, and the next occurrence of the key is
    // tried.
    std::size_t at = text.find(key);
    while (at != std::string_view::npos) {
        std::size_t position = at + key.size();
        double values[4] {};
        int found = 0;
        while (found < 4 && position < text.size()) {
            const char c = text[position];
            if (c == ' ' || c == '[' || c == '\t' || c == '\r' || c == '\n' || c == ':') {
                ++position;
                continue;
            }
            // strtod needs a terminated string: copy the number's characters.
            std::size_t end = position;
            while (end < text.size() && end - position < 32
                   && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.' || text[end] == '-'
                       || text[end] == '+'))
                ++end;
            if (end == position)
                break;
            const std::string number(text.substr(position, end - position));
            char* stop = nullptr;
            values[found++] = std::strtod(number.c_str(), &stop);
            position = end;
        }
        if (found == 4) {
            // The numbers are two opposite corners, so the size is their difference: "[10 20 210
            // 120]" gives 200 by 100.
            const Size size {values[2] - values[0], values[3] - values[1]};
            if (size.width > 0 && size.height > 0)
                return size;
            // Four numbers that span no area settle the answer; later boxes are not tried.
            return std::nullopt;
        }
        at = text.find(key, at + key.size());
    }
    return std::nullopt;
}

}  // namespace

PictureKind PictureImage::kindOfBytes(std::span<const std::uint8_t> bytes)
{
    if (pictureBytesStartWith(bytes, "%PDF"))
        return PictureKind::PDF;
    // PostScript text, or the DOS EPS binary header that wraps it.
    if (pictureBytesStartWith(bytes, "%!PS") || pictureBytesStartWith(bytes, "\xC5\xD0\xD3\xC6"))
        return PictureKind::EPS;
    // Anything unrecognised, empty data included, counts as a bitmap, and it is left to the reader
    // to reject it.
    return PictureKind::Bitmap;
}

std::optional<Size> PictureImage::declaredSize(PictureKind kind, std::span<const std::uint8_t> bytes)
{
    if (kind == PictureKind::PDF)
        return pictureBoxAfter(bytes, "/MediaBox");
    if (kind == PictureKind::EPS)
        return pictureBoxAfter(bytes, "%%BoundingBox:");
    return std::nullopt;
}

// The kind and size are worked out before the bytes are moved into the image. A bitmap is decoded
// here at once and needs a reader; a PDF or EPS needs only its declared box, so its content may
// still turn out unreadable when vectorPicture is first called.
std::optional<PictureImage> PictureImage::fromBytes(std::vector<std::uint8_t> bytes, const PictureReader* reader)
{
    if (bytes.empty())
        return std::nullopt;
    const PictureKind kind = kindOfBytes(bytes);
    std::optional<Size> size;
    if (kind == PictureKind::Bitmap) {
        if (reader == nullptr)
            return std::nullopt;
        size = reader->bitmapSize(bytes);
    } else {
        size = declaredSize(kind, bytes);
    }
    // Written as a negated comparison so that a NaN size is refused too.
    if (!size || !(size->width > 0) || !(size->height > 0))
        return std::nullopt;
    PictureImage image;
    image.addRepresentation(kind, std::move(bytes));
    image.setSize(*size);
    // A bitmap that declares a size but cannot be decoded cannot be drawn.
    if (kind == PictureKind::Bitmap && !image.bitmap(reader))
        return std::nullopt;
    return image;
}

void PictureImage::addRepresentation(PictureKind kind, std::vector<std::uint8_t> bytes)
{
    m_representations.push_back({kind, std::move(bytes)});
    // Both caches and their flags go together: a flag left set would keep the new data from being
    // tried.
    m_bitmap.reset();
    m_bitmapTried = false;
    m_vector.reset();
    m_convertedPDF.reset();
    m_vectorTried = false;
}

std::optional<PictureKind> PictureImage::firstKind() const
{
    if (m_representations.empty())
        return std::nullopt;
    return m_representations.front().kind;
}

const PictureRepresentation* PictureImage::firstRepresentation() const
{
    return m_representations.empty() ? nullptr : &m_representations.front();
}

std::shared_ptr<const RasterImage> PictureImage::bitmap(const PictureReader* reader) const
{
    // A null reader returns before the flag is set, so a later call with a reader can still
    // decode.
    if (m_bitmap || m_bitmapTried || reader == nullptr)
        return m_bitmap;
    m_bitmapTried = true;
    for (const PictureRepresentation& representation : m_representations) {
        if (representation.kind != PictureKind::Bitmap)
            continue;
        std::string error;
        if (auto decoded = reader->readBitmap(representation.bytes, &error))
            m_bitmap = std::make_shared<const RasterImage>(std::move(*decoded));
        // Only the first bitmap representation is tried, even if decoding it fails.
        break;
    }
    return m_bitmap;
}

std::shared_ptr<const VectorPicture> PictureImage::vectorPicture(const PictureReader* reader) const
{
    if (m_vector || m_vectorTried || reader == nullptr)
        return m_vector;
    const PictureRepresentation* first = firstRepresentation();
    // Only the first representation counts here, unlike in bitmap, which searches past other
    // kinds.
    if (first == nullptr || (first->kind != PictureKind::PDF && first->kind != PictureKind::EPS))
        return nullptr;
    m_vectorTried = true;
    std::string error;
    if (first->kind == PictureKind::EPS) {
        // The EPS program runs once per picture, in Ghostscript's own
        // process; a failure is remembered so a page redraw does not run it again.
        auto converted = EPSConverter::convertToPDF(first->bytes, &error);
        if (!converted)
            return nullptr;
        // The converted PDF is kept in the image, so the bytes handed to the reader stay alive
        // after this call, until a representation is added.
        m_convertedPDF = std::make_shared<const std::vector<std::uint8_t>>(std::move(*converted));
        m_vector = reader->readVectorPicture(*m_convertedPDF, &error);
    } else {
        m_vector = reader->readVectorPicture(first->bytes, &error);
    }
    return m_vector;
}

// Compares kinds and bytes in order, so the same representations added in another order differ.
// The size and the cached results play no part.
bool PictureImage::sameDataAs(const PictureImage& other) const
{
    return std::equal(m_representations.begin(), m_representations.end(), other.m_representations.begin(),
        other.m_representations.end(), [](const PictureRepresentation& a, const PictureRepresentation& b) {
            return a.kind == b.kind && a.bytes == b.bytes;
        });
}

const PictureReader* PictureReader::installed()
{
    return installedPictureReader.load();
}

void PictureReader::install(const PictureReader* reader)
{
    installedPictureReader.store(reader);
}

}  // namespace tessarel
