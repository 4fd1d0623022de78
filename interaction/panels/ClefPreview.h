#pragma once

#include <cstdint>
#include <functional>

#include "platform/graphics/Geometry.h"

namespace tessarel {

class Canvas;
class Drawer;

// The clef pane's sample without its window: a short five-line staff at
// size 24 with one of the 29 clef kinds of the pane's menu (0-28) on it.
// Choosing a clef always gives the main window back the keyboard; only a
// different clef redraws.
class ClefPreview {
public:
    static constexpr int32_t kindCount = 29;

    ClefPreview(std::function<void()> redisplay = {}, std::function<void()> activateMainWindow = {});

    int32_t clefType() const { return m_clefType; }
    // The menu's choice.
    void drawClef(int32_t kind);

    // The staff's bottom line stands 12 points under the middle.
    static double staffBottom(const Rect& bounds) { return bounds.y + 0.5 * bounds.height - 12.0; }
    void draw(Drawer& drawer, Canvas& canvas, const Rect& bounds) const;

private:
    std::function<void()> m_redisplay;
    std::function<void()> m_activateMainWindow;
    int32_t m_clefType = 0;
};

}  // namespace tessarel
