#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/TimerService.h"
#include "platform/graphics/Geometry.h"
#include "playback/FollowerMonitor.h"

namespace tessarel {

class Canvas;
class Drawer;
class MonitorRecording;

// The control side of the follower monitor: the run state with its scroll
// timer, the key signature and time scale, the fixed strip left of the
// recording (clefs, key, divider knob) and the buttons that talk back to the
// follower. The player's message handler reports every follower message here;
// pitches above 200 are MIDI cents and are divided by 100 (note-offs too, so
// notes reported in cents end).
class MonitorPanel final : public FollowerMonitor {
public:
    static constexpr double scrollInterval = 0.25;
    static constexpr double endBangDelay = 2.0;
    static constexpr double noStartingTime = -1000.0;
    static constexpr float startScale = 120.0f;
    static constexpr float musicSize = 24.0f;

    MonitorPanel(MonitorRecording& musicView, TimerService& timers);
    ~MonitorPanel() override;
    MonitorPanel(const MonitorPanel&) = delete;
    MonitorPanel& operator=(const MonitorPanel&) = delete;

    // ---- Hooks the window gives ----
    // A text for the follower on the main score's output channel 1.
    std::function<void(const std::string&)> sendImmediateMessage;
    std::function<void()> restoreTempoHook;
    // The animation button, the key slider, a redraw of the strip.
    std::function<void(bool)> setAnimationButton;
    std::function<void(int32_t)> setKeySlider;
    std::function<void()> display;

    // ---- Reports ----
    void startMonitor() override;
    void endBang() override;
    void addNoteToList(int32_t pitch, int32_t velocity) override;
    void addNoteOff(int32_t pitch, int32_t velocity) override;
    void addNoteToListWithTime(int32_t pitch, int32_t velocity, float time) override;
    void addNoteOffWithTime(int32_t pitch, int32_t velocity, float time) override;
    void addMissedNoteToList(const NetArguments& arguments) override;
    void addMissedNoteToListWithTime(const NetArguments& arguments) override;
    void addActionToList(const NetArguments& arguments) override;
    void addActionDirectToList(const NetArguments& arguments) override;
    void addLabelToList(const std::string& label) override;
    void addLabelToListWithTime(const std::string& label, float time) override;
    void addGFWDToListWithTime(const std::string& text, float time) override;
    void setKeyTo(int32_t key) override;

    // A reported pitch as a MIDI key: above 200 it is MIDI cents.
    static int32_t midiKey(int32_t pitch) { return pitch > 200 ? pitch / 100 : pitch; }

    // ---- Controls ----
    void setKeySig(int32_t value);
    void changeLayout(int32_t tag);
    void changeScale(int32_t tag);
    void increaseStaves();
    void stopScroll();
    void nextLabel();
    void prevLabel();
    void nextEvent();
    void prevEvent();
    void suiviOnOff(bool on);
    void qvProLink(bool on);
    void restoreTempo();

    // ---- Run state ----
    void startAnimation();
    void stopAnimation();
    // The scroll timer's action.
    void update();
    bool isRunning() const { return m_isRunning; }
    bool stopPending() const { return m_stopTimer != TimerService::noTimer; }
    int32_t asKey() const { return m_asKey; }
    int32_t layout() const { return m_layout; }
    float scale() const { return m_scale; }
    double startingTime() const { return m_startingTime; }

    // ---- The strip ----
    // Where the staves of the strip start.
    float stripStart() const;
    // top is the top of the strip's bounds.
    void drawRect(Drawer& drawer, Canvas& canvas, const Rect& bounds) const;
    Rect dividerKnob(float top) const;
    // The mouse at y while the knob is dragged; true when the divider moved.
    bool dragDividerTo(float y, float top);

private:
    void starts();
    void actionReport(const NetArguments& arguments, std::size_t nameIndex);
    void missedReport(const NetArguments& arguments, std::size_t first, std::optional<float> time);
    void send(const std::string& text) const;
    void scheduleScroll();
    void redraw() const;

    MonitorRecording& m_musicView;
    TimerService& m_timers;
    int32_t m_layout = 0;
    float m_scale = startScale;
    int32_t m_asKey = 0;
    double m_startingTime = noStartingTime;
    bool m_isRunning = false;
    TimerService::TimerId m_scroller = TimerService::noTimer;
    TimerService::TimerId m_stopTimer = TimerService::noTimer;
};

}  // namespace tessarel
