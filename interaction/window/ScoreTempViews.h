#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "interaction/window/TempView.h"

namespace tessarel {

class ScoreView;

// The score's side of its window's alternating status view: which of the
// three palettes shows as the tool mode changes and the score plays. The
// entry palette serves most tool modes, the selection palette the two select
// modes, the playback palette stands in while the score plays. The window
// mirrors the palette shown through the observer.
class ScoreTempViews {
public:
    static constexpr int32_t entryPalette = 0;
    static constexpr int32_t playbackPalette = 1;
    static constexpr int32_t selectionPalette = 2;
    static constexpr int32_t paletteCount = 3;

    explicit ScoreTempViews(const ScoreView& score);

    // The palette a tool mode asks for; none while the score plays with its
    // full display, so that the playback palette stays up.
    static std::optional<int32_t> paletteForMode(int32_t mode, bool playing, bool optimized);
    // Every score plays with its full display.
    static constexpr bool isPlaybackOptimized() { return false; }

    // The three palettes join the view (once, however often a score is
    // shown) and the entry palette shows.
    void loadTempViews();
    // The palette of the tool mode, unless this score is playing.
    void setTempViewInMode(int32_t mode);
    // After playback the palette of the tool mode returns.
    void jumpTempViewInMode(int32_t mode) { setTempViewInMode(mode); }
    // While the score plays.
    void showPlaybackPalette() { jumpViewTo(playbackPalette); }

    const TempView& tempView() const { return m_tempView; }
    // The palette shown; -1 before the palettes are loaded.
    int32_t currentView() const { return m_tempView.currentView(); }
    // Told the palette now shown, only when it changed.
    void setObserver(std::function<void(int32_t)> observer) { m_observer = std::move(observer); }

private:
    void jumpViewTo(int32_t index);

    const ScoreView& m_score;
    TempView m_tempView;
    std::function<void(int32_t)> m_observer;
};

}  // namespace tessarel
