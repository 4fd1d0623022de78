#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/text/LMDimText.h"

namespace tessarel {

// The Max text (routine code 103): a framed box of messages for an outside Max
// patch, shown with its beat position; its lines are played as timed network
// messages. The follower action texts derive from it.
class LMMaxText : public LMDimText {
public:
    LMMaxText();

    void initTextFrameInView(const Rect& rect, int32_t page, const LabelFont& font, const Colour& colour) override;
    float limitSize(float frameX, float newRight) const override;
    void calcValuesInMove() override;
    void textDidChange() override;
    void setPointSize(float size) override { LMImage::setPointSize(size); }
    Rect getEraseRect() const override;

    // The messages the text plays: its text cut at every ";" that ends a line,
    // empty segments left out.
    std::vector<std::string> maxMessages() const;

    // ---- Drawing (drawing/score/LMMaxTextDrawing.cpp) ----------------------------------------
    void drawImage(const DrawContext& context) override;
    void printText(const DrawContext& context) override;
    void drawMaxFrame(const DrawContext& context) const;
    void displayBeatPos(const DrawContext& context, float x, float y) const;

    bool buildExplode(std::string& text) const override;

    std::shared_ptr<LMImage> copyWithZone() const override;
    std::string_view archiveClassName() const override { return "LMMaxText"; }
    static void registerClass(ClassRegistry& registry);
};

}  // namespace tessarel
