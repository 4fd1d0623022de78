#pragma once

#include <cstdint>

namespace tessarel {

// The mode palette view, without the toolkit: it holds up to four palettes
// (viewArray) and shows one at a time; the score view chooses them by tool
// mode and playback. The window swaps the palette widgets it reports.
class TempView {
public:
    static constexpr int32_t capacity = 4;

    // Appends a palette; answers its index, or -1 when the view is full.
    int32_t addView();
    int32_t viewCount() const { return m_count; }
    // Shows palette i; answers whether the palette shown changed (not for the
    // index shown nor one past the last palette).
    bool jumpViewTo(int32_t index);
    // The palette shown; -1 before the first jump.
    int32_t currentView() const { return m_currentView; }

private:
    int32_t m_count = 0;
    int32_t m_currentView = -1;
};

}  // namespace tessarel
