#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "model/measures/CustomKeySig.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

class Canvas;
class Drawer;
class ScoreView;

// The custom key-signature editor without the window: up to seven
// accidentals of nine kinds at free staff steps (1 the bottom line, 5 the
// middle line), the entry being edited, the accidental and step chosen for
// it, the message naming the last action, the side file ("qks": a tag and
// the seven entries, pitch then type, as a typed stream) and the pictures
// of both key views: a standard or custom key on a short treble staff.
class CustomKeySigEditor {
public:
    // "KSV1" read as a big-endian number.
    static constexpr int32_t fileTag = 0x4B535631;
    static constexpr int32_t accidentalKinds = 9;
    static constexpr int32_t middleLine = 5;
    static constexpr const char* couldNotOpen = "Could not open custom key signature file.";

    // The music symbol of an accidental kind (double flat, flat, natural,
    // sharp, double sharp, three-quarter flat, quarter flat, quarter sharp,
    // three-quarter sharp); -1 for a kind outside 0-8.
    static int32_t symbolOfType(int32_t type);

    const CustomKeySig& customKeySig() const { return m_keySig; }
    int32_t selectedEntry() const { return m_entry; }
    int32_t selectedType() const { return m_type; }
    int32_t pitch() const { return m_pitch; }
    const std::string& message() const { return m_message; }

    // The entry matrix: entry 0-6, or negative for none.
    void selectEntry(int32_t entry);
    void selectType(int32_t type) { m_type = type; }
    void movePitch(int32_t pitch) { m_pitch = pitch; }
    // The chosen accidental stored into the selected entry; nothing without one.
    void setThisKeySig();
    // Every entry emptied, the step back on the middle line, the first
    // entry and the flat chosen.
    void clearKeySig();
    // A copy becomes the score's first (k 0) or second custom key signature,
    // one undo step that redraws the measures in that key; the message names
    // it with or without a score.
    void setInScore(ScoreView* score, int32_t k);

    // The side file. The file is read whole before anything changes: a file
    // that does not read, carries another tag, stops short or holds an entry
    // outside the signature's tables (other than the empty pair) changes
    // nothing; false with the reason to alert. A file read clears the editor
    // as Clear does, then takes its entries.
    bool readKeySig(const std::filesystem::path& path, std::string* error);
    // False with the reason when the file could not be written.
    bool saveKeySig(const std::filesystem::path& path, std::string* error);
    // The bytes of the side file for the signature being edited.
    std::vector<uint8_t> encode() const;
    // The seven entries of a side file's bytes, or false with the reason.
    // `offset`, when given, takes the byte where reading stopped.
    static bool decode(std::span<const uint8_t> bytes, CustomKeySig::AccArray& entries, std::string* error,
        std::size_t* offset = nullptr);

    // Where the entries' accidentals stand in a view whose middle is (midX,
    // midY), y up: each entry 7.2 points right of the last from midX - 24, a
    // step 3 points from midY - 15. The filled entries up to the first empty
    // one, then the pending accidental (red) when the selected entry follows them.
    struct Placement {
        int32_t symbol = 0;
        float x = 0.0f;
        float y = 0.0f;
        bool pending = false;
        bool operator==(const Placement&) const = default;
    };
    std::vector<Placement> placements(float midX, float midY) const;

    // The key view: `key` -7..7 a standard key, 8 the score's first custom
    // key and anything higher its second (nothing after the clef without a score).
    static void drawKeySigView(Drawer& drawer, Canvas& canvas, const Rect& bounds, int32_t key, const ScoreView* score);
    // One accidental of type 0-8 in entry place `index` at staff step
    // `pitch` (1 the bottom line), in the colour set; other types draw nothing.
    static void drawAcc(Drawer& drawer, Canvas& canvas, int32_t type, int32_t index, int32_t pitch, float midX, float midY);
    // The editor's view: the entries and the pending accidental.
    void draw(Drawer& drawer, Canvas& canvas, const Rect& bounds) const;

private:
    CustomKeySig m_keySig;
    int32_t m_entry = 0;
    int32_t m_type = 1;
    int32_t m_pitch = middleLine;
    std::string m_message;
};

}  // namespace tessarel
