#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tessarel {

class FollowerMonitor;

// What the remote commands do to the score and the transport, carried out
// above playback: object entry at a time, edits of notes by their external
// id, the display of the target score (the controller's current one), the
// transport, and the follower monitor. The executor has checked every value
// it passes: finite numbers, a staff of the score, a voice 0-2, a key 0-127,
// a position not far past the end.
class RemoteCommandHost {
public:
    // One note, rest or dynamic another program sends (positions and
    // durations in quarters from the start of the score).
    struct NetworkNote {
        float pitch = 0.0f;
        int32_t velocity = 0;
        float duration = 0.0f;
        int32_t staff = 0;
        int32_t voice = 0;
        float position = 0.0f;
        int32_t externalId = 0;
    };
    struct NoteColour {
        float red = 0.0f;
        float green = 0.0f;
        float blue = 0.0f;
        float alpha = 1.0f;
    };

    virtual ~RemoteCommandHost() = default;

    // ---- The target score ----
    virtual bool hasTargetScore() const = 0;
    virtual int32_t staffCount() const = 0;
    // Quarters from the start of the score to the end of its last measure,
    // and the length of that measure.
    virtual double scoreLength() const = 0;
    virtual double lastMeasureLength() const = 0;

    // ---- Object entry ----
    virtual void networkNote(const NetworkNote& note, bool durationBar, const NoteColour& colour) = 0;
    virtual void networkRest(const NetworkNote& note) = 0;
    // Grace kinds: 0 with stem, 1 without, 3 duration bar without stem.
    virtual void networkNote2(const NetworkNote& note, int32_t graceKind, bool colourFromVelocity) = 0;
    virtual void networkGraceRest(const NetworkNote& note) = 0;
    virtual void addDynamic(const NetworkNote& note) = 0;
    virtual void addLyricNote(float start, float length, const std::string& text) = 0;
    virtual void addExternalText(float position, int32_t staff, const std::string& text) = 0;

    // ---- Notes by external id ----
    virtual void removeDastreID(std::span<const int32_t> ids) = 0;
    virtual void selectDastreID(std::span<const int32_t> ids) = 0;
    virtual void transposeDastreID(int32_t interval, std::span<const int32_t> ids) = 0;
    virtual void slurDastreID(std::span<const int32_t> ids) = 0;
    // "retrieve": the external ids of the selection sent on channel 1; false
    // when the selection is empty.
    virtual bool retrieveSelection() = 0;

    // ---- Transport ----
    virtual bool playerPaused() const = 0;
    virtual void externalPause(bool pause) = 0;
    // Finishes a running performance, starts all voices from the measure
    // (from 1; 0 or less the first) and turns play-from on.
    virtual void jumpToMeasure(int32_t measure) = 0;
    virtual void stopPlay() = 0;
    virtual void goToMeasure(int32_t measure) = 0;

    // ---- Display of the target score ----
    // "scrollPage", "flashPage", "scrollMeasure", "scrollTopMeasure",
    // "highlightMeasure", "animationDuration", "multiPageOnOff" with the value
    // as it came (pages and measures from 1).
    virtual void displayCommand(std::string_view command, double value) = 0;
    virtual void setAlignment(bool on) = 0;
    virtual void setShowButtons(bool shown) = 0;

    // The follower monitor, opened on first use; null when there is none.
    virtual FollowerMonitor* followerMonitor() = 0;
};

} // namespace tessarel
