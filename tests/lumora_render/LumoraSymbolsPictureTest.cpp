// A page of a Lumora file holding every sign, graphic, slur, curve, accidental,
// barline, clef, dynamic, text and time signature, written byte by byte, read
// and drawn. UPDATE_GOLDENS=1 rewrites the golden.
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

// The folder's other picture test sets up the window environment for both.

struct SymbolPage {
    // Bytes of the page's records, gathered apart from the file header because the header's block
    // needs the final count before these bytes are appended.
    test::LumoraBytes body;
    // Number of records in body. It goes into the file's block under 177, so it must rise once for
    // each record, also for one written past record().
    int32_t count = 0;

    // Writes one record and counts it. The positions come in pairs, v down the page and h across
    // it. Types that take text use v3, or v3 and h3, for packed characters instead of a third
    // point.
    void record(int32_t type, int32_t special, int32_t v1, int32_t h1, int32_t v2 = 0, int32_t h2 = 0, int32_t v3 = 0,
        int32_t h3 = 0)
    {
        body.record(type, special, v1, h1, v2, h2, v3, h3);
        ++count;
    }
    // The staff number travels in the special field. Both ends share one v, so the line is level,
    // and it runs from h 64 to h 760; the symbols below keep within that width.
    void staff(int32_t number, int32_t v) { record(108, number, v, 64, v, 760); }
};

// Packs two characters into one signed 16-bit value, the first in the high byte: 'd' and 'o' give
// 0x646F, or 25711, and a lone '5' with 0 gives 0x3500. Going through uint8_t keeps a negative
// char from spreading its sign bits over the high byte.
int32_t symbolChars(char first, char second)
{
    return static_cast<int16_t>((static_cast<uint8_t>(first) << 8) | static_cast<uint8_t>(second));
}

TEST(LumoraSymbolsPicture, APageOfEverySymbolReadsAsMusic)
{
    SymbolPage page;
    // The v of each staff's top line, used both for the staff records and for the pairs 0 to 4 of
    // the file's block. Symbols are placed relative to these, so a staff can be moved by changing
    // one number; negative offsets lie above the top line.
    const int32_t staves[] = {140, 300, 460, 620, 800};
    for (int32_t i = 0; i < 5; ++i)
        page.staff(i + 1, staves[i]);

    // Staff 1: the signs, above the staff, and tremolos, dots and ledger lines on it.
    int32_t h = 84;
    // 24 types, 28 units apart from 84, put the last one at 84 + 23 x 28 = 728, short of the
    // staff's end at 760. A further type would still fit; a third would not.
    for (const int32_t type : {1, 2, 4, 5, 11, 12, 13, 14, 15, 16, 17, 24, 26, 35, 36, 45, 46, 51, 53, 58, 70, 79, 153,
             154}) {
        page.record(type, 0, staves[0] - 24, h);
        h += 28;
    }
    h = 90;
    // The loop leaves h at 90 + 3 x 36 = 198, and the five records after it are spaced from there,
    // up to 398.
    for (const int32_t type : {6, 7, 8}) {
        page.record(type, 0, staves[0] + 40, h);
        h += 36;
    }
    page.record(47, 0, staves[0] + 24, h);
    page.record(48, 2, staves[0] - 8, h + 60);
    page.record(81, 2, staves[0] + 40, h + 100);
    page.record(80, 3, staves[0] + 20, h + 140);
    // The character to show is packed into v3, so the unused second point is filled with zeros.
    page.record(82, 0, staves[0] + 16, h + 200, 0, 0, symbolChars('c', 0));

    // Staff 2: accidentals on it, dynamics below it.
    h = 90;
    // The staff is 32 units high, so + 16 puts these halfway down it.
    for (const int32_t type : {25, 27, 33, 34, 37, 41, 42, 43, 44, 52, 65, 66, 67, 144, 145, 146, 147, 148}) {
        page.record(type, 0, staves[1] + 16, h);
        h += 36;
    }
    h = 100;
    // The row runs 72 below the top line, at v 372, which clears staff 2 (300 to 332) and ends
    // well above staff 3 at 460.
    for (const int32_t type : {28, 29, 30, 31, 32, 49, 50, 54, 55, 56, 57, 68, 69}) {
        page.record(type, 0, staves[1] + 72, h);
        h += 50;
    }

    // Staff 3: clefs, time signatures and barlines.
    h = 90;
    for (const int32_t type : {77, 18, 78, 19}) {
        page.record(type, 0, staves[2] + 16, h);
        h += 48;
    }
    // h carries on from the loop before, so this row starts at 90 + 4 x 48 = 282 and leaves h at
    // 426 for the records that follow.
    for (const int32_t type : {135, 136, 137, 138}) {
        page.record(type, 0, staves[2] + 16, h);
        h += 36;
    }
    // Type 10 takes its two numbers from v3 and h3, while type 9 below takes a packed character
    // from v3.
    page.record(10, 0, staves[2] + 16, h + 10, 0, 0, 3, 4);
    page.record(10, 0, staves[2] + 16, h + 50, 0, 0, 83, 328);
    page.record(9, 0, staves[2] + 16, h + 120, 0, 0, symbolChars('5', 0));
    page.record(22, 0, staves[2] + 16, h + 150);
    page.record(23, 0, staves[2] + 16, h + 180);
    h += 220;
    // One h and two v values, the top line and 32 below it, make each of these span the staff's
    // full height. They start at 646 and the last stands at 742.
    for (const int32_t type : {20, 21, 72, 73}) {
        page.record(type, 0, staves[2], h, staves[2] + 32, h);
        h += 32;
    }

    // Staff 4: braces, arpeggio, lines of each style, trill, octavas, hairpin,
    // tuplet brackets and a measure rest.
    page.record(74, 0, staves[3] - 8, 80, staves[3] + 40, 80);
    page.record(85, 0, staves[3] - 8, 100, staves[3] + 40, 100);
    page.record(88, 0, staves[3], 130, staves[3] + 32, 130);
    page.record(119, 2, staves[3] - 12, 150, staves[3] + 44, 150);
    page.record(120, 1, staves[3] - 12, 170, staves[3] + 44, 170);
    // v grows down the page, so going from + 24 to + 4 makes the line climb from left to right;
    // type 121 below goes the other way and falls.
    page.record(127, 12, staves[3] + 24, 200, staves[3] + 4, 260);
    page.record(127, 3, staves[3] + 28, 280, staves[3] + 4, 330);
    page.record(121, 2, staves[3] + 4, 350, staves[3] + 28, 400);
    page.record(100, 0, staves[3] + 28, 410, staves[3] + 4, 440);
    // The four records from here share the staff's width in pairs: two run 30 above the top line
    // and two about 60 below it, clear of the lines drawn on the staff.
    page.record(110, 0, staves[3] - 30, 200, staves[3] - 30, 330);
    page.record(116, 0, staves[3] - 30, 350, staves[3] - 30, 470);
    page.record(117, 0, staves[3] + 60, 200, staves[3] + 60, 320);
    page.record(118, 0, staves[3] + 60, 350, staves[3] + 52, 460);
    page.record(114, 3, staves[3] - 14, 490, staves[3] - 14, 560);
    page.record(115, 12, staves[3] + 48, 490, staves[3] + 48, 580);
    page.record(114, 0, staves[3] - 14, 600, staves[3] - 14, 650);
    page.record(124, 0, staves[3] + 16, 670, staves[3] + 16, 740, symbolChars('7', 0));
    page.record(122, 1, staves[3] + 76, 490, staves[3] + 76, 560);
    page.record(123, 1, staves[3] + 76, 600, staves[3] + 76, 700);

    // Staff 5: slurs, a tie, curves, boxes, ovals and texts.
    page.record(128, 0, staves[4] + 8, 90, staves[4] - 20, 140, staves[4] + 8, 190);
    // The three points are the left end, the bend and the right end. Here the middle is 12 lower
    // than the ends, so it bends down, while the record before bends up by 28.
    page.record(129, 0, staves[4] + 40, 210, staves[4] + 52, 240, staves[4] + 40, 270);
    page.record(149, 2, staves[4] + 4, 290, staves[4] - 28, 330, staves[4] + 28, 380);
    page.record(149, 0, staves[4] + 4, 400, staves[4] - 24, 440, staves[4] + 4, 480);
    page.record(125, 1, staves[4] - 40, 500, staves[4] - 10, 560);
    page.record(125, 9, staves[4] + 44, 500, staves[4] + 60, 560);
    page.record(126, 1, staves[4] - 40, 580, staves[4] - 10, 640);
    page.record(126, 0, staves[4] + 44, 580, staves[4] + 70, 640);
    page.record(126, 9, staves[4] + 44, 660, staves[4] + 64, 700);
    // Four characters fill two values, "do" in v3 and "lc" in h3.
    page.record(131, 16, staves[4] + 110, 100, 0, 0, symbolChars('d', 'o'), symbolChars('l', 'c'));
    // Text is one record made of three parts: the record itself, a block, and the raw characters.
    // It is written straight into body, so the count is raised by hand after the last part.
    page.body.record(3, 0, staves[4] + 100, 300, staves[4] + 130, 460);
    // The 17 equals the number of characters in the text below, so a change of the text needs a
    // change here too.
    page.body.block(8, {{2, 0}, {3, 17}, {4, 21}, {5, 768}, {7, 18}});
    const std::string text = "Allegro con fuoco";
    page.body.bytes.insert(page.body.bytes.end(), text.begin(), text.end());
    ++page.count;

    test::LumoraBytes file;
    file.currentHeader(1);
    // Built after the page is complete, since page.count is read here; by now it covers the
    // staves, the symbols and the text.
    file.block(178, {{0, staves[0]}, {1, staves[1]}, {2, staves[2]}, {3, staves[3]}, {4, staves[4]}, {85, 816},
                        {86, 1056}, {177, page.count}});
    // The records must follow the header and the block directly, in the order they were written.
    file.bytes.insert(file.bytes.end(), page.body.bytes.begin(), page.body.bytes.end());
    Controller controller;
    std::string error;
    const auto score = LumoraConverter(&controller).convertStream(file.bytes, &error);
    ASSERT_TRUE(score) << error;
    score->setShouldDrawButtons(false);
    // Stops the test before the first page is taken from a list that may be empty.
    ASSERT_EQ(score->pageList().size(), 1u);
    test::expectPageMatchesGolden(*score->pageList()[0], "lumora-symbols.png");
}

}  // namespace
}  // namespace tessarel
