#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "layout/LayoutContext.h"

namespace tessarel {

class Editor;
class Formatter;
class LMImage;
class ScoreView;

// The formatter's meter commands: a new meter for the cursor's measure, for it
// and every later measure, or for it through a given measure; partial measures
// (pickups); meter maps applied to a range; and the meters of scores being
// built. Each command changes a measure's spine, its measure info (counting
// and displayed meter, beat groups) and the objects in it: these either keep
// their beat positions, and those that no longer fit are cut, or are lifted
// out and poured back in under the new meters, so the music flows across the
// new barlines. Time signatures are rebuilt where the displayed meter changes.
//
// Meters: num/den count the measure; num -33 is cut time and -34 common time
// (the panels' 33 and 34 are mapped to them). encNum/encDen are what the time
// signature shows (for additive meters the packed parts). A meter a measure
// cannot count (a numerator or denominator below 1) is refused with a line in
// the system log, and nothing changes.
//
// Every command that takes objects out of the score hands them back: they are
// answered and recorded as one undo step ("Delete"), so they can be put back.
class MeterCommands {
public:
    using ImageList = std::vector<std::shared_ptr<LMImage>>;
    static constexpr int32_t cutTimeEntry = 33;
    static constexpr int32_t commonTimeEntry = 34;

    MeterCommands(Formatter& formatter, ScoreView& score);
    ~MeterCommands();

    // The beat unit of the spine for a denominator: powers of two up to 32 and
    // the codes 33 and 34 stand; 3 counts in halves; others in the next lower
    // power of two (quarters below 8 and from 35 up).
    static int32_t calcBeatTimeSig(int32_t den);

    // Spine only: the measures take the new meter while the signatures they
    // show stay as they are (none is built or removed).
    void setSpineOnly(bool on) { m_spineOnly = on; }
    bool spineOnly() const { return m_spineOnly; }

    // kind 0 the cursor's measure, 1 it to the end, 2 it through `to`; adjust
    // non-zero keeps the objects in their measures; beam recomputes beams.
    ImageList changeTimeSignature(int32_t kind, int32_t num, int32_t den, int32_t encNum, int32_t encDen, int32_t to,
        int32_t adjust, bool beam);
    ImageList changeTimeSignatureIrrational(int32_t kind, int32_t num, int32_t den, int32_t encNum, int32_t encDen,
        int32_t to, int32_t adjust, bool beam);
    ImageList changeOneMeasure(
        int32_t measure, int32_t num, int32_t den, int32_t encNum, int32_t encDen, int32_t adjust, bool beam);
    ImageList changeAllMeasures(
        int32_t measure, int32_t num, int32_t den, int32_t encNum, int32_t encDen, int32_t adjust, bool beam);
    ImageList changeSomeMeasures(int32_t measure, int32_t num, int32_t den, int32_t encNum, int32_t encDen, int32_t to,
        int32_t adjust, bool beam);

    // The measure becomes a pickup of num/den (den is the beat unit itself);
    // exclude leaves it out of the numbering (once).
    ImageList makePartialMeasure(int32_t measure, int32_t num, int32_t den, bool exclude);
    // The same while a score is built: no objects, no spacing, no caches.
    static void makePartialMeasureInScore(int32_t measure, int32_t num, int32_t den, bool exclude, ScoreView& score);
    // A meter map entry: from through to take num/den; no spacing or caches
    // (the caller runs them after the whole map).
    ImageList changeTSig(int32_t from, int32_t to, int32_t num, int32_t den);
    static void omChangeTSig(int32_t measure, int32_t num, int32_t den, ScoreView& score);
    void totChangeTimeSig(int32_t measure, int32_t num, int32_t den);
    // Time signatures at the two ends of a changed range, where the displayed
    // meter differs from the measure before (always at measure 0).
    void buildTS(int32_t first, int32_t after);

    // ---- The objects of the changed measures -----------------------------------------------
    // Takes out every object (time signatures excepted) starting at or after the
    // full length of its measure, in measures first to last; answers them.
    ImageList truncateImagesFromTo(int32_t first, int32_t last);
    // An object lifted out for re-barring, with its offsets in quarters from
    // the start of the first changed measure (the second for graphics that end
    // in another place; negative when it lies before that measure).
    struct Lifted {
        std::shared_ptr<LMImage> image;
        float offset = 0.0f;
        float offset2 = -1.0f;
    };
    using LiftedList = std::vector<Lifted>;
    // Every object of every voice from the measure to the end of the score,
    // time signatures excepted.
    LiftedList collectImagesFrom(int32_t measure) const;
    // The second anchors of the graphics among them.
    void setDeltaBeats(LiftedList& lifted, int32_t measure) const;
    void removeImagesFromScore(const LiftedList& lifted);
    // Puts every lifted object back at its offset from the measure under the
    // new meters, through the editor's normaliser (which grows the score, up to
    // its limit, where the music runs past the end) and the insertion that
    // keeps an object's identity; answers what found no place.
    ImageList newAdjustImagesFrom(int32_t measure, const LiftedList& lifted);
    void recalcBeamsFromTo(int32_t first, int32_t last);

private:
    static bool acceptMeter(int32_t num, int32_t den);
    // Spine and measure data of one measure; the objects are re-placed when asked.
    void meterStep(int32_t measure, int32_t num, int32_t den, int32_t encNum, int32_t encDen, bool replace);
    int32_t lastMeasureIndex() const;
    // Quarters from the start of one measure to a beat of another (not before it).
    float quartersFrom(int32_t first, int32_t measure, float beat) const;
    // A position in quarters from the start of a measure, normalised into the
    // measure it falls in (an offset in quarters within it); false when the
    // score cannot grow that far.
    bool placeAt(int32_t start, float offset, int32_t& measure, float& within);
    ImageList handBack(ImageList removed);
    void finishMeasures();

    Formatter& m_formatter;
    ScoreView& m_score;
    LayoutContext m_context;
    // The time arithmetic that normalises re-barred positions, as paste's does.
    std::unique_ptr<Editor> m_editor;
    bool m_spineOnly = false;
};

}  // namespace tessarel
