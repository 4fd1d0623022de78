#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/core/ModelFwd.h"

namespace tessarel {

class Score;

// Takes score objects out of their measures and puts them back for undo and redo,
// keeping every link that the way back needs. An object taken out is owned by
// whoever holds it (the undo record); it keeps its measure, voice, beat, chord,
// beam, tie, glissando and tremolo partners, so that putting it back restores the
// score as it was. Objects whose measure lies outside the score are skipped.
class ImageTransfer {
public:
    using ImageList = std::vector<std::shared_ptr<LMImage>>;

    // Reversible removal from the list of its voice and measure (or from its
    // chord there). Tie, glissando and tremolo flags are cleared on both sides;
    // the links stay, and a note taken out of a chord holds that chord (see
    // LMNote::keepReturnChord) to go back into it.
    static void extractImages(Score& score, const ImageList& images);
    // Each object back into the list of its voice and measure (a chord member into
    // its chord, the chord into the measure when it left), with its tie,
    // glissando and tremolo flags and its place in its beam group.
    static void reinstateImages(Score& score, const ImageList& images);
    // The same, each object that stood in its measure's list (not in a chord)
    // at the place it held there (-1: none kept); back to front, so that
    // places kept as the objects left, one after another, hold again.
    static void reinstateImagesAtPlaces(Score& score, const ImageList& images, const std::vector<int32_t>& places);
    // Whether the object stands in the score: in the list of its voice and
    // measure, or as a member of a chord that list holds.
    static bool standsInScore(const Score& score, const LMImage& image);
    // Where the object stands in its measure's list; -1 when it is not there.
    static int32_t placeInMeasure(const Score& score, const LMImage& image);
    // After an undone creation: the same as reinstating.
    static void addImages(Score& score, const ImageList& images);
    // An object moved in time or voice leaves the old measure of the old voice
    // and joins the new one, keeping all its links; a measure outside the score is
    // skipped on either side.
    static void shiftImageToDifferentVoice(Score& score, const std::shared_ptr<LMImage>& image, int32_t oldVoice,
        int32_t oldMeasure, int32_t newVoice, int32_t newMeasure);

    // A tie, glissando or tremolo beam from one note to another whose flags a
    // removal cleared on both sides, the link itself kept for the way back.
    struct LooseLink {
        enum class Kind { tie, glissando, tremolo };
        Kind kind = Kind::tie;
        std::shared_ptr<LMNote> from;
        std::shared_ptr<LMNote> to;
    };
    // Clears the flags of the links between the objects (and their chords'
    // members) and notes not among them, on both sides, and answers those
    // links: objects that leave the score whole (a measure deleted) take no
    // partner with them, and the score names no partner out of it.
    static std::vector<LooseLink> loosenLinksOutOf(const ImageList& images);
    // Sets the flags of each loosened link again whose notes still link each
    // other.
    static void tightenLinks(const std::vector<LooseLink>& links);

private:
    static void reinstateOne(Score& score, const std::shared_ptr<LMImage>& image, int32_t place = -1);
    static void restorePartnerFlags(const Score& score, LMNote& note);
    // A note-bound slur leaves its notes and the score's slur list with its
    // measure, and comes back onto them.
    static void takeSlurOffNotes(Score& score, LMSmartSlur& slur);
    static void putSlurOnNotes(Score& score, const std::shared_ptr<LMSmartSlur>& slur);
};

}  // namespace tessarel
