#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/RasterImage.h"
#include "platform/graphics/VectorPicture.h"

namespace tessarel {

class PictureReader;

// The forms a picture may hold its data in. A bitmap keeps the bytes it came in
// (TIFF, PNG, JPEG, GIF, BMP...), read through the picture reader.
enum class PictureKind { PDF, PICT, EPS, Bitmap };

struct PictureRepresentation {
    PictureKind kind = PictureKind::Bitmap;
    std::vector<std::uint8_t> bytes;
};

// A picture as the score keeps it: one or more representations of the same
// image, the first deciding how it is drawn and archived, and the size it is
// drawn at (points). Toolkit-free: decoding a bitmap goes through a
// PictureReader, and the decoded pixels are kept once made.
class PictureImage {
public:
    PictureImage() = default;

    // A picture of the bytes of one file or pasteboard form, its kind told by
    // its first bytes and its size by the reader (bitmaps) or the picture's own
    // bounding box (PDF, EPS); nullopt when it cannot be drawn: unknown or
    // damaged data, a size of zero, a bitmap the reader refuses.
    static std::optional<PictureImage> fromBytes(std::vector<std::uint8_t> bytes, const PictureReader* reader);
    // The kind the bytes announce: PDF and EPS by their headers, PICT never (it
    // has no signature), anything else is offered to the bitmap readers.
    static PictureKind kindOfBytes(std::span<const std::uint8_t> bytes);
    // The size in points a PDF's first media box or an EPS bounding box gives;
    // nullopt when none is found or it is empty.
    static std::optional<Size> declaredSize(PictureKind kind, std::span<const std::uint8_t> bytes);

    const std::vector<PictureRepresentation>& representations() const { return m_representations; }
    void addRepresentation(PictureKind kind, std::vector<std::uint8_t> bytes);
    // The first representation's kind; nullopt for a picture without any.
    std::optional<PictureKind> firstKind() const;
    const PictureRepresentation* firstRepresentation() const;

    const Size& size() const { return m_size; }
    void setSize(const Size& size) { m_size = size; }
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

    // The first bitmap's pixels, decoded once through the reader; null when
    // the picture has no bitmap, no reader is given or the reader refuses it.
    std::shared_ptr<const RasterImage> bitmap(const PictureReader* reader) const;

    // The first representation's page as drawing, made once through the
    // reader: a PDF's own, an EPS's through the PDF Ghostscript makes of it.
    // Null for other kinds, without a reader, or when either refuses the data.
    std::shared_ptr<const VectorPicture> vectorPicture(const PictureReader* reader) const;
    // The PDF an EPS picture became, kept with the picture (never archived:
    // the archive keeps the EPS itself); null before the first attempt to
    // draw it, for other kinds and when the conversion failed.
    std::shared_ptr<const std::vector<std::uint8_t>> convertedPDF() const { return m_convertedPDF; }

    // Equal pictures hold the same representations; size and name aside.
    bool sameDataAs(const PictureImage& other) const;

private:
    std::vector<PictureRepresentation> m_representations;
    Size m_size;
    std::string m_name;
    // Decoded pixels of the first bitmap, shared by copies (they are never
    // changed once made, so a copy resized on its own does not touch them).
    mutable std::shared_ptr<const RasterImage> m_bitmap;
    mutable bool m_bitmapTried = false;
    // The first representation's drawing and, for an EPS, the PDF it was
    // made from; shared by copies as the pixels are.
    mutable std::shared_ptr<const VectorPicture> m_vector;
    mutable std::shared_ptr<const std::vector<std::uint8_t>> m_convertedPDF;
    mutable bool m_vectorTried = false;
};

// The platform's image service: reads bitmap data of any kind it knows, under
// an allocation limit, and writes PNG. The editor installs the Qt reader; code
// without one keeps the data of its pictures but draws no pixels.
class PictureReader {
public:
    virtual ~PictureReader() = default;

    // The pixel size the bytes declare, without decoding them; nullopt when no
    // reader recognises them.
    virtual std::optional<Size> bitmapSize(std::span<const std::uint8_t> bytes) const = 0;
    // The decoded image; nullopt, with the reason in error, for data no reader
    // recognises, damaged data, or an image whose pixels would pass the
    // allocation limit its input size allows.
    virtual std::optional<RasterImage> readBitmap(std::span<const std::uint8_t> bytes, std::string* error) const = 0;
    // PNG bytes of the image drawn at width × height pixels, without
    // properties; empty for an empty image or a size not above zero.
    virtual std::vector<std::uint8_t> pngOf(const RasterImage& image, int width, int height) const = 0;

    // The first page of a PDF document as drawing; null, with the reason in
    // error, for data it cannot read. The default reads none.
    virtual std::shared_ptr<const VectorPicture> readVectorPicture(std::span<const std::uint8_t> pdf,
        std::string* error) const
    {
        (void)pdf;
        if (error != nullptr)
            *error = "no PDF reader is installed";
        return nullptr;
    }

    // The file extensions (lower case, no dot) of the bitmap forms it reads.
    virtual std::vector<std::string> bitmapExtensions() const { return {}; }

    // The reader installed for the program (the application sets it at start);
    // null when none is.
    static const PictureReader* installed();
    static void install(const PictureReader* reader);
};

}  // namespace tessarel
