// Pins the exact bytes both archive forms give for a small score holding every
// archived kind, so that a change to how classes list their fields cannot move a
// single byte of a score file. UPDATE_GOLDENS=1 rewrites the kept files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/measures/Beat.h"
#include "model/measures/BeatPoint.h"
#include "model/measures/ClefData.h"
#include "model/measures/ClefPoint.h"
#include "model/measures/ClefType.h"
#include "model/measures/CustomKeySig.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureNumber.h"
#include "model/measures/RBMarker.h"
#include "model/notes/LMGraceChord.h"
#include "model/notes/LMGraceNote.h"
#include "model/notes/LMLute.h"
#include "model/notes/LMTolvekNote.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/LMSystemBrace.h"
#include "model/pages/PageNumber.h"
#include "model/pages/SystemKeySig.h"
#include "model/pages/SystemTimeSig.h"
#include "model/signs/LMArticulation.h"
#include "model/signs/LMBarline.h"
#include "model/signs/LMBrace.h"
#include "model/signs/LMFermata.h"
#include "model/signs/LMKeySig.h"
#include "model/signs/LMMoveableKeySig.h"
#include "model/signs/LMMoveableTimeSig.h"
#include "model/signs/LMTimeSig.h"
#include "model/staves/CustomStaff.h"
#include "model/staves/StaffSwitch.h"
#include "platform/ColourArchive.h"
#include "platform/archive/ArchivedArray.h"
#include "tests/support/ArchiveTestSupport.h"
#include "tests/support/LMChordTestSupport.h"
#include "tests/support/LMNoteTestSupport.h"
#include "tests/support/SystemTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// Builds one fixed object graph, writes it in the typed and the keyed form, and compares the bytes
// with files kept on disk. SmallScore joins a page, its staff records, its measures and the lists
// from noteKinds(), signKinds() and recordKinds() under a single root. expectGolden() does the
// comparison or, when asked, rewrites the file. A last test reads the kept files and writes the
// objects out again, so decoding is covered too. The order of objects and the values set here are
// part of the expected bytes, so changing either means new kept files.
std::shared_ptr<ArchivedArray> listOf(std::vector<ArchivablePtr> objects)
{
    return std::make_shared<ArchivedArray>(std::move(objects), "NSMutableArray");
}

// Notes carry the most gated groups: one with its attachments and offsets set,
// one tied to it, and the note kinds derived from it.
std::vector<ArchivablePtr> noteKinds(NoteOnStaff& place)
{
    auto note = place.note(NoteSetup {LMNote::eighthCode, 3, 1, 1, {3, 2}, {5, 4}});
    // Ids are written into the archive, so they are given as fixed numbers.
    note->setImageID(41);
    // The flag and the attachment are separate calls; the fermata below is set in the same two
    // steps.
    note->setHasArticulation(true);
    note->passArticulation(LMArticulation::create(81));
    note->setHasFermata(true);
    note->passFermata(LMFermata::create(LMFermata::trillCode));
    // From here on the offsets and settings mostly get values that differ from each other, so two
    // fields swapped in the stream change the bytes.
    note->setTieHeight(7);
    note->setTieYOffset(-2);
    note->setDotHor(3);
    note->setDotVert(-1);
    note->setNoteVelocity(90);
    note->setRelDuration(0.75f);
    note->setIsMuted(true);
    note->setTransInterval(-12);
    note->setTuningValue(4);
    note->setGlissType(2);
    note->setBeamFlag(1);
    auto tied = place.note(-2, LMNote::halfCode);
    tied->setImageID(42);
    // Both notes have their ids by now, so the tie joins two notes that can be told apart in the
    // archive.
    tieNotes(note, tied);

    auto chord = chordOf(place, {4, 1, -3});
    chord->setImageID(43);
    auto grace = LMGraceNote::create(168);
    grace->setSteps(2);
    auto graceChord = LMGraceChord::create();
    auto tolvek = LMTolvekNote::create(LMNote::quarterCode);
    auto graceTolvek = LMGraceTolvekNote::create(LMNote::quarterCode);
    auto lute = LMLute::create();
    // The order of this list is the order in the archive; a new kind put in the middle would shift
    // the bytes of those after it.
    return {note, tied, chord, grace, graceChord, tolvek, graceTolvek, lute};
}

std::vector<ArchivablePtr> signKinds()
{
    auto barline = std::make_shared<LMBarline>();
    barline->setCoords(10.0f, 20.0f, 10.0f, 80.0f);
    auto brace = std::make_shared<LMBrace>();
    brace->setRoutineCode(LMBrace::pianoBraceCode);
    auto key = std::make_shared<LMKeySig>();
    // A key of three flats gives a negative value, so the sign is covered as well as the number.
    key->setKeySig(-3);
    auto time = std::make_shared<LMTimeSig>();
    auto movingKey = std::make_shared<LMMoveableKeySig>();
    auto movingTime = std::make_shared<LMMoveableTimeSig>();
    auto clef = std::make_shared<LMClef>(11);
    auto systemBarline = std::make_shared<LMSystemBarline>();
    auto systemBrace = std::make_shared<LMSystemBrace>();
    return {barline, brace, key, time, movingKey, movingTime, clef, systemBarline, systemBrace};
}

std::vector<ArchivablePtr> recordKinds()
{
    auto beat = std::make_shared<Beat>();
    beat->setValues(4, 1, 2);
    auto marker = std::make_shared<RBMarker>();
    marker->setStartPos(1.5f);
    marker->setEndPos(3.0f);
    marker->setMarkerName("Coda");
    auto staffSwitch = std::make_shared<StaffSwitch>();
    staffSwitch->setSwitch(2, 1, 0.5f, 33.0f);
    auto customStaff = std::make_shared<CustomStaff>();
    // One line and one accidental entry are changed from their initial state, so the position
    // inside these arrays shows in the bytes, not only their length.
    customStaff->setLineArrayAt(1, true);
    customStaff->setLineColor(Colour::calibratedRGB(1, 0, 0, 1));
    auto customKey = std::make_shared<CustomKeySig>();
    customKey->setAccArrayAt(0, 1, 5);
    auto measureNumber = std::make_shared<MeasureNumber>();
    measureNumber->setHOffset(6);
    auto pageNumber = std::make_shared<PageNumber>();
    pageNumber->setPageNumberData(1, 2, 12.0f, 18.0f);
    return {beat,
        std::make_shared<BeatPoint>(0.25f, 3),
        std::make_shared<ClefData>(),
        std::make_shared<ClefPoint>(11, 2.5f),
        std::make_shared<ClefType>(13),
        std::make_shared<KeySigType>(-3),
        marker,
        staffSwitch,
        customStaff,
        customKey,
        measureNumber,
        pageNumber,
        std::make_shared<SystemKeySig>(),
        std::make_shared<SystemTimeSig>(),
        std::make_shared<LayoutButton>(LayoutButton::Kind::Staff, 1, 2, 3, 4, 5)};
}

// The score: a page with a two-staff system, its staff records, its measures
// and the loose kinds above as one list.
struct SmallScore {
    // Members are initialised in this order, before the constructor body runs, so the fixture and
    // the note staff are ready when root is put together.
    ScoreFixture fixture {2, 2};
    NoteOnStaff place;
    std::shared_ptr<ArchivedArray> root;

    SmallScore()
    {
        // The kept files were written when a score's first id was 1.
        fixture.score.setMasterID(fixture.score.masterID() + 1);
        // The system is built after the id shift above, so that the ids handed out while building
        // it match the kept files.
        fixture.addSystem({0, 1})->buildSystemSpine(3, 4, 0);
        // A fresh master takes over the score's measure and voice lists, so only the contents of
        // those two lists are carried over from the score's own master.
        auto master = std::make_shared<MeasureMaster>();
        master->measureInfoList() = fixture.score.measureMaster().measureInfoList();
        master->voiceList() = fixture.score.measureMaster().voiceList();
        // The staff records are copied into a list of the archive's base pointer type, which
        // listOf() needs.
        std::vector<ArchivablePtr> staves(fixture.score.staffDataList().begin(), fixture.score.staffDataList().end());
        std::vector<ArchivablePtr> loose = noteKinds(place);
        for (auto& kinds : {signKinds(), recordKinds()})
            loose.insert(loose.end(), kinds.begin(), kinds.end());
        // The loose kinds come last, notes first, then signs, then records.
        root = listOf({fixture.page, listOf(staves), master, listOf(loose)});
    }
};

std::filesystem::path goldenFile(const std::string& name)
{
    return std::filesystem::path(TESSAREL_TEST_DIR) / "golden" / name;
}

std::vector<uint8_t> readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty vector, not an error, which is why the callers
    // check for empty before going on.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Compares with the kept file, or rewrites it when asked to.
void expectGolden(const std::vector<uint8_t>& bytes, const std::string& name)
{
    const auto path = goldenFile(name);
    // Only the presence of the variable counts, so setting it to 0 also rewrites the files.
    if (std::getenv("UPDATE_GOLDENS") != nullptr) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
        // Nothing is compared in this mode, so the test passes on whatever bytes were just
        // written.
        return;
    }
    const auto golden = readFile(path);
    ASSERT_FALSE(golden.empty()) << "no golden file at " << path;
    // The sizes are compared first, which keeps the index below within both vectors. The loop then
    // stops at the first differing byte instead of reporting every later one.
    ASSERT_EQ(bytes.size(), golden.size()) << name;
    for (size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(bytes[i], golden[i]) << name << ": first difference at byte " << i;
}

TEST(ArchiveBytes, TypedStreamOfEveryKindMatchesTheKeptFile)
{
    SmallScore score;
    expectGolden(typedArchive(score.root, saving), "every-kind.typedstream");
}

TEST(ArchiveBytes, KeyedArchiveOfEveryKindMatchesTheKeptFile)
{
    SmallScore score;
    expectGolden(keyedArchive(score.root), "every-kind.keyed");
}

// Reading the kept bytes and writing the objects again pins reading as well:
// every field read lands where writing takes it from. (Reading drops what a
// score file does not keep, such as links, so the second bytes have files of
// their own.)
TEST(ArchiveBytes, WhatReadingTheKeptFilesGivesWritesTheKeptBytesAgain)
{
    // The input is the kept file and not freshly written bytes. GoogleTest by default runs the
    // tests of a suite in the order they are defined, so in a rewriting run the two tests above
    // have already renewed it.
    const auto typed = readFile(goldenFile("every-kind.typedstream"));
    ASSERT_FALSE(typed.empty());
    const ArchivablePtr fromTyped = readTypedArchive(typed, readingScore(353));
    ASSERT_NE(fromTyped, nullptr);
    expectGolden(typedArchive(fromTyped, saving), "every-kind-reread.typedstream");

    // A failed assertion inside expectGolden() leaves only that helper, so the keyed form is still
    // checked when the typed bytes differ.
    const auto keyed = readFile(goldenFile("every-kind.keyed"));
    ASSERT_FALSE(keyed.empty());
    const ArchivablePtr fromKeyed = readKeyedArchive(keyed);
    ASSERT_NE(fromKeyed, nullptr);
    expectGolden(keyedArchive(fromKeyed), "every-kind-reread.keyed");
}

}  // namespace
}  // namespace tessarel
