#pragma once

#include <cstdint>
#include <string>

#include "platform/graphics/Geometry.h"

namespace tessarel {

class Canvas;
class Drawer;
struct PageLayoutController;
struct PrintInfo;
class ScoreView;

// The preview of the page-setup dialog, without the toolkit: the paper of the
// settings being edited at one ninth of its size, the outline of the main
// score's page placed as it will print, a sketch of the first page's staves,
// and the paper size as text in the user's unit. Preview points have y up and
// the centre (84, 84). The settings, the accessory and the score belong to the
// dialog; the score may be null (no score: the paper only).
class LayoutView {
public:
    static constexpr double centre = 84.0;
    static constexpr double reduction = 9.0;

    LayoutView(PrintInfo& info, PageLayoutController& accessory, const ScoreView* score);

    const Rect& paperRect() const { return m_paperRect; }
    const Rect& pageRect() const { return m_pageRect; }
    // The scale the scale field and slider show, in percent.
    int32_t scale() const { return m_scale; }
    const std::string& layoutText() const { return m_layoutText; }

    // The paper of a size in points, centred on the preview's centre.
    static Rect paperRectFor(Size paper);
    // The score page of a size in points placed on that paper as the settings
    // place it: centred, or at the left and top margins when not vertically
    // centred; scaled by the settings' factor.
    static Rect pageRectFor(Size page, const PrintInfo& info, const Rect& paper);
    // "21.50 X 28.00 cm": the paper's sides in the unit, each to the nearest
    // quarter, width first; at most 63 characters.
    static std::string layoutTextFor(Size paper, int32_t unit);

    void setPaperRectFromScore();
    void setPageRectFromScore();
    void setLayoutText();
    // The scale controls and the text from the settings.
    void setSizeAndOrientationWith(const PrintInfo& info);

    // The accessory's values into the settings, both rectangles again, then
    // the drawing: grey ground, the white paper with its shadow, the page
    // outline in blue and the staff sketch in dark grey.
    void drawRect(Canvas& canvas, Drawer& drawer, const Rect& bounds);
    void drawStaves(Drawer& drawer, Canvas& canvas);

    // ---- The controls' actions ----
    // The scale slider: the percent into the field and the settings.
    void changeScale(int32_t percent);
    // 0 portrait, else landscape: the paper turns to lie that way.
    void setPaperOrientation(int32_t tag);
    int32_t orientation() const;
    // A paper chosen in the dialog (points, as it lies in the orientation).
    void setLayoutPaperSize(Size paper);
    // The margin and offset sliders: the value truncated to a quarter into
    // the field, then the scale into the settings.
    void doTopMargin(double value);
    void doLeftMargin(double value);
    void doOddPages(double value);
    void doEvenPages(double value);
    void updateView();
    void updateWith();

private:
    PrintInfo& m_info;
    PageLayoutController& m_accessory;
    const ScoreView* m_score;
    Rect m_paperRect {50.0, 40.0, 68.0, 88.0};
    Rect m_pageRect {};
    int32_t m_scale = 100;
    std::string m_layoutText;
};

}  // namespace tessarel
