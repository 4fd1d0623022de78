#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "interaction/window/TransportCommands.h"

namespace tessarel {

class PlaybackFollowing;
class ScoreView;

// What a score window shows of the transport and of a performance in
// progress: its two button sets (the tool bar's and the playback view's), the
// playback view itself while the score plays, the page turned to, the
// counters, the metronome lights and the tempo. The window side implements
// it; the application drives it from the transport commands and the display
// scheduler.
class ScoreTransportDisplay {
public:
    virtual ~ScoreTransportDisplay() = default;
    // The window's play, play-from and pause buttons as the commands hold them.
    virtual void showTransportButtons(
        const TransportCommands::ButtonSet& toolBar, const TransportCommands::ButtonSet& playbackView) = 0;
    // The playback view takes the tool view's place while the score plays.
    virtual void showPlaybackView(bool playing) = 0;
    virtual bool playbackViewShown() const = 0;
    // Turns the window to the page (0-based) and shows it.
    virtual void jumpPage(int32_t page) = 0;
    // The score's flashes and the view following them; null for none.
    virtual PlaybackFollowing* playbackFollowing() = 0;
    // The counters: the performance's clock time and the measure and beat.
    virtual void setTime(int32_t hours, int32_t minutes, float seconds) = 0;
    // The measure displays share the performance's map (the measure indexes
    // in playing order, ended by -1) before it starts, and show the measure
    // and beat of a position (1 + quarter notes since the start) through it.
    virtual void setPerfMap(std::shared_ptr<const std::vector<int32_t>> map) = 0;
    virtual void calcMeasureBeatFromInScore(const ScoreView& score, double position) = 0;
    // The metronome lights: the strong (downbeat) one or the weak one.
    virtual void metronomeLight(bool strong, bool on) = 0;
    // The tempo field, slider and second display of the window.
    virtual void updateTempo(float tempo) = 0;
    // The note value the tempo map counts in from now on (0-7).
    virtual void autoChangeTempoNote(int32_t noteValue) = 0;
    // The note value the window's second tempo display counts in.
    virtual int32_t currentTempoNoteButton() const = 0;
    // The tempo a score follower took the performance to.
    virtual void showFollowingTempo(float tempo) = 0;
};

}  // namespace tessarel
