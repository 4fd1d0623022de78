#pragma once

#include <memory>
#include <string_view>

#include "model/text/LMText.h"

namespace tessarel {

// The header text (routine code 99): a text block repeated at the same place
// on every page (running heads and footers). It belongs to no measure; the
// score keeps it in its header list only and every page draws it.
class LMHeaderText : public LMText {
public:
    LMHeaderText();

    void initTextFrameInView(const Rect& rect, int32_t page, const LabelFont& font, const Colour& colour) override;
    // A header keeps its page position through every layout change.
    void adjustNewText() override;
    void calcValuesInMove() override { setCoords(); }
    void calcOffsets() override {}
    void calcOffsets2() {}
    void linkObjects(Score* score) override { setQVScore(score); }

    // ---- Drawing (drawing/score/LMHeaderTextDrawing.cpp) -------------------------------------
    // Draws the header on the page being drawn (whichever it is).
    void drawImageInView(const DrawContext& context);
    void drawImage(const DrawContext& context) override { drawImageInView(context); }
    void printText(const DrawContext& context) override;

    std::shared_ptr<LMImage> copyWithZone() const override;
    std::string_view archiveClassName() const override { return "LMHeaderText"; }
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
};

}  // namespace tessarel
