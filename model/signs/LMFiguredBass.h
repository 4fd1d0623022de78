#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "model/signs/LMLyric.h"

namespace tessarel {

// One figured-bass stack under a bass note (routine code 104): up to four rows of
// figures (digits, accidentals, slashed figures), row 0 on top, with continuation
// lines to the next stack. The text keeps the figures as typed, rows separated by
// ","; the rows are parsed from it again whenever a stack is read or copied, so
// they are never archived. It lies on the lyric line and shares the syllable's
// font, dash link, archive and lyric-list membership; verse, extender and elision
// are carried but unused.
class LMFiguredBass : public LMLyric {
public:
    static constexpr int32_t figuredBassCode = RoutineCode::SecondLyric;
    static constexpr std::size_t rowCount = 4;
    // Characters a row keeps; later ones are dropped.
    static constexpr std::size_t rowLength = 4;
    using Rows = std::array<std::string, rowCount>;

    LMFiguredBass();

    void setFBText(std::string_view text);
    // Fills the rows from the text: "," starts the next row, a row keeps its first
    // four characters (UTF-8 characters, not bytes), and a "-" anywhere in the
    // first four rows asks for a continuation.
    void parseText();
    const Rows& lines() const { return m_lines; }

    // Where a row's continuation line starts and where one coming from the stack
    // before ends.
    float rightEdgeAt(std::size_t row) const;
    float leftEdgeAt(std::size_t row) const;

    // (x1 - ps/4, y1 - 1.5 ps, ps, 2 ps).
    Rect getEraseRect() const override;
    Rect getImageRect() const override { return getEraseRect(); }
    // No verse offset.
    void sety1(float y) override;
    void adjustToNewPoint(const Point& point) override;
    void setPointSize(float size) override;
    // The continuation only; the extender fields are not relinked.
    void rebuildDash() override;

    // ---- Drawing (drawing/score/LMFiguredBassDrawing.cpp) ----------------------------------
    void drawImage(const DrawContext& context) override;
    void myFBshow(Drawer& drawer, Canvas& canvas, std::string_view row, std::size_t index, float x, float y,
        float size) const;
    void doDashOn(Drawer& drawer, Canvas& canvas, std::size_t index) const;

    // ---- Exports (interchange/score/LMFiguredBassExport.cpp) -------------------------------
    void buildGuido(std::string& text) const override;
    // A stack sends nothing to Max.
    bool buildQList(std::string& text) const override;
    void writeLMImage(LumoraRecordWriter& out) const override;

    std::string_view archiveClassName() const override { return "LMFiguredBass"; }
    std::shared_ptr<LMImage> copyWithZone() const override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);

private:
    Rows m_lines;
};

}  // namespace tessarel
