// The sample score through both file forms and back, damaged files, saving
// that fails, and the exchange file read by an independent reader.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <plist/plist.h>

#include "document/samples/SampleScore.h"
#include "document/files/ScoreFile.h"
#include "document/score/ScoreView.h"
#include "model/lines/LMGraphics.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/Page.h"
#include "model/text/LMHeaderText.h"
#include "model/text/LMTempoText.h"
#include "platform/archive/BinaryPropertyListReader.h"
#include "platform/archive/PropertyListNode.h"
#include "playback/TempoMap.h"
#include "tests/support/PropertyListCompare.h"
#include "tests/support/ResourceProbe.h"

namespace tessarel {
namespace {

namespace fs = std::filesystem;

// Gives a path inside the round-trip folder of the test output directory, making the folder on the
// first call. Nothing empties the folder, so a file left by an earlier run may still be at the
// path.
fs::path scratch(const std::string& name)
{
    const fs::path folder = fs::path(TESSAREL_TEST_OUTPUT_DIR) / "round-trip";
    fs::create_directories(folder);
    return folder / name;
}

// Reads through ScoreFile's own reader. A failed read is recorded without stopping the test, so
// the caller goes on with whatever bytes holds.
std::vector<uint8_t> fileBytes(const fs::path& path)
{
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(ScoreFile::readWholeFile(path, bytes, &error)) << error;
    return bytes;
}

// Holds no state; the parameter is the file form, so each TEST_P below runs once for Typed and
// once for Keyed.
class ScoreFileRoundTrip : public ::testing::TestWithParam<ScoreFile::Kind> {};

TEST_P(ScoreFileRoundTrip, TheTempoMapsChangeKindsComeBackWithTheirRows)
{
    const auto sample = SampleScore::build();
    // A reference into the sample, so the edits below are part of what encode writes and of what
    // the reopened rows are compared with.
    TempoMap& map = sample->tempoMap();
    ASSERT_TRUE(map.insertNewTempo(3, 2, 96.0f, 0.0f));
    ASSERT_TRUE(map.insertNewTempo(3, 3, 72.0f, 1.0f));
    // The cast comes before the subtraction so that the index is signed, as setMapPath and
    // getMapType are given it. The two rows changed next are the ones just before the last.
    const auto last = static_cast<int32_t>(map.rows().size()) - 1;
    map.setMapPath(last - 1, 4);
    map.setMapPath(last - 2, 1);
    std::string error;
    const auto reopened = ScoreFile::decode(ScoreFile::encode(*sample, GetParam()), &error);
    ASSERT_TRUE(reopened) << error;
    EXPECT_EQ(reopened->tempoMap().rows(), map.rows());
    // Comparing rows alone would also pass if setMapPath had changed nothing in either score;
    // reading the 4 back shows that the change was made and saved.
    EXPECT_EQ(reopened->tempoMap().getMapType(last - 1), 4);
}

TEST_P(ScoreFileRoundTrip, SavedReopenedAndSavedAgainGivesTheSameBytes)
{
    const ScoreFile::Kind kind = GetParam();
    const auto sample = SampleScore::build();
    // Kept for the whole test: it is what gets decoded, and at the end what the second encoding
    // must match byte for byte.
    const std::vector<uint8_t> first = ScoreFile::encode(*sample, kind);
    std::string error;
    const auto reopened = ScoreFile::decode(first, &error);
    ASSERT_TRUE(reopened) << error;
    EXPECT_EQ(reopened->pageList().size(), sample->pageList().size());
    // The page views are counted against the sample's pages, not its page views: a reopened score
    // must have one for each page.
    EXPECT_EQ(reopened->pageViewList().size(), sample->pageList().size());
    EXPECT_EQ(reopened->staffDataList().size(), sample->staffDataList().size());
    EXPECT_EQ(reopened->voices().size(), sample->voices().size());
    EXPECT_EQ(reopened->mInfoList().size(), sample->mInfoList().size());
    EXPECT_EQ(reopened->masterID(), sample->masterID());
    EXPECT_EQ(reopened->scoreSetup().mainStrings, sample->scoreSetup().mainStrings);
    EXPECT_EQ(reopened->scoreName(), "Sample.qv");
    // Texts, header texts, tempo rows and line graphics come back as themselves.
    ASSERT_EQ(reopened->titleList().size(), 1u);
    EXPECT_EQ(reopened->titleList()[0]->string(), "Sample Score");
    ASSERT_EQ(reopened->headerList().size(), 1u);
    // The string check below would pass for a plain text too; the cast shows that the object came
    // back as its own class.
    EXPECT_NE(dynamic_cast<const LMHeaderText*>(reopened->headerList()[0].get()), nullptr);
    EXPECT_EQ(reopened->headerList()[0]->string(), "TessarelPro sample");
    ASSERT_EQ(reopened->textList().size(), 1u);
    EXPECT_NE(dynamic_cast<const LMTempoText*>(reopened->textList()[0].get()), nullptr);
    EXPECT_EQ(reopened->tempoMap().rows(), sample->tempoMap().rows());
    EXPECT_TRUE(reopened->tempoMap().isOn());
    std::vector<int32_t> lineCodes;
    for (const auto& voice : reopened->voices())
        for (const auto& measure : voice)
            for (const auto& image : measure->noteList())
                if (dynamic_cast<const LMGraphics*>(image.get()) != nullptr)
                    lineCodes.push_back(image->routineCode());
    // The codes were gathered voice by voice and measure by measure. Sorting makes the comparison
    // independent of where each line stands in the score.
    std::sort(lineCodes.begin(), lineCodes.end());
    // The expected codes must stand in ascending order of their values, since lineCodes was
    // sorted. Comparing whole vectors also fixes the number of lines at seven, two of them
    // hairpins, so a line added to the sample needs its code put in here at its sorted place. The
    // outer parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(lineCodes, (std::vector<int32_t> {LMGraphics::hairpinCode, LMGraphics::hairpinCode,
                             LMGraphics::octavaCode, LMGraphics::octavaBassoCode, RoutineCode::FivePointSlur,
                             RoutineCode::FreeGraphic, LMGraphics::pedalLineCode}));
    // The pedal line over the system break is listed again once read, so every page draws it.
    const auto split = reopened->splitGraphics();
    // Exactly one: none would mean the split line was lost on reading, two that it was listed
    // twice.
    EXPECT_EQ(std::count_if(split.begin(), split.end(),
                  [](const LMImage* image) { return image->routineCode() == LMGraphics::pedalLineCode; }),
        1);
    const std::vector<uint8_t> second = ScoreFile::encode(*reopened, kind);
    // Testing the comparison's result, instead of using EXPECT_EQ on the vectors, keeps a failure
    // message from printing their contents. The two files written below serve for finding the
    // difference.
    EXPECT_TRUE(first == second) << "the files differ; see " << scratch("first").string() << " and second";
    if (first != second) {
        std::ofstream(scratch("first"), std::ios::binary).write(reinterpret_cast<const char*>(first.data()),
            static_cast<std::streamsize>(first.size()));
        std::ofstream(scratch("second"), std::ios::binary).write(reinterpret_cast<const char*>(second.data()),
            static_cast<std::streamsize>(second.size()));
    }
}

// Every sample the sample tool writes, saved, opened and saved again, gives
// the file it was saved to: a value the builder leaves unset that opening fills
// in, or one that opening loses, would show here. The grids hold chords (every
// third measure of a staff) and braced staves.
TEST_P(ScoreFileRoundTrip, EverySampleSavedOpenedAndSavedAgainGivesTheSameFile)
{
    const ScoreFile::Kind kind = GetParam();
    // Holds a function instead of a finished score, so a sample is built only when its turn comes
    // and is fresh for each file form.
    struct Sample {
        const char* name;
        std::function<std::unique_ptr<ScoreView>()> build;
    };
    const Sample samples[] {
        {"the sample", [] { return SampleScore::build(); }},
        {"a 10 x 50 grid", [] { return SampleScore::buildLarge(10, 50); }},
        {"a 1 x 9 grid", [] { return SampleScore::buildLarge(1, 9); }},
        {"the special sample", [] { return SampleScore::buildSpecial(); }},
    };
    // save and open are given no kind, so the extension of the path is what selects the form.
    const std::string extension = kind == ScoreFile::Kind::Keyed ? ".qvp" : ".qv";
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.name);
        // The same two names serve every sample, so each turn of the loop overwrites the files of
        // the one before; after a failure that lets the loop go on, they hold a later sample.
        const fs::path first = scratch(std::string("saved") + extension);
        const fs::path second = scratch(std::string("saved-again") + extension);
        std::string error;
        // The score built here is a temporary that lives until the save call has returned; from
        // then on the file is the only copy, so the opened score can owe nothing to it.
        ASSERT_TRUE(ScoreFile::save(*sample.build(), first, &error)) << error;
        const auto opened = ScoreFile::open(first, &error);
        ASSERT_TRUE(opened) << error;
        ASSERT_TRUE(ScoreFile::save(*opened, second, &error)) << error;
        EXPECT_TRUE(fileBytes(first) == fileBytes(second))
            << "the files differ: " << first.string() << " and " << second.string();
    }
}

// A score file large enough to be read where the system holds it opens from the
// disk as from its bytes in memory: both scores save to the same bytes.
TEST_P(ScoreFileRoundTrip, ALargeScoreOpensFromTheDiskAsItWasSaved)
{
    const ScoreFile::Kind kind = GetParam();
    const auto large = SampleScore::buildLarge(16, 64);
    // Named, so that opening leaves the name as the file has it.
    large->setScoreName("Large.qv");
    const fs::path file = scratch(kind == ScoreFile::Kind::Keyed ? "large.qvp" : "large.qv");
    std::string error;
    ASSERT_TRUE(ScoreFile::save(*large, file, &error)) << error;
    const std::vector<uint8_t> saved = fileBytes(file);
    // 1 << 20 is 1,048,576 bytes. If a change to the sample or the format made the file smaller,
    // this stops the test instead of letting it pass on a file that is not large.
    ASSERT_GE(saved.size(), std::size_t {1} << 20);
    const auto opened = ScoreFile::open(file, &error);
    ASSERT_TRUE(opened) << error;
    const auto decoded = ScoreFile::decode(saved, &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(opened->voices().size(), large->voices().size());
    // The score opened from the path and the one decoded from memory are compared through their
    // encodings, which covers everything the format stores without a comparison for each field.
    EXPECT_TRUE(ScoreFile::encode(*opened, kind) == ScoreFile::encode(*decoded, kind));
    // Encoding the original again after the save must give what the save wrote, so saving may not
    // change anything in the score that goes into the file.
    EXPECT_TRUE(saved == ScoreFile::encode(*large, kind));
    // A failed ASSERT returns before this line and leaves the file in the folder for inspection; a
    // failed EXPECT does not.
    fs::remove(file);
}

INSTANTIATE_TEST_SUITE_P(BothForms, ScoreFileRoundTrip, ::testing::Values(ScoreFile::Kind::Typed, ScoreFile::Kind::Keyed),
    [](const ::testing::TestParamInfo<ScoreFile::Kind>& info) {
        // gtest puts this at the end of the test name, as in
        // BothForms/ScoreFileRoundTrip.ALargeScoreOpensFromTheDiskAsItWasSaved/Typed. It takes
        // only letters, digits and underscores there, and the names must differ from each other.
        return info.param == ScoreFile::Kind::Typed ? std::string("Typed") : std::string("Keyed");
    });

TEST(ScoreFileDamage, EveryTruncationGivesAnErrorAndNoScore)
{
    const auto sample = SampleScore::build();
    for (const ScoreFile::Kind kind : {ScoreFile::Kind::Typed, ScoreFile::Kind::Keyed}) {
        const std::vector<uint8_t> whole = ScoreFile::encode(*sample, kind);
        // Forty cuts spread over the file, so the file is cut everywhere along it.
        for (std::size_t length = 0; length < whole.size(); length += whole.size() / 40 + 1) {
            std::string error;
            // The step is the size divided by 40, plus 1: a file of 10,000 bytes would be cut at
            // 0, 251, 502 and so on up to 9789, forty prefixes in all. The empty input is the
            // first of them and the whole file is never reached, so each one must fail. The plus 1
            // also keeps the step above zero for a file under 40 bytes.
            const auto score = ScoreFile::decode(std::span(whole.data(), length), &error);
            EXPECT_FALSE(score) << length;
            // rfind with position 0 can match only at the start, so this tests how the message
            // begins, not whether it contains the words.
            EXPECT_EQ(error.rfind("Could not open file.", 0), 0u) << error;
        }
    }
}

// Numbers the document counts on from (first page and measure numbers, the
// last image id) are refused, with one line naming them, when a file carries
// them near the ends of the integers; in both forms.
TEST(ScoreFileDamage, NumbersTheScoreCountsOnFromAreBounded)
{
    struct Row {
        // The words the error must use for the number; they are matched letter for letter below,
        // so a changed message needs the same change here.
        const char* named;
        std::function<void(ScoreView&, int32_t)> set;
        // A value that must still be accepted, so that a bound drawn too tightly fails the test as
        // well. The -3 for the page number shows that a negative first page is allowed.
        int32_t sound;
    };
    const Row rows[] {
        {"the first page number", [](ScoreView& score, int32_t value) { score.setStartPageNumber(value); }, -3},
        {"the first measure number",
            [](ScoreView& score, int32_t value) { score.measureNumberSettings().startMeasureNumber = value; }, 250},
        {"the last image id", [](ScoreView& score, int32_t value) { score.setMasterID(value); }, 90000},
    };
    for (const Row& row : rows) {
        for (const ScoreFile::Kind kind : {ScoreFile::Kind::Typed, ScoreFile::Kind::Keyed}) {
            SCOPED_TRACE(std::string(row.named) + (kind == ScoreFile::Kind::Typed ? " typed" : " keyed"));
            for (const int32_t hostile : {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}) {
                // Built anew for each value, so that only one number is out of range at a time and
                // the error can be about no other.
                auto sample = SampleScore::build();
                row.set(*sample, hostile);
                std::string error;
                // encode writes the extreme value without complaint; the refusal is expected from
                // decode.
                EXPECT_FALSE(ScoreFile::decode(ScoreFile::encode(*sample, kind), &error));
                // For the first row and the largest integer the message must contain "the first
                // page number 2147483647 is outside".
                EXPECT_NE(error.find(std::string(row.named) + " " + std::to_string(hostile) + " is outside"),
                    std::string::npos) << error;
                EXPECT_EQ(error.find('\n'), std::string::npos) << error;
                // A byte position is required only of the typed form; for the keyed form the test
                // makes no demand about it.
                if (kind == ScoreFile::Kind::Typed) {
                    EXPECT_NE(error.find("(at byte "), std::string::npos) << error;
                }
            }
            auto sample = SampleScore::build();
            row.set(*sample, row.sound);
            std::string error;
            EXPECT_TRUE(ScoreFile::decode(ScoreFile::encode(*sample, kind), &error)) << error;
        }
    }
}

TEST(ScoreFileDamage, TheErrorNamesTheFieldAndTheByte)
{
    const auto sample = SampleScore::build();
    std::vector<uint8_t> bytes = ScoreFile::encode(*sample, ScoreFile::Kind::Typed);
    // The field named in the error is the one being read when the data runs out, so 3000 has to
    // fall inside cCustomBlock. When fields stored before it grow, shrink or move, this number may
    // need to change with them.
    bytes.resize(3000);
    std::string error;
    EXPECT_FALSE(ScoreFile::decode(bytes, &error));
    EXPECT_NE(error.find("score field cCustomBlock"), std::string::npos) << error;
    EXPECT_NE(error.find("(at byte "), std::string::npos) << error;
}

TEST(ScoreFileDamage, AWrongObjectWhereAListBelongsIsNamed)
{
    // The label lists hold strings only.
    auto sample = SampleScore::build();
    std::vector<uint8_t> bytes = ScoreFile::encode(*sample, ScoreFile::Kind::Typed);
    std::string error;
    // The untouched bytes must open first; otherwise the failure below could have a cause other
    // than the changed class name.
    ASSERT_TRUE(ScoreFile::decode(bytes, &error)) << error;
    const std::string needle = "Staff 1";
    // Finds the first place where a label's text stands in the file; the class name to change is
    // then looked for before it.
    auto at = std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end());
    ASSERT_NE(at, bytes.end());
    // A label string's class becomes a class the file has not named: a new,
    // unknown object in a list of strings.
    const std::string className = "NSString";
    // find_end gives the last match in its range, so this is the class name nearest before the
    // label. When there is no match it returns the end of the range, which is at, and the
    // assertion below checks for that.
    auto cls = std::find_end(bytes.begin(), at, className.begin(), className.end());
    ASSERT_NE(cls, at);
    *cls = 'X';
    // Only one byte has changed, making the name XSString. Its length is the same, so the rest of
    // the file still lies where it did and the unknown class is the only thing wrong.
    EXPECT_FALSE(ScoreFile::decode(bytes, &error));
    EXPECT_EQ(error.rfind("Could not open file.", 0), 0u) << error;
}

TEST(ScoreFileSave, TheScoreIsSavedOnlyOnceItsBytesAreOnTheDisk)
{
    // The exchange file goes to the disk in pieces as it is written: the same bytes.
    for (const ScoreFile::Kind kind : {ScoreFile::Kind::Typed, ScoreFile::Kind::Keyed}) {
        const fs::path path = scratch(kind == ScoreFile::Kind::Keyed ? "saved.qvp" : "saved.qv");
        SCOPED_TRACE(path.filename().string());
        // Without this, a file from an earlier run could satisfy the comparison below even if save
        // had written nothing.
        fs::remove(path);
        auto score = SampleScore::build();
        // Set by hand, so that the flag found cleared after the save was cleared by the save.
        score->setDirty(true);
        std::string error;
        ASSERT_TRUE(ScoreFile::save(*score, path, &error)) << error;
        EXPECT_FALSE(score->dirty());
        EXPECT_EQ(fileBytes(path), ScoreFile::encode(*score, kind));
    }
}

// A disk that fills mid-write (a file-size limit, in a child process): the old
// file stays whole, the score stays unsaved and the error says why.
TEST(ScoreFileSave, AFailedWriteKeepsTheOldFileAndTheScoreUnsaved)
{
    // A limit the score file passes at once and the exchange file within its first piece.
    for (const auto& [name, limitBytes] : {std::pair {"full-disk.qv", 4096}, std::pair {"full-disk.qvp", 1 << 20}}) {
        const fs::path path = scratch(name);
        SCOPED_TRACE(name);
        {
            // The block closes the stream, so the old contents are in the file before the child
            // process tries to replace it.
            std::ofstream old(path, std::ios::binary);
            old << "old contents";
        }
        const rlim_t limitValue = static_cast<rlim_t>(limitBytes);
        // The signal setting and the size limit hold for the whole process and would disturb later
        // tests, so they are made only in the child. What the child finds comes back as the text
        // of an exception.
        const testing::ResourceProbe::Result result = testing::ResourceProbe::run([&] {
            // By default this signal ends the process when a write passes the limit. Ignored, it
            // lets the write fail with EFBIG, which save can then report.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit {limitValue, limitValue};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            // Each score must be larger than its limit: the small sample passes 4096 bytes, while
            // the exchange file has to pass 1 << 20, hence the large grid.
            auto score = ScoreFile::kindForPath(path) == ScoreFile::Kind::Keyed ? SampleScore::buildLarge(16, 64)
                                                                                  : SampleScore::build();
            score->setDirty(true);
            std::string error;
            const bool saved = ScoreFile::save(*score, path, &error);
            // Both signs of a wrong success are caught, a true result and a cleared flag. Their
            // message differs from the one expected below, so the comparison fails.
            if (saved || !score->dirty())
                throw std::runtime_error("the score was marked saved");
            // Thrown on the expected path too, since this is how the save error reaches the
            // parent.
            throw std::runtime_error(error);
        });
        EXPECT_EQ(result.crash, "");
        // The whole text is compared, so it must name the path and give the system's reason for
        // EFBIG and for no other error.
        EXPECT_EQ(result.error,
            "The score could not be saved: could not write " + path.string() + ": " + std::strerror(EFBIG));
        std::ifstream in(path);
        std::string contents;
        // The old contents have no line break, so one line is the whole file if it was left alone.
        std::getline(in, contents);
        EXPECT_EQ(contents, "old contents");
    }
}

TEST(ScoreFileSave, AMissingFolderIsReportedAndTheScoreStaysUnsaved)
{
    auto score = SampleScore::build();
    score->setDirty(true);
    std::string error;
    // scratch makes only the round-trip folder, so both folders below it are absent, and save must
    // fail instead of creating them.
    EXPECT_FALSE(ScoreFile::save(*score, scratch("no-such-folder") / "deeper" / "x.qv", &error));
    EXPECT_TRUE(score->dirty());
    EXPECT_FALSE(error.empty());
}

TEST(ExchangeFile, PythonsPlistReaderReadsIt)
{
    // The command succeeds only if python3 starts and can import plistlib; otherwise the test is
    // skipped, not failed.
    if (std::system("python3 -c 'import plistlib' > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 with plistlib is not installed";
    const fs::path path = scratch("sample.qvp");
    auto score = SampleScore::build();
    std::string error;
    ASSERT_TRUE(ScoreFile::save(*score, path, &error)) << error;
    const fs::path script = scratch("read.py");
    {
        std::ofstream out(script);
        // In a keyed archive, objects refer to each other by index into $objects, and plistlib
        // gives such a reference as a UID whose data is that index. The script follows root and
        // then its $class this way before it checks values. An assertion that fails ends python
        // with a nonzero status.
        out << "import plistlib, sys\n"
               "p = plistlib.load(open(sys.argv[1], 'rb'))\n"
               "assert p['$archiver'] == 'NSKeyedArchiver', p['$archiver']\n"
               "objects = p['$objects']\n"
               "root = objects[p['$top']['root'].data]\n"
               "cls = objects[root['$class'].data]\n"
               "assert cls['$classname'] == 'ScoreView', cls\n"
               "assert root['pInfo.topMargin'] == 18.0, root['pInfo.topMargin']\n"
               "assert root['version'] == 353\n"
               "assert len(root['cCustomBlock.firstLabels']) == 1600\n"
               "print('ok')\n";
    }
    // Error output goes to the same file as normal output, so a python traceback appears in the
    // failure message below.
    const std::string command = "python3 " + script.string() + " " + path.string() + " > " +
                                scratch("read.out").string() + " 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream result(scratch("read.out"));
    std::string output((std::istreambuf_iterator<char>(result)), std::istreambuf_iterator<char>());
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output, "ok\n");
}

// Our property-list reader, which opening reads through, gives the tree the
// plist library parses from the sample score's exchange file, value for value.
TEST(ExchangeFile, OurPropertyListReaderReadsWhatTheLibraryReads)
{
    auto score = SampleScore::build();
    const std::vector<uint8_t> bytes = ScoreFile::encode(*score, ScoreFile::Kind::Keyed);
    // Starts as null so that a parse that yields nothing is caught by the assertion below.
    plist_t parsed = nullptr;
    plist_from_bin(reinterpret_cast<const char*>(bytes.data()), static_cast<uint32_t>(bytes.size()), &parsed);
    ASSERT_NE(parsed, nullptr);
    const PropertyListNode library = PropertyListNode::fromPlist(parsed);
    // The node tree is compared after this, so fromPlist has to copy what it needs out of the
    // plist.
    plist_free(parsed);
    DecodeBudget budget = DecodeBudget::forDocument(bytes.size());
    const BinaryPropertyListReader reader(bytes, budget);
    // Builds the tree from the file's top object, with the same budget that the reader was given.
    const PropertyListNode ours = reader.node(reader.top(), budget);
    ASSERT_EQ(ours.type, PropertyListNode::Type::Dictionary);
    // Keeps the comparison from passing on two trees that are both nearly empty.
    EXPECT_GT(ours.items.size(), 3u);
    test::expectSamePropertyList(ours, library);
}

TEST(ExchangeFile, LayoutTypeAndMarginsAreFixed)
{
    auto score = SampleScore::build();
    score->fields().printInfo.topMargin = 3.0f;
    score->fields().printInfo.orientation = 1;
    score->fields().printInfo.scaleValue = 0.5f;
    std::string error;
    // The margin goes in as 3 and comes back as 18, while orientation and scale come back as they
    // were set. The trip covers writing and reading together, so it does not tell which of the two
    // fixes the margin.
    const auto read = ScoreFile::decode(ScoreFile::encode(*score, ScoreFile::Kind::Keyed), &error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->fields().printInfo.orientation, 1);
    EXPECT_EQ(read->fields().printInfo.scaleValue, 0.5f);
    EXPECT_EQ(read->fields().printInfo.topMargin, 18.0f) << "margins are not applied";
}

}  // namespace
}  // namespace tessarel
