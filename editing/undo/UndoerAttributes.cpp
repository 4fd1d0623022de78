// Undo of the selection's looks that no other record keeps: colour, text size,
// drawing order and tie offsets, each traded between the object and its copy.
#include <algorithm>

#include "editing/undo/UndoRecord.h"
#include "editing/undo/Undoer.h"
#include "model/core/LMImage.h"
#include "model/core/Score.h"
#include "model/graphics/LMImportGraphic.h"
#include "model/lines/LMGraphics.h"
#include "model/lines/LMImportBPF.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureNumber.h"
#include "model/notes/GFWDData.h"
#include "model/notes/LMNote.h"
#include "model/text/LMText.h"

namespace tessarel {

namespace {

// Each live object with the copy at its index, both of the class; others skipped.
template <typename Live, typename Trade>
void undoerAttributesPairs(const Undoer::ImageList& images, const Undoer::ImageList& copies, Trade&& trade)
{
    const std::size_t pairs = std::min(images.size(), copies.size());
    for (std::size_t i = 0; i < pairs; ++i) {
        auto* live = dynamic_cast<Live*>(images[i].get());
        auto* copy = dynamic_cast<Live*>(copies[i].get());
        if (live != nullptr && copy != nullptr)
            trade(*live, *copy);
    }
}

}  // namespace

bool Undoer::tradeColourProc(const ImageList& images, const ImageList& copies)
{
    return runEditFrame(images, [&images, &copies] {
        undoerAttributesPairs<LMImage>(images, copies, [](LMImage& live, LMImage& copy) {
            const Colour was = live.imageColor();
            live.setImageColor(copy.imageColor());
            copy.setImageColor(was);
        });
    });
}

bool Undoer::tradeTextSizeProc(const ImageList& images, const ImageList& copies)
{
    return runEditFrame(images, [&images, &copies] {
        undoerAttributesPairs<LMText>(images, copies, [](LMText& live, LMText& copy) {
            // The whole text as it stood, its runs, frame and ends: through
            // the size setter its runs would take the font's full name and
            // its frame a width measured anew.
            RichText text = live.text();
            live.setNewText(copy.text());
            copy.setNewText(std::move(text));
            const LabelFont font = live.lastFont();
            live.setLastFont(copy.lastFont());
            copy.setLastFont(font);
            const Rect frame = live.bounds();
            live.setFrame(copy.bounds());
            copy.setFrame(frame);
            const Rect area = live.imageBounds();
            live.setImageBounds(copy.imageBounds());
            copy.setImageBounds(area);
            const float x1 = live.LMImage::x1();
            const float y1 = live.LMImage::y1();
            const float x2 = live.LMImage::x2();
            const float y2 = live.LMImage::y2();
            live.LMImage::setCoords(copy.LMImage::x1(), copy.LMImage::y1(), copy.LMImage::x2(), copy.LMImage::y2());
            copy.LMImage::setCoords(x1, y1, x2, y2);
        });
    });
}

bool Undoer::tradeDrawingOrderProc(const ImageList& images, const ImageList& copies)
{
    return runEditFrame(images, [&images, &copies] {
        const auto trade = [](auto& live, auto& copy) {
            const bool was = live.atFront();
            live.setAtFront(copy.atFront());
            copy.setAtFront(was);
        };
        undoerAttributesPairs<LMGraphics>(images, copies, trade);
        undoerAttributesPairs<LMImportGraphic>(images, copies, trade);
    });
}

bool Undoer::tradeTieOffsetsProc(const ImageList& images, const ImageList& copies)
{
    return runEditFrame(images, [&images, &copies] {
        undoerAttributesPairs<LMNote>(images, copies, [](LMNote& live, LMNote& copy) {
            const int32_t startX = live.tieStartX();
            const int32_t endX = live.tieEndX();
            const int32_t y = live.tieYOffset();
            const int32_t y2 = live.tieYOffset2();
            const int32_t height = live.tieHeight();
            live.setTieStartXOffset(copy.tieStartX());
            live.setTieEndXOffset(copy.tieEndX());
            live.setTieYOffset(copy.tieYOffset());
            live.setTieYOffset2(copy.tieYOffset2());
            live.setTieHeight(copy.tieHeight());
            copy.setTieStartXOffset(startX);
            copy.setTieEndXOffset(endX);
            copy.setTieYOffset(y);
            copy.setTieYOffset2(y2);
            copy.setTieHeight(height);
        });
    });
}

bool Undoer::tradeConTimbreIDProc(const ImageList& images, const ImageList& copies)
{
    return runEditFrame(images, [&images, &copies] {
        undoerAttributesPairs<LMNote>(images, copies, [](LMNote& live, LMNote& copy) {
            const int32_t was = live.conTimbreID();
            live.setConTimbreID(copy.conTimbreID());
            copy.setConTimbreID(was);
        });
    });
}

bool Undoer::tradeGroupDataProc(const ImageList& images, const ImageList& copies)
{
    return runEditFrame(images, [&images, &copies] {
        undoerAttributesPairs<LMNote>(images, copies, [](LMNote& live, LMNote& copy) {
            const bool member = live.isGFWDNote();
            const bool main = live.isMainGFWDNote();
            std::shared_ptr<GFWDData> data = live.gfwdData();
            live.setIsGFWDNote(copy.isGFWDNote());
            live.setIsMainGFWDNote(copy.isMainGFWDNote());
            live.setGfwdData(copy.gfwdData());
            copy.setIsGFWDNote(member);
            copy.setIsMainGFWDNote(main);
            copy.setGfwdData(std::move(data));
        });
    });
}

bool Undoer::togglePlayBPFProc(const ImageList& images, const ImageList& copies)
{
    (void)copies;
    return runEditFrame(images, [&images] {
        for (const auto& image : images) {
            if (auto* function = dynamic_cast<LMImportBPF*>(image.get())) {
                function->setShouldPlayBPF(!function->shouldPlayBPF());
                function->setShouldPlayMarkers(!function->shouldPlayMarkers());
            }
        }
    });
}

bool Undoer::toggleMeasureNumberProc(const ImageList& images, const ImageList& copies)
{
    (void)images;
    (void)copies;
    const UndoRecord* record = undoObject();
    if (record == nullptr || m_score == nullptr)
        return true;
    const MeasureInfo* info = m_score->measureInfo(record->measureNum());
    if (info != nullptr && info->measureNumber() != nullptr) {
        MeasureNumber& number = *info->measureNumber();
        number.setIsVisible(!number.isVisible());
    }
    return true;
}

}  // namespace tessarel
