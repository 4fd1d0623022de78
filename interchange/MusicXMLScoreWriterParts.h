#pragma once

// The state a MusicXML export keeps per part and per measure; shared by the
// writer's source files only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "interchange/MusicXMLScoreWriter.h"
#include "model/measures/ClefData.h"

namespace tessarel {

struct MusicXMLScoreWriter::PartState {
    // A part spans one or two staves; the per-staff lists have room for four.
    static constexpr std::size_t slots = 4;
    // A staff-kind change: the kind from a position (quarters) of a measure on.
    struct StaffKindChange {
        int32_t kind = 0;
        int32_t measure = 0;
        float position = 0.0f;
    };

    int32_t firstStaff = 0;
    int32_t lastStaff = 0;
    // The clef in force on each staff of the part, -1 before the first.
    std::array<int32_t, slots> clefs {-1, -1, -1, -1};
    int32_t key = 0;
    // Whether each staff of the score is shown, by global staff number.
    std::vector<bool> staffIsVisibleArray;
    // List k holds the kind changes of staff firstStaff + k; one counter runs
    // through all of them.
    std::array<std::vector<StaffKindChange>, slots> masterStaffTypeArray;
    std::size_t staffTypeCounter = 0;
    // A repeat start from the right of the last measure, written at the left
    // of the next.
    bool prevBL = false;

    // An octave line on a staff of the part: where it starts and ends (measure
    // and beat), how many octaves the notes under it sound above where they
    // are drawn (below: negative), and its octave-shift number while open.
    struct OctaveLine {
        int32_t staff = 0;
        int32_t startMeasure = 0;
        float startBeat = 0.0f;
        int32_t endMeasure = 0;
        float endBeat = 0.0f;
        int32_t octaves = 0;
        int32_t number = 0;
        bool open = false;
        bool closed = false;

        bool covers(int32_t measure, float beat) const
        {
            const bool started = measure > startMeasure || (measure == startMeasure && beat >= startBeat);
            const bool ended = measure > endMeasure || (measure == endMeasure && beat > endBeat);
            return started && !ended;
        }
    };
    std::vector<OctaveLine> octaveLines;
};

// A grace note whose voice holds no note or rest of its own in the measure
// (the import puts a grace note that changes staff in a voice of the staff it
// is drawn on), and the note of another voice of the part it leads to: the
// first at or after it, or the last before it when none follows (an after
// grace). Readers join a grace note to the next note of its voice, so it is
// written in that note's voice, on its own staff.
struct MusicXMLScoreWriter::GraceLead {
    const LMImage* grace = nullptr;
    const LMImage* note = nullptr;
    bool after = false;
};

struct MusicXMLScoreWriter::MeasureState {
    // The clef changes of each staff of the part in this measure, and the
    // index of the next one to write (-1: the staff has none).
    std::array<std::shared_ptr<ClefData>, PartState::slots> cData;
    std::array<int32_t, PartState::slots> cDataCounter {-1, -1, -1, -1};
    // The notes and rests written first, as the cross-staff voice.
    std::vector<LMImage*> crossStaff;
    std::vector<GraceLead> graceLeads;
    float measureX = 0.0f;
    float beatMultiplier = 1.0f;
};

}  // namespace tessarel
