// Articulations, note-attached signs and free-placed ornaments read from typed
// streams assembled here byte by byte from their record layouts, not by our
// writer: every field comes back at each file version that adds one (the
// accidental at 196, the next sign of the chain at 280, the text colour at 305,
// the ornament's stroke count at 100).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/signs/LMArticulation.h"
#include "model/signs/LMFermata.h"
#include "model/signs/LMOrnament.h"
#include "tests/support/ArchiveTestSupport.h"
#include "tests/support/HandStream.h"

namespace tessarel {
namespace {

using test::HandImagePart;
using test::HandStream;

// Builds typed streams by hand for an articulation, a chain of four signs and an ornament, then
// checks what the reader makes of them at ten file versions. The same parts serve both as input
// for the stream and as the expected values. The version steers the two sides alike: writeSign
// leaves out fields that a version does not have yet, and expectSign expects their defaults
// instead. Groups and values must be written in the exact order of the record, since a typed
// stream is read in sequence.
HandImagePart imageOf(int32_t code, float xOffset)
{
    return {code, 3, 1, 5, 2, 0, 77, 140.5f, 150.0f, 212.25f, 220.0f, 24.0f, 1.5f, xOffset, 0.0f,
        {130.0f, 200.0f, 30.0f, 24.5f}};
}

// Leaves out xOffset, because an ornament reads that field back as its step remainder. The test
// checks it separately for the articulation and the ornament.
void expectImage(const LMImage& read, const HandImagePart& written)
{
    EXPECT_EQ(read.routineCode(), written.routineCode);
    EXPECT_EQ(read.measureNum(), written.measureNum);
    EXPECT_EQ(read.steps(), written.steps);
    EXPECT_EQ(read.imageID(), written.imageID);
    EXPECT_FLOAT_EQ(read.pointSize(), written.pointSize);
    EXPECT_FLOAT_EQ(read.beatPos(), written.beatPos);
}

struct SignText {
    // In the order x, y, width, height.
    float frame[4];
    std::vector<uint8_t> rtfd;
    float colour[4];
};

struct SignPart {
    HandImagePart image;
    int32_t stepsFrom, relativePos, horOffset;
    // Being set is what writes the has-text flag, even when the text has no bytes.
    std::optional<SignText> text;
    int32_t accidental;
};

// "iiic" (steps from the note, side, horizontal offset, has-text); with text its
// frame, byte count, bytes and, from 305, its colour; "i" accidental from 196;
// "@" next sign from 280.
void writeSign(HandStream& out, const SignPart& sign, const std::vector<SignPart>& rest, int32_t version)
{
    // Lists the class and its ancestors up to the root, each with its class version. The image
    // fields follow first, then those the sign adds.
    out.beginObject({{"LMFermata", 0}, {"LMImage", 0}, {"NSObject", 0}});
    test::writeHandImage(out, sign.image, version);
    out.group("iiic");
    out.integer(sign.stepsFrom);
    out.integer(sign.relativePos);
    out.integer(sign.horOffset);
    // A single raw byte, to match the "c" that ends the group string "iiic".
    out.append({static_cast<uint8_t>(sign.text ? 1 : 0)});
    if (sign.text) {
        out.group("{_NSRect={_NSPoint=ff}{_NSSize=ff}}");
        for (float value : sign.text->frame)
            out.real(value);
        out.group("i");
        out.integer(static_cast<int64_t>(sign.text->rtfd.size()));
        // The byte count is part of the type string as well as a value of its own: the nine bytes
        // of the fermata's text give "[9c]", an empty text "[0c]".
        out.group("[" + std::to_string(sign.text->rtfd.size()) + "c]");
        for (uint8_t byte : sign.text->rtfd)
            out.append({byte});
        // Sits inside the text branch, so a sign without text has no colour in the stream at any
        // version.
        if (version >= 305) {
            out.group("@");
            out.beginObject({{"NSColor", 0}, {"NSObject", 0}});
            out.group("c");
            out.append({1});  // calibrated RGB
            out.group("ffff");
            for (float value : sign.text->colour)
                out.real(value);
            out.endObject();
        }
    }
    if (version >= 196) {
        out.group("i");
        out.integer(sign.accidental);
    }
    // Each sign holds the next one nested inside its own record. The fermata writes the turn and
    // passes on bow and trill, the turn writes the bow, and so on until the list is empty and a
    // nil closes the chain. It has to come before endObject, which ends the record.
    if (version >= 280) {
        out.group("@");
        if (rest.empty())
            out.append({0x85});  // nil
        else
            writeSign(out, rest.front(), std::vector<SignPart>(rest.begin() + 1, rest.end()), version);
    }
    out.endObject();
}

void expectSign(const LMFermata& read, const SignPart& written, int32_t version)
{
    expectImage(read, written.image);
    EXPECT_EQ(read.stepsFrom(), written.stepsFrom);
    EXPECT_EQ(read.relativePos(), written.relativePos);
    EXPECT_EQ(read.horOffset(), written.horOffset);
    EXPECT_EQ(read.hasText(), written.text.has_value());
    // A version below 196 has no accidental in the stream, so the reader must leave it at 0
    // whatever the part says.
    EXPECT_EQ(read.accidental(), version >= 196 ? written.accidental : 0);
    // Returns here because the checks below read written.text, which holds nothing in this case.
    if (!written.text) {
        EXPECT_TRUE(read.textData().empty());
        return;
    }
    EXPECT_EQ(read.textData(), written.text->rtfd);
    EXPECT_FLOAT_EQ(static_cast<float>(read.textFrame().x), written.text->frame[0]);
    EXPECT_FLOAT_EQ(static_cast<float>(read.textFrame().y), written.text->frame[1]);
    EXPECT_FLOAT_EQ(static_cast<float>(read.textFrame().width), written.text->frame[2]);
    EXPECT_FLOAT_EQ(static_cast<float>(read.textFrame().height), written.text->frame[3]);
    // Text from before 305 brings no colour and has to come back black.
    const Colour expected = version >= 305
        ? Colour::calibratedRGB(written.text->colour[0], written.text->colour[1], written.text->colour[2],
              written.text->colour[3])
        : Colour::black();
    EXPECT_FLOAT_EQ(read.textColour().red(), expected.red());
    EXPECT_FLOAT_EQ(read.textColour().green(), expected.green());
    EXPECT_FLOAT_EQ(read.textColour().blue(), expected.blue());
    EXPECT_FLOAT_EQ(read.textColour().alpha(), expected.alpha());
}

TEST(LMNoteSignsTypedLayout, EveryFieldOfEachSignReadsBackAtEachVersion)
{
    const SignPart fermata {imageOf(441, 2.0f), 3, 1, -2,
        SignText {{10.0f, 20.0f, 64.0f, 18.5f}, {'{', '\\', 'r', 't', 'f', '1', ' ', 'a', '}'},
            {0.25f, 0.5f, 0.75f, 1.0f}},
        0};
    const SignPart turn {imageOf(450, 0.0f), 2, 0, 1, std::nullopt, 4};
    const SignPart bow {imageOf(454, -1.5f), 5, 0, 0, std::nullopt, 0};
    // Has text, but no bytes in it: hasText() must still be true while textData() is empty. This
    // sign sits at the end of the chain, so it is read from version 280 on.
    const SignPart trill {imageOf(456, 0.5f), 4, 0, 3, SignText {{0.0f, -4.0f, 30.0f, 12.0f}, {}, {1, 0, 0, 1}}, 2};

    struct ArticulationPart {
        HandImagePart image;
        int32_t stepsFrom, relativePos;
    };
    const ArticulationPart mark {imageOf(126, -3.0f), 2, LMArticulation::headSide};
    struct OrnamentPart {
        HandImagePart image;
        int32_t numTrem;
    };
    const OrnamentPart ornament {imageOf(295, 1.25f), 3};

    struct Case {
        int32_t version;
        const char* gate;
    };
    // Pairs such as 195 and 196 stand on either side of a change, so a field read one version too
    // early or too late puts the rest of the stream out of step.
    const Case cases[] {
        {99, "before stroke counts, colours and bounds"},
        {100, "stroke counts"},
        {180, "bounds"},
        {195, "before the accidental"},
        {196, "the accidental"},
        {279, "before chains"},
        {280, "chains"},
        {304, "before the text colour"},
        {305, "the text colour"},
        {353, "current"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + " " + c.gate);
        HandStream out;
        out.group("@");
        // The root is an array: its count comes first, then three objects, each introduced by its
        // own "@" group.
        out.beginObject({{"NSMutableArray", 0}, {"NSArray", 0}, {"NSObject", 0}});
        out.group("i");
        out.integer(3);
        out.group("@");
        out.beginObject({{"LMArticulation", 0}, {"LMImage", 0}, {"NSObject", 0}});
        test::writeHandImage(out, mark.image, c.version);
        out.group("ii");
        out.integer(mark.stepsFrom);
        out.integer(mark.relativePos);
        out.endObject();
        out.group("@");
        writeSign(out, fermata, {turn, bow, trill}, c.version);
        out.group("@");
        out.beginObject({{"LMOrnament", 0}, {"LMImage", 0}, {"NSObject", 0}});
        test::writeHandImage(out, ornament.image, c.version);
        if (c.version >= 100) {
            out.group("i");
            out.integer(ornament.numTrem);
        }
        out.endObject();
        // Closes the array; the call before it closed the ornament.
        out.endObject();

        const auto root = std::dynamic_pointer_cast<ArchivedArray>(
            test::readTypedArchive(out.bytes(), test::readingScore(c.version)));
        ASSERT_TRUE(root);
        // Stops the test before the objects are taken by index.
        ASSERT_EQ(root->objects().size(), 3u);

        const auto article = std::dynamic_pointer_cast<LMArticulation>(root->objects()[0]);
        ASSERT_TRUE(article);
        expectImage(*article, mark.image);
        EXPECT_EQ(article->stepsFrom(), mark.stepsFrom);
        EXPECT_EQ(article->relativePos(), mark.relativePos);
        EXPECT_FLOAT_EQ(article->xOffset(), mark.image.xOffset) << "the user's vertical offset";
        // The stream names no note, so the mark comes back without one.
        EXPECT_EQ(article->noteAssoc(), nullptr);

        const auto first = std::dynamic_pointer_cast<LMFermata>(root->objects()[1]);
        ASSERT_TRUE(first);
        expectSign(*first, fermata, c.version);
        if (c.version >= 280) {
            const std::vector<const SignPart*> chain {&turn, &bow, &trill};
            const LMFermata* sign = first.get();
            // Walks the three nested signs after the fermata. The sign reached last must have no
            // successor, and the chain length of 4 includes the fermata itself.
            for (const SignPart* written : chain) {
                sign = sign->nextSymbol().get();
                ASSERT_NE(sign, nullptr);
                expectSign(*sign, *written, c.version);
            }
            EXPECT_EQ(sign->nextSymbol(), nullptr);
            EXPECT_EQ(first->chainLength(), 4);
        } else {
            EXPECT_EQ(first->nextSymbol(), nullptr);
        }

        const auto free = std::dynamic_pointer_cast<LMOrnament>(root->objects()[2]);
        ASSERT_TRUE(free);
        expectImage(*free, ornament.image);
        EXPECT_EQ(free->numTrem(), c.version >= 100 ? ornament.numTrem : 0);
        EXPECT_FLOAT_EQ(free->stepRemainder(), ornament.image.xOffset) << "the file keeps it as the offset";
        // The offset is moved and not copied: the 1.25 in the stream becomes the remainder, and
        // xOffset goes back to 0. The articulation above keeps its -3 in xOffset.
        EXPECT_FLOAT_EQ(free->xOffset(), 0.0f);
    }
}

}  // namespace
}  // namespace tessarel
