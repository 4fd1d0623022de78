#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "playback/RBScore.h"

namespace tessarel {

class LMImage;
class ScoreView;

// The application's performer. So far the building of a performance: a new
// performance, one part per voice, notes and program and bank changes into a
// voice's part, sorting, and the performance built.
class Player {
public:
    // What the player asks of the application: the activity code (an export,
    // Activity::SavingScore, writes plain keys and file program numbers and
    // sorts the parts), the score whose staves route the events, and whether
    // the sampler modules take program changes.
    struct Services {
        std::function<int()> activity;
        std::function<const ScoreView*()> mainScore;
        std::function<bool()> samplerAllowsProgramChanges;
    };

    Player() = default;
    explicit Player(Services services)
        : m_services(std::move(services))
    {
    }

    // A new, empty performance: part 0 and the score's information events with
    // the tempo, the score's with the title.
    void initializeScore(float tempo, const std::string& title);
    // Appends the part of a voice: its information event carries the staff's
    // channel, the staff and the staff's label.
    void setupVoice(int32_t voice, const ScoreView& score);
    // A note on at the time and its note off after the duration (quarter
    // notes), in part voice + 1, routed by the note's staff; microtonal
    // accidentals and tunings give fine key numbers on the sampler and Audio
    // Unit devices except during an export. Nothing when the voice has no part.
    // The source object is a note (its accidental and tuning count) or a lute
    // character.
    void addANoteAtInVoiceInScore(
        const LMImage& note, int32_t key, int32_t velocity, float duration, float time, int32_t voice,
        const ScoreView& score);
    // Files count programs from 0 where the marks count from 1: an export
    // writes programs one lower and leaves banks above 0 at 0.
    void sendPatchChangeInVoiceAt(int32_t program, int32_t voice, float time);
    void sendBankChangeInVoiceAt(int32_t bank, int32_t voice, float time);
    // A tempo change into part 0 (written only for tempos between 4 and 1000).
    void addTempoChangeAt(float tempo, float time);
    // Sorts each non-empty part, only during an export; playback sorts the
    // merged list instead.
    void sortScore();
    const std::shared_ptr<RBScore>& getScore() const { return m_score; }

private:
    int activity() const;
    // A channel event of a voice (staff v / 3, staff 0 from voice 240 on),
    // appended to its part; nullptr when the part does not exist.
    std::shared_ptr<RBNote> addChannelEvent(int32_t type, int32_t voice, float time);
    RBPart* partOfVoice(int32_t voice) const;

    Services m_services;
    std::shared_ptr<RBScore> m_score = std::make_shared<RBScore>();
};

}  // namespace tessarel
