#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/archive/Archivable.h"
#include "platform/graphics/PictureImage.h"

namespace tessarel {

class ClassRegistry;

// A notehead picture the user designs for a score: notes whose notehead type
// is 16 + n draw slot n's picture in place of a music-font head. The picture
// is scaled by `percentage` for a 24-point staff and centred on the head point
// moved by the offset for the note's stem direction. The ledger shift flags
// move a note's ledger lines toward its stem, as heads drawn beside the stem
// need: `downLedgerShift` for stem-up notes, `upLedgerShift` for stem-down.
class CustomNoteHead : public Archivable {
public:
    // Offsets in 1/48 of the note's point size (a twelfth of a staff space), y up.
    struct StemOffset {
        int32_t horizontal = 0;
        int32_t vertical = 0;
        friend bool operator==(const StemOffset&, const StemOffset&) = default;
    };

    // A score holds this many slots; slot n is notehead type n + firstHeadType.
    static constexpr int32_t slotCount = 240;
    static constexpr int32_t firstHeadType = 16;
    static constexpr float defaultPercentage = 100.0f;

    // Scores read before this version hold an archived image object where
    // newer streams hold the representation code and its data.
    static constexpr int32_t firstVersionWithRepresentationCode = 353;

    // The slot a notehead type names, or -1 for types of the music font.
    static int32_t slotOfHeadType(int32_t headType);

    const PictureImage* headImage() const { return m_headImage.get(); }
    // Stores a copy; null for none.
    void setHeadImage(const PictureImage* image);
    bool hasPicture() const { return m_headImage != nullptr && m_headImage->firstRepresentation() != nullptr; }
    float percentage() const { return m_percentage; }
    void setPercentage(float percentage) { m_percentage = percentage; }
    const StemOffset& upStem() const { return m_upStem; }
    void setUpStem(const StemOffset& offset) { m_upStem = offset; }
    void setUpStemData(int32_t horizontal, int32_t vertical) { m_upStem = {horizontal, vertical}; }
    const StemOffset& downStem() const { return m_downStem; }
    void setDownStem(const StemOffset& offset) { m_downStem = offset; }
    void setDownStemData(int32_t horizontal, int32_t vertical) { m_downStem = {horizontal, vertical}; }
    bool upLedgerShift() const { return m_upLedgerShift; }
    void setUpLedgerShift(bool shift) { m_upLedgerShift = shift; }
    bool downLedgerShift() const { return m_downLedgerShift; }
    void setDownLedgerShift(bool shift) { m_downLedgerShift = shift; }

    // The offset for a stem direction (1 up, anything else down).
    const StemOffset& offsetForDirection(int32_t direction) const { return direction == 1 ? m_upStem : m_downStem; }
    // Whether a note with this stem direction (1 up, -1 down) shifts its ledger lines.
    bool shiftsLedgersForDirection(int32_t direction) const
    {
        return (direction == 1 && m_downLedgerShift) || (direction == -1 && m_upLedgerShift);
    }
    // The rectangle the picture fills for a head point and point size: the
    // picture's size × percentage × pointSize / 24 / 100, centred on the head
    // point moved by the direction's offset. Empty without a picture.
    Rect pictureRect(float x, float y, float pointSize, int32_t direction) const;

    // Every field, the picture copied.
    std::shared_ptr<CustomNoteHead> copyWithZone() const;

    std::string_view archiveClassName() const override { return "CustomNoteHead"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);

private:
    std::shared_ptr<PictureImage> m_headImage;
    float m_percentage = defaultPercentage;
    StemOffset m_upStem;
    StemOffset m_downStem;
    bool m_upLedgerShift = false;
    bool m_downLedgerShift = false;
};

// What holds a score's custom notehead slots. The score's document answers it;
// drawing asks the score a note belongs to through this, so only scores that
// keep custom noteheads need to know of them.
class NoteHeadSlots {
public:
    virtual ~NoteHeadSlots() = default;
    // The notehead in a slot (0-239; notehead type slot + 16); nullptr for an
    // empty slot or one outside the range.
    virtual std::shared_ptr<CustomNoteHead> getNoteHeadAt(int32_t slot) const = 0;
};

}  // namespace tessarel
