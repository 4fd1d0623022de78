#pragma once

#include <cstdint>

#include "layout/LayoutContext.h"

namespace tessarel {

class Formatter;
class ScoreView;

// The formatter's key-signature commands at the insertion cursor: a new key for
// the cursor's staff or for all staves, in one measure, up to the next key
// change or to the end of the score; hiding and showing the cursor measure's
// key signature; and the written key of a transposing staff of a new score.
// A shown key change is preceded by a thin double barline, a removed one by a
// single barline. Keys are -7..7 (flats negative), 8 and 9 the custom keys.
// Nothing is taken out of the score's voices, so no undo is recorded.
class KeyCommands {
public:
    KeyCommands(Formatter& formatter, ScoreView& score);

    // staffScope 0 the cursor's staff, 1 all staves; measureScope 0 one measure,
    // 1 up to the next key change, 2 to the end. Other values do nothing.
    void newKeySig(int32_t staffScope, int32_t measureScope, int32_t key);
    void changeSingleKeySigOn(int32_t key, int32_t measureScope, int32_t staff);
    void changeKeySigOn(int32_t key, int32_t measureScope, int32_t staff);

    // The scope operations: (new key, old key, measure, unused staff). They act
    // on the cursor's global staff.
    void changeSingleKSOneMeasure(int32_t key, int32_t oldKey, int32_t measure, int32_t staff);
    void changeSingleKSToNext(int32_t key, int32_t oldKey, int32_t measure, int32_t staff);
    void changeSingleKSToEnd(int32_t key, int32_t oldKey, int32_t measure, int32_t staff);
    void changeKSOneMeasure(int32_t key, int32_t oldKey, int32_t measure, int32_t staff);
    void changeKSToNext(int32_t key, int32_t oldKey, int32_t measure, int32_t staff);
    void changeKSToEnd(int32_t key, int32_t oldKey, int32_t measure, int32_t staff);

    void hideCurrentKeySig();
    void hideKeySigThisStaff();
    void showCurrentKeySig();

    // One staff of a score being built takes a key throughout; nothing is
    // re-spaced (the caller builds the score afterwards).
    static void transpositionKeySigInScore(int32_t key, int32_t globalStaff, ScoreView& score);

private:
    // The old key: the cursor staff's key in the measure before (measure 0's own
    // for measure 0).
    int32_t oldKeyAt(int32_t measure) const;
    int32_t keyOn(int32_t measure, int32_t staff) const;
    bool showsKeySig(int32_t measure) const;
    bool isLastMeasure(int32_t measure) const;
    void recalc(int32_t measure) const;
    void markForDrawing(int32_t measure) const;
    void finishWithCautionaries();
    void formatSystemsOf(int32_t measure, int32_t next);
    void formatFromSystemOf(int32_t measure);
    // One staff from measure on: stopAtKey (when given) ends the walk at the
    // first measure whose key on the staff differs.
    void changeSingleFrom(int32_t key, int32_t oldKey, int32_t measure, bool toNext);
    void changeAllFrom(int32_t key, int32_t oldKey, int32_t measure, bool toNext);

    Formatter& m_formatter;
    ScoreView& m_score;
    LayoutContext m_context;
};

}  // namespace tessarel
