#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace tessarel {

class LMImage;
class ScoreView;

// The playback panel's note controls without the toolkit: the velocity and
// relative playback duration to apply, the dynamic chooser that fills the
// velocity, the crescendo fields; and the commands that apply them to the
// selected notes and chords of a score as one undoable step each.
class NotePlaybackControls {
public:
    using ImageList = std::vector<std::shared_ptr<LMImage>>;
    // Velocities of the dynamic chooser's tags 0-6 (ppp to fff).
    static constexpr std::array<int32_t, 7> velArray {20, 35, 50, 64, 80, 95, 120};

    int32_t velOutlet() const { return m_velocity; }
    int32_t velScroller() const { return m_velocity; }
    int32_t currentVel() const { return m_velocity; }
    void setVelOutlet(int32_t velocity) { m_velocity = velocity; }
    float relDurOutlet() const { return m_relDur; }
    void setRelDurOutlet(float fraction) { m_relDur = fraction; }
    int32_t crescSOutlet() const { return m_crescStart; }
    int32_t crescEOutlet() const { return m_crescEnd; }
    void setCrescendo(int32_t start, int32_t end);

    // The relative duration from a slider or field, cut towards zero to
    // eighths (0.99 gives 0.875).
    void changeRelDur(float value);
    // The chosen dynamic's velocity; a tag outside the chooser (no
    // selection) keeps the velocity. Answers whether it changed.
    bool setDynamic(int32_t tag);

    // Each records one undo step (kinds 39, 38, 42), even for an empty
    // selection, and changes the notes and chords of the selection only.
    void setVelocity(ScoreView& score, const ImageList& selection) const;
    void setRelDur(ScoreView& score, const ImageList& selection) const;
    static void doMuteNotes(ScoreView& score, const ImageList& selection, bool muted);

    // Options the performance reads: the downbeat accent (a note on beat 0
    // of its measure 5 louder, at most 120), and the pitch-bend permission and
    // range, which nothing plays yet.
    bool accentDownbeat() const { return m_accentDownbeat; }
    void setAccentDownbeat(bool on) { m_accentDownbeat = on; }
    bool shouldAllowPitchBend() const { return m_allowPitchBend; }
    void setAllowPitchBend(bool on) { m_allowPitchBend = on; }
    int32_t pitchBendRange() const { return m_pitchBendRange; }
    void setPitchBendRange(int32_t semitones) { m_pitchBendRange = semitones; }

private:
    int32_t m_velocity = 64;
    float m_relDur = 1.0f;
    int32_t m_crescStart = 40;
    int32_t m_crescEnd = 100;
    bool m_accentDownbeat = false;
    bool m_allowPitchBend = false;
    int32_t m_pitchBendRange = 2;
};

}  // namespace tessarel
