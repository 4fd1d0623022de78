#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessarel {

class DefaultsStore;
class Preferences;
class ScoreView;

// The performance options panel without the window: the depth a pedal
// release is set to on the selected pedal lines, the velocities the dynamic
// marks play at, and the switches for performed dynamics, trills, tremolos,
// tremolo beams and glissandi. The switches and velocities are preferences:
// a change is live at once, and Save keeps it for the next run.
class PedalControl {
public:
    // The switches, in the panel's order, with their preference keys.
    enum Switch : int32_t {
        interpretDynamicsOutlet,
        performTrillsOutlet,
        performTremoloOutlet,
        performTremoloBeamOutlet,
        performGlissandoOutlet,
    };
    static constexpr int32_t switchCount = 5;
    static constexpr int32_t volumeCells = 8;
    static std::string_view switchKey(Switch which);
    static std::string volumeKey(int32_t cell);

    explicit PedalControl(Preferences& preferences);

    // The release depth field, as typed.
    int32_t pedalVelocityField() const { return m_pedalVelocityField; }
    void setPedalVelocityField(int32_t value) { m_pedalVelocityField = value; }

    bool switchState(Switch which) const;
    void setSwitchState(Switch which, bool on);
    // The velocity a dynamic cell (0 ppp .. 7 fff) plays at.
    int32_t volumeMatrix(int32_t cell) const;
    void setVolumeMatrix(int32_t cell, int32_t velocity);

    // The selected pedal-change markers of every selected pedal line of the
    // score take the field's depth (0 when the field is outside 0-127), as
    // one undo step; answers whether a pedal line was changed. Nothing
    // without a selection or without a pedal line in it.
    bool setPedalOffVelocities(ScoreView* score);
    // The same with depth 0.
    bool zeroPedalOffVelocities(ScoreView* score);
    // The step both buttons take, with the depth already decided.
    static bool alterPedalVelocities(ScoreView& score, int32_t depth);

    // Keeps every setting for the next run; the text to tell the user when
    // the preferences could not be written.
    std::optional<std::string> savePerformancePreferences(DefaultsStore& store);

private:
    Preferences& m_preferences;
    int32_t m_pedalVelocityField = 0;
};

}  // namespace tessarel
