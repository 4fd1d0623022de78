#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/core/GlobalSwitch.h"
#include "model/core/LMImage.h"
#include "platform/graphics/PictureImage.h"

namespace tessarel {

// A picture on a page (routine code 270): a PDF, EPS, PICT or bitmap image
// drawn into a rectangle of the page and anchored like any object to a staff,
// a measure and a beat, so it follows the layout. Point 1 is the lower left
// corner (moving), point 2 the upper right (resizing, never under 5 points a
// side). The image's first representation decides how it is drawn and
// archived. Pictures take no part in playback or exports to other programs.
class LMImportGraphic : public LMImage, public GlobalSwitch {
public:
    static constexpr int32_t pictureCode = RoutineCode::ImportGraphic;
    // The least width and height the second point leaves.
    static constexpr float minimumSide = 5.0f;
    // How far the erase rectangle reaches past the picture.
    static constexpr float eraseMargin = 4.0f;

    // Codes of the first representation in the sequential archive.
    enum RepresentationCode : int32_t { NoRepresentation = -1, PDFCode = 0, PICTCode = 1, EPSCode = 2, TIFFCode = 3 };

    // File versions that changed the record: the global flag, then the
    // representation code and data in place of an archived image object.
    enum class ArchiveGroup { Global, RepresentationCode };
    static constexpr int32_t firstVersionOf(ArchiveGroup group)
    {
        return group == ArchiveGroup::Global ? 194 : 353;
    }

    // A picture without image: 1 × 1, front on, as copying starts from.
    LMImportGraphic();

    // A picture of every representation the file's bytes hold; null when they
    // are not a picture that can be drawn. The image keeps the file's name.
    static std::shared_ptr<LMImportGraphic> initWithContentsOfFile(
        const std::filesystem::path& path, const PictureReader* reader, std::string* error = nullptr);
    // A picture of a pasteboard form's data (PDF, EPS, TIFF or another
    // bitmap); null when it yields no valid image. Given no data at all, a
    // picture without image, 1 × 1 with front on.
    static std::shared_ptr<LMImportGraphic> initWithPasteboard(
        const std::optional<std::vector<std::uint8_t>>& data, const PictureReader* reader);
    // A picture of a copy of the image (which keeps its name); given none, a
    // picture without image with front on.
    static std::shared_ptr<LMImportGraphic> initWithImage(const PictureImage* image);

    // ---- Fields ------------------------------------------------------------------------------
    const PictureImage* image() const { return m_image.get(); }
    // Holds the image given (not a copy).
    void setImportImage(std::shared_ptr<PictureImage> image) { m_image = std::move(image); }
    const Size& originalSize() const { return m_originalSize; }
    void setOriginalSize(double width, double height) { m_originalSize = {width, height}; }
    const Rect& bounds() const { return m_bounds; }
    // Sets the bounds, the corners and the image's size.
    void setBounds(const Rect& rect);
    float imageWidth() const { return static_cast<float>(m_bounds.width); }
    float imageHeight() const { return static_cast<float>(m_bounds.height); }
    bool atFront() const { return m_atFront; }
    void setAtFront(bool front) { m_atFront = front; }
    bool isHidden() const override { return m_isHidden; }
    void toggleIsHidden() override { m_isHidden = !m_isHidden; }
    bool isGlobal() const override { return m_isGlobal; }
    void toggleGlobal() override { m_isGlobal = !m_isGlobal; }

    // ---- Geometry ----------------------------------------------------------------------------
    // The corners from the bounds.
    void setCoordsFromBounds();
    // Move the bounds' origin with the first point; the size stays.
    void setx1(float x) override;
    void sety1(float y) override;
    // Resize from the right (top) edge, keeping at least minimumSide.
    void setx2(float x) override;
    void sety2(float y) override;
    void setX2FromWidth();
    void setY2FromHeight();
    void adjustToNewPoint(const Point& point) override;
    void adjustToNewPoint2(const Point& point);
    // True when of the first two points only the second is selected (the
    // base's test asks only whether the second is).
    bool gotSecondCP() const { return (selectedCP() & 3u) == 2u; }
    // After a move: filed again under the measure and staff the corner now
    // stands in, its beat and steps counted, the fraction of a step kept in
    // xOffset so the picture stands at the same height after a re-layout.
    void calcValuesInMove() override { calcOffsets(); }
    void calcOffsets() override;
    void adjustToStaff() override;
    void adjustToSpine() override;
    Rect getEraseRect() const override;

    bool buildQList(std::string& text) const override
    {
        (void)text;
        return false;
    }

    // ---- Drawing (drawing/score/LMImportGraphicDrawing.cpp) ------------------------------------
    // The picture into its bounds; on screen a hidden picture shows as a cyan
    // frame and a global one gains a green frame.
    void drawImage(const DrawContext& context) override;

    // ---- Copy and archive ----------------------------------------------------------------------
    std::shared_ptr<LMImage> copyWithZone() const override;
    // The base fields, the flags, the bounds, the original size and a copy of the image.
    void copyDataTo(LMImage& target) const override;
    // The code of the first representation, tested as PDF, PICT, EPS, bitmap.
    int32_t representationCode() const;
    // PNG bytes of the image drawn at its current size; empty without a reader,
    // a bitmap, or a size above zero.
    static std::vector<std::uint8_t> PNGRepresentationOfImage(const PictureImage& image, const PictureReader* reader);
    // The representation code of a picture (none for null) and its data, as
    // every archived picture writes them in the typed stream.
    static int32_t representationCodeOf(const PictureImage* image);
    static void encodePictureData(Coder& coder, const PictureImage* image);
    // A picture of what encodePictureData wrote or, when oldImageObject, of
    // an archived image object's first block of bytes; its size is left to
    // the caller. Data of another class where picture data belongs is refused.
    static std::shared_ptr<PictureImage> decodePictureData(Coder& coder, bool oldImageObject);
    // An image as an archived image object (its first representation's
    // bytes), nil without one; and a picture of the data found in any archived
    // image object by its first bytes, null when none is there or it cannot be drawn.
    static ArchivablePtr archivedImageObjectOf(const PictureImage* image);
    static std::shared_ptr<PictureImage> pictureOfArchivedImageObject(const ArchivablePtr& object);
    std::string_view archiveClassName() const override { return "LMImportGraphic"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    // An EPS picture read back becomes an image of its EPS data alone (a new
    // image with one EPS representation); any other picture is left as read.
    void fixEPSFile();

private:
    // Code 270, two points, front on, hidden and global off.
    void setVars();
    // Takes the image: the original size and the bounds' size from it, front off.
    void takeImage(std::shared_ptr<PictureImage> image);
    void encodeSequential(Coder& coder);
    void decodeSequential(Coder& coder);
    void encodeKeyed(Coder& coder);
    void decodeKeyed(Coder& coder);

    std::shared_ptr<PictureImage> m_image;
    Size m_originalSize {1.0, 1.0};
    Rect m_bounds {0.0, 0.0, 1.0, 1.0};
    bool m_atFront = true;
    bool m_isHidden = false;
    bool m_isGlobal = false;
};

}  // namespace tessarel
