#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace tessarel {

class TempoMap;

// The four side drawers of a score window (tempo map, tracks, performance
// map, network): at most one open, on the window's right edge. Opening one
// closes the others and collapses the inspectors (when none was open);
// closing expands them. Closing the tempo map, or opening another over it,
// marks the score's durations for recounting and redraws the score. Each
// drawer has two buttons in the window, on exactly while it is open.
class ScoreDrawers {
public:
    enum Drawer : int32_t { TempoMapDrawer = 0, TrackDrawer = 1, PerformanceMapDrawer = 2, NetworkDrawer = 3 };
    static constexpr std::size_t count = 4;

    struct Size {
        float width = 0.0f;
        float height = 0.0f;
        friend bool operator==(const Size&, const Size&) = default;
    };

    // What the window does for the drawers.
    struct Hooks {
        std::function<void(bool)> collapseInspectors;
        std::function<void()> durationsNeedUpdating;
        std::function<void()> redisplay;
    };

    ScoreDrawers() = default;
    explicit ScoreDrawers(Hooks hooks) : m_hooks(std::move(hooks)) {}

    // The content size a show action gives its drawer (also its maximum);
    // the network drawer keeps its own.
    static Size contentSize(Drawer drawer);

    // A show action: an open drawer closes, a closed one opens.
    void show(Drawer drawer);
    // A close action.
    void close(Drawer drawer);
    bool isOpen(Drawer drawer) const { return m_open[index(drawer)]; }
    // The window's actions.
    void showTempoMap() { show(TempoMapDrawer); }
    void closeTempoMap() { close(TempoMapDrawer); }
    void showPerformanceMap() { show(PerformanceMapDrawer); }
    void closePerformanceMap() { close(PerformanceMapDrawer); }
    void showTracks() { show(TrackDrawer); }
    void closeTrackDrawer() { close(TrackDrawer); }
    bool buttonsOn(Drawer drawer) const { return m_buttons[index(drawer)]; }

private:
    static std::size_t index(Drawer drawer) { return static_cast<std::size_t>(drawer) % count; }
    void closed(Drawer drawer);

    Hooks m_hooks;
    std::array<bool, count> m_open {};
    std::array<bool, count> m_buttons {};
};

// The tempo-map drawer's table over the score's tempo map, which is the
// working copy: an edit applies at the next build. Entries 0-119 show in
// three sections of 40 rows (measure, beat and tempo cells, a note-value
// pop-up); the change-kind rows of the paths, 39 in section 0 and 40 in the
// others, tag their cells row x 5 + kind.
class TempoMapTable {
public:
    static constexpr int32_t sectionRows = 40;

    explicit TempoMapTable(TempoMap& map) : m_map(map) {}

    static int32_t entryOf(int32_t section, int32_t row) { return section * sectionRows + row; }
    // The text of a value cell: column 0 the measure, 1 the beat, 3 the tempo.
    std::string cellText(int32_t section, int32_t row, int32_t column) const;
    // A value typed into a cell: whole numbers for the measure and tempo
    // (text that is none leaves the cell as it was).
    void typeIntoCell(int32_t section, int32_t row, int32_t column, const std::string& text);
    void chooseNoteValue(int32_t section, int32_t row, int32_t tag);
    // A change-kind cell chosen in the path table tagged 0, 1 or 2.
    void setTempoMapPath(int32_t tableTag, int32_t selectedTag);
    void setUseTempoMap(bool on);

private:
    TempoMap& m_map;
};

}  // namespace tessarel
