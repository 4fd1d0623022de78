#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "model/staves/CustomStaff.h"
#include "platform/Colour.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

class Canvas;
class Drawer;
class ScoreView;

// The custom staff editor without the window: 19 line buttons (row 0 the
// highest position, row 18 the lowest; row r is line position 18 - r of the
// staff), the line and band colours, the message naming the last action,
// loading one of the main score's four custom staves, installing the edited
// staff as one of them, the side file ("qst": a tag, the 19 line flags
// lowest first and the two colours, as a typed stream) and the editor's
// picture at staff size 64, one step 8 points.
class CustomStaffEditor {
public:
    static constexpr int32_t rowCount = CustomStaff::lineCount;
    // "STF1" read as a big-endian number.
    static constexpr int32_t fileTag = 0x53544631;
    static constexpr const char* couldNotOpen = "Could not open custom staff file.";
    using Rows = std::array<bool, rowCount>;

    CustomStaffEditor();

    const Rows& rows() const { return m_rows; }
    bool row(int32_t row) const;
    // Rows outside 0-18 are ignored.
    void setRow(int32_t row, bool on);
    const Colour& lineColor() const { return m_lineColor; }
    const Colour& backgroundColor() const { return m_backgroundColor; }
    void setLineColor(const Colour& colour) { m_lineColor = colour; }
    void setBackgroundColor(const Colour& colour) { m_backgroundColor = colour; }
    const std::string& message() const { return m_message; }
    void setMessage(std::string message) { m_message = std::move(message); }
    // The rows of the highest and lowest buttons on, as the last picture
    // found them; kept while no button is on.
    int32_t topLine() const { return m_topLine; }
    int32_t bottomLine() const { return m_bottomLine; }

    // Every button off; the two lines back on the middle row.
    void clearDisplay();
    // The main score's custom staff 2, 3 or 4 for k 1, 2 or 3, its first for
    // any other k; nothing without a score or without that staff.
    void loadFromScore(const ScoreView* score, int32_t k);
    // A new staff of the buttons and colours replaces the score's custom
    // staff k (0-3; other k change nothing) as one undo step that redraws
    // the staves showing it; the message names it in any case.
    void setInScore(ScoreView* score, int32_t k);
    // The edited staff as the score keeps it.
    std::shared_ptr<CustomStaff> makeStaff() const;

    // The side file. A file that does not read, is empty or carries another
    // tag leaves the editor as it was; false with the reason to alert.
    bool readCustomStaff(const std::filesystem::path& path, std::string* error);
    // False with the reason when the file could not be written.
    bool saveCustomStaff(const std::filesystem::path& path, std::string* error) const;
    std::vector<uint8_t> encode() const;
    // What a side file holds: its 19 line flags (lowest position first) and
    // its two colours; false with the reason when the bytes are no such file.
    struct FileContents {
        CustomStaff::LineArray flags {};
        Colour lineColor;
        Colour backgroundColor;
    };
    // `offset`, when given, takes the byte where reading stopped.
    static bool decode(std::span<const uint8_t> bytes, FileContents& contents, std::string* error,
        std::size_t* offset = nullptr);

    // The y of a button row in the picture (y up).
    static double rowY(int32_t row) { return 153.0 - 8.0 * row; }
    // The picture in `bounds` (y up): white, the band between the highest
    // and lowest line, hairlines in the line colour and a treble clef. Finds
    // `topLine` and `bottomLine` as it goes.
    void draw(Drawer& drawer, Canvas& canvas, const Rect& bounds);

private:
    void findLines();

    Rows m_rows {};
    Colour m_lineColor = Colour::black();
    Colour m_backgroundColor = Colour::calibratedRGB(1.0f, 1.0f, 1.0f, 0.0f);
    std::string m_message;
    int32_t m_topLine = 13;
    int32_t m_bottomLine = 5;
};

}  // namespace tessarel
