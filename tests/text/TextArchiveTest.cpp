// Text objects in both archive forms: round trips that keep every value, the
// typed layout read from bytes written by hand (with the version gates of old
// score files), the keyed frame that no longer drifts right, and the
// tempo-marking test of the keyed form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "model/text/LMGFwdText.h"
#include "model/text/LMHeaderText.h"
#include "model/text/LMLFwdText.h"
#include "model/text/LMMaxText.h"
#include "model/text/LMTempoText.h"
#include "platform/archive/ArchivedArray.h"
#include "platform/text/RtfCodec.h"
#include "tests/support/ArchiveTestSupport.h"
#include "tests/support/HandStream.h"

namespace tessarel {
namespace {

using test::HandStream;

// Quarters have an exact binary value, so this colour can be compared for equality after a round
// trip.
const Colour kArchiveTextColour = Colour::calibratedRGB(0.25f, 0.5f, 0.75f, 1.0f);

// Builds a text of the given kind with a value in many of its fields, so that a field lost or
// swapped on the way through an archive is likely to show. The flags are deliberately mixed, with
// the annotation flag off between two that are on.
template <class T>
std::shared_ptr<T> archivedText(std::string_view string)
{
    auto text = std::make_shared<T>();
    text->initTextFrameInView({120, 500, 160, 18}, 1, {"Times", 14.0f}, kArchiveTextColour);
    text->setString(string);
    text->setImageID(41);
    text->setMeasureNum(2);
    text->setVoiceNum(3);
    text->setBeatPos(1.5f);
    text->setSteps(9);
    text->setGrayScale(0.5f);
    // This flips the flag instead of setting it, so the result depends on the state a new text
    // starts in.
    text->toggleGlobal();
    text->setHasBox(true);
    text->setIsAnnotation(false);
    text->setHasCircle(true);
    text->setAlignment(TextAlignment::Center);
    // The frame is fitted last, once the string, font and alignment it depends on are in place;
    // tests that compare bounds rely on this.
    text->resetCoords();
    return text;
}

// Compares through the base class, so one function serves every kind of text; the class name tells
// whether the reader made the same kind again. Numbers are compared exactly, without a tolerance,
// because even a small rounding would move a text a little further with each save.
void expectSameText(const LMText& read, const LMText& written)
{
    EXPECT_EQ(read.archiveClassName(), written.archiveClassName());
    EXPECT_EQ(read.string(), written.string());
    EXPECT_EQ(read.text(), written.text());
    EXPECT_EQ(read.bounds(), written.bounds());
    EXPECT_EQ(read.x1(), written.x1());
    EXPECT_EQ(read.y2(), written.y2());
    EXPECT_EQ(read.onPage(), written.onPage());
    EXPECT_EQ(read.grayScale(), written.grayScale());
    EXPECT_EQ(read.isGlobal(), written.isGlobal());
    EXPECT_EQ(read.hasBox(), written.hasBox());
    EXPECT_EQ(read.hidden(), written.hidden());
    EXPECT_EQ(read.isAnnotation(), written.isAnnotation());
    EXPECT_EQ(read.hasCircle(), written.hasCircle());
    EXPECT_EQ(read.lastFont(), written.lastFont());
    EXPECT_EQ(read.textColor(), written.textColor());
    EXPECT_EQ(read.imageID(), written.imageID());
    EXPECT_EQ(read.beatPos(), written.beatPos());
    EXPECT_EQ(read.routineCode(), written.routineCode());
}

TEST(TextArchive, EveryKindReadsBackEqualInBothForms)
{
    // The list holds base pointers, so the class has to come from the object itself when it is
    // archived and from the archive when it is read.
    const std::vector<std::shared_ptr<LMText>> texts {archivedText<LMText>("Adagio"),
        archivedText<LMDimText>("cresc. poco a poco"), archivedText<LMMaxText>("play 1;\nstop"),
        archivedText<LMHeaderText>("Running head"), archivedText<LMTempoText>("60")};
    for (const auto& text : texts) {
        SCOPED_TRACE(std::string(text->archiveClassName()));
        const auto typed = test::typedRoundTrip(text);
        ASSERT_TRUE(typed);
        expectSameText(*typed, *text);
        const auto keyed = test::keyedRoundTrip(text);
        ASSERT_TRUE(keyed);
        expectSameText(*keyed, *text);
        // However often it goes through the keyed form, the text stays in place.
        const auto again = test::keyedRoundTrip(test::keyedRoundTrip(keyed));
        // The text has now been through the keyed form three times, and its bounds are compared
        // with those of the first object, so a shift made on each trip would add up here.
        ASSERT_TRUE(again);
        EXPECT_EQ(again->bounds(), text->bounds());
    }
}

// A frame fitted to its text keeps the height the archive holds: its top
// read back (stored bottom plus height) is where it was, whatever the size
// of the type and the place, so fitting it again moves nothing.
TEST(TextArchive, AFittedFrameReadsBackWhereItStoodForAnySizeAndPlace)
{
    // None of the y values below has an exact binary form, and neither do most of these sizes, so
    // a top recomputed from a rounded bottom and height would miss its old place in at least some
    // of the 30 combinations.
    for (const float size : {9.7f, 11.3f, 14.0f, 17.9f, 23.3f, 31.1f}) {
        for (const double y : {100.1, 333.3, 485.9, 517.7, 700.3}) {
            SCOPED_TRACE(testing::Message() << "size " << size << " at " << y);
            auto text = std::make_shared<LMTempoText>();
            text->initTextFrameInView({120.3, y, 160, 18}, 1, {"Times", size}, kArchiveTextColour);
            text->setString("Allegro 60");
            text->resetCoords();
            const Rect fitted = text->bounds();
            const auto keyed = test::keyedRoundTrip(text);
            ASSERT_TRUE(keyed);
            // The frame is fitted again on purpose: the fit after reading must arrive at the same
            // rectangle as the fit before saving.
            keyed->resetCoords();
            EXPECT_EQ(keyed->bounds(), fitted);
        }
    }
}

// A text dragged to any point stands where the archive can hold it: its
// origin in single precision, so that it reads back where it was dropped.
TEST(TextArchive, ADraggedTextStandsWhereTheArchiveCanHoldIt)
{
    for (const Point point : {Point {100.1, 200.3}, Point {333.3, 517.7}, Point {12.9, 700.3}}) {
        SCOPED_TRACE(testing::Message() << point.x << ", " << point.y);
        auto text = archivedText<LMText>("Adagio");
        text->adjustToNewPoint(point);
        // The bounds hold doubles, but the value must be one a float can hold: 100.1 becomes about
        // 100.0999985. Comparing with the unrounded point would fail.
        EXPECT_EQ(text->bounds().x, static_cast<double>(static_cast<float>(point.x)));
        EXPECT_EQ(text->bounds().y, static_cast<double>(static_cast<float>(point.y)));
        const auto keyed = test::keyedRoundTrip(text);
        ASSERT_TRUE(keyed);
        EXPECT_EQ(keyed->bounds(), text->bounds());
    }
}

TEST(TextArchive, TempoTextKeepsItsKindAndLink)
{
    auto text = archivedText<LMTempoText>("100");
    text->setTempoType(3);
    text->setMeasureLink(2);
    text->setBeatLink(2.0f);
    // Both helpers return the type they were given, which the list needs and which lets the loop
    // call the tempo text's own getters without a cast.
    for (const auto& read : {test::typedRoundTrip(text), test::keyedRoundTrip(text)}) {
        ASSERT_TRUE(read);
        EXPECT_EQ(read->tempoType(), 3);
        EXPECT_EQ(read->measureLink(), 2);
        EXPECT_EQ(read->beatLink(), 2.0f);
    }
}

// The values of one text as they are written by hand into a typed archive; a test changes only the
// ones it is about. The image part repeats the frame as edges, 100 + 160 = 260 and 400 + 18 = 418,
// and its last rectangle is the frame grown by 10 on each side, so a change to the frame should be
// made in both.
struct HandText {
    test::HandImagePart image {LMText::pageTextCode, 4, 6, 7, -1, 2, 55, 100, 260, 400, 418, 28, 2.5f, 0, 0,
        {90, 390, 180, 38}};
    int32_t onPage = 2;
    float grayScale = 0.25f;
    float frame[4] {100, 400, 160, 18};
    // The rich text carries its own font and size, separate from the two fields below: changing
    // size alone leaves 14 points in these bytes.
    std::vector<uint8_t> rtfd = RtfCodec::writeRtfd(RichText::fromPlainText("Largo", TextStyle {"Times", 14.0f}));
    std::string font = "Times";
    float size = 14.0f;
    // In file order, with only the third flag, hidden, switched off: a reader that takes one flag
    // too many or too few ends up with a wrong value in some field.
    uint8_t flags[5] {1, 1, 0, 1, 1};
};

// The groups after the base: "if" page and grey, the frame, "i" and the RTFD
// bytes, "*f" the font, five "c" flags (isGlobal from 64, hasBox 83, hidden 94,
// isAnnotation 217, hasCircle 283) and from 305 the colour object.
void writeHandTextPart(HandStream& out, const HandText& text, int32_t version);

// Opens the object and writes its text part but does not close it, so that a caller can add the
// groups of a subclass. Each call must be followed by endObject() on the same stream. Class names
// are listed from the object's own class up to NSObject, and any name other than LMText is taken
// to derive from LMDimText.
void writeHandText(HandStream& out, const HandText& text, int32_t version, const std::string& className = "LMText")
{
    if (className == "LMText")
        out.beginObject({{"LMText", 0}, {"LMImage", 0}, {"NSObject", 0}});
    else
        out.beginObject({{className, 0}, {"LMDimText", 0}, {"LMText", 0}, {"LMImage", 0}, {"NSObject", 0}});
    writeHandTextPart(out, text, version);
}

// Writes only what a file of the given version holds. It expects the object to be open already and
// leaves it open, which lets callers with a longer chain of classes use it as well.
void writeHandTextPart(HandStream& out, const HandText& text, int32_t version)
{
    test::writeHandImage(out, text.image, version);
    out.group("if");
    out.integer(text.onPage);
    out.real(text.grayScale);
    out.group("{_NSRect={_NSPoint=ff}{_NSSize=ff}}");
    for (float value : text.frame)
        out.real(value);
    out.group("i");
    out.integer(static_cast<int64_t>(text.rtfd.size()));
    // The length is written twice, as a number of its own and inside the type of the array, and
    // the two must agree.
    out.group("[" + std::to_string(text.rtfd.size()) + "c]");
    for (uint8_t byte : text.rtfd)
        out.append({byte});
    out.group("*f");
    out.cString(text.font);
    // The size needs no group call of its own, since "*f" above announced both the string and the
    // number.
    out.real(text.size);
    // A flag is left out altogether when the version is below its gate, not written as 0. Version
    // 216, for example, gets the first three flags, because 216 is below 217.
    const int32_t gates[5] {64, 83, 94, 217, 283};
    for (int i = 0; i < 5; ++i) {
        if (version < gates[i])
            continue;
        out.group("c");
        out.append({text.flags[i]});
    }
    if (version >= 305) {
        out.group("@");
        out.beginObject({{"NSColor", 0}, {"NSObject", 0}});
        out.group("c");
        out.append({1});
        out.group("ffff");
        for (float value : {1.0f, 0.0f, 0.0f, 1.0f})
            out.real(value);
        // This closes the colour only; the text around it stays open.
        out.endObject();
    }
}

TEST(TextArchive, HandWrittenScoreFilesReadWithTheirVersionGates)
{
    const HandText hand;
    struct Case {
        int32_t version;
        bool global, box, annotation, circle, colour;
    };
    // The versions sit close to the gates: 63 and 64 on either side of the first, 216 just before
    // 217, and 304 just before 305, where only the colour is still absent. 353 is past every gate.
    const Case cases[] {
        {63, false, false, false, false, false},
        {64, true, false, false, false, false},
        {216, true, true, false, false, false},
        {304, true, true, true, true, false},
        {353, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        HandStream out;
        out.group("@");
        out.beginObject({{"NSMutableArray", 0}, {"NSArray", 0}, {"NSObject", 0}});
        out.group("i");
        // The array states its count first, and each element then comes with its own "@" group.
        out.integer(2);
        out.group("@");
        writeHandText(out, hand, c.version);
        out.endObject();
        // A second object shows that reading took exactly what the layout holds.
        out.group("@");
        HandText tempo = hand;
        tempo.image.routineCode = LMText::tempoTextCode;
        // Below version 350 no link is written, yet the checks at the end expect measure 3 and
        // beat 2.0 there, which are this measure and this beat rounded to a whole number. From 350
        // on the beat link written is 1.0, so the two sources can be told apart.
        tempo.image.measureNum = 3;
        tempo.image.beatPos = 1.6f;
        writeHandText(out, tempo, c.version, "LMTempoText");
        if (c.version >= 306) {
            out.group("i");
            out.integer(1);
        }
        if (c.version >= 350) {
            out.group("i");
            out.integer(3);
            out.group("f");
            out.real(1.0f);
        }
        // The first call closes the tempo text, the second the array.
        out.endObject();
        out.endObject();

        const auto root = std::dynamic_pointer_cast<ArchivedArray>(
            test::readTypedArchive(out.bytes(), test::readingScore(c.version)));
        ASSERT_TRUE(root);
        ASSERT_EQ(root->objects().size(), 2u);
        const auto text = std::dynamic_pointer_cast<LMText>(root->objects()[0]);
        ASSERT_TRUE(text);
        EXPECT_EQ(text->string(), "Largo");
        EXPECT_EQ(text->onPage(), 2);
        EXPECT_EQ(text->grayScale(), 0.25f);
        EXPECT_EQ(text->bounds().x, 100.0);
        // Only the bottom edge is checked, 400 + 18 = 418, because a frame fitted to its text may
        // get another height and with it another top.
        EXPECT_EQ(text->bounds().y + text->bounds().height, 418.0);
        EXPECT_EQ(text->lastFont(), (LabelFont {"Times", 14.0f}));
        EXPECT_EQ(text->isGlobal(), c.global);
        EXPECT_EQ(text->hasBox(), c.box);
        EXPECT_FALSE(text->hidden());
        EXPECT_EQ(text->isAnnotation(), c.annotation);
        EXPECT_EQ(text->hasCircle(), c.circle);
        // The colour written is red, so a file below 305, which holds none, must give a text that
        // is not red.
        EXPECT_EQ(text->textColor() == Colour::calibratedRGB(1, 0, 0, 1), c.colour);
        EXPECT_EQ(text->imageID(), 55);

        const auto tempoText = std::dynamic_pointer_cast<LMTempoText>(root->objects()[1]);
        ASSERT_TRUE(tempoText);
        // A file below 306 holds no tempo type, and the text then reads as type 5.
        EXPECT_EQ(tempoText->tempoType(), c.version >= 306 ? 1 : 5);
        EXPECT_EQ(tempoText->measureLink(), 3);
        EXPECT_EQ(tempoText->beatLink(), c.version >= 350 ? 1.0f : 2.0f);
    }
}

TEST(TextArchive, SizesOutsideTheRangeReadAsTwelvePoints)
{
    // One size lies above the accepted range and one below it.
    for (const float size : {300.0f, 2.0f}) {
        HandText hand;
        hand.size = size;
        HandStream out;
        out.group("@");
        writeHandText(out, hand, 353);
        out.endObject();
        const auto text = std::dynamic_pointer_cast<LMText>(test::readTypedArchive(out.bytes(), test::readingScore(353)));
        ASSERT_TRUE(text);
        EXPECT_EQ(text->lastFont().size, 12.0f);
        // The point size reported is twice the font size, 2 * 12 = 24. The rich text still says
        // 14, so neither value is taken from there.
        EXPECT_EQ(text->pointSize(), 24.0f);
    }
}

TEST(TextArchive, DamagedTextBytesAreAClearError)
{
    HandText hand;
    // After the signature and a zero word comes a little-endian entry count of 0x7FFFFFFF, over
    // two billion, with no entries behind it. The archive around these 12 bytes is well formed, so
    // the error has to come from reading the text itself.
    hand.rtfd = {'r', 't', 'f', 'd', 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
    HandStream out;
    out.group("@");
    writeHandText(out, hand, 353);
    out.endObject();
    EXPECT_ANY_THROW(test::readTypedArchive(out.bytes(), test::readingScore(353)));
}

TEST(TextArchive, TempoMarkingsAreTheNoteFontBeforeAnotherFont)
{
    struct Case {
        const char* what;
        std::string first;
        std::string rest;
        std::string restFamily;
        bool marking;
    };
    const Case cases[] {
        {"Veyrand note, Helvetica number", "q", " = 60", "Helvetica", true},
        {"Sonata note", "q", "=72", "Times", true},
        {"one font", "q", " = 60", "Veyrand", false},
        {"no equals sign", "q", " 60", "Helvetica", false},
        {"words first", "Allegro", " = 60", "Helvetica", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LMText text;
        text.initTextFrameInView({0, 0, 100, 18}, 0, {"Helvetica", 12.0f}, Colour::black());
        // The font of the first part is chosen by how the case's label begins, so the labels are
        // data here: rewording one can change what its case tests. "one font" falls through to
        // Veyrand, the same family as its second part, and is therefore no marking.
        const std::string noteFamily = std::string(c.what).starts_with("Sonata") ? "Sonata"
                                       : std::string(c.what).starts_with("words") ? "Times"
                                                                                  : "Veyrand";
        text.addTextWithStringAndFont(c.first, {noteFamily, 18.0f});
        text.addTextWithStringAndFont(c.rest, {c.restFamily, 14.0f});
        // Courier is used by neither part, so the last check shows whether the call changed the
        // font: a marking leaves the font of the part after the note, anything else leaves
        // Courier.
        text.setLastFont({"Courier", 10.0f});
        EXPECT_EQ(text.checkForTempoMarking(), c.marking);
        EXPECT_EQ(text.lastFont().name, c.marking ? c.restFamily : "Courier");
    }
}

// Seeds of the score-object fuzz target (tests/fuzz/ModelArchiveFuzzer) for the
// text objects, in both forms; TESSAREL_UPDATE_FUZZ_CORPUS=1 writes them anew.
TEST(TextArchive, FuzzSeedsReadAsTexts)
{
    const auto corpus = std::filesystem::path(TESSAREL_TEST_DIR) / "../fuzz/corpus/ModelArchiveFuzzer";
    // Only the presence of the variable counts: setting it to 0 also rewrites the seeds.
    const bool update = std::getenv("TESSAREL_UPDATE_FUZZ_CORPUS") != nullptr;
    auto tempo = archivedText<LMTempoText>("100-120");
    tempo->setMeasureLink(2);
    const std::vector<std::pair<std::string, std::shared_ptr<LMText>>> seeds {
        {"text", archivedText<LMText>("Adagio")}, {"tempo-text", tempo}};
    for (const auto& [name, text] : seeds) {
        for (const bool keyed : {false, true}) {
            const auto file = corpus / (name + (keyed ? ".keyed" : ".typed"));
            SCOPED_TRACE(file.filename().string());
            // Writing comes before reading, so a run that renews the seeds also checks the new
            // files. The corpus folder must exist already, since opening a file for writing
            // creates no folders.
            if (update) {
                const std::vector<uint8_t> bytes = keyed ? test::keyedArchive(text) : test::typedArchive(text, test::saving);
                std::ofstream(file, std::ios::binary)
                    .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            }
            std::ifstream in(file, std::ios::binary);
            const std::vector<uint8_t> bytes {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            // A missing file also ends up here, as a stream that failed to open yields no bytes.
            ASSERT_FALSE(bytes.empty()) << "run with TESSAREL_UPDATE_FUZZ_CORPUS=1 to write the seeds";
            // The typed form has to be told which score version it is reading, while the keyed
            // reader is given the bytes alone.
            const ArchivablePtr read
                = keyed ? test::readKeyedArchive(bytes) : test::readTypedArchive(bytes, test::readingScore(353));
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(read->archiveClassName(), text->archiveClassName());
        }
    }
}

// The follower's action texts after the text part: "fffi" duration, bar end x
// and y and the bar's last measure; group and loop texts then "c" the lock.
std::vector<uint8_t> handActionText(const HandText& text, bool loop, bool ownPart = true)
{
    HandStream out;
    out.group("@");
    if (loop)
        out.beginObject({{"LMLFwdText", 0}, {"LMGFwdText", 0}, {"LMFwdText", 0}, {"LMMaxText", 0}, {"LMDimText", 0},
            {"LMText", 0}, {"LMImage", 0}, {"NSObject", 0}});
    else
        out.beginObject(
            {{"LMFwdText", 0}, {"LMMaxText", 0}, {"LMDimText", 0}, {"LMText", 0}, {"LMImage", 0}, {"NSObject", 0}});
    writeHandTextPart(out, text, 353);
    // Without its own part the object is left unclosed, so these bytes cannot be read as an
    // archive; they serve to measure how long the text part is.
    if (!ownPart)
        return out.bytes();
    out.group("fffi");
    for (float value : {6.5f, 420.0f, 310.0f})
        out.real(value);
    out.integer(9);
    if (loop) {
        out.group("c");
        out.append({1});
    }
    out.endObject();
    return out.bytes();
}

TEST(TextArchive, ActionTextsKeepTheirBarAndLock)
{
    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop);
        HandText hand;
        // The code in the image part has to match the class name that handActionText() writes for
        // the same value of loop.
        hand.image.routineCode = loop ? LMFwdText::lFwdTextCode : LMFwdText::fwdTextCode;
        const auto read = test::readTypedArchive(handActionText(hand, loop), test::readingScore(353));
        const auto text = std::dynamic_pointer_cast<LMFwdText>(read);
        ASSERT_TRUE(text);
        EXPECT_EQ(text->string(), "Largo");
        EXPECT_EQ(text->fwdDuration(), 6.5f);
        EXPECT_EQ(text->xBarEnd(), 420.0f);
        EXPECT_EQ(text->yBarEnd(), 310.0f);
        EXPECT_EQ(text->measureNum2(), 9);
        // The last length is not in the archive: it reads as 0 although the string has five
        // characters.
        EXPECT_EQ(text->lastLength(), 0);
        const auto group = std::dynamic_pointer_cast<LMLFwdText>(read);
        // The cast also guards the other direction: a plain action text must not come back as a
        // loop text.
        EXPECT_EQ(group != nullptr, loop);
        if (group) {
            EXPECT_TRUE(group->isLocked());
        }
        // The text part is written from the frame it was read into; what follows
        // it is exactly the action text's own groups.
        const auto written = test::typedArchive(read, test::saving);
        const auto expected = handActionText(hand, loop);
        // The length of the action text's own bytes is the difference between the archive with
        // them and the one without; it includes the closing of the object. Only that many bytes
        // are compared, counted from the end, since the text part before them may differ in
        // length.
        const std::size_t tail = expected.size() - handActionText(hand, loop, false).size();
        ASSERT_GE(written.size(), tail);
        EXPECT_EQ(std::vector<uint8_t>(written.end() - static_cast<std::ptrdiff_t>(tail), written.end()),
            std::vector<uint8_t>(expected.end() - static_cast<std::ptrdiff_t>(tail), expected.end()));
        const auto keyed = test::keyedRoundTrip(text);
        ASSERT_TRUE(keyed);
        // The round trip is typed as the base class LMFwdText, so the class name is what shows
        // that a loop text is still one.
        EXPECT_EQ(keyed->archiveClassName(), text->archiveClassName());
        EXPECT_EQ(keyed->fwdDuration(), 6.5f);
        EXPECT_EQ(keyed->measureNum2(), 9);
    }
}

}  // namespace
}  // namespace tessarel
