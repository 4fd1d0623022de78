/*
 * Exercises a store that keeps a score's measures in two parallel structures: a list of infos, one
 * for each position, and a list of voices, each with one measure for each info. StoreOfScore fills
 * such a store, a test then edits, recounts, saves or loads it, and expectConsistent checks that
 * indices, voice numbers, info pointers and score pointers still agree. For loading, HandStore
 * writes a record under the store's class name from lists the test picks, and refusalsOf runs it
 * through the typed and the keyed reader. A store read from an archive is linked to a score before
 * the tests compare its measures' info and score pointers.
 */
#include "model/measures/MeasureMaster.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/measures/ClefData.h"
#include "model/measures/ClefType.h"
#include "model/measures/KeySigType.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/notes/LMChord.h"
#include "platform/SystemLog.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/ArchivedArray.h"
#include "platform/archive/Coder.h"
#include "tests/support/ArchiveTestSupport.h"
#include "tests/support/LMNoteTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// A score of two staves (six voices) whose store holds count measures in 3/4,
// key 2 on every staff, treble on staff 0 and bass on staff 1.
struct StoreOfScore {
    explicit StoreOfScore(int32_t count, int32_t staves = 2)
    {
        // The voices come first, as addPageMeasures is told no voice count. Two staves at three
        // voices each give voices 0 to 5; the one-staff part of the copy test has voices 0 to 2.
        store().createVoices(staves * ScoreView::voicesPerStaff);
        for (int32_t s = 0; s < staves; ++s) {
            keys.push_back(std::make_shared<KeySigType>(2));
            clefs.push_back(std::make_shared<ClefType>(s == 0 ? 10 : 20));
        }
        // The 0 is the index of the first new measure: a second system added behind three measures
        // passes 3 in its place.
        store().addPageMeasures(count, 3, 4, keys, clefs, 0, 3, 4);
    }

    MeasureMaster& store() { return score.measureMaster(); }

    // Gives the count numbers in list order. They are kept apart from the indices in measureNum:
    // after a recount, indices 0 to 3 may count as 1, 2, 2, 50.
    std::vector<int32_t> counted()
    {
        std::vector<int32_t> numbers;
        for (const auto& info : store().measureInfoList())
            numbers.push_back(info->countMeasureNum());
        return numbers;
    }

    // Every voice has one measure per info, numbered with its index and voice, on
    // the info of its index.
    void expectConsistent()
    {
        const auto& infos = store().measureInfoList();
        for (std::size_t v = 0; v < store().voiceList().size(); ++v) {
            const auto& voice = store().voiceList()[v];
            // A wrong length has to stop the walk, because voice[m] and infos[m] are read with one
            // index below. The assertion leaves this helper alone, so the calling test goes on.
            ASSERT_EQ(voice.size(), infos.size()) << "voice " << v;
            for (std::size_t m = 0; m < voice.size(); ++m) {
                ASSERT_TRUE(voice[m]);
                EXPECT_EQ(voice[m]->measureNum(), static_cast<int32_t>(m));
                EXPECT_EQ(voice[m]->voiceNum(), static_cast<int32_t>(v));
                EXPECT_EQ(voice[m]->mInfo(), infos[m].get());
                EXPECT_EQ(voice[m]->score(), &score);
                EXPECT_EQ(infos[m]->measureNum(), static_cast<int32_t>(m));
            }
        }
    }

    // Declared before the score, which holds a pointer to it: members go in reverse order, so the
    // controller outlives the score.
    Controller controller;
    ScoreView score {&controller};
    std::vector<std::shared_ptr<KeySigType>> keys;
    std::vector<std::shared_ptr<ClefType>> clefs;
};

// Sets the measure number by hand, so a caller passes the same number to measureAt. Later checks
// on measureNum then show whether the store moved the note along with its measure.
std::shared_ptr<LMNote> noteAt(int32_t measure, float beat)
{
    auto note = LMNote::create(LMNote::quarterCode);
    note->setPointSize(24.0f);
    note->setMeasureNum(measure);
    note->setBeatPos(beat);
    return note;
}

TEST(MeasureMaster, SystemsAppendWithContinuingNumbers)
{
    StoreOfScore on(3);
    // Three measures are held already, so the new system starts at index 3 and its two measures
    // become 3 and 4.
    on.store().addPageMeasures(2, 3, 4, on.keys, on.clefs, 3, 3, 4);
    EXPECT_EQ(on.counted(), (std::vector<int32_t> {0, 1, 2, 3, 4}));
    on.expectConsistent();
    const MeasureInfo& last = *on.store().measureInfoList().back();
    EXPECT_EQ(last.numBeats(), 3);
    EXPECT_EQ(last.keySigOn(1), 2);
    EXPECT_EQ(last.clefOnAt(1, 0.0f), 20);
}

TEST(MeasureMaster, InsertingAfterAMeasureMovesWhatFollows)
{
    StoreOfScore on(10);
    MeasureInfo& reference = *on.store().measureInfoList()[4];
    // Measure 4 is given a state that differs between its start and its end: staff 0 has clef 10
    // at beat 0 and 15 from beat 2. Copying the start would give the new measures 10.
    reference.addClefPointOnAt(15, 0, 2.0f);
    reference.changeSingleKeySigType(-3, 1);
    // Put into voice 4 at measure 7, behind the place of insertion. Two new measures after 4 push
    // it to 7 + 2 = 9.
    auto moved = noteAt(7, 1.0f);
    on.store().measureAt(4, 7)->addImage(moved);

    on.store().insertMeasuresAfter(4, 2);
    on.expectConsistent();
    EXPECT_EQ(on.store().measureCount(), 12);
    EXPECT_EQ(on.counted(), (std::vector<int32_t> {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    for (const int32_t index : {5, 6}) {
        SCOPED_TRACE(index);
        const MeasureInfo& made = *on.store().measureInfoList()[static_cast<std::size_t>(index)];
        EXPECT_EQ(made.numBeats(), 3);
        EXPECT_EQ(made.keySigOn(1), -3);
        // Every staff starts with the clef in force at the end of measure 4.
        EXPECT_EQ(made.clefOnAt(0, 0.0f), 15);
        // The beats carry over equal, but the clef lists must not: measure 4 holds its change to
        // 15 at beat 2, while a new measure has 15 from beat 0.
        EXPECT_EQ(made.beatArray(), reference.beatArray());
        EXPECT_NE(made.clefDataList(), reference.clefDataList());
    }
    EXPECT_EQ(moved->measureNum(), 9);
    EXPECT_EQ(on.store().measureAt(4, 9)->noteList().front(), moved);
}

TEST(MeasureMaster, InsertingAtTheBeginningCopiesTheFirstMeasure)
{
    StoreOfScore on(4);
    // The count is moved to 1 to 4 while the indices stay 0 to 3. The measure put in front has to
    // take over the 1 of the old first measure, not its index.
    on.store().recountMeasureNumbersFrom(0, 3);
    for (const auto& info : on.store().measureInfoList())
        info->setCountMeasureNum(info->countMeasureNum() + 1);
    on.store().insertMeasuresAtBeginning(1);
    on.expectConsistent();
    EXPECT_EQ(on.counted(), (std::vector<int32_t> {1, 2, 3, 4, 5}));
    EXPECT_EQ(on.store().measureInfoList()[0]->numBeats(), 3);

    // Two measures before index 2 make five into seven, and the count runs on to 7 without a gap.
    on.store().insertMeasuresBefore(2, 2);
    on.expectConsistent();
    EXPECT_EQ(on.counted(), (std::vector<int32_t> {1, 2, 3, 4, 5, 6, 7}));
    // Index 9 lies beyond the last of seven measures, and a count of 0 adds nothing, so neither
    // call changes the store.
    on.store().insertMeasuresAfter(9, 1);
    on.store().insertMeasuresAfter(2, 0);
    EXPECT_EQ(on.store().measureCount(), 7);
}

TEST(MeasureMaster, RecountHonoursExcludedMeasuresAndRestarts)
{
    StoreOfScore on(4);
    auto& infos = on.store().measureInfoList();
    // The recount keeps the first measure's own number and works on from it. Measure 1 becomes 2;
    // being excluded, it does not move the count on, so measure 2 is 2 again; measure 3 restarts
    // at 50.
    infos[0]->setCountMeasureNum(1);
    infos[1]->setExcluded(true);
    infos[3]->setStartCountAt(50);
    on.store().recountMeasureNumbersFrom(0, 3);
    EXPECT_EQ(on.counted(), (std::vector<int32_t> {1, 2, 2, 50}));
}

TEST(MeasureMaster, CopiedPartMeasuresFollowTheSourceCount)
{
    StoreOfScore source(4);
    auto& from = source.store().measureInfoList();
    from[2]->setStartCountAt(12);
    from[2]->setExcluded(true);

    StoreOfScore part(1, 1);
    part.store().measureInfoList()[0]->setExcluded(true);
    // Read by the part's staff: its staff 0 takes what staff 1 of the source has. The copied
    // measures therefore show clef 20, where the part's own first measure has 10.
    const std::vector<int32_t> staffTable {1};
    // Source measures 1 to 3 become the part's measures 1 to 3, behind the one it has. The restart
    // and the exclusion set on source measure 2 thus show up at index 2 of the part.
    part.store().copyPageMeasures(3, from, staffTable, 1);
    part.expectConsistent();
    // After an excluded last measure the count does not move; the excluded source
    // measure restarts at 12 and the next copy shares its number.
    EXPECT_EQ(part.counted(), (std::vector<int32_t> {0, 0, 12, 12}));
    EXPECT_TRUE(part.store().measureInfoList()[2]->excluded());
    EXPECT_EQ(part.store().measureInfoList()[1]->clefOnAt(0, 0.0f), 20);
}

TEST(MeasureMaster, DeletingRenumbersWhatFollows)
{
    StoreOfScore on(5);
    auto note = noteAt(3, 0.0f);
    on.store().measureAt(2, 3)->addImage(note);
    on.store().deleteMeasure(1);
    on.expectConsistent();
    EXPECT_EQ(on.counted(), (std::vector<int32_t> {0, 1, 2, 3}));
    EXPECT_EQ(note->measureNum(), 2);
    // Four measures are left, so index 4 is one past the last and nothing is deleted. Index 3,
    // used next, is the last one and goes.
    on.store().deleteMeasure(4);
    EXPECT_EQ(on.store().measureCount(), 4);
    on.store().deleteMeasure(3);
    on.expectConsistent();

    // Three measures are left here. The request reaches past the end and is cut to what is there,
    // measures 1 and 2, so only measure 0 stays.
    on.store().deleteMeasures(1, 9);
    EXPECT_EQ(on.store().measureCount(), 1);
    on.expectConsistent();
}

TEST(MeasureMaster, AddingAndRemovingAtTheEnd)
{
    StoreOfScore on(2);
    on.store().addMeasuresToLastSystem(3);
    on.expectConsistent();
    EXPECT_EQ(on.counted(), (std::vector<int32_t> {0, 1, 2, 3, 4}));
    on.store().deleteMeasuresFromLastSystem(2);
    on.expectConsistent();
    EXPECT_EQ(on.store().measureCount(), 3);
    // Voices added to a store that already has measures must be filled with one for each of its
    // three infos, or the length check in expectConsistent fails.
    on.store().addVoices(3);
    on.expectConsistent();
}

TEST(MeasureMaster, LoadingRepairsEveryVoice)
{
    StoreOfScore written(12);
    auto& infos = written.store().measureInfoList();
    // Cutting the info list alone leaves voices of 12 measures against 10 infos, which is the
    // surplus of 2 in the first log line.
    infos.resize(10);
    // Voice 4 lost its last measure and one entry is not a measure.
    auto& damaged = written.store().voiceList()[4];
    damaged.resize(11);
    damaged[6].reset();
    // The deleter does nothing because the store belongs to the score of written; a pointer that
    // deleted it would free it a second time.
    const auto bytes =
        typedArchive(std::shared_ptr<MeasureMaster>(&written.store(), [](MeasureMaster*) {}), saving);

    std::vector<std::string> log;
    // Set before reading and linking, so that lines from both are caught. The sink holds log by
    // reference and is shared by the whole process, so the previous one goes back before log ends.
    const SystemLogSink previous = setSystemLogSink([&log](std::string_view line) { log.emplace_back(line); });
    StoreOfScore on(0);
    on.score.setMeasureMaster(std::dynamic_pointer_cast<MeasureMaster>(readTypedArchive(bytes, readingScore(353))));
    // expectConsistent compares score and info pointers, and linking is what sets them on the
    // measures just read.
    on.store().linkObjects(&on.score);
    setSystemLogSink(previous);

    on.expectConsistent();
    EXPECT_EQ(on.store().measureCount(), 10);
    EXPECT_EQ(on.store().voiceCount(), 6);
    // Each repair once, with its count.
    EXPECT_EQ(log, (std::vector<std::string> {"Broken MeasureInfo.... fixing by deleting 2 extra Measures\n",
                       "RECONSTRUCTING 2 MEASURES, the first MEASURE 6 4 \n"}));
}

// A store's record written from lists as given, so a test can hand the reader
// voice lists no store would write.
class HandStore : public Archivable {
public:
    HandStore(ArchivablePtr infos, ArchivablePtr voices) : m_infos(std::move(infos)), m_voices(std::move(voices)) {}
    // Under this name the reader takes the record for a real store and applies that class's checks
    // to the lists.
    std::string_view archiveClassName() const override { return "MeasureMaster"; }
    void encodeWithCoder(Coder& coder) override
    {
        if (coder.allowsKeyedCoding()) {
            coder.encodeObjectForKey(m_infos, "measureInfoList");
            coder.encodeObjectForKey(m_voices, "voiceList");
            return;
        }
        // The typed form has no keys, so order alone tells the lists apart: infos first, then
        // voices.
        coder.encodeObject(m_infos);
        coder.encodeObject(m_voices);
    }
    void initWithCoder(Coder&) override {}

private:
    ArchivablePtr m_infos;
    ArchivablePtr m_voices;
};

// Takes any archivable object, so a list can be put where a measure belongs, or be added to itself
// later.
std::shared_ptr<ArchivedArray> handList(std::vector<ArchivablePtr> objects)
{
    return std::make_shared<ArchivedArray>(std::move(objects), "NSMutableArray");
}

// What the reader says of a hand-written store in each form: empty when it reads.
std::vector<std::string> refusalsOf(const ArchivablePtr& store)
{
    // Entry 0 is the typed form and entry 1 the keyed one. Each has its own try block, so a
    // refusal by the first does not skip the second. Exceptions other than ArchiveError pass
    // through and fail the test.
    std::vector<std::string> refusals;
    try {
        readTypedArchive(typedArchive(store, saving), readingScore(353));
        refusals.emplace_back();
    } catch (const ArchiveError& error) {
        refusals.emplace_back(error.what());
    }
    try {
        readKeyedArchive(keyedArchive(store));
        refusals.emplace_back();
    } catch (const ArchiveError& error) {
        refusals.emplace_back(error.what());
    }
    return refusals;
}

// A measure stands in one place of one voice, and a list cannot hold itself:
// such stores are refused with one line saying where, whatever their size.
TEST(MeasureMaster, RepeatedMeasuresAndListsHoldingThemselvesAreRefused)
{
    StoreOfScore written(3);
    const auto& voices = written.store().voiceList();
    // Two iterators in braces select the range constructor of the vector, so the list shares the
    // infos of written and does not copy them.
    const auto infos = handList({written.store().measureInfoList().begin(), written.store().measureInfoList().end()});
    const auto voiceOf = [&](std::size_t v) { return handList({voices[v].begin(), voices[v].end()}); };
    std::vector<ArchivablePtr> sound;
    for (std::size_t v = 0; v < voices.size(); ++v)
        sound.push_back(voiceOf(v));
    const auto soundVoices = handList(sound);
    // Shows first that a plain store passes through HandStore and both readers, so the refusals
    // below come from the changed voice lists.
    EXPECT_EQ(refusalsOf(std::make_shared<HandStore>(infos, soundVoices)), (std::vector<std::string> {"", ""}))
        << "the hand-written store of a sound score reads";

    // One measure a hundred thousand times over.
    const auto repeated = handList({handList(std::vector<ArchivablePtr>(100000, voices[0][0]))});
    // A measure of voice 0 standing in voice 1 too.
    auto borrowed = sound;
    // Voice 1 keeps its length of three and only its middle place is changed. Voices are named in
    // reading order, so the second sight of the measure, voice 1 measure 1, is the one refused.
    borrowed[1] = handList({voices[1][0], voices[0][2], voices[1][2]});
    const auto holdsItself = handList({voiceOf(0)});
    // Entry 0 is a proper voice and entry 1 the list, hence voice 1 in the message. From here the
    // list owns itself and is freed only once it has been emptied.
    holdsItself->objects().push_back(holdsItself);
    const auto voiceHoldsList = handList({voiceOf(0)});
    // The loop sits one level deeper: voice 1 starts with a proper measure and has the outer list
    // as its measure 1.
    voiceHoldsList->objects().push_back(handList({voices[1][0], voiceHoldsList}));
    struct Case {
        const char* what;
        ArchivablePtr voices;
        const char* named;
    };
    const Case cases[] {
        {"one measure repeated", repeated, "Voice 0 measure 1 is the measure of voice 0 measure 0 again"},
        {"a measure in two voices", handList(borrowed), "Voice 1 measure 1 is the measure of voice 0 measure 2 again"},
        {"the voice list in itself", holdsItself, "The voice list holds itself as voice 1"},
        {"a voice holding the voice list", voiceHoldsList, "Voice 1 holds a list of voices at measure 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> refusals = refusalsOf(std::make_shared<HandStore>(infos, c.voices));
        ASSERT_EQ(refusals.size(), 2u);
        for (const std::string& line : refusals) {
            EXPECT_NE(line.find(c.named), std::string::npos) << line;
            EXPECT_EQ(line.find('\n'), std::string::npos) << "one line";
        }
        // Only the typed reader, entry 0, is expected to give a byte position.
        EXPECT_NE(refusals[0].find("(at byte "), std::string::npos) << refusals[0];
    }
    // The test's own lists let go of themselves.
    holdsItself->objects().clear();
    voiceHoldsList->objects().clear();
}

// Linking gives every voice a measure for each info: the measures a file's
// voices lack are charged before they are made, so a few bytes naming many
// empty voices are refused, while a store short of a few measures reads.
TEST(MeasureMaster, MeasuresToRebuildAreChargedToTheBudget)
{
    StoreOfScore written(40);
    const auto infos = handList({written.store().measureInfoList().begin(), written.store().measureInfoList().end()});
    const auto& voices = written.store().voiceList();
    // Voice 0 has all 40 measures and voice 1 has 38, so linking would have two to make, few
    // enough for the store to be read.
    std::vector<ArchivablePtr> shortOfTwo {handList({voices[0].begin(), voices[0].end()}),
        handList({voices[1].begin(), voices[1].end() - 2})};
    EXPECT_EQ(refusalsOf(std::make_shared<HandStore>(infos, handList(shortOfTwo))), (std::vector<std::string> {"", ""}));

    // Forty measures for each of a hundred thousand empty voices: more voices
    // than the most staves hold, refused before any is rebuilt. Voices within
    // that bound that still rebuild too much are the hostile shapes' case.
    std::vector<ArchivablePtr> empty(100000, handList({}));
    // One voice stays whole; the other 99,999 entries are the same empty list. Filling them would
    // take 99,999 * 40 = 3,999,960 measures.
    empty.front() = handList({voices[0].begin(), voices[0].end()});
    for (const std::string& line : refusalsOf(std::make_shared<HandStore>(infos, handList(empty)))) {
        EXPECT_NE(line.find("voices, more than the 240"), std::string::npos) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << "one line";
    }
}

TEST(MeasureMaster, LoadingDropsInfosBeyondTheMeasures)
{
    StoreOfScore on(10);
    // Lengthens the info list only: two calls bring the count to 12 while the voices keep 10
    // measures. Linking has to cut the infos back to 10.
    on.store().addMissingMInfo();
    on.store().addMissingMInfo();
    ASSERT_EQ(on.store().measureCount(), 12);
    on.store().linkObjects(&on.score);
    on.expectConsistent();
    EXPECT_EQ(on.store().measureCount(), 10);
}

TEST(MeasureMaster, ArchivesReadBackEqual)
{
    StoreOfScore on(3);
    // A change in the middle of the measure: staff 1 keeps clef 20 at beat 0 and has 15 at beat 2,
    // so both the old clef and the new one must survive the archive.
    on.store().measureInfoList()[1]->addClefPointOnAt(15, 1, 1.5f);
    on.store().measureInfoList()[2]->setExcluded(true);
    auto image = std::make_shared<LMImage>();
    image->setPointSize(24.0f);
    image->setRoutineCode(101);
    image->setBeatPos(2.0f);
    on.store().measureAt(3, 1)->addImage(image);

    auto check = [&on](const std::shared_ptr<MeasureMaster>& read) {
        ASSERT_TRUE(read);
        ASSERT_EQ(read->voiceCount(), 6);
        ASSERT_EQ(read->measureCount(), 3);
        const MeasureInfo& info = *read->measureInfoList()[1];
        EXPECT_EQ(info.clefOnAt(1, 2.0f), 15);
        EXPECT_EQ(info.clefOnAt(1, 0.0f), 20);
        EXPECT_EQ(info.keySigOn(0), 2);
        EXPECT_TRUE(read->measureInfoList()[2]->excluded());
        ASSERT_EQ(read->measureAt(3, 1)->noteList().size(), 1u);
        EXPECT_FLOAT_EQ(read->measureAt(3, 1)->noteList()[0]->beatPos(), 2.0f);
        ScoreView other(&on.controller);
        read->linkObjects(&other);
        EXPECT_EQ(read->measureAt(5, 2)->mInfo(), read->measureInfoList()[2].get());
        EXPECT_EQ(read->measureAt(3, 1)->noteList()[0]->score(), &other);
        // Called while other still exists, because the linked objects point at that local score.
        read->release();
    };
    const auto store = std::shared_ptr<MeasureMaster>(&on.store(), [](MeasureMaster*) {});
    check(typedRoundTrip(store));
    check(keyedRoundTrip(store));
}

TEST(MeasureMaster, FindsNotesByImageIdInsideChords)
{
    StoreOfScore on(3);
    NoteOnStaff staff;
    Measure& measure = *on.store().measureAt(0, 1);
    auto single = staff.note(2);
    single->setBeatPos(1.0f);
    single->setImageID(on.score.nextID());
    measure.addNoteOrChord(single);
    EXPECT_EQ(on.score.findNoteImageWithID(single->imageID()), single.get());

    auto added = staff.note(6);
    added->setBeatPos(1.0f);
    added->setImageID(on.score.nextID());
    // The new note shares beat 1 with single, so what comes back is the chord. Both notes are now
    // reached only through the chord's list, and a search by id has to look inside it.
    auto chord = measure.addNoteOrChord(added);
    EXPECT_EQ(on.score.findNoteImageWithID(added->imageID()), added.get());
    EXPECT_EQ(on.score.findNoteImageWithID(chord->imageID()), chord.get());
    EXPECT_EQ(on.score.findNoteImageWithID(-1), nullptr);

    // Takes one member out of the chord: its id finds nothing any more, while the id of the member
    // that stays is still found.
    measure.removeImage(*added);
    EXPECT_EQ(on.score.findNoteImageWithID(added->imageID()), nullptr);
    EXPECT_EQ(on.score.findNoteImageWithID(single->imageID()), single.get());
}

}  // namespace
}  // namespace tessarel
