// The Lumora record writers as bytes in the file: each record's words, written
// by hand from the format's tables, and the counts each writer leaves.
#include "interchange/LumoraRecordWriters.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "interchange/LumoraFileWriter.h"
#include "interchange/LumoraRecordWriter.h"
#include "interchange/LumoraRecords.h"
#include "interchange/score/LumoraGraphicRecords.h"
#include "interchange/score/LumoraSignRecords.h"

#include <gtest/gtest.h>

namespace tessarel {
namespace {

using Words = std::array<int16_t, 8>;

// Reads a big-endian word and keeps its sign: the bytes FF FA give 65530 as unsigned and -6 after
// the cast. Nothing checks the range, so at + 1 has to lie inside bytes.
int16_t recordWordAt(const std::vector<uint8_t>& bytes, std::size_t at)
{
    return static_cast<int16_t>(static_cast<uint16_t>((bytes[at] << 8) | bytes[at + 1]));
}

// Takes the eight words of one 16-byte record starting at byte at, which is an offset in bytes and
// not a record number. The caller makes sure that 16 bytes are there; the tests assert the size of
// the output first.
Words recordWordsOf(const std::vector<uint8_t>& bytes, std::size_t at = 0)
{
    Words words {};
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = recordWordAt(bytes, at + 2 * i);
    return words;
}

// Packs two bytes into one word, high byte first, for words that hold characters or a pair of
// small values: '1' and '2' give 0x3132. The casts to uint8_t matter where char is signed, since a
// negative low byte would otherwise set all the bits of the high one.
constexpr int16_t recordChars(char high, char low)
{
    return static_cast<int16_t>((static_cast<uint8_t>(high) << 8) | static_cast<uint8_t>(low));
}

// One row of the table below: a label for failure messages, a call that writes a single record,
// and the words expected from it. The std::function lets lambdas of different types share one
// vector, and it fixes their auto& parameter to LumoraRecordWriter.
struct RecordCase {
    const char* name;
    std::function<void(LumoraRecordWriter&)> write;
    // In file order: the type, a second word whose use depends on the type, then the coordinates
    // with the vertical one before the horizontal one. A slash called with 1, 2, 3, 4 is therefore
    // expected as 2, 1, 4, 3.
    Words words;
};

// Gives the note cases a common position, so that rows differ just in type and in the fields under
// test. 100 is the horizontal place and appears twice in the record, 212 and 180 are the two
// vertical ends, and the closing 3 arrives in the last word.
LumoraNoteFields recordNoteAt(int32_t accidental = 0, int32_t position = 0, bool dotted = false)
{
    return {100, 212, 180, dotted, accidental, position, 3};
}

// Covers the arithmetic in the writers as well as the type numbers. A tie from 0 to 100 at height
// 200 has its middle point at 50, raised to 189 or lowered to 211 depending on the last argument.
// From -2 to 1 the middle is -1: half the span of 3, cut to 1, is added to the left end, whereas
// halving the sum -1 would give 0. The whole rest moves from 100 to 92, and its dash form to 108.
TEST(LumoraRecordWriters, EachWriterWritesOneRecordOfItsTypeAndFields)
{
    // Some rows pack or limit values. Accidental 4 in column 2 gives the high byte 24, and the dot
    // gives the low byte 10; a column without an accidental leaves the word at 0. A slur's last
    // two arguments, 5 and 6, are stored in reverse as 6, 5. A measure rest stores its number as
    // characters, two to a word, so 123456 keeps just 1234. Coordinates outside 16 bits stop at
    // the nearest limit: 40000 becomes 32767 and -40000 becomes -32768.
    const std::vector<RecordCase> cases {
        {"tie above", [](auto& out) { writeLMTie(out, 0, 200, 100, 1); }, {129, 0, 200, 0, 189, 50, 200, 100}},
        {"tie below", [](auto& out) { writeLMTie(out, 0, 200, 100, 0); }, {129, 0, 200, 0, 211, 50, 200, 100}},
        {"short tie", [](auto& out) { writeLMTie(out, 0, 200, 16, 1); }, {129, 0, 200, 0, 196, 8, 200, 16}},
        {"tie of odd span", [](auto& out) { writeLMTie(out, -2, 200, 1, 1); }, {129, 0, 200, -2, 198, -1, 200, 1}},
        {"dotted quarter with a sharp in column 2", [](auto& out) { writeLMQuarter(out, recordNoteAt(4, 2, true), 1); },
            {99, recordChars(24, 10), 212, 100, 180, 100, 1, 3}},
        {"column without accidental", [](auto& out) { writeLMQuarter(out, recordNoteAt(0, 2), 0); },
            {99, 0, 212, 100, 180, 100, 0, 3}},
        {"double whole", [](auto& out) { writeLMDWhole(out, recordNoteAt()); }, {134, 0, 212, 100, 180, 100, 0, 3}},
        {"whole", [](auto& out) { writeLMWhole(out, recordNoteAt()); }, {71, 0, 212, 100, 180, 100, 0, 3}},
        {"half", [](auto& out) { writeLMHalf(out, recordNoteAt()); }, {97, 0, 212, 100, 180, 100, 0, 3}},
        {"eighth", [](auto& out) { writeLMEighth(out, recordNoteAt()); }, {91, 0, 212, 100, 180, 100, 1, 3}},
        {"sixteenth", [](auto& out) { writeLMSixteenth(out, recordNoteAt()); }, {92, 0, 212, 100, 180, 100, 2, 3}},
        {"thirty-second", [](auto& out) { writeLMThirtySecond(out, recordNoteAt()); }, {93, 0, 212, 100, 180, 100, 3, 3}},
        {"sixty-fourth", [](auto& out) { writeLMSixtyFourth(out, recordNoteAt()); }, {102, 0, 212, 100, 180, 100, 4, 3}},
        {"x head", [](auto& out) { LMXNote(out, recordNoteAt()); }, {139, 0, 212, 100, 180, 100, 0, 3}},
        {"grace note", [](auto& out) { writeLMGraceNote(out, recordNoteAt()); }, {94, 0, 212, 100, 180, 100, 0, 3}},
        {"diamond", [](auto& out) { LMDiamond(out, recordNoteAt()); }, {89, 0, 212, 100, 180, 100, 0, 3}},
        {"small diamond", [](auto& out) { LMSDiamond(out, recordNoteAt()); }, {103, 0, 212, 100, 180, 100, 0, 3}},
        {"beamed grace", [](auto& out) { writeLMGBNote(out, recordNoteAt()); }, {141, 0, 212, 100, 180, 100, 0, 3}},
        {"single flag", [](auto& out) { LMSingleFlag(out, 10, 20, 50); }, {107, 0, 20, 10, 50, 10, 1, 0}},
        {"double flag", [](auto& out) { LMDoubleFlag(out, 10, 20, 50); }, {90, 0, 20, 10, 50, 10, 2, 0}},
        {"triple flag", [](auto& out) { LMTripleFlag(out, 10, 20, 50); }, {109, 0, 20, 10, 50, 10, 3, 0}},
        {"quadruple flag", [](auto& out) { LMQuadrupleFlag(out, 10, 20, 50); }, {98, 0, 20, 10, 50, 10, 4, 0}},
        {"stem", [](auto& out) { LMStem(out, 10, 20, 50); }, {101, 0, 20, 10, 50, 10, 0, 0}},
        {"whole rest hangs a quarter staff higher", [](auto& out) { writeLMWholeRest(out, 40, 100, false); },
            {59, 0, 92, 40, 0, 0, 0, 0}},
        {"whole dash rest a quarter staff lower", [](auto& out) { writeLMWholeDashRest(out, 40, 100, false); },
            {150, 0, 108, 40, 0, 0, 0, 0}},
        {"dotted half rest", [](auto& out) { writeLMHalfRest(out, 40, 100, true); }, {60, 10, 100, 40, 0, 0, 0, 0}},
        {"half dash rest", [](auto& out) { writeLMHalfDashRest(out, 40, 100, false); },
            {151, 0, 100, 40, 0, 0, 0, 0}},
        {"quarter rest", [](auto& out) { writeLMQuarterRest(out, 40, 100, false); }, {61, 0, 100, 40, 0, 0, 0, 0}},
        {"eighth rest", [](auto& out) { writeLMEighthRest(out, 40, 100, false); }, {62, 0, 100, 40, 0, 0, 0, 0}},
        {"sixteenth rest", [](auto& out) { writeLMSixteenthRest(out, 40, 100, false); },
            {63, 0, 100, 40, 0, 0, 0, 0}},
        {"thirty-second rest", [](auto& out) { writeLMThirtySecondRest(out, 40, 100, false); },
            {64, 0, 100, 40, 0, 0, 0, 0}},
        {"sixty-fourth rest", [](auto& out) { writeLMSixtyFourthRest(out, 40, 100, false); },
            {140, 0, 100, 40, 0, 0, 0, 0}},
        {"treble clef", [](auto& out) { writeLMTClef(out, 40, 100); }, {77, 0, 116, 44, 0, 0, 0, 0}},
        {"bass clef", [](auto& out) { writeLMBClef(out, 40, 100); }, {19, 0, 116, 44, 0, 0, 0, 0}},
        {"small alto clef", [](auto& out) { writeLMSAClef(out, 40, 100); }, {136, 0, 100, 44, 0, 0, 0, 0}},
        {"barline", [](auto& out) { writeLMBarline(out, 100, 200, 232); }, {20, 0, 200, 100, 232, 100, 0, 0}},
        {"double barline by its thick line", [](auto& out) { writeLMDBarline(out, 100, 200, 232); },
            {21, 0, 200, 96, 232, 96, 0, 0}},
        {"repeat start", [](auto& out) { writeLMRepeatStart(out, 100, 200, 232); },
            {72, 0, 200, 100, 232, 100, 0, 0}},
        {"curly brace", [](auto& out) { writeLMCurlyBrace(out, 100, 200, 400); }, {74, 0, 200, 100, 400, 100, 0, 0}},
        {"arpeggio", [](auto& out) { writeLMArpeggio(out, 100, 200, 232); }, {88, 0, 200, 100, 232, 100, 0, 0}},
        {"slash", [](auto& out) { LMSlash(out, 1, 2, 3, 4); }, {100, 0, 2, 1, 4, 3, 0, 0}},
        {"crescendo", [](auto& out) { writeLMCrescendo(out, 1, 2, 3, 4); }, {118, 0, 2, 1, 4, 3, 0, 0}},
        {"trill", [](auto& out) { writeLMTrill(out, 10, 50, 90); }, {110, 0, 50, 10, 50, 90, 0, 0}},
        {"octave below", [](auto& out) { writeLMOctaveBelow(out, 10, 50, 90); }, {117, 0, 50, 10, 50, 90, 0, 0}},
        {"rectangle", [](auto& out) { writeLMRect(out, 1, 2, 3, 4, 5); }, {125, 5, 2, 1, 4, 3, 0, 0}},
        {"line", [](auto& out) { writeLMLine(out, 1, 2, 3, 4, 2); }, {127, 2, 2, 1, 4, 3, 0, 0}},
        {"bracket above", [](auto& out) { writeLMBracketAbove(out, 1, 2, 3, 4, 3); }, {114, 3, 2, 1, 4, 3, 0, 0}},
        {"bracket below", [](auto& out) { writeLMBracketBelow(out, 1, 2, 3, 4, 5); }, {115, 5, 2, 1, 4, 3, 0, 0}},
        {"single beam", [](auto& out) { writeLMSingleBeam(out, 1, 2, 3, 4, 2, 6); }, {86, 2, 2, 1, 4, 3, 0, 6}},
        {"sub-beam", [](auto& out) { writeLMSubBeam(out, 1, 2, 3, 4, 1, -6); }, {133, 1, 2, 1, 4, 3, 0, -6}},
        {"slur", [](auto& out) { writeLMSlur(out, 1, 2, 3, 4, 5, 6); }, {128, 0, 2, 1, 4, 3, 6, 5}},
        {"curve", [](auto& out) { writeLMCurve(out, 1, 2, 3, 4, 5, 6, 7); }, {149, 7, 2, 1, 4, 3, 6, 5}},
        {"time signature", [](auto& out) { writeLMTimeSig(out, 10, 20, 3, 4); }, {10, 0, 20, 10, 0, 0, 3, 4}},
        {"time-signature number", [](auto& out) { writeLMTimeSigNumbers(out, 10, 20, 12); },
            {9, 0, 20, 10, 0, 0, recordChars('1', '2'), 0}},
        {"measure rest of 12", [](auto& out) { writeLMMeasuresRest(out, 10, 40, 90, 12); },
            {124, 0, 40, 10, 40, 90, recordChars('1', '2'), 0}},
        {"measure rest of 123456", [](auto& out) { writeLMMeasuresRest(out, 10, 40, 90, 123456); },
            {124, 0, 40, 10, 40, 90, recordChars('1', '2'), recordChars('3', '4')}},
        {"old text", [](auto& out) { writeLMOldText(out, 10, 20, 16, 3); }, {131, 16, 20, 10, 0, 0, recordChars('3', 0), 0}},
        {"ledgers above", [](auto& out) { LMLedgersUp(out, 10, 20, 2); }, {48, 2, 20, 10, 0, 0, 0, 0}},
        {"ledgers below", [](auto& out) { LMLedgersDown(out, 10, 20, 3); }, {81, 3, 20, 10, 0, 0, 0, 0}},
        {"dots", [](auto& out) { writeLMDots(out, 10, 20, 2); }, {80, 2, 20, 10, 0, 0, 0, 0}},
        {"segno", [](auto& out) { writeLMSigna(out, 10, 20); }, {1, 0, 20, 10, 0, 0, 0, 0}},
        {"triple tremolo", [](auto& out) { LMTremTriple(out, 10, 20); }, {8, 0, 20, 10, 0, 0, 0, 0}},
        {"grace flag", [](auto& out) { LMGraceFlag(out, 10, 20); }, {38, 0, 20, 10, 0, 0, 0, 0}},
        {"grace in brackets", [](auto& out) { LMGraceInBrackets(out, 10, 20); }, {45, 0, 20, 10, 0, 0, 0, 0}},
        {"guitar tablature", [](auto& out) { LMGuitarTab(out, 10, 20); }, {46, 0, 20, 10, 0, 0, 0, 0}},
        {"laissez vibrer", [](auto& out) { LMLaisserVib(out, 10, 20); }, {47, 0, 20, 10, 0, 0, 0, 0}},
        {"f", [](auto& out) { writeLMF(out, 10, 20); }, {28, 0, 20, 10, 0, 0, 0, 0}},
        {"fp", [](auto& out) { writeLMFP(out, 10, 20); }, {32, 0, 20, 10, 0, 0, 0, 0}},
        {"mp", [](auto& out) { writeLMMP(out, 10, 20); }, {49, 0, 20, 10, 0, 0, 0, 0}},
        {"pppp", [](auto& out) { writeLMPPPP(out, 10, 20); }, {57, 0, 20, 10, 0, 0, 0, 0}},
        {"sfz", [](auto& out) { writeLMSFZ(out, 10, 20); }, {69, 0, 20, 10, 0, 0, 0, 0}},
        {"double flat", [](auto& out) { writeLMDFlat(out, 10, 20); }, {25, 0, 20, 10, 0, 0, 0, 0}},
        {"three-quarter sharp", [](auto& out) { writeLMThreeQuarterSharp(out, 10, 20); },
            {67, 0, 20, 10, 0, 0, 0, 0}},
        {"grace flat", [](auto& out) { LMGraceFlat(out, 10, 20); }, {37, 0, 20, 10, 0, 0, 0, 0}},
        {"grace double sharp", [](auto& out) { LMGraceDSharp(out, 10, 20); }, {42, 0, 20, 10, 0, 0, 0, 0}},
        {"small natural", [](auto& out) { LMSmallNatural(out, 10, 20); }, {146, 0, 20, 10, 0, 0, 0, 0}},
        {"small double sharp", [](auto& out) { LMSmallDSharp(out, 10, 20); }, {148, 0, 20, 10, 0, 0, 0, 0}},
        {"null record", [](auto& out) { LMNullImage(out); }, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"values past 16 bits are pinned", [](auto& out) { writeLMSigna(out, 40000, -40000); },
            {1, 0, -32768, 32767, 0, 0, 0, 0}},
    };
    for (const RecordCase& c : cases) {
        // A fresh buffer and writer for each row keep the record at offset 0 and the count at 1.
        // The writer fills this vector directly, so the vector has to outlive it.
        std::vector<uint8_t> bytes;
        LumoraFileWriter out(bytes);
        c.write(out);
        // Has to come before the words are read, because recordWordsOf does not check the length.
        // A failure here ends the whole test, so later rows are not run.
        ASSERT_EQ(bytes.size(), 16u) << c.name;
        EXPECT_EQ(recordWordsOf(bytes), c.words) << c.name;
        EXPECT_EQ(out.numImages(), 1) << c.name;
    }
}

// The number goes into a staff's second word and comes from a counter in the writer, so the order
// of the calls decides it.
TEST(LumoraRecordWriters, StavesAreNumberedInPageOrderAndTheSmallStaffIsNot)
{
    std::vector<uint8_t> bytes;
    LumoraFileWriter out(bytes);
    writeLMStaff(out, 64, 200, 736);
    // Placed between two ordinary staves to show that it neither takes a number nor uses one up:
    // its second word is 0, and the next staff still gets 2.
    LMSmallStaff(out, 64, 260, 736);
    writeLMStaff(out, 64, 300, 736);
    writeLMStaff(out, 64, 400, 736);
    ASSERT_EQ(bytes.size(), 64u);
    EXPECT_EQ(recordWordsOf(bytes, 0), (Words {108, 1, 200, 64, 200, 736, 0, 0}));
    EXPECT_EQ(recordWordsOf(bytes, 16), (Words {142, 0, 260, 64, 260, 736, 0, 0}));
    EXPECT_EQ(recordWordsOf(bytes, 32)[1], 2);
    EXPECT_EQ(recordWordsOf(bytes, 48)[1], 3);
    EXPECT_EQ(out.gStaffNum(), 3);
    // The small staff does count as a record, so this total is one higher than the staff number.
    EXPECT_EQ(out.numImages(), 4);
}

TEST(LumoraRecordWriters, TextIsBoxStyleAndBytesCountedOnce)
{
    std::vector<uint8_t> bytes;
    LumoraFileWriter out(bytes);
    // Puts a record in front of the text, so the count must go from 1 to 2 and the text's parts
    // start at byte 16 instead of 0.
    writeLMSigna(out, 1, 1);
    writeLMText(out, 100, 124, 180, 140, 21, 21, 256, -1, "Hello");
    // The 37 bytes are 16 for the box, 16 for the style and 5 for the letters of "Hello". No pad
    // byte follows the odd length.
    EXPECT_EQ(bytes.size(), 16u + 37u);
    EXPECT_EQ(out.numImages(), 2) << "the text counts as one record";
    // Box: top y moved down by a quarter of the size (21 / 4 = 5.25, truncated).
    EXPECT_EQ(recordWordsOf(bytes, 16), (Words {3, 0, 129, 100, 140, 180, 0, 0}));
    // Style: size x 0.75 truncated, size, justification, length, font, face, 1, size.
    EXPECT_EQ(recordWordsOf(bytes, 32), (Words {15, 21, -1, 5, 21, 256, 1, 21}));
    EXPECT_EQ(std::string(bytes.begin() + 48, bytes.end()), "Hello");
}

// A reader finds the next record by this length, so a wrong value would shift everything after the
// text.
TEST(LumoraRecordWriters, TextLengthWordAlwaysSaysWhatFollows)
{
    // A length the caller got wrong, and a text longer than the word holds.
    std::vector<uint8_t> bytes;
    LumoraFileWriter out(bytes);
    LumoraTextRecord record;
    // Deliberately wrong for a text of six characters; the writer is expected to store 6 and write
    // all six.
    record.length = 2;
    out.writeText(record, "abcdef");
    // The style starts at byte 16 behind the box, and its fourth word, 6 bytes in, is the length.
    EXPECT_EQ(recordWordAt(bytes, 16 + 6), 6);
    EXPECT_EQ(bytes.size(), 32u + 6u);

    // Emptying the vector under the same writer works because new output is appended at the
    // vector's current end, so offsets start from 0 again.
    bytes.clear();
    const std::string longText(40000, 'x');
    writeLMText(out, 0, 0, 0, 0, 16, 20, 0, 0, longText);
    // 32767 is the largest value a signed word holds. The text is cut to that length too, so the
    // word and the bytes behind it still agree.
    EXPECT_EQ(recordWordAt(bytes, 16 + 6), 32767);
    EXPECT_EQ(bytes.size(), 32u + 32767u);
}

TEST(LumoraRecordWriters, KeyCodesFontsAndFaces)
{
    // No accidentals is 3, negative keys count up from there and positive ones from 10: -3 gives 3
    // + 3 = 6 and 2 gives 10 + 2 = 12. Keys beyond seven are held at seven, so -9 gives the same
    // 10 as -7, and 9 the same 17 as 7.
    const std::vector<std::pair<int32_t, int16_t>> keys {
        {0, 3}, {-1, 4}, {-3, 6}, {-7, 10}, {1, 11}, {2, 12}, {7, 17}, {-9, 10}, {9, 17}};
    for (const auto& [key, code] : keys)
        EXPECT_EQ(LumoraFileWriter::keyCodeOf(key), code) << key;
    std::vector<uint8_t> bytes;
    LumoraFileWriter out(bytes);
    out.ClearGlobalData(1);
    out.setKeySig(-3);
    // setKeySig stores the code and not the key itself, so -3 shows up as 6 in word 99.
    EXPECT_EQ(out.globalData()[99], 6);

    EXPECT_EQ(getLMFont("Symbol"), 22);
    EXPECT_EQ(getLMFont("Courier"), 22);
    EXPECT_EQ(getLMFont("Helvetica"), 21);
    EXPECT_EQ(getLMFont("Sonata"), 242);
    // A name that is not recognised falls back to 20, which is also what the wrongly cased name
    // below gets.
    EXPECT_EQ(getLMFont("Zapfino"), 20);
    EXPECT_EQ(getLMFont("helvetica"), 20) << "names compare exactly";
    // The face is a sum of flags taken from the font name: 256 for bold and 512 for italic or
    // oblique, so bold italic is 768. A plain name gives 0.
    EXPECT_EQ(getLMFace("Times-BoldItalic"), 768);
    EXPECT_EQ(getLMFace("Helvetica-Oblique"), 512);
    EXPECT_EQ(getLMFace("Times-Bold"), 256);
    EXPECT_EQ(getLMFace("Courier"), 0);
}

TEST(LumoraRecordWriters, CoordinatesOnALetterPage)
{
    std::vector<uint8_t> bytes;
    LumoraFileWriter out(bytes);
    // yCoord measures from the page height, so this has to be set before the calls below.
    out.setPageHeight(792);
    EXPECT_EQ(out.yCoord(0), 0) << "0 stays 0, not the page height";
    // The vertical axis is flipped and scaled by 4/3: 1 gives (792 - 1) x 4/3 = 1054.67, cut to
    // 1054. By the same rule 0 would give 1056, so it is a special case.
    EXPECT_EQ(out.yCoord(1), 1054);
    EXPECT_EQ(out.yCoord(792), 0);
    // Horizontal values are scaled without a flip: 100 x 4/3 = 133.33, cut to 133.
    EXPECT_EQ(out.xCoord(100), 133);
    EXPECT_EQ(lMGrid(133), 132);
    // A negative value moves towards zero, just as 133 drops to 132; rounding down would take -5
    // further away from zero.
    EXPECT_EQ(lMGrid(-5), -4);
}

}  // namespace
}  // namespace tessarel
