#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "editing/commands/Editor.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

class AncientStruct;
class Canvas;
class Chooser;
class Drawer;
class LMAncient;
class LMImage;
class ScoreView;

// The early-notation entry panel without its window: the note being composed
// (degree with its key, duration kind, circle, addition, accidental, tie),
// the tuplet switches, and the entry of notes and rests at the main score's
// insertion cursor, each one undo step of that score.
class AncientView {
public:
    using ImageList = std::vector<std::shared_ptr<LMImage>>;

    explicit AncientView(std::function<void()> redisplay = {});

    const AncientStruct* mainAncient() const { return m_mainAncient.get(); }
    int32_t durationTag() const { return m_durationTag; }
    bool triplet() const { return m_triplet; }
    bool quintuplet() const { return m_quintuplet; }

    // Degrees 0-15, each with the key its glyph stands for; others are ignored.
    void sendPitchNumber(int32_t degree);
    // Kinds 0-9 of the duration table; others are ignored.
    void sendDurationTagValue(int32_t kind);
    void sendCircle(int32_t circle);
    void sendAddition(int32_t addition);
    void sendAccidentalTagValue(int32_t accidental);
    // 0 takes the tie off, 1 puts it on; other values change nothing.
    void tieCypherNotes(int32_t value);
    // Switching one on switches the other off.
    void doTriplet(bool on);
    void doQuintuplet(bool on);
    // Return or Enter enters the note; a digit chooses that degree; every
    // other key is ignored. Answers whether the key was used.
    bool passKeyStroke(char16_t key, Chooser& chooser, ScoreView* score);

    // The length the note being composed enters with, in quarters, before the
    // tuplet: its kind's length, one more with the addition sign.
    float enteredDuration() const;
    // The tuplet of the next entry: triplet 3:2, quintuplet 5:4, else 1:1.
    std::pair<int32_t, int32_t> tupletRatio() const;
    // Enters the note being composed at the cursor (nothing without a score);
    // a fresh note keeping degree and key follows.
    std::shared_ptr<LMAncient> enterCypher(Chooser& chooser, ScoreView* score);
    // A rest of one quarter at the cursor, whatever the duration and tuplet
    // controls show.
    std::shared_ptr<LMAncient> enterRest(Chooser& chooser, ScoreView* score);
    // Remembers the next early-notation note of the selection, after the one
    // remembered last; deselects the selection.
    void loadFromScore(ScoreView* score);
    const std::shared_ptr<LMImage>& savedImage() const { return m_savedImage; }
    // Nothing is written back: the panel shows nothing of the note it loaded.
    void returnToScore();

    // ---- The selection, the cursor and the undo list of the main score ---------------------------
    // Each conversion is one undo step of the score; nothing without a score.
    // The selection's western notes and rests as early notes.
    Editor::NotationConversion convertToAncient(ScoreView* score);
    // The selection's early notes as western notes, or through them as
    // numbered notes in C.
    Editor::NotationConversion convertToWestern(Chooser& chooser, ScoreView* score);
    Editor::NotationConversion convertToCypher(Chooser& chooser, ScoreView* score);
    bool doUndo(ScoreView* score);
    bool doRedo(ScoreView* score);
    // The cursor's place, counted from 0; the fields count from 1.
    void passCursorPosition(int32_t measure, float beat);
    int32_t measureField() const { return m_measureField; }
    int32_t beatField() const { return m_beatField; }

    // Axes through (56, 56) and the note being composed, drawn by the score's
    // own early-note drawing at size 64, with the panel's tie mark.
    void drawRect(Drawer& drawer, Canvas& canvas, const Rect& bounds) const;

private:
    void redisplay() const;
    void startNewNote(const AncientStruct& entered);

    std::function<void()> m_redisplay;
    std::shared_ptr<AncientStruct> m_mainAncient;
    int32_t m_durationTag = 4;
    bool m_triplet = false;
    bool m_quintuplet = false;
    std::shared_ptr<LMImage> m_savedImage;
    int32_t m_measureField = 1;
    int32_t m_beatField = 1;
};

}  // namespace tessarel
