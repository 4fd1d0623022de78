#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model/graphics/CustomNoteHead.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

class Canvas;
class Drawer;
class Editor;
class ScoreView;

// The custom notehead panel without the window: the working copy of one
// notehead (picture, size, the two offsets, the two ledger flags) edited on a
// preview staff, the slot shown (numbered 1-240 as the panel shows it) and the
// slot Set writes, the 240 cells of the slot matrix, and the notehead file
// ("qch": the 240 slots as a list in a typed stream, an empty string for an
// empty slot). The working copy reaches the score only through setInScore.
class CustomNoteHeadEditor {
public:
    static constexpr int32_t rows = 20;
    static constexpr int32_t columns = 12;
    static constexpr float previewSize = 96.0f;
    static constexpr const char* fileExtension = "qch";
    static constexpr const char* noScoreToSave = "No Open Score";
    static constexpr const char* noScoreToLoad = "You must first open the score you want to load the custom noteheads into";

    // The picture being edited; null for an empty well.
    const PictureImage* image() const { return m_image.get(); }
    void setImage(const PictureImage* image);
    float percentage() const { return m_percentage; }
    const CustomNoteHead::StemOffset& upStem() const { return m_upStem; }
    const CustomNoteHead::StemOffset& downStem() const { return m_downStem; }
    bool centreUp() const { return m_centreUp; }
    bool centreDown() const { return m_centreDown; }
    void setCentreUp(bool on) { m_centreUp = on; }
    void setCentreDown(bool on) { m_centreDown = on; }
    // The slot shown and the slot Set writes, both numbered from 1.
    int32_t number() const { return m_number; }
    int32_t saveWhich() const { return m_saveWhich; }
    // The picture a matrix cell shows; null for none.
    const PictureImage* cell(int32_t slot) const;
    static int32_t slotAt(int32_t row, int32_t column) { return row * columns + column; }

    // Shows slot n for editing: its picture, size, offsets and flags when it
    // holds a notehead with a picture; otherwise an empty well, both flags off,
    // size and offsets kept from the slot shown before. Without a score only
    // the number changes.
    void loadData(const ScoreView* score, int32_t slot);
    // The slot chooser (value 1-240): shown and written slot both follow.
    void chooseInput(const ScoreView* score, int32_t value);
    // The slot field: the written slot follows, and the slot is shown.
    void updateImageNumber(const ScoreView* score, int32_t value);
    void changePercentage(float value) { m_percentage = value; }
    // A direction button: tag 0 left, 1 up, 2 right, 3 down, by one unit;
    // other tags change nothing.
    void shiftUpStem(int32_t tag) { shiftStem(m_upStem, tag); }
    void shiftDownStem(int32_t tag) { shiftStem(m_downStem, tag); }

    // The working copy as a notehead, its picture copied.
    CustomNoteHead notehead() const;
    // The working copy stored into the written slot of the score (when one is
    // open), and the slot's cell shows the well's picture. False, changing
    // nothing, for a written slot outside 1-240 (the reason in error). The
    // score's slots change as one undo step and the score is marked changed.
    bool setInScore(ScoreView* score, std::string* error = nullptr);
    // Applies a slot to the selected notes: its notehead type, through the
    // editor's notehead change and its undo record, when the slot holds a
    // notehead with a picture; otherwise nothing. Answers whether it applied.
    static bool changeCustomNoteHeadTo(ScoreView& score, Editor& editor, int32_t slot);
    // The cells from the score's slots, then the shown slot again.
    void updateFromScore(const ScoreView* score);

    // The notehead file of the score's slots; false with the reason when the
    // file cannot be written.
    static bool saveCustomNoteheads(const ScoreView& score, const std::filesystem::path& path, std::string* error);
    static std::vector<uint8_t> encodeNoteheads(const ScoreView& score);
    // A notehead file read into the score's slots: a string empties its slot,
    // a notehead fills it with a copy; nothing changes when the file does not
    // read whole, names more than 240 entries or holds anything else.
    bool readNoteheadFile(ScoreView* score, const std::filesystem::path& path, std::string* error);
    static bool decodeNoteheads(ScoreView& score, const std::vector<uint8_t>& bytes, std::string* error);

    // The preview at 96 points, y up, in a view of the given bounds: staff,
    // reference quarter, and with a picture the four heads on their stems and
    // the two ledger lines. The pictures' rectangles, for the view and tests.
    struct Preview {
        std::array<Rect, 4> pictures {};
        float upperLedgerX = 0.0f;
        float lowerLedgerX = 0.0f;
    };
    Preview preview() const;
    void draw(Drawer& drawer, Canvas& canvas, const Rect& bounds) const;

private:
    static void shiftStem(CustomNoteHead::StemOffset& offset, int32_t tag);

    std::shared_ptr<PictureImage> m_image;
    float m_percentage = 50.0f;
    CustomNoteHead::StemOffset m_upStem;
    CustomNoteHead::StemOffset m_downStem;
    bool m_centreUp = false;
    bool m_centreDown = false;
    int32_t m_number = 1;
    int32_t m_saveWhich = 1;
    std::array<std::shared_ptr<const PictureImage>, CustomNoteHead::slotCount> m_cells {};
};

}  // namespace tessarel
