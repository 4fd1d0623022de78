#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "network/LMSimpleNote.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

class Canvas;
class Drawer;
class LMStaff;
class MonitorPanel;

// What the scrolling follower monitor records and shows: the notes, missed
// notes and cue labels the follower reports (newest first), its group actions
// in one lane per parent group, the clock they are timed on and the time axis.
// The window's scrolling view shows it and follows its width; this class does
// the work without the toolkit, in the view's points (y up).
//
// Redraws are asked for, not made: every report calls the display hook, which
// the window coalesces to one redraw a frame.
class MonitorRecording {
public:
    using NoteList = std::deque<std::shared_ptr<LMSimpleNote>>;
    // The lane of every parent name beginning thus and longer than it.
    static constexpr std::string_view topGroupPrefix = "top_gfwd";
    static constexpr float startDivider = 140.0f;
    static constexpr int32_t startLanes = 6;
    // Pitches the monitor draws; outside them a report is refused.
    static constexpr int32_t lowestPitch = 0;
    static constexpr int32_t highestPitch = 255;
    static constexpr int32_t lowestKey = -7;
    static constexpr int32_t highestKey = 7;
    // The file's tag, 'GFD1'.
    static constexpr int32_t fileMagic = 0x47464431;

    // The clock answers seconds on any steady scale.
    explicit MonitorRecording(std::function<double()> clock);

    // ---- Hooks the window gives ----
    // A redraw is wanted; the table of groups changed.
    std::function<void()> display;
    std::function<void()> reloadTable;
    // The view's width changed (its frame follows frame()).
    std::function<void()> frameChanged;
    // Scroll with an animation so the visible area starts at x.
    std::function<void(float)> animateScrollTo;
    // Whether the window delivers mouse moves (off while running).
    std::function<void(bool)> acceptsMouseMovedEvents;

    // The panel whose key signature every note is drawn in (none: key 0).
    const MonitorPanel* asView() const { return m_asView; }
    void setAsView(const MonitorPanel* panel) { m_asView = panel; }

    // ---- Geometry ----
    // The frame (the view in its scroll area), the visible rectangle and the
    // scroll area's bounds, in the view's points.
    const Rect& frame() const { return m_frame; }
    void setFrame(const Rect& frame) { m_frame = frame; }
    const Rect& visibleRect() const { return m_visible; }
    void setVisibleRect(const Rect& visible) { m_visible = visible; }
    const Rect& scrollBounds() const { return m_scrollBounds; }
    void setScrollBounds(const Rect& bounds) { m_scrollBounds = bounds; }
    Rect bounds() const { return {0.0, 0.0, m_frame.width, m_frame.height}; }
    // The x of time 0 and of the present moment.
    float startX() const;
    float cursorX() const;
    float laneHeight() const;

    // ---- Reports (from the panel) ----
    // Pitches are MIDI keys and keys -7 to 7; anything else is refused with a
    // line in the log.
    void addNoteToList(int32_t pitch, int32_t velocity, int32_t key);
    void addNoteToListWithTime(int32_t pitch, int32_t velocity, int32_t key, float time);
    void addMissedNoteToList(int32_t event, int32_t pitch, int32_t key);
    void addMissedNoteToListWithTime(int32_t event, int32_t pitch, int32_t key, float time);
    void addLabelToList(const std::string& text);
    void addLabelToListWithTime(const std::string& text, float time);
    void addGFWDToListWithTime(const std::string& name, float time);
    void addGroupToListWithTime(const std::string& first, const std::string& father, const std::string& name, float time);
    void addNoteOff(int32_t pitch);
    void addNoteOffWithTime(int32_t pitch, float time);
    void closeNoteOffs();

    // ---- Lanes ----
    int32_t staffNumberFromFather(const std::string& father);
    // The parent name of lane n (1-based), empty beyond the list.
    std::string fatherNameAt(int32_t lane) const;
    void increaseGFWDStaves(int32_t count);
    int32_t gfwdStaves() const { return m_gfwdStaves; }

    // ---- Layout, scale and divider ----
    int32_t layout() const { return m_layout; }
    void setLayout(int32_t layout);
    float scale() const { return m_scale; }
    void setScale(float scale);
    float divider() const { return m_divider; }
    void setDivider(float divider);
    // Re-places the staves after the window's size changed.
    void windowDidResize();
    LMStaff* staff1() const;
    LMStaff* staff2() const;
    const std::vector<std::shared_ptr<LMStaff>>& staffList() const { return m_staffList; }

    // ---- Run control ----
    void setStartFrame();
    void clearNotes();
    void setIsRunning(bool running);
    bool isRunning() const { return m_isRunning; }
    void doScroll();
    // Seconds since the monitor started.
    double now() const;

    // ---- Lists ----
    const NoteList& noteList() const { return m_noteList; }
    const NoteList& gfwdList() const { return m_gfwdList; }
    const std::vector<std::string>& fatherNames() const { return m_fatherNames; }

    // ---- Drawing ----
    void drawRect(Drawer& drawer, Canvas& canvas);
    void drawTime(Drawer& drawer, Canvas& canvas, const Rect& rect) const;
    void drawGFWDStaves(Drawer& drawer, Canvas& canvas, const Rect& rect) const;
    void drawNoteList(Drawer& drawer, Canvas& canvas);
    void drawGFWDList(Drawer& drawer, Canvas& canvas) const;
    // How many objects the last drawing pass drew (the walk stops early).
    std::size_t lastDrawnCount() const { return m_lastDrawn; }

    // ---- Hover and table ----
    // The index in the group list of the last group whose square holds the
    // point, or -1.
    int32_t groupAt(const Point& point) const;
    // A table cell by column identifier ("Time", "G", "o", "Data", "Father").
    std::string getValueUsingFromTableColumn(std::size_t row, std::string_view column) const;
    std::size_t numberOfRowsInTableView() const { return m_gfwdList.size(); }

    // ---- Files ----
    // The archive of the three lists; an error names the byte where reading
    // stopped.
    std::vector<uint8_t> writeData() const;
    struct ReadError {
        std::string message;
        std::size_t offset = 0;
    };
    // Replaces the lists when the bytes are a whole monitor file; otherwise
    // leaves everything as it was and fills the error.
    bool readData(std::span<const uint8_t> bytes, ReadError* error);
    bool saveData(const std::filesystem::path& path, std::string* error) const;
    bool loadData(const std::filesystem::path& path, ReadError* error);
    // Every note line oldest first, then every group line oldest first.
    std::string listing() const;
    bool printData(const std::filesystem::path& path, std::string* error) const;

private:
    bool accepts(int32_t pitch, int32_t key, const char* what) const;
    std::shared_ptr<LMSimpleNote> insertNote(std::shared_ptr<LMSimpleNote> note);
    void addMissed(int32_t event, int32_t pitch, int32_t key, float time);
    void noteOff(int32_t pitch, float time);
    void createSingleStaff();
    void createDoubleStaff();
    void placeStaves();
    void requestDisplay() const;
    void setWidth(double width);

    std::function<double()> m_clock;
    int32_t m_layout = 0;
    NoteList m_noteList;
    std::vector<std::shared_ptr<LMStaff>> m_staffList;
    NoteList m_gfwdList;
    std::vector<std::string> m_fatherNames;
    float m_scale = 120.0f;
    double m_startDate = 0.0;
    bool m_isRunning = false;
    float m_divider = startDivider;
    int32_t m_gfwdStaves = startLanes;
    Rect m_frame {0, 0, 800, 400};
    Rect m_visible {0, 0, 800, 400};
    Rect m_scrollBounds {0, 0, 800, 400};
    std::size_t m_lastDrawn = 0;
    const MonitorPanel* m_asView = nullptr;
};

}  // namespace tessarel
