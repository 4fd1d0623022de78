// The seed corpus of the score-object fuzz target (tests/fuzz/ModelArchiveFuzzer):
// a note, a chord, a measure, a staff, a system and a page in both archive forms,
// as this test writes them. The committed seeds must still read as their objects;
// TESSAREL_UPDATE_FUZZ_CORPUS=1 in the environment writes them anew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/lines/LMGraphics.h"
#include "model/lines/LMMoveableBeam.h"
#include "model/lines/LMMoveableTuplet.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "tests/support/ArchiveTestSupport.h"
#include "tests/support/LMChordTestSupport.h"
#include "tests/support/LMNoteTestSupport.h"
#include "tests/support/SystemTestSupport.h"

namespace tessarel {
namespace {
namespace fuzz_seed_corpus_test {

using namespace tessarel::test;

// The ".." steps stay in the path and are resolved when a file is opened, so the grandparent of
// TESSAREL_TEST_DIR must be the directory that holds fuzz.
const std::filesystem::path corpus = std::filesystem::path(TESSAREL_TEST_DIR) / "../../fuzz/corpus/ModelArchiveFuzzer";

// The name is the file stem. The test appends ".typed" or ".keyed" to it, so two seeds with one
// name would overwrite each other's files.
struct Seed {
    std::string name;
    ArchivablePtr object;
};

// The measure receives the addresses of place.score and info, so this object has to outlive the
// seeds it hands out. The test keeps it in a local declared ahead of the loop.
struct SeedScore : ScoreWithPage {
    // place brings a score of its own. The note, the chord and the measure are built on
    // place.score, while the system and the page use the inherited score.
    NoteOnStaff place;
    MeasureInfo info;

    std::vector<Seed> seeds()
    {
        NoteSetup setup;
        setup.steps = 3;
        setup.accidental = 1;
        setup.dots = 1;
        auto note = place.note(setup);

        auto chord = chordOf(place, {6, 4, 1});

        info.setTimeSig(3, 4);
        auto measure = Measure::create(0, 1, &place.score, &info);
        // Three notes of duration 1 at beats 0, 1 and 2 fill the 3/4 set on info.
        for (int32_t beat = 0; beat < 3; ++beat) {
            auto member = place.note(2 * beat);
            member->setBeatPos(static_cast<float>(beat));
            member->setMeasureNum(1);
            member->setQVDuration(1.0f);
            measure->addNoteOrChord(member);
        }

        auto staff = std::make_shared<LMStaff>();
        staff->setPointSize(20.0f);
        staff->setGStaffNum(1);
        staff->setClefType(11);

        // Both measure infos go into the inherited score before a system of two measures is laid
        // out in it.
        addMeasureInfos(score, 2);
        SystemShape shape;
        shape.staves = 2;
        shape.measures = 2;
        System& system = addLaidOutSystem(*page, score, shape);
        // Two-point graphics: a rectangle carries its colours, a hairpin its opening.
        auto rectangle = std::make_shared<LMGraphics>(LMGraphics::rectangleCode);
        rectangle->setCoords(10, 20, 80, 40);
        rectangle->setFillMethod(2);
        auto hairpin = std::make_shared<LMGraphics>(LMGraphics::hairpinCode);
        hairpin->setCoords(10, 20, 80, 26);
        hairpin->setCrescMidY(20.0f);
        hairpin->setIsSplit(LMGraphics::SplitCresc);
        auto beam = std::make_shared<LMMoveableBeam>();
        beam->setNumBeams(3);
        auto tuplet = std::make_shared<LMMoveableTuplet>();
        tuplet->setTupletValue(5);
        tuplet->setInTimeOf(4);
        // The system is held through an aliasing shared_ptr: it points at the system but shares
        // the ownership of page. The seed thus keeps the page alive and does not try to delete the
        // system, which addLaidOutSystem returned by reference.
        return {{"note", note}, {"chord", chord}, {"measure", measure}, {"staff", staff},
            {"system", std::shared_ptr<System>(page, &system)}, {"page", page}, {"rectangle", rectangle},
            {"hairpin", hairpin}, {"free-beam", beam}, {"free-tuplet", tuplet}};
    }
};

// A file that cannot be opened gives an empty vector, because the iterator of a failed stream
// equals the end iterator at once. The test relies on this to tell a missing seed.
std::vector<std::uint8_t> readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FuzzSeedCorpus, SeedsReadAsTheirObjects)
{
    SeedScore score;
    // The mere presence of the variable counts, so a value of 0 also rewrites the seeds.
    const bool update = std::getenv("TESSAREL_UPDATE_FUZZ_CORPUS") != nullptr;
    for (const Seed& seed : score.seeds()) {
        for (const bool keyed : {false, true}) {
            const std::string name = seed.name + (keyed ? ".keyed" : ".typed");
            SCOPED_TRACE(name);
            if (update) {
                const std::vector<std::uint8_t> bytes
                    = keyed ? keyedArchive(seed.object) : typedArchive(seed.object, saving);
                std::filesystem::create_directories(corpus);
                // The stream is a temporary, closed and flushed at the end of this statement. The
                // read below therefore sees the full file.
                std::ofstream(corpus / name, std::ios::binary)
                    .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            }
            const std::vector<std::uint8_t> bytes = readFile(corpus / name);
            ASSERT_FALSE(bytes.empty()) << "run with TESSAREL_UPDATE_FUZZ_CORPUS=1 to write the seeds";
            const ArchivablePtr read = keyed ? readKeyedArchive(bytes) : readTypedArchive(bytes, readingScore(353));
            ASSERT_NE(read, nullptr);
            // The class name is the whole comparison. A changed field value passes here and has to
            // be caught by the archive tests of the class.
            EXPECT_EQ(read->archiveClassName(), seed.object->archiveClassName());
        }
    }
}

}  // namespace fuzz_seed_corpus_test
}  // namespace
}  // namespace tessarel
