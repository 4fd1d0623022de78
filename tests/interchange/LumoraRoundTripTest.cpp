// A Lumora file read and written again: its rests, single beams, multi-beams
// with their sub-beams and the staff numbers of its notes come back as the
// words the file held, written here by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "interchange/LumoraConverter.h"
#include "interchange/LumoraFileWriter.h"
#include "model/lumora/LMLumoraMultiBeam.h"
#include "model/lumora/LMLumoraRest.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "tests/interchange/LumoraBytes.h"

namespace tessarel {
namespace {
namespace lumora_round_trip {

using test::LumoraBytes;
using Words = std::array<int16_t, 8>;

// A page 612 x 792 points (816 x 1056 units); staff records at v 200 and 400.
constexpr int32_t staffV = 200;
constexpr int32_t lowerStaffV = 400;
// Where a one-page file's records start: global block, print record, page
// offset and page block.
constexpr std::size_t firstRecordAt = 846;

struct LumoraRoundTrip : ::testing::Test {
    Controller controller;

    // One page with two numbered staves, then the records.
    static LumoraBytes page(const std::vector<Words>& records)
    {
        LumoraBytes file;
        file.currentHeader(1);
        file.pageBlock(static_cast<int32_t>(records.size()) + 2, 816, 1056, staffV, lowerStaffV);
        file.record(108, 1, staffV, 64, staffV, 700);
        file.record(108, 2, lowerStaffV, 64, lowerStaffV, 700);
        for (const Words& w : records)
            file.record(w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]);
        return file;
    }

    std::unique_ptr<ScoreView> read(const LumoraBytes& file)
    {
        std::string error;
        auto score = LumoraConverter(&controller).convertStream(file.bytes, &error);
        EXPECT_TRUE(score) << error;
        return score;
    }

    // The records of the written file's only page whose type is listed.
    static std::vector<Words> written(const ScoreView& score, const std::vector<int16_t>& types)
    {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(LumoraFileWriter::convertToLumora(score, bytes, &error)) << error;
        std::vector<Words> found;
        for (std::size_t at = firstRecordAt; at + 16 <= bytes.size(); at += 16) {
            Words words {};
            for (std::size_t i = 0; i < words.size(); ++i)
                words[i] = static_cast<int16_t>(static_cast<uint16_t>((bytes[at + 2 * i] << 8) | bytes[at + 2 * i + 1]));
            if (std::find(types.begin(), types.end(), words[0]) != types.end())
                found.push_back(words);
        }
        return found;
    }

    static std::vector<Words> sorted(std::vector<Words> words)
    {
        std::sort(words.begin(), words.end());
        return words;
    }
};

TEST_F(LumoraRoundTrip, RestsAndBeamsAreWrittenAsTheRecordsTheyWereReadFrom)
{
    struct Case {
        const char* name;
        Words read;
        Words written;
    };
    // Steps count from the staff's top line (v 200) down, 4 units a step; its
    // bottom line is at v 232.
    const Case cases[] = {
        {"dotted quarter rest", {61, 10, 208, 100, 0, 0, 0, 0}, {61, 10, 208, 100, 0, 0, 0, 0}},
        {"eighth rest", {62, 0, 212, 140, 0, 0, 0, 0}, {62, 0, 212, 140, 0, 0, 0, 0}},
        {"sixty-fourth rest", {140, 0, 216, 180, 0, 0, 0, 0}, {140, 0, 216, 180, 0, 0, 0, 0}},
        {"half rest in the staff", {60, 0, 216, 220, 0, 0, 0, 0}, {60, 0, 216, 220, 0, 0, 0, 0}},
        {"whole rest in the staff", {59, 0, 208, 260, 0, 0, 0, 0}, {59, 0, 208, 260, 0, 0, 0, 0}},
        {"whole dash rest", {150, 0, 248, 300, 0, 0, 0, 0}, {150, 0, 248, 300, 0, 0, 0, 0}},
        {"half dash rest", {151, 10, 252, 340, 0, 0, 0, 0}, {151, 10, 252, 340, 0, 0, 0, 0}},
        // Off the staff, a half rest is a dash rest.
        {"half rest below the staff", {60, 0, 244, 380, 0, 0, 0, 0}, {151, 0, 244, 380, 0, 0, 0, 0}},
        {"single beam, stems up", {87, 0, 160, 100, 156, 200, 0, 6}, {87, 0, 160, 100, 156, 200, 0, 6}},
        {"two beams, upwards type", {105, 2, 240, 120, 244, 220, 0, 6}, {105, 2, 240, 120, 244, 220, 0, 6}},
        {"three beams, short beam right", {86, 3, 164, 140, 160, 240, 1, -6}, {86, 3, 164, 140, 160, 240, 1, -6}},
        {"grace beam, short beams both ends", {95, 1, 168, 160, 168, 260, 3, 0}, {95, 1, 168, 160, 168, 260, 3, 0}},
    };
    std::vector<Words> records;
    std::vector<Words> expected;
    std::vector<int16_t> types;
    for (const Case& c : cases) {
        records.push_back(c.read);
        expected.push_back(c.written);
        types.push_back(c.written[0]);
    }
    const auto score = read(page(records));
    ASSERT_TRUE(score);
    const std::vector<Words> out = written(*score, types);
    EXPECT_EQ(sorted(out), sorted(expected));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::count(out.begin(), out.end(), c.written), std::count(expected.begin(), expected.end(), c.written));
    }
}

TEST_F(LumoraRoundTrip, AMultiBeamWritesItsMasterThenItsSubBeamsInOrder)
{
    const std::vector<Words> records {
        {132, 2, 160, 100, 160, 300, 0, 6},
        {133, 3, 160, 200, 160, 280, 0, 6},
        {133, 4, 160, 120, 160, 160, 0, 6},
    };
    const auto score = read(page(records));
    ASSERT_TRUE(score);
    EXPECT_EQ(written(*score, {132, 133}), records);
}

TEST_F(LumoraRoundTrip, MovedRestsAndBeamsAreWrittenWhereTheyStandNow)
{
    const auto score = read(page({{62, 0, 212, 140, 0, 0, 0, 0}, {132, 2, 160, 100, 160, 300, 0, 6}}));
    ASSERT_TRUE(score);
    const Measure* measure = score->measureMaster().measureAt(0, 0);
    ASSERT_NE(measure, nullptr);
    for (const auto& image : measure->noteList()) {
        if (auto* rest = dynamic_cast<LMLumoraRest*>(image.get())) {
            // 6 points right and up: 8 units each.
            rest->setx1(rest->x1() + 6.0f);
            rest->sety1(rest->y1() + 6.0f);
        }
        if (auto* beam = dynamic_cast<LMLumoraMultiBeam*>(image.get())) {
            beam->setBeamDirection(1);
            beam->sety2(beam->y2() - 3.0f);
        }
    }
    const std::vector<Words> out = sorted(written(*score, {62, 132}));
    EXPECT_EQ(out, sorted({{62, 0, 204, 148, 0, 0, 0, 0}, {132, 2, 160, 100, 164, 300, 0, -6}}));
}

TEST_F(LumoraRoundTrip, NotesKeepTheNumberOfTheStaffTheyWereReadWith)
{
    LumoraBytes file;
    file.currentHeader(1);
    file.pageBlock(5, 816, 1056, staffV, lowerStaffV);
    file.record(108, 1, staffV, 64, staffV, 700);
    file.record(108, 2, lowerStaffV, 64, lowerStaffV, 700);
    // Accidental byte 14 (column 1, accidental 4) and the dot byte 10.
    file.note(99, 14, 10, staffV + 8, 100, 1);
    file.note(99, 0, 0, lowerStaffV + 8, 140, 2);
    // No staff: shown without ledger lines, written with none.
    file.note(99, 0, 0, lowerStaffV + 12, 180, 0);
    const auto score = read(file);
    ASSERT_TRUE(score);
    std::vector<std::pair<int16_t, int16_t>> staffOfX;
    for (const Words& w : written(*score, {99})) {
        staffOfX.emplace_back(w[3], w[7]);
        if (w[3] == 100) {
            EXPECT_EQ(w[1], (14 << 8) | 10) << "accidental and dot bytes";
            EXPECT_EQ(w[2], staffV + 8);
            // Positions are kept in points: a height off the 4-unit grid of
            // whole points comes back within a unit.
            EXPECT_NEAR(w[4], staffV + 8 - 30, 1) << "the stem end as read";
        }
    }
    std::sort(staffOfX.begin(), staffOfX.end());
    std::vector<int16_t> staves;
    for (const auto& [x, staff] : staffOfX)
        staves.push_back(staff);
    EXPECT_EQ(staves, (std::vector<int16_t> {1, 2, 0}));
}

}  // namespace lumora_round_trip
}  // namespace
}  // namespace tessarel
