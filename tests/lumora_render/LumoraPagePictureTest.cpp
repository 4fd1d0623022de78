// A page of a Lumora file written byte by byte, read and drawn: three staves
// (the lowest of six lines), notes of each value with their stems, an
// accidental and a dot, a single beam over two notes, a multi-beam whose
// sub-beam makes sixteenths of four notes, and rests of each kind, one above
// its staff on a ledger line. UPDATE_GOLDENS=1 rewrites the golden.
#include <gtest/gtest.h>

#include <string>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "interchange/LumoraConverter.h"
#include "model/pages/Page.h"
#include "tests/interchange/LumoraBytes.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/PageGolden.h"

namespace tessarel {
namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new test::GuiEnvironment);

using test::PageRecords;

TEST(LumoraPagePicture, AHandMadePageReadsAsMusic)
{
    PageRecords page;
    page.record(108, 1, 200, 64, 200, 740);
    page.record(108, 2, 400, 64, 400, 740);
    page.record(83, 0, 600, 64, 600, 740);
    // Notes on the upper staff: whole, half, sharp quarter, dotted quarter
    // with its stem down, eighth.
    page.note(71, 0, 0, 216, 110, 216, 1);
    page.note(97, 0, 0, 212, 170, 180, 1);
    page.note(99, 14, 0, 220, 240, 188, 1);
    page.note(99, 0, 10, 208, 300, 240, 1);
    page.note(91, 0, 0, 224, 360, 192, 1);
    // Two quarters under one beam, stems up.
    page.note(99, 0, 0, 216, 420, 180, 1);
    page.note(99, 0, 0, 212, 470, 180, 1);
    page.record(86, 1, 180, 425, 180, 475, 0, 6);
    // Four sixteenths: a master beam and a sub-beam over its whole length.
    for (const int32_t h : {530, 565, 600, 635})
        page.note(99, 0, 0, 220, h, 184, 1);
    page.record(132, 1, 184, 535, 176, 640, 0, 6);
    page.record(133, 2, 184, 535, 176, 640, 0, 6);
    // Rests on the middle staff.
    page.record(61, 0, 416, 120);
    page.record(62, 0, 416, 180);
    page.record(63, 0, 416, 240);
    page.record(64, 0, 416, 300);
    page.record(140, 0, 416, 360);
    page.record(60, 0, 416, 420);
    page.record(59, 0, 412, 480);
    page.record(61, 10, 416, 540);
    page.record(60, 0, 392, 620);
    // A note on the six-line staff.
    page.note(97, 0, 0, 620, 200, 588, 3);

    test::LumoraBytes file;
    file.currentHeader(1);
    file.block(178, {{0, 200}, {1, 400}, {2, 600}, {85, 816}, {86, 1056}, {177, page.count}});
    file.bytes.insert(file.bytes.end(), page.body.bytes.begin(), page.body.bytes.end());
    Controller controller;
    std::string error;
    const auto score = LumoraConverter(&controller).convertStream(file.bytes, &error);
    ASSERT_TRUE(score) << error;
    score->setShouldDrawButtons(false);
    ASSERT_EQ(score->pageList().size(), 1u);
    test::expectPageMatchesGolden(*score->pageList()[0], "lumora-page.png");
}

}  // namespace
}  // namespace tessarel
