// Lumora files holding one record of every kind, read into a score and written
// again: each graphic, slur, curve, accidental, barline, clef, dynamic, sign,
// text and time signature comes back as the record it was read from, as the
// dump prints them both.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "document/files/ScoreFile.h"
#include "interchange/LumoraConverter.h"
#include "interchange/LumoraDump.h"
#include "interchange/LumoraFileWriter.h"
#include "model/lumora/LMLumoraAcc.h"
#include "model/lumora/LMLumoraBarline.h"
#include "model/lumora/LMLumoraClef.h"
#include "model/lumora/LMLumoraCurve.h"
#include "model/lumora/LMLumoraDynamics.h"
#include "model/lumora/LMLumoraGraphics.h"
#include "model/lumora/LMLumoraOrnament.h"
#include "model/lumora/LMLumoraSlur.h"
#include "model/lumora/LMLumoraText.h"
#include "model/lumora/LMLumoraTimeSig.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/staves/LMStaff.h"
#include "tests/interchange/LumoraBytes.h"

namespace tessarel {
namespace {

using test::LumoraBytes;

// On a page 1056 units (792 points) high, positions on the grid of 4 units are
// whole points both ways.
constexpr int32_t upperV = 200;
constexpr int32_t lowerV = 400;

// The eight words of a record in file order, v before h in each point. The tests compare whole
// records, so a difference in one word is enough to make two of them unequal.
struct Rec {
    int32_t type, special, v1, h1, v2, h2, v3, h3;
    friend bool operator<(const Rec& a, const Rec& b)
    {
        // The order has no musical meaning; it exists for std::sort and std::set_difference. It
        // has to cover all eight fields, or records differing in a field left out would be taken
        // for the same one.
        return std::tie(a.type, a.special, a.v1, a.h1, a.v2, a.h2, a.v3, a.h3)
            < std::tie(b.type, b.special, b.v1, b.h1, b.v2, b.h2, b.v3, b.h3);
    }
    friend bool operator==(const Rec&, const Rec&) = default;
};

std::ostream& operator<<(std::ostream& out, const Rec& r)
{
    // Follows the wording of the dump's record lines, so a failure message can be searched for in
    // a dump.
    return out << "type " << r.type << ", special " << r.special << ", (" << r.v1 << ", " << r.h1 << ") (" << r.v2
               << ", " << r.h2 << ") (" << r.v3 << ", " << r.h3 << ")";
}

// Packs two characters into one word, the first in the high byte: '1', '2' gives 0x3132 = 12594.
// The casts to uint8_t stop a negative char from spreading its sign over the other byte, and the
// cast to int16_t gives the signed value that a record word has.
int32_t chars(char first, char second)
{
    return static_cast<int16_t>((static_cast<uint8_t>(first) << 8) | static_cast<uint8_t>(second));
}

// One record of every kind these objects take, each where it reads back
// exactly: vertical kinds at one x, horizontal ones at one y, left to right.
std::vector<Rec> everySymbol()
{
    std::vector<Rec> records;
    int32_t h = 80;
    // Steps first and returns then, so the first record stands at h 88 and each later one 8 units
    // on. Multiples of 8 stay on the 4-unit grid, and distinct positions keep records of the same
    // type apart. A kind added in the middle shifts those behind it.
    const auto next = [&h] { return h += 8; };
    // For kinds with a single point: the second point stays zero and v3 carries characters where
    // the type has them. v is upperV + 12, three steps of 4 units below the staff's top line.
    const auto sign = [&](int32_t type, int32_t special = 0, int32_t v3 = 0) {
        records.push_back({type, special, upperV + 12, next(), 0, 0, v3, 0});
    };
    for (const int32_t type : {1, 2, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 16, 17, 24, 26, 35, 36, 45, 46, 47, 51, 53,
             58, 70, 79, 153, 154})
        sign(type);
    sign(48, 2);
    sign(80, 3);
    sign(81, 1);
    sign(82, 0, chars('a', 0));
    for (const int32_t type : {28, 29, 30, 31, 32, 49, 50, 54, 55, 56, 57, 68, 69})
        sign(type);
    for (const int32_t type : {25, 27, 33, 34, 37, 41, 42, 43, 44, 52, 65, 66, 67, 144, 145, 146, 147, 148})
        sign(type);
    for (const int32_t type : {18, 19, 77, 78, 135, 136, 137, 138})
        sign(type);
    // The number is spelled in characters, and is read back as the meter number 12 in the field
    // test below.
    sign(9, 0, chars('1', '2'));
    sign(22);
    sign(23);
    {
        const int32_t x = next();
        // Here the last two words are plain numbers, 3 and 4, unlike the packed characters of type
        // 9.
        records.push_back({10, 0, upperV + 16, x, 0, 0, 3, 4});
    }
    for (const int32_t type : {20, 21, 72, 73, 74, 75, 76, 85, 88}) {
        // The position is fetched once and used for both ends; calling next() twice would slant
        // the line. The span of 32 units runs from the staff's top line to its bottom line.
        const int32_t x = next();
        records.push_back({type, 0, upperV, x, upperV + 32, x, 0, 0});
    }
    // Vertical lines with a width, and dashed.
    for (const auto& [type, width] : {std::pair {119, 2}, std::pair {120, 1}}) {
        const int32_t x = next();
        records.push_back({type, width, upperV - 40, x, upperV - 8, x, 0, 0});
    }
    // Horizontal kinds: trill, octavas, horizontal lines, a measure rest of 7.
    for (const auto& [type, special] : {std::pair {110, 0}, std::pair {116, 0}, std::pair {117, 0},
             std::pair {122, 3}, std::pair {123, 2}}) {
        const int32_t x = next();
        records.push_back({type, special, upperV - 24, x, upperV - 24, x + 40, 0, 0});
    }
    {
        const int32_t x = next();
        // The number of measures is a character in the high byte of v3, with a zero low byte to
        // end it.
        records.push_back({124, 0, upperV - 24, x, upperV - 24, x + 60, chars('7', 0), 0});
    }
    // Two-point kinds: slash, erasers, tuplet brackets, a hairpin, a line;
    // boxes, ovals and lines with their style words (filled black, dashed,
    // glissando).
    for (const auto& [type, special] : {std::pair {100, 0}, std::pair {111, 0}, std::pair {112, 0},
             std::pair {113, 0}, std::pair {114, 3}, std::pair {115, 12}, std::pair {118, 0}, std::pair {121, 4},
             std::pair {125, 9}, std::pair {126, 0}, std::pair {127, 12}, std::pair {125, 5}, std::pair {126, 8},
             std::pair {127, 10}}) {
        // Types 125, 126 and 127 come twice with different special words, so each must keep its
        // style and not just its type.
        const int32_t x = next();
        records.push_back({type, special, lowerV - 48, x, lowerV - 36, x + 48, 0, 0});
    }
    // A slur, a tie and a curve of width 3.
    for (const auto& [type, special] : {std::pair {128, 0}, std::pair {129, 0}, std::pair {149, 3}}) {
        const int32_t x = next();
        // The middle point is halfway in h and 16 units lower, and both ends share one v, so the
        // arc is symmetric.
        records.push_back({type, special, lowerV + 20, x, lowerV + 36, x + 24, lowerV + 20, x + 48});
    }
    return records;
}

// Builds the records in a buffer of their own and appends them after the header and page block.
// The page block states how many records follow, so count has to match what was put in the buffer:
// the given records, the two staves and, with texts, two more.
LumoraBytes fileOf(const std::vector<Rec>& records, bool withTexts)
{
    LumoraBytes page;
    page.record(108, 1, upperV, 64, upperV, 740);
    page.record(108, 2, lowerV, 64, lowerV, 740);
    for (const Rec& r : records)
        page.record(r.type, r.special, r.v1, r.h1, r.v2, r.h2, r.v3, r.h3);
    int32_t count = static_cast<int32_t>(records.size()) + 2;
    if (withTexts) {
        page.text("Allegro", 7);
        // Type 131 holds its characters in the record's last two words: "pi" in v3, then "u" and a
        // closing zero in h3.
        page.record(131, 16, lowerV + 100, 120, 0, 0, chars('p', 'i'), chars('u', 0));
        count += 2;
    }
    LumoraBytes file;
    file.currentHeader(1);
    file.pageBlock(count, 816, 1056, upperV, lowerV);
    file.bytes.insert(file.bytes.end(), page.bytes.begin(), page.bytes.end());
    return file;
}

// The records the dump prints, texts with their characters.
std::vector<Rec> dumpedRecords(const std::vector<uint8_t>& bytes, std::vector<std::string>* texts = nullptr)
{
    // An EXPECT is used because a fatal ASSERT can't stand in a function that returns a value.
    // After a failed dump the loop still runs on whatever text there is.
    const LumoraDump::Result dump = LumoraDump::dump(bytes);
    EXPECT_TRUE(dump.ok()) << dump.text;
    std::vector<Rec> records;
    std::istringstream lines(dump.text);
    std::string line;
    while (std::getline(lines, line)) {
        Rec r {};
        unsigned number = 0;
        std::size_t at = 0;
        // Ten conversions must succeed for a line to count as a record; header and page lines fail
        // the match and are skipped. The pattern is tied to the dump's wording: if that changes,
        // the result is an empty list and not an error here.
        if (std::sscanf(line.c_str(), "  record %u at byte %zu: type %d, special %d, (%d, %d) (%d, %d) (%d, %d)", &number,
                &at, &r.type, &r.special, &r.v1, &r.h1, &r.v2, &r.h2, &r.v3, &r.h3)
            != 10)
            continue;
        records.push_back(r);
        if (texts != nullptr && r.type == 3)
            texts->push_back(line.substr(line.rfind(": \"") + 2));
    }
    return records;
}

struct LumoraSymbolsTest : ::testing::Test {
    Controller controller;

    // A failed conversion is reported here but still returns null, so each caller asserts on the
    // result before using it. The controller is a member of the fixture and outlives the scores
    // made in a test.
    std::unique_ptr<ScoreView> import(const LumoraBytes& file)
    {
        std::string error;
        auto score = LumoraConverter(&controller).convertStream(file.bytes, &error);
        EXPECT_TRUE(score) << error;
        return score;
    }

    // Collects the objects of one voice in the first measure, in list order, or nothing if that
    // measure doesn't exist. The cast also accepts derived types, so asking for slurs finds curves
    // too. The pointers belong to the score and are valid only while it lives.
    template <class T>
    static std::vector<T*> objects(const ScoreView& score, int32_t voice = 0)
    {
        std::vector<T*> found;
        if (const Measure* measure = score.measureMaster().measureAt(voice, 0))
            for (const auto& image : measure->noteList())
                if (auto* typed = dynamic_cast<T*>(image.get()))
                    found.push_back(typed);
        return found;
    }
};

// Written back straight from the import, and from the import saved as a score
// file of either form and read again: a tie stays a tie (type 129) on both roads.
TEST_F(LumoraSymbolsTest, EveryRecordOfTheseKindsComesBackAsItWasRead)
{
    for (const char* road : {"directly", "through a typed score file", "through a keyed score file"}) {
    SCOPED_TRACE(road);
    const std::vector<Rec> written = everySymbol();
    std::unique_ptr<ScoreView> score = import(fileOf(written, false));
    ASSERT_TRUE(score);
    std::string error;
    // The comparison goes through std::string because two const char pointers would be compared by
    // address.
    if (road != std::string("directly")) {
        const auto kind = road == std::string("through a typed score file") ? ScoreFile::Kind::Typed
                                                                           : ScoreFile::Kind::Keyed;
        // The score is encoded and decoded in full before the assignment destroys the old one.
        // From here on the writer sees only what the score file kept.
        score = ScoreFile::decode(ScoreFile::encode(*score, kind), &error, &controller);
        ASSERT_TRUE(score) << error;
    }
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(LumoraFileWriter::convertToLumora(*score, bytes, &error)) << error;
    // Limits the comparison to the types that were put in. The writer also emits records such as
    // the staves (type 108), which would otherwise be reported as extra.
    std::set<int32_t> kinds;
    for (const Rec& r : written)
        kinds.insert(r.type);
    std::vector<Rec> back;
    // The page's own frame writes a barline at the page's left edge.
    for (const Rec& r : dumpedRecords(bytes))
        if (kinds.contains(r.type) && r.h1 != 0)
            back.push_back(r);
    std::vector<Rec> expected = written;
    // std::set_difference needs both ranges sorted by the same order. It counts duplicates, so a
    // record written twice shows up once as extra; the order of records in the file is not
    // checked.
    std::sort(expected.begin(), expected.end());
    std::sort(back.begin(), back.end());
    std::vector<Rec> missing;
    std::vector<Rec> extra;
    std::set_difference(expected.begin(), expected.end(), back.begin(), back.end(), std::back_inserter(missing));
    std::set_difference(back.begin(), back.end(), expected.begin(), expected.end(), std::back_inserter(extra));
    // ADD_FAILURE doesn't end the test, so one run lists each record that differs.
    for (const Rec& r : missing)
        ADD_FAILURE() << "not written back: " << r;
    for (const Rec& r : extra)
        ADD_FAILURE() << "written but not read: " << r;
    }
}

TEST_F(LumoraSymbolsTest, TextsComeBackAsTextRecordsWithTheirCharacters)
{
    const auto score = import(fileOf({}, true));
    ASSERT_TRUE(score);
    const auto texts = objects<LMLumoraText>(*score);
    ASSERT_EQ(texts.size(), 2u);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(LumoraFileWriter::convertToLumora(*score, bytes, nullptr));
    std::vector<std::string> characters;
    dumpedRecords(bytes, &characters);
    std::sort(characters.begin(), characters.end());
    // "piu" was read from a type 131 record but is collected only from type 3, so this also checks
    // that both texts are written as type 3.
    EXPECT_EQ(characters, (std::vector<std::string> {"\"Allegro\"", "\"piu\""}));
}

TEST_F(LumoraSymbolsTest, RecordsSetTheFieldsOfTheirObjects)
{
    const auto score = import(fileOf(everySymbol(), true));
    ASSERT_TRUE(score);
    // Keyed by routine code, which for these graphics is the record type plus 500: type 114 is
    // found under 614. Of two objects with the same code the later one stays, so the checks below
    // use codes that occur once.
    std::map<int32_t, LMLumoraGraphics*> graphics;
    for (auto* graphic : objects<LMLumoraGraphics>(*score))
        graphics[graphic->routineCode()] = graphic;
    // One special word means different things by type: the tuplet number for 114 and 115, a line
    // width for 121. Type 100 has special 0 and still gets a width of 1.
    EXPECT_EQ(graphics.at(614)->tupletValue(), 3);
    EXPECT_EQ(graphics.at(615)->tupletValue(), 12);
    EXPECT_EQ(graphics.at(624)->drawNumber(), 7);
    EXPECT_TRUE(graphics.at(620)->isDashed());
    EXPECT_FLOAT_EQ(graphics.at(621)->lineWidth(), 4.0f);
    EXPECT_FLOAT_EQ(graphics.at(600)->lineWidth(), 1.0f);
    // Erasers stand one voice up.
    EXPECT_EQ(graphics.count(611), 0u);
    // These are the records of types 111, 112 and 113.
    EXPECT_EQ(objects<LMLumoraGraphics>(*score, 1).size(), 3u);
    // Time signatures don't follow the type plus 500 rule: types 9, 10, 22 and 23 share one code
    // and differ in number and type.
    for (auto* signature : objects<LMLumoraTimeSig>(*score))
        EXPECT_EQ(signature->routineCode(), LMLumoraTimeSig::timeSigCode);
    std::vector<std::pair<int32_t, int32_t>> meters;
    for (auto* signature : objects<LMLumoraTimeSig>(*score))
        meters.emplace_back(signature->num(), signature->timeSigType());
    std::sort(meters.begin(), meters.end());
    // Type 10 gives (3, 4) and type 9 gives (12, 0) from its characters. Types 22 and 23 have no
    // number in their records and are told apart by 33 and 34.
    EXPECT_EQ(meters, (std::vector<std::pair<int32_t, int32_t>> {{3, 4}, {12, 0}, {33, 0}, {34, 0}}));
    std::map<int32_t, LMLumoraOrnament*> signs;
    for (auto* ornament : objects<LMLumoraOrnament>(*score))
        signs[ornament->routineCode()] = ornament;
    EXPECT_EQ(signs.at(582)->luteChar(), 'a');
    EXPECT_EQ(signs.at(580)->numDots(), 3);
    EXPECT_EQ(signs.at(548)->numDots(), 2);
    for (auto* accidental : objects<LMLumoraAcc>(*score)) {
        const int32_t code = accidental->routineCode();
        // Three sizes by code: types 37 and 41 to 44 are 14.4 points, types 144 to 148 are 18, the
        // rest 24. For example, type 65 has code 565 and so 24 points.
        const float size = code == 537 || (code >= 541 && code <= 544) ? 14.4f : code >= 644 ? 18.0f : 24.0f;
        EXPECT_FLOAT_EQ(accidental->pointSize(), size) << code;
    }
    std::vector<LMLumoraSlur*> slurs = objects<LMLumoraSlur>(*score);
    ASSERT_EQ(slurs.size(), 3u);
    for (auto* slur : slurs)
        EXPECT_EQ(slur->routineCode(), dynamic_cast<LMLumoraCurve*>(slur) ? 649 : 628);
    // A Lumora score reads nothing it skips.
    EXPECT_EQ(objects<LMLumoraText>(*score).size(), 2u);
}

LumoraBytes onePageOf(const std::vector<Rec>& records)
{
    return fileOf(records, false);
}

TEST_F(LumoraSymbolsTest, AClefMovedRightOfItsBeatStaysAsFarRightAfterReSpacing)
{
    const auto score = import(onePageOf({{77, 0, upperV + 16, 200, 0, 0, 0, 0}}));
    ASSERT_TRUE(score);
    LMLumoraClef* clef = objects<LMLumoraClef>(*score).at(0);
    const float beat = clef->beatPos();
    // The beat's own x is taken before the move, as the offset is measured from it.
    const float beatX = clef->lumoraSpineX(0, beat);
    clef->adjustToNewPoint({beatX + 10.0, clef->y1()});
    // Turns the new position into a beat and an offset. It has to follow adjustToNewPoint, whose
    // point it works from.
    clef->calcValuesInMove();
    EXPECT_FLOAT_EQ(clef->beatPos(), beat) << "the clef keeps its beat";
    EXPECT_NEAR(clef->xOffset(), 10.0f, 1e-3);
    MSpine* spine = score->spineFromMeasure(0);
    ASSERT_NE(spine, nullptr);
    // Shifts the measure's start by 30 points, then has the measure place its images again from
    // their beats and offsets.
    spine->setXStart(spine->xStart() + 30.0f);
    score->measureMaster().measureAt(0, 0)->adjustImagesToSpine();
    const float movedBeatX = clef->lumoraSpineX(0, beat);
    // Guards the last check: had the beat not moved, a clef left where it was would pass as well.
    EXPECT_NE(movedBeatX, beatX);
    EXPECT_NEAR(clef->x1(), movedBeatX + 10.0f, 1e-3);
}

TEST_F(LumoraSymbolsTest, SignsKeepTheirDroppedHeightAndDynamicsSnapToTheStepGrid)
{
    const auto score = import(onePageOf({{11, 0, upperV + 12, 200, 0, 0, 0, 0}, {28, 0, upperV + 44, 260, 0, 0, 0, 0}}));
    ASSERT_TRUE(score);
    LMLumoraOrnament* accent = objects<LMLumoraOrnament>(*score).at(0);
    LMLumoraDynamics* forte = objects<LMLumoraDynamics>(*score).at(0);
    const LMStaff* staff = accent->staffAssoc();
    ASSERT_NE(staff, nullptr);
    // Both heights below are measured from this one staff, so the two signs must belong to it.
    ASSERT_EQ(forte->staffAssoc(), staff);
    // One point off the step grid of the staff (3 points a step).
    accent->adjustToNewPoint({accent->x1(), staff->y1() - 6.0 - 1.0});
    accent->calcValuesInMove();
    forte->adjustToNewPoint({forte->x1(), staff->y1() - 30.0 - 1.0});
    forte->calcValuesInMove();
    EXPECT_EQ(accent->steps(), -2);
    EXPECT_NEAR(accent->xOffset(), -1.0f, 1e-3);
    score->measureMaster().measureAt(0, 0)->adjustImagesToStaff();
    EXPECT_NEAR(accent->y1(), staff->y1() - 7.0f, 1e-3);
    // Dropped 31 points below the top line, the dynamic returns to 10 steps = 30 points and loses
    // the odd point, where the accent keeps its own: 2 * 3 + 1 = 7.
    EXPECT_NEAR(forte->y1(), staff->y1() - 30.0f, 1e-3);
    // Dragged again and re-placed, the remainder goes with the sign once only.
    score->measureMaster().measureAt(0, 0)->adjustImagesToStaff();
    EXPECT_NEAR(accent->y1(), staff->y1() - 7.0f, 1e-3);
}

}  // namespace
}  // namespace tessarel
