// Undo of the picture and sound-file settings: a sound file's volume, and the
// score's custom notehead slots. Each run trades the live state with what the
// record keeps, so it is its own opposite.
#include "editing/undo/Undoer.h"

#include "document/score/ScoreView.h"
#include "editing/undo/UndoRecord.h"
#include "model/graphics/CustomNoteHead.h"
#include "model/graphics/LMImportSound.h"
#include "platform/archive/ArchivedString.h"

namespace tessarel {

namespace {

// The record holds every slot, an empty one as this placeholder.
std::shared_ptr<Archivable> undoerEmptyNoteHeadSlot()
{
    return std::make_shared<ArchivedString>("");
}

}  // namespace

bool Undoer::tradeSoundVolumeProc(const ImageList& images, const ImageList& copies)
{
    return runEditFrame(images, [&images, &copies] {
        const std::size_t pairs = std::min(images.size(), copies.size());
        for (std::size_t i = 0; i < pairs; ++i) {
            auto* live = dynamic_cast<LMImportSound*>(images[i].get());
            auto* copy = dynamic_cast<LMImportSound*>(copies[i].get());
            if (live == nullptr || copy == nullptr)
                continue;
            const float was = live->soundfileVolume();
            live->setSoundfileVolume(copy->soundfileVolume());
            copy->setSoundfileVolume(was);
            // The knob shows the volume it plays at.
            if (VolumeSlider* slider = live->volumeSlider())
                slider->setIntValue(static_cast<int32_t>(live->soundfileVolume()));
        }
    });
}

bool Undoer::tradeNoteHeadSlotsProc(const ImageList& images, const ImageList& copies)
{
    (void)images;
    (void)copies;
    UndoRecord* record = undoObject();
    auto* view = dynamic_cast<ScoreView*>(m_score);
    if (record == nullptr || view == nullptr)
        return true;
    const UndoRecord::StructureList kept = record->structureList();
    record->emptyStructureList();
    for (int32_t slot = 0; slot < CustomNoteHead::slotCount; ++slot) {
        const std::shared_ptr<CustomNoteHead> present = view->getNoteHeadAt(slot);
        record->addStructureOnce(present ? std::static_pointer_cast<Archivable>(present) : undoerEmptyNoteHeadSlot());
        const auto head = static_cast<std::size_t>(slot) < kept.size()
            ? std::dynamic_pointer_cast<CustomNoteHead>(kept[static_cast<std::size_t>(slot)])
            : nullptr;
        view->setCustomNoteHead(head.get(), slot);
    }
    view->flushCache();
    return true;
}

}  // namespace tessarel
