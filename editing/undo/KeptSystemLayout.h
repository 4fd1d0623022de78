#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"

namespace tessarel {

class LMImage;
class LMStaff;
class LMSubBeam;
class MeasureInfo;
class MeasureNumber;
class SystemKeySig;
class SystemTimeSig;
class Score;

// What a change that spaces a whole system anew leaves on it, kept to be given
// back as it stood: the spacing of each of its spines, the system's area and
// layout flags, where every object of its measures in every voice stands
// (chord members, the beams with their runs and the brackets of its events
// included: ends and area, a text's frame, a note's sign, stem and tie sides
// and duration bar's end),
// the lines of other measures that end in it, and so the barlines and the
// signatures its measures and the next system's first show, and the measure
// numbers and shown signatures from the system on, which a renumbering and
// the check of cautionary signatures decide anew. Deleting a measure whole keeps
// its system so on each side: putting a measure back and fitting the system
// to its width again spaces the measures otherwise than they stood.
class KeptSystemLayout {
public:
    // The layout of the system as it stands; an empty keep without a system.
    static KeptSystemLayout of(const Score& score, System* system);
    // The system, its spines and its objects back to the kept fields; the
    // keep is spent.
    void giveBack();
    bool empty() const { return m_system == nullptr; }

private:
    struct KeptSpine {
        std::shared_ptr<MSpine> spine;
        MSpine::Spacing spacing;
    };
    struct KeptObject {
        std::shared_ptr<LMImage> image;
        float x1 = 0.0f;
        float y1 = 0.0f;
        float x2 = 0.0f;
        float y2 = 0.0f;
        Rect bounds;
        Rect frame;
        // A note's sign: whether it shows and its column. The measures on
        // either side of a measure put back or taken out decide their signs
        // anew, and tied notes across the new barline show otherwise.
        bool accidentalShown = false;
        int32_t accidentalColumn = 0;
        // A note's duration bar's end, which the spacing places.
        float xBarEnd = 0.0f;
        float yBarEnd = 0.0f;
        // A note's stem side and tie side (a chord member's own tie side
        // only), which placing a beam group or chord works out anew and
        // which need not give what the file held.
        int32_t stemSide = 0;
        int32_t tieSide = 0;
        // A note-bound slur's shape (its points and the user's offsets, down
        // its segments), which the spacing reshapes: a copy, taken back.
        std::shared_ptr<LMImage> slurShape;
        // A hairpin's height at its open end, which placing its ends works
        // out anew, and a line's second staff, which placing a split line's
        // end looks up anew: drawing a split line over the systems between
        // its ends widens the area of the measure it stands in from it.
        float crescMidY = 0.0f;
        LMStaff* secondStaff = nullptr;
    };
    struct KeptRun {
        std::shared_ptr<LMSubBeam> run;
        float x1 = 0.0f;
        float y1 = 0.0f;
        float x2 = 0.0f;
        float y2 = 0.0f;
    };
    // A measure's number and the signatures it shows, which the renumbering
    // and the check of cautionary signatures after it decide anew, and its
    // area, which grows over what its objects cover (a line standing in it
    // whose end the system's spacing places).
    struct KeptInfo {
        std::shared_ptr<MeasureInfo> info;
        Rect measureRect;
        std::shared_ptr<MeasureNumber> number;
        std::shared_ptr<SystemKeySig> keySignatures;
        std::shared_ptr<SystemTimeSig> timeSignatures;
        bool showsKeySignature = false;
        bool showsTimeSignature = false;
    };

    System* m_system = nullptr;
    System::Layout m_layout;
    std::vector<KeptSpine> m_spines;
    std::vector<KeptObject> m_objects;
    std::vector<KeptRun> m_runs;
    std::vector<KeptInfo> m_infos;
};

}  // namespace tessarel
