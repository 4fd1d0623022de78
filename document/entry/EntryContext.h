#pragma once

#include <cstdint>
#include <memory>

namespace tessarel {

class LMImage;
class Score;

// The working state of object entry in one score: where the insertion cursor
// stands, the object just created, the accidental the next note receives, and
// what a note or rest made in two pieces carries from the first piece to the
// next. Each score window has its own, so entering in one score never reads
// another's half-finished state.
//
// The score is a non-owning reference: the score outlives its entry context.
class EntryContext {
public:
    // The accidental that leaves a note as its key spells it.
    static constexpr int32_t keyAccidental = 3;

    explicit EntryContext(Score& score) : m_score(&score) {}

    Score& score() const { return *m_score; }

    // The insertion cursor: measure index and beat position in the measure's
    // beat unit.
    int32_t cMeasure() const { return m_cMeasure; }
    float beatCounter() const { return m_beatCounter; }
    void setCursor(int32_t measure, float beat);
    // Forgets what a two-piece note or rest carried over, as when entry moves to
    // another place before the continuation was asked for.
    void clearPieces();

    // The voice of new notes and rests within the cursor's staff, and the voice
    // the window's stem-direction control picks for marks placed by a point.
    int32_t cVoice() const { return m_cVoice; }
    void setCVoice(int32_t voice) { m_cVoice = voice; }
    int32_t whichStemButton() const { return m_stemButton; }
    void setStemButton(int32_t voice) { m_stemButton = voice; }

    // The last object created at the cursor.
    const std::shared_ptr<LMImage>& cImage() const { return m_cImage; }
    void setCImage(std::shared_ptr<LMImage> image) { m_cImage = std::move(image); }

    // The accidental code of the next note built from note data.
    int32_t accidental() const { return m_accidental; }
    void setAccidental(int32_t code) { m_accidental = code; }

    // The length, in quarters, still to be built after a first piece.
    float remainingDuration() const { return m_remainingDuration; }
    void setRemainingDuration(float quarters) { m_remainingDuration = quarters; }

    // The note copied from during a paste or a tie chain.
    const std::shared_ptr<LMImage>& pasteImage() const { return m_pasteImage; }
    void setPasteImage(std::shared_ptr<LMImage> image) { m_pasteImage = std::move(image); }

private:
    Score* m_score;
    int32_t m_cMeasure = 0;
    float m_beatCounter = 0.0f;
    int32_t m_cVoice = 0;
    int32_t m_stemButton = 0;
    std::shared_ptr<LMImage> m_cImage;
    int32_t m_accidental = keyAccidental;
    float m_remainingDuration = 0.0f;
    std::shared_ptr<LMImage> m_pasteImage;
};

}  // namespace tessarel
