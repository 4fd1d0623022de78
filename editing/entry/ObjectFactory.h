#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "model/core/ModelFwd.h"

namespace tessarel {

class Chooser;
class ScoreView;

// The vocabulary of single-position objects: which class a routine code makes,
// how the new object is anchored to a staff, a voice and a measure, and what
// of the typed command it reads. One row per group of codes; a kind joins by
// adding its row. Objects other than notes and rests are placed at the
// chooser's pointed location; notes and rests at the cursor's measure, beat
// and staff, built but not yet in their measure.
class ObjectFactory {
public:
    // Which staff the object takes.
    enum class StaffRule {
        none,
        cursorSystem, // the cursor's staff in the system of the measure argument
        itself, // a staff is its own staff
        closest, // the staff whose middle line is nearest the point
        closestAbove, // the staff in whose band above the point lies
        argument, // the staff argument (notes and rests)
        pointed, // the staff nearest the point, for grace notes
    };
    // Which voice: none, the staff's first, the stem-direction control's voice
    // on the staff, or the cursor's voice.
    enum class VoiceRule { none, first, stem, cursorVoice };
    // Whether the factory puts the object into a measure.
    enum class AddRule { never, withAddFlag, always };

    struct Request {
        Chooser& chooser;
        ScoreView& score;
        int32_t code;
        bool addFlag;
        float size;
        int32_t measure;
        float beat;
        int32_t staff;
    };
    struct Row;
    // Makes the object with its kind's set-up (the common set-up done); nullptr
    // when the kind's builder makes nothing.
    using Maker = std::shared_ptr<LMImage> (*)(const Request& request, LMStaff* staff);
    struct Row {
        int32_t first;
        int32_t last;
        std::string_view kind;
        StaffRule staff;
        VoiceRule voice;
        AddRule add;
        // Whether the kind sets up the object itself (the note builders) instead
        // of taking the common set-up.
        bool ownSetUp;
        Maker make;
    };

    static std::span<const Row> rows();
    // nullptr for a code no row covers.
    static const Row* rowFor(int32_t code);
    // The object of the request's code, placed by its row; nullptr when the
    // code has no row or its builder makes nothing.
    static std::shared_ptr<LMImage> make(const Request& request);

    // ---- Point queries on the current page (the score's own mapping) -------------------------
    static int32_t findMeasureFromCoords(const ScoreView& score, float x, float y);
    static LMStaff* closestStaff(const ScoreView& score, float y);
    static LMStaff* closestStaffAbove(const ScoreView& score, float y);
    // The y of a staff's dynamics line, steps from its bottom line.
    static float getDynamicLine(const LMStaff& staff, int32_t steps);
    // The page a staff line placed in a measure registers with: the page of
    // the score that shows the measure, nullptr when none does (never the page
    // whose index happens to equal the measure's).
    static Page* pageForStaffLine(const ScoreView& score, int32_t measure);
};

}  // namespace tessarel
