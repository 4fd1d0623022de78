#include "model/core/LMImage.h"

#include <gtest/gtest.h>

#include "model/staves/LMStaff.h"
#include "platform/ColourArchive.h"
#include "platform/archive/Coder.h"
#include "platform/archive/TypedStreamWriter.h"
#include "tests/support/ArchiveTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// The numbers and coordinates all differ from one another, so two fields swapped in a reader or
// writer show up in the comparison. The fractions are exact in binary, which lets the floats be
// compared with EXPECT_EQ. The bounds differ from what would be computed from the points.
std::shared_ptr<LMImage> sampleImage()
{
    auto image = std::make_shared<LMImage>();
    image->setRoutineCode(64);
    image->setNumCP(2);
    image->setMeasureNum(3);
    image->setVoiceNum(4);
    image->setSteps(-5);
    image->setSaveStaffNum(1);
    image->setImageID(77);
    image->setPointSize(20.0f);
    image->setCoords(100.25f, 50.5f, 120.0f, 70.0f);
    image->setXOffset(2.5f);
    image->setBeatPos(1.5f);
    image->setPasteOffset(9.0f);
    image->setImageBounds({90, 40, 30, 40});
    return image;
}

// The selection is left out because reading does not restore it.
void expectSameRecord(const LMImage& read, const LMImage& written)
{
    EXPECT_EQ(read.routineCode(), written.routineCode());
    EXPECT_EQ(read.numCP(), written.numCP());
    EXPECT_EQ(read.measureNum(), written.measureNum());
    EXPECT_EQ(read.voiceNum(), written.voiceNum());
    EXPECT_EQ(read.steps(), written.steps());
    EXPECT_EQ(read.saveStaffNum(), written.saveStaffNum());
    EXPECT_EQ(read.imageID(), written.imageID());
    EXPECT_EQ(read.pointSize(), written.pointSize());
    EXPECT_EQ(read.x1(), written.x1());
    EXPECT_EQ(read.x2(), written.x2());
    EXPECT_EQ(read.y1(), written.y1());
    EXPECT_EQ(read.y2(), written.y2());
    EXPECT_EQ(read.xOffset(), written.xOffset());
    EXPECT_EQ(read.beatPos(), written.beatPos());
    EXPECT_EQ(read.pasteOffset(), written.pasteOffset());
    EXPECT_EQ(read.imageColor(), written.imageColor());
    EXPECT_EQ(read.imageBounds(), written.imageBounds());
}

TEST(LMImageArchive, BothFormsReadBackTheSameRecord)
{
    // The two colours take the two branches of the writer: black is stored as a flag alone, red as
    // a flag with a colour object.
    for (const Colour& colour : {Colour::black(), Colour::calibratedRGB(1, 0, 0, 1)}) {
        auto image = sampleImage();
        image->setImageColor(colour);
        SCOPED_TRACE(colour.isPlatformBlack() ? "black" : "red");
        const auto typed = typedRoundTrip(image, saving, readingScore(353));
        ASSERT_TRUE(typed);
        expectSameRecord(*typed, *image);
        const auto keyed = keyedRoundTrip(image);
        expectSameRecord(*keyed, *image);
    }
}

TEST(LMImageArchive, TypedGroupsAndTheBlackFlag)
{
    auto image = sampleImage();
    const auto blackBytes = typedArchive(image, saving);
    image->setImageColor(Colour::calibratedRGB(1, 0, 0, 1));
    const auto redBytes = typedArchive(image, saving);
    // The red object carries a colour object after the flag; black carries none.
    EXPECT_GT(redBytes.size(), blackBytes.size() + 10);
    // The strings are built from iterators, so zero bytes inside the archive do not cut the search
    // short. The class name appears in the bytes when a colour object was written.
    const std::string red(redBytes.begin(), redBytes.end());
    const std::string black(blackBytes.begin(), blackBytes.end());
    EXPECT_NE(red.find("NSColor"), std::string::npos);
    EXPECT_EQ(black.find("NSColor"), std::string::npos);

    // RGB black is not the platform's black and is written as a colour object.
    image->setImageColor(Colour::calibratedRGB(0, 0, 0, 1));
    const auto rgbBlack = typedRoundTrip(image, saving, readingScore(353));
    // Had the writer taken this colour for the platform's black, it would have come back as the
    // flag's black and failed both checks.
    EXPECT_EQ(rgbBlack->imageColor(), Colour::calibratedRGB(0, 0, 0, 1));
    EXPECT_FALSE(rgbBlack->imageColor().isPlatformBlack());
}

// Writes the base part as a file of an older version held it: without the colour
// groups before 125 and without the bounds before 180.
class OldLayoutImage : public Archivable {
public:
    // Version and source are static because the archived object is made without arguments. Both
    // must be set before each typedArchive call, and encodeWithCoder dereferences source without a
    // test for null.
    static inline int32_t version = 353;
    static inline std::shared_ptr<LMImage> source;

    // The archive records the name of the real class, so reading creates an LMImage from these
    // bytes.
    std::string_view archiveClassName() const override { return "LMImage"; }
    void initWithCoder(Coder&) override {}
    void encodeWithCoder(Coder& coder) override
    {
        const LMImage& image = *source;
        // Typed values carry no keys, so their order is the format: eight integers, then eight
        // floats. The coordinates go as x1, x2, y1, y2, unlike the argument order of setCoords.
        coder.encodeValuesOfObjCTypes("iiiiiiii", image.routineCode(), image.measureNum(),
            image.voiceNum(), image.steps(), image.saveStaffNum(), image.numCP(), image.imageID(), 0);
        coder.encodeValuesOfObjCTypes("ffffffff", image.x1(), image.x2(), image.y1(), image.y2(),
            image.pointSize(), image.beatPos(), image.xOffset(), image.pasteOffset());
        if (version >= 125) {
            // A flag of 0 means that a colour object follows, so these two calls belong together.
            coder.encodeValueOfObjCType("c", int8_t {0});
            coder.encodeObject(colourObject(image.imageColor()));
        }
        if (version >= 180) {
            const Rect& bounds = image.imageBounds();
            coder.encodeRect({{static_cast<float>(bounds.x), static_cast<float>(bounds.y)},
                {static_cast<float>(bounds.width), static_cast<float>(bounds.height)}});
        }
    }
};

TEST(LMImageArchive, VersionGatesOfColourAndBounds)
{
    struct Row {
        int32_t version;
        bool colour;
        bool bounds;
    };
    // The rows stand on both sides of each gate: 124 and 125 for the colour, 179 and 180 for the
    // bounds.
    const Row rows[] {{124, false, false}, {125, true, false}, {179, true, false}, {180, true, true},
        {353, true, true}};
    auto image = sampleImage();
    image->setImageColor(Colour::calibratedRGB(1, 0, 0, 1));
    // Without stored bounds the reader falls back to an empty rectangle at the first point, here
    // (100.25, 50.5, 0, 0) instead of the sample's (90, 40, 30, 40).
    const Rect computed {image->x1(), image->y1(), 0, 0};
    // This registry serves the writing alone. Reading does not get it, so the name LMImage leads
    // back to the real class there and the cast below succeeds.
    ClassRegistry oldWriter;
    oldWriter.registerClass<OldLayoutImage>("LMImage", 0, "NSObject");
    OldLayoutImage::source = image;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        OldLayoutImage::version = row.version;
        const auto bytes = typedArchive(std::make_shared<OldLayoutImage>(), saving, oldWriter);
        // The reader is given the version the bytes were written for, since that version decides
        // which groups it looks for in the stream.
        const auto typed = std::dynamic_pointer_cast<LMImage>(readTypedArchive(bytes, readingScore(row.version)));
        ASSERT_TRUE(typed);
        EXPECT_EQ(typed->imageColor(), row.colour ? image->imageColor() : Colour::black());
        EXPECT_EQ(typed->imageBounds(), row.bounds ? image->imageBounds() : computed);
        EXPECT_EQ(typed->x1(), image->x1());

        // The keyed archive holds every key; the same gates decide what is read.
        const auto keyed = keyedRoundTrip(image, row.version);
        EXPECT_EQ(keyed->imageColor(), row.colour ? image->imageColor() : Colour::black());
        EXPECT_EQ(keyed->imageBounds(), row.bounds ? image->imageBounds() : computed);
    }
    // The static pointer would otherwise keep the sample alive after the test.
    OldLayoutImage::source.reset();
}

TEST(LMImageArchive, PastingReadsTheCurrentFormWhateverTheLastFileVersion)
{
    auto image = sampleImage();
    image->setImageColor(Colour::calibratedRGB(0, 0, 1, 1));
    // Pasting takes no version. The blue colour and the stored bounds come through only if both
    // version gates count as open.
    const auto pasted = typedRoundTrip(image, saving, pasting);
    EXPECT_EQ(pasted->imageColor(), image->imageColor());
    EXPECT_EQ(pasted->imageBounds(), image->imageBounds());
}

TEST(LMImageArchive, SelectionIsNeverRestoredAndSizeIsRepaired)
{
    auto image = sampleImage();
    image->forceSelected(true);
    image->setSelectedCP(2);
    // A size of 0 is replaced by 24 on reading, in both forms.
    image->setPointSize(0.0f);
    const auto typed = typedRoundTrip(image, saving, readingScore(353));
    EXPECT_FALSE(typed->isSelected());
    EXPECT_EQ(typed->selectedCP(), 0u);
    EXPECT_EQ(typed->pointSize(), 24.0f);
    const auto keyed = keyedRoundTrip(image);
    EXPECT_EQ(keyed->pointSize(), 24.0f);
    EXPECT_EQ(keyed->selectedCP(), 0u);
}

TEST(LMImageArchive, StaffNumberIsRefreshedWhenWritten)
{
    LMStaff staff;
    // The two staff numbers differ to show which one is saved: the 6 of gStaffNum replaces the
    // sample's 1, and the 2 of staffNum is not used.
    staff.setGStaffNum(6);
    staff.setStaffNum(2);
    auto image = sampleImage();
    image->setStaffAssoc(&staff);
    const auto read = typedRoundTrip(image, saving, readingScore(353));
    EXPECT_EQ(read->saveStaffNum(), 6);
    // The links to staff and score are not restored. They are null in the object read and have to
    // be set again before use.
    EXPECT_EQ(read->staffAssoc(), nullptr);
    EXPECT_EQ(read->score(), nullptr);
}

TEST(LMImageArchive, DamagedRecordsAreRecognised)
{
    struct Row {
        const char* name;
        void (*damage)(LMImage&);
    };
    // Each row damages one field of a fresh sample, so a failure names the check that let it
    // through. The lambdas capture nothing, which is what lets them convert to the plain function
    // pointer.
    const Row rows[] {
        {"far x", [](LMImage& image) { image.setx1(50000.0f); }},
        {"far y", [](LMImage& image) { image.sety2(-60000.0f); }},
        {"nan", [](LMImage& image) { image.setx2(std::numeric_limits<float>::quiet_NaN()); }},
        {"voice", [](LMImage& image) { image.setVoiceNum(240); }},
        {"negative voice", [](LMImage& image) { image.setVoiceNum(-1); }},
        {"staff", [](LMImage& image) { image.setSaveStaffNum(80); }},
        {"points", [](LMImage& image) { image.setNumCP(-3); }},
        {"tiny size", [](LMImage& image) { image.setPointSize(1.0f); }},
    };
    // The undamaged sample has to pass first, or the refusals below would prove nothing.
    EXPECT_TRUE(sampleImage()->isSoundRecord());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto image = sampleImage();
        row.damage(*image);
        EXPECT_FALSE(image->isSoundRecord());
    }
}

TEST(ColourObjects, KindsReadBackInTheirOwnSpace)
{
    for (const Colour& colour : {Colour::black(), Colour::calibratedWhite(0.5f, 0.25f),
             Colour::deviceWhite(0.1f, 1), Colour::calibratedRGB(0.1f, 0.2f, 0.3f, 0.4f),
             Colour::deviceRGB(1, 0.5f, 0, 1)}) {
        // The colour is archived as an object of its own, so even black goes through a colour
        // object here and not through the flag of LMImage.
        const auto typed = readTypedArchive(typedArchive(colourObject(colour), saving), readingScore(353));
        EXPECT_EQ(colourOfObject(typed), colour);
        EXPECT_EQ(colourOfObject(readKeyedArchive(keyedArchive(colourObject(colour)))), colour);
    }
}

}  // namespace
}  // namespace tessarel
