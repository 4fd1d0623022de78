// Beaming a whole score: an 80-staff x 200-measure score of sixteenths in 4/4,
// built in code, has every beat's group built and shaped (runs from durations,
// stem side, slope, stems cut at the beam).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "model/beams/LMBeam.h"
#include "model/notes/LMNote.h"
#include "model/staves/LMStaff.h"

namespace tessarel {
namespace {

constexpr int staves = 80;
constexpr int measures = 200;
constexpr int sixteenthsPerMeasure = 16;
constexpr int perGroup = 4;

// The input, 80 x 200 x 16 = 256,000 notes. Notes get raw staff pointers, so staffList owns the
// staves and is declared first: members are destroyed in reverse, and the notes go before their
// staves.
struct SixteenthScore {
    SixteenthScore()
    {
        staffList.reserve(staves);
        notes.reserve(static_cast<std::size_t>(staves) * measures * sixteenthsPerMeasure);
        int32_t id = 1;
        for (int s = 0; s < staves; ++s) {
            auto staff = std::make_shared<LMStaff>();
            staff->setPointSize(24.0f);
            staff->sety1(100.0f + 80.0f * static_cast<float>(s));
            staff->setx1(50.0f);
            staff->setx2(550.0f);
            staffList.push_back(staff);
            for (int m = 0; m < measures; ++m) {
                for (int n = 0; n < sixteenthsPerMeasure; ++n) {
                    auto note = LMNote::create(69);
                    note->setImageID(id++);
                    note->setStaffAssoc(staff.get());
                    note->setPointSize(24.0f);
                    note->setClef(10);
                    // A contour over each beat, so slopes and inner stems vary.
                    const int steps = (n * 3 + m) % 9 - 1;
                    // Steps run from -1 to 7. In measure 0 the first beat gets -1, 2, 5, -1 and
                    // the second 2, 5, -1, 2.
                    note->setSteps(steps);
                    note->setMeasureNum(m);
                    // Positions go from 0 to 3.75 in quarters, so four notes in a row fill one
                    // beat.
                    note->setBeatPos(0.25f * static_cast<float>(n));
                    note->LMImage::setx1(60.0f + 6.0f * static_cast<float>(n));
                    note->setY1FromSteps(steps);
                    note->recalcDuration();
                    notes.push_back(note);
                }
            }
        }
    }

    std::vector<std::shared_ptr<LMStaff>> staffList;
    std::vector<std::shared_ptr<LMNote>> notes;
};

void BeamEveryGroup(benchmark::State& state)
{
    // Built before the loop, so the timing covers the beaming alone.
    SixteenthScore score;
    std::vector<LMImage*> members(perGroup);
    for (auto _ : state) {
        std::size_t groups = 0;
        // Sixteen notes a measure divide evenly by four, so no group crosses a barline or runs
        // past the end: 64,000 groups a pass.
        for (std::size_t first = 0; first < score.notes.size(); first += perGroup) {
            auto beam = std::make_shared<LMBeam>();
            beam->setPointSize(24.0f);
            for (int i = 0; i < perGroup; ++i) {
                LMNote& note = *score.notes[first + static_cast<std::size_t>(i)];
                // The same notes serve every iteration, so stem and beam settings are made again
                // for each new beam.
                note.chooseStemDirection();
                note.setDefaultStem();
                note.setIsBeamed(true);
                note.setBeam(beam);
                note.setIsFirstNote(i == 0);
                beam->insertNoteInList(&note);
            }
            beam->setNoteList(beam->noteList());
            // Read back from the beam's list, so smartBeam gets the notes in the beam's order. The
            // vector is reused, sparing an allocation per group.
            for (int i = 0; i < perGroup; ++i)
                members[static_cast<std::size_t>(i)] = beam->noteList()[static_cast<std::size_t>(i)];
            beam->smartBeam(members);
            beam->buildBeamsFromNoteList();
            benchmark::DoNotOptimize(beam->subBeams().data());
            ++groups;
        }
        // Assigned, not summed, so it shows one pass's count however many iterations run.
        state.counters["groups"] = static_cast<double>(groups);
    }
}
BENCHMARK(BeamEveryGroup)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace tessarel
