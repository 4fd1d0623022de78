#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/archive/Archivable.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/PictureImage.h"

namespace tessarel {

class LMImportGraphic;
class ScoreView;

// The image library without its window: a list of picture slots (20 at first,
// grown two at a time), the selected slot, the path of the library file read
// or saved last, and what the panel's buttons do with the score: put the
// selected picture at the insertion cursor, give it to the selected sound-file
// boxes, nudge the first selected object. The library file ("qi") is a typed
// stream of a tag, the number of slots and one object per slot (the picture's
// data, or the string "none" for an empty slot).
class ImageLibraryController {
public:
    static constexpr int32_t firstSlots = 20;
    // More slots than any panel shows: a file asking for more is refused
    // before anything grows.
    static constexpr int32_t mostSlots = 1000;
    static constexpr int32_t currentTag = 0x4c494d32;
    static constexpr int32_t oldTag = 0x4c494d31;
    static constexpr const char* fileExtension = "qi";
    static constexpr const char* readFailure = "Could not open image library file.";
    static constexpr const char* emptySlot = "none";
    // Where an inserted picture goes (the position matrix's tags).
    enum Position : int32_t { OnStaff = 0, CentredOnStaff = 1, BelowStaff = 2 };
    // The least size of a slot view, which grows to its picture.
    static constexpr double slotWidth = 100.0;
    static constexpr double slotHeight = 60.0;
    // Height of one row of two slots in the slot area.
    static constexpr double rowHeight = 75.0;

    ImageLibraryController();

    int32_t slotCount() const { return static_cast<int32_t>(m_slots.size()); }
    // The picture of a slot; null for an empty slot or one outside the list.
    const PictureImage* slotImage(int32_t slot) const;
    std::shared_ptr<const PictureImage> sharedSlotImage(int32_t slot) const;
    void setSlotImage(int32_t slot, std::shared_ptr<PictureImage> image);
    int32_t selectedImage() const { return m_selectedImage; }
    const std::string& imageLibraryPathDisplay() const { return m_pathDisplay; }

    // One more row of two slots, empty.
    void increaseImageLibrary();
    // Selects the slot of the tag; false (nothing changes) when it is not a slot.
    bool changeSelectionTo(int32_t tag);
    void clearImage(int32_t tag);
    // A slot view's frame for its picture: at least 100 x 60, as large as the picture.
    static Size calcFrame(const PictureImage* image);

    // The picture of a file into a slot, named after the file; false with the
    // reason when it is not a picture that can be read.
    bool loadFromPath(int32_t slot, const std::filesystem::path& path, const PictureReader* reader, std::string* error);
    // Files dropped on a slot: each readable picture in turn, so the last one
    // stays. Answers how many were loaded.
    int32_t concludeDragOperation(int32_t slot, const std::vector<std::filesystem::path>& files,
        const PictureReader* reader);

    // ---- The library file ---------------------------------------------------------------------------
    std::vector<std::uint8_t> encodeImageLibrary() const;
    // The slots written to the file in one atomic write; the path shows.
    bool saveImageLibrary(const std::filesystem::path& path, std::string* error);
    // A library file read into the slots: the panel grows to the file's slot
    // count, slots past it keep what they held. False (readFailure, nothing
    // changed) for a file that cannot be read, is empty, is foreign, names
    // more than mostSlots slots or ends early.
    bool readImageLibrary(const std::filesystem::path& path, std::string* error);
    bool readImageLibraryData(std::span<const std::uint8_t> bytes, std::string* error);
    // One slot of a library file: a picture found in the archived image
    // object fills it; "none", or an object holding no picture this program
    // reads, empties it.
    void readImageLibraryField(const ArchivablePtr& object, int32_t slot);

    // ---- The score ------------------------------------------------------------------------------------
    // The selected slot's picture at the insertion cursor (one undo step),
    // placed by the position tag, then the selection. Null without a score,
    // a valid selected slot or a picture in it.
    std::shared_ptr<LMImportGraphic> insertImage(ScoreView* score, int32_t positionTag);
    // The selected slot's picture to every selected sound-file box; answers how many took it.
    int32_t addImageToAudio(ScoreView* score);
    // Moves the first selected object by tag steps of its staff's line
    // distance (two with Shift), as one undo step. False with nothing selected.
    bool shiftImageVert(ScoreView* score, int32_t tag, bool shift);
    bool shiftImageHor(ScoreView* score, int32_t tag, bool shift);

private:
    bool shiftImage(ScoreView* score, double dx, double dy, int32_t tag, bool shift, bool vertical);

    std::vector<std::shared_ptr<PictureImage>> m_slots;
    int32_t m_selectedImage = 0;
    std::string m_pathDisplay;
};

}  // namespace tessarel
