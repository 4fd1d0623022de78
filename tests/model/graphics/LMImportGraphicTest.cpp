/*
 * Checks how an imported picture is made, resized, copied and archived. A small reader with its
 * own bitmap form stands in for real image decoding, so sizes and bytes can be predicted exactly.
 * The archive tests build the expected record by hand from a HandPicture, then either compare it
 * with what the writer produces or feed it to the reader under different score versions. Both
 * directions share handPictureStream, so a change to the record's layout has to be made there as
 * well. The keyed tests install the reader globally for their duration, while the tests of making
 * pictures pass it as an argument.
 */
#include "model/graphics/LMImportGraphic.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>

#include "model/staves/LMStaff.h"
#include "platform/archive/ArchivedArray.h"
#include "tests/support/ArchiveTestSupport.h"
#include "tests/support/HandStream.h"

namespace tessarel {
namespace {

using test::HandStream;

// A bitmap form of the tests' own: "BMP?" then a width and a height byte; the
// pixels are all one colour. Its PNG form is "PNG" and the size drawn.
class ImportGraphicTestReader : public PictureReader {
public:
    // Six bytes are the least that count: four of signature, one of width and one of height. The
    // length is tested first, so the comparison and the two index reads stay inside the data. Each
    // side runs from 1 to 255, and a zero on either side means there is no bitmap.
    std::optional<Size> bitmapSize(std::span<const std::uint8_t> bytes) const override
    {
        if (bytes.size() < 6 || std::memcmp(bytes.data(), "BMP?", 4) != 0 || bytes[4] == 0 || bytes[5] == 0)
            return std::nullopt;
        return Size {static_cast<double>(bytes[4]), static_cast<double>(bytes[5])};
    }
    std::optional<RasterImage> readBitmap(std::span<const std::uint8_t> bytes, std::string* error) const override
    {
        // The size check doubles as the test for a readable bitmap, so both methods accept exactly
        // the same bytes.
        const auto size = bitmapSize(bytes);
        if (!size) {
            if (error != nullptr)
                *error = "not a test bitmap";
            return std::nullopt;
        }
        RasterImage image(static_cast<int>(size->width), static_cast<int>(size->height));
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, 0xff336699u);
        return image;
    }
    // The result carries the same signature that bitmapSize looks for, so a picture saved this way
    // can be read back by this reader. The width and height asked for go into the bytes, not those
    // of the image, which lets a test see the size at which the picture was drawn. Each is cut to
    // one byte, so test sizes must stay at 255 or below.
    std::vector<std::uint8_t> pngOf(const RasterImage& image, int width, int height) const override
    {
        if (image.isEmpty() || width <= 0 || height <= 0)
            return {};
        return {'B', 'M', 'P', '?', static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(height)};
    }
};

std::vector<std::uint8_t> importGraphicBytesOf(const std::string& text)
{
    return {text.begin(), text.end()};
}

// The MediaBox makes this picture 200 by 100, and the expected sizes in many tests below depend on
// it.
const std::string samplePdf = "%PDF-1.4\n1 0 obj << /Type /Page /MediaBox [0 0 200 100] >> endobj\n%%EOF\n";
// The box runs from 10, 20 to 70, 60 and does not start at the origin, so its size of 60 by 40
// comes out right only if the lower corner is subtracted.
const std::string sampleEps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 10 20 70 60\nshowpage\n";

// ---- Making pictures ---------------------------------------------------------------------------------

TEST(LMImportGraphic, PicturesWithoutImageAreOneByOneAtTheFront)
{
    const ImportGraphicTestReader reader;
    // A null image, an empty pasteboard and the default constructor have to end in the same state.
    // A missing pasteboard value still gives a picture here, unlike data that is present but
    // unreadable, which gives null in the next test.
    for (const auto& picture : {LMImportGraphic::initWithImage(nullptr),
             LMImportGraphic::initWithPasteboard(std::nullopt, &reader), std::make_shared<LMImportGraphic>()}) {
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->routineCode(), 270);
        EXPECT_EQ(picture->numCP(), 2);
        EXPECT_EQ(picture->image(), nullptr);
        EXPECT_EQ(picture->originalSize(), (Size {1.0, 1.0}));
        EXPECT_EQ(picture->bounds(), (Rect {0.0, 0.0, 1.0, 1.0}));
        EXPECT_TRUE(picture->atFront());
        EXPECT_FALSE(picture->isHidden());
        EXPECT_FALSE(picture->isGlobal());
    }
}

TEST(LMImportGraphic, PasteboardDataGivesAPictureOfItsOwnSizeOrNone)
{
    const ImportGraphicTestReader reader;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> data;
        std::optional<PictureKind> kind;  // nullopt: no picture
        Size size;
    };
    // The refused rows show that a recognised signature is not enough. The EPS box 5 5 5 9, for
    // instance, is 4 high but 5 - 5 = 0 wide, and a PDF without a box has no size to take.
    const Case cases[] = {
        {"PDF media box", importGraphicBytesOf(samplePdf), PictureKind::PDF, {200, 100}},
        {"EPS bounding box", importGraphicBytesOf(sampleEps), PictureKind::EPS, {60, 40}},
        {"bitmap", {'B', 'M', 'P', '?', 30, 12}, PictureKind::Bitmap, {30, 12}},
        {"bitmap of no width", {'B', 'M', 'P', '?', 0, 12}, std::nullopt, {}},
        {"PDF without a box", importGraphicBytesOf("%PDF-1.4\n%%EOF"), std::nullopt, {}},
        {"empty EPS box", importGraphicBytesOf("%!PS\n%%BoundingBox: 5 5 5 9\n"), std::nullopt, {}},
        {"no picture at all", importGraphicBytesOf("hello"), std::nullopt, {}},
        {"no bytes", {}, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto picture = LMImportGraphic::initWithPasteboard(c.data, &reader);
        // A row without a kind expects null, so the checks that look inside the picture are
        // skipped for it.
        if (!c.kind) {
            EXPECT_EQ(picture, nullptr);
            continue;
        }
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(picture->image(), nullptr);
        EXPECT_EQ(picture->image()->firstKind(), c.kind);
        EXPECT_EQ(picture->originalSize(), c.size);
        EXPECT_EQ(picture->bounds(), (Rect {0, 0, c.size.width, c.size.height})) << "placed nowhere yet";
        EXPECT_FALSE(picture->atFront()) << "taking an image puts the picture behind";
    }
    // PDF and EPS sizes can be read from their text, but these nine-square pixels, 3 by 3, need a
    // reader, so passing null refuses the data.
    EXPECT_EQ(LMImportGraphic::initWithPasteboard(std::vector<std::uint8_t> {'B', 'M', 'P', '?', 3, 3}, nullptr),
        nullptr)
        << "without a reader a bitmap cannot be drawn";
}

TEST(LMImportGraphic, AFileKeepsItsNameAndAMissingOneGivesAReason)
{
    const ImportGraphicTestReader reader;
    // The process number keeps test runs going on at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("import-graphic-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto path = folder / "Logo.pdf";
    {
        // The stream lives in a block of its own, so it is closed and its bytes are written out
        // before the picture is read from the file.
        std::ofstream out(path, std::ios::binary);
        out << samplePdf;
    }
    const auto picture = LMImportGraphic::initWithContentsOfFile(path, &reader);
    ASSERT_NE(picture, nullptr);
    // The name is the file's name without its folder and extension.
    EXPECT_EQ(picture->image()->name(), "Logo");
    EXPECT_EQ(picture->originalSize(), (Size {200, 100}));
    std::string error;
    // The folder exists and only the file is missing, so the reason given must come from the
    // failed read of the file.
    EXPECT_EQ(LMImportGraphic::initWithContentsOfFile(folder / "none.png", &reader, &error), nullptr);
    EXPECT_FALSE(error.empty());
    std::filesystem::remove_all(folder);
}

// ---- Geometry ----------------------------------------------------------------------------------------

TEST(LMImportGraphic, TheSecondPointResizesButNeverBelowFivePoints)
{
    struct Case {
        Point to;
        Rect bounds;
        float x2, y2;
    };
    // Each row starts from a picture with its first point at 100, 200. Dragging to 104.5, 300 asks
    // for a width of 4.5, which is raised to 5, so the second point lands at x 105 instead of
    // under the mouse; the height of 100 is kept. Width and height are limited separately, and a
    // drag past the first point gives 5 by 5 rather than a negative or mirrored size.
    const Case cases[] = {
        {{150, 260}, {100, 200, 50, 60}, 150, 260},
        {{104.5, 300}, {100, 200, 5, 100}, 105, 300},  // just short of five points wide
        {{90, 190}, {100, 200, 5, 5}, 105, 205},       // dragged left of and below the first
        {{105, 205}, {100, 200, 5, 5}, 105, 205},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.to.x << "," << c.to.y);
        auto picture = std::make_shared<LMImportGraphic>();
        picture->setBounds({100, 200, 40, 40});
        picture->adjustToNewPoint2(c.to);
        EXPECT_EQ(picture->bounds(), c.bounds);
        // The second point must agree with the limited bounds, not with the point that was asked
        // for.
        EXPECT_EQ(picture->x2(), c.x2);
        EXPECT_EQ(picture->y2(), c.y2);
        // Resizing leaves the first point where it was, even when the drag goes to the other side
        // of it.
        EXPECT_EQ(picture->x1(), 100.0f);
        EXPECT_EQ(picture->y1(), 200.0f);
    }
}

TEST(LMImportGraphic, BoundsMoveTheCornersAndTheImage)
{
    auto picture = LMImportGraphic::initWithPasteboard(importGraphicBytesOf(samplePdf), nullptr);
    ASSERT_NE(picture, nullptr);
    // The new size of 30 by 40 has other proportions than the 200 by 100 page, so this also shows
    // that bounds may distort the picture. The second point follows as 10 + 30 = 40 and 20 + 40 =
    // 60.
    picture->setBounds({10, 20, 30, 40});
    EXPECT_EQ(picture->x1(), 10.0f);
    EXPECT_EQ(picture->y1(), 20.0f);
    EXPECT_EQ(picture->x2(), 40.0f);
    EXPECT_EQ(picture->y2(), 60.0f);
    EXPECT_EQ(picture->image()->size(), (Size {30, 40}));
    EXPECT_EQ(picture->imageWidth(), 30.0f);
    EXPECT_EQ(picture->imageHeight(), 40.0f);
    // Moving by the first point keeps the size.
    picture->adjustToNewPoint({70, 80});
    EXPECT_EQ(picture->bounds(), (Rect {70, 80, 30, 40}));
    // Works out the corners again from the moved bounds: 70 + 30 = 100 and 80 + 40 = 120.
    picture->setCoordsFromBounds();
    EXPECT_EQ(picture->x2(), 100.0f);
    EXPECT_EQ(picture->y2(), 120.0f);
    // The area to erase reaches 4 points beyond the bounds on each side, so the origin moves back
    // by 4 and each dimension grows by 8: 70 - 4 = 66 and 30 + 8 = 38.
    EXPECT_EQ(picture->getEraseRect(), (Rect {66, 76, 38, 48}));
}

TEST(LMImportGraphic, OnlyTheSecondPointAloneCountsAsTheSecond)
{
    LMImportGraphic picture;
    // Bit 2 has to be set and bit 1 clear. A mask of 3 holds both points and so does not count,
    // while 6 does, because its extra bit 4 is ignored.
    for (const auto& [mask, second] : {std::pair {0u, false}, {1u, false}, {2u, true}, {3u, false}, {6u, true}}) {
        picture.setSelectedCP(mask);
        EXPECT_EQ(picture.gotSecondCP(), second) << mask;
    }
}

TEST(LMImportGraphic, AFractionOfAStepSurvivesARelayout)
{
    auto staff = std::make_shared<LMStaff>();
    staff->setPointSize(24.0f);  // steps of 3 points
    staff->sety1(100.0f);
    staff->setx1(40.0f);
    LMImportGraphic picture;
    // The staff is handed over as a plain pointer, and the shared pointer above keeps it alive for
    // the whole test.
    picture.setStaffAssocOnly(staff.get());
    picture.setBounds({60, 100, 20, 10});
    picture.adjustToNewPoint({60, 107.25});  // 2 steps and 1.25 points above the bottom line
    // The distance from the staff is 107.25 - 100 = 7.25, which splits into 2 whole steps of 3
    // points and a rest of 1.25. The rest is vertical although it is kept in xOffset.
    picture.calcOffsets();
    EXPECT_EQ(picture.steps(), 2);
    EXPECT_FLOAT_EQ(picture.xOffset(), 1.25f);
    staff->sety1(300.0f);  // the layout moved the staff
    // The position is rebuilt from the steps and the rest kept by calcOffsets, so that call has to
    // come before the staff moves: 300 + 2 * 3 + 1.25 = 307.25. The second point keeps the height
    // of 10 and the bounds follow along.
    picture.adjustToStaff();
    EXPECT_FLOAT_EQ(picture.y1(), 307.25f);
    EXPECT_FLOAT_EQ(picture.y2(), 317.25f);
    EXPECT_FLOAT_EQ(picture.bounds().y, 307.25);
}

TEST(LMImportGraphic, ACopyOwnsItsImage)
{
    auto picture = LMImportGraphic::initWithPasteboard(importGraphicBytesOf(samplePdf), nullptr);
    ASSERT_NE(picture, nullptr);
    picture->setBounds({10, 20, 100, 50});
    // The flags are moved away from the values a new picture has, so a copy that left one out
    // would be noticed. The front flag needs setting too, since taking an image had put the
    // picture behind.
    picture->toggleIsHidden();
    picture->toggleGlobal();
    picture->setAtFront(true);
    const auto copy = std::dynamic_pointer_cast<LMImportGraphic>(picture->copyWithZone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isHidden());
    EXPECT_TRUE(copy->isGlobal());
    EXPECT_TRUE(copy->atFront());
    EXPECT_EQ(copy->bounds(), picture->bounds());
    EXPECT_EQ(copy->originalSize(), picture->originalSize());
    ASSERT_NE(copy->image(), nullptr);
    // The copy has an image object of its own with equal data; a shared object would let the
    // resize below change the first picture as well.
    EXPECT_NE(copy->image(), picture->image());
    EXPECT_TRUE(copy->image()->sameDataAs(*picture->image()));
    copy->setBounds({0, 0, 7, 9});
    EXPECT_EQ(picture->image()->size(), (Size {100, 50})) << "resizing the copy leaves the original's image alone";
}

// ---- Sequential archive ------------------------------------------------------------------------------

// The picture's record after the base part, in the current layout or, for
// scores before the representation codes, with an image object.
struct HandPicture {
    // Chooses how the data is to be read: 0 for PDF, 1 for PICT, 2 for EPS, 3 for TIFF and -1 for
    // none. It is not written when oldImageObject is set.
    int32_t code = 0;                   // current layout only
    std::vector<std::uint8_t> data;     // none: nil
    bool oldImageObject = false;        // the image as an object holding the data
    // These defaults match samplePdf and the bounds set in the byte comparison test, so changing
    // them means changing that test too.
    float original[2] {200, 100};
    float bounds[4] {10, 20, 200, 100};
    bool atFront = false, isHidden = true, isGlobal = true;
    // When false the flag's byte is left out altogether, as in scores up to 193, whatever isGlobal
    // says.
    bool writesGlobal = true;
};

// Writes a data object as its class chain, its length as an integer and then its bytes as one
// array. The length appears twice, once as the integer and once in the array's type, so 8 bytes
// are announced as "[8c]".
void writeHandData(HandStream& out, const std::vector<std::uint8_t>& data)
{
    out.beginObject({{"NSData", 0}, {"NSObject", 0}});
    out.group("i");
    out.integer(static_cast<int64_t>(data.size()));
    out.group("[" + std::to_string(data.size()) + "c]");
    for (std::uint8_t byte : data)
        out.append({byte});
    out.endObject();
}

// Fields carry no names in this form, so the order of the writes is the layout itself: base part,
// image, original size, bounds, then the flags. The version is used by the base part alone; the
// caller has to pick the image form and the global flag to suit it.
std::vector<std::uint8_t> handPictureStream(const HandPicture& p, int32_t version)
{
    HandStream out;
    out.group("@");
    out.beginObject({{"LMImportGraphic", 0}, {"LMImage", 0}, {"NSObject", 0}});
    // These values are the ones the byte comparison test sets on its picture. The corners 10, 210
    // and 20, 120 are those of bounds 10, 20, 200, 100.
    test::HandImagePart base {270, 3, 1, 2, 0, 2, 9, 10, 210, 20, 120, 24, 1.5f, 0, 0, {6, 16, 208, 108}};
    test::writeHandImage(out, base, version);
    if (p.oldImageObject) {
        out.group("@");
        // An image object of a class this program does not know, its bitmap inside.
        out.beginObject({{"NSImage", 0}, {"NSObject", 0}});
        out.group("i");
        out.integer(1);
        out.group("@");
        writeHandData(out, p.data);
        out.endObject();
    } else {
        out.group("i");
        out.integer(p.code);
        out.group("@");
        // Empty data is written as a nil object, which is this single byte without class chain or
        // length.
        if (p.data.empty())
            out.append({0x85});
        else
            writeHandData(out, p.data);
    }
    out.group("{_NSSize=ff}");
    out.real(p.original[0]);
    out.real(p.original[1]);
    out.group("{_NSRect={_NSPoint=ff}{_NSSize=ff}}");
    for (float value : p.bounds)
        out.real(value);
    // Each flag has a type group of its own, so they must not be joined into one.
    out.group("c");
    out.append({static_cast<std::uint8_t>(p.atFront)});
    out.group("c");
    out.append({static_cast<std::uint8_t>(p.isHidden)});
    if (p.writesGlobal) {
        out.group("c");
        out.append({static_cast<std::uint8_t>(p.isGlobal)});
    }
    out.endObject();
    return out.bytes();
}

TEST(LMImportGraphicArchive, TheWriterWritesTheRecordByteForByte)
{
    auto picture = LMImportGraphic::initWithPasteboard(importGraphicBytesOf(samplePdf), nullptr);
    ASSERT_NE(picture, nullptr);
    picture->setRoutineCode(270);
    picture->setMeasureNum(3);
    picture->setVoiceNum(1);
    picture->setSteps(2);
    picture->setSaveStaffNum(0);
    picture->setImageID(9);
    picture->setPointSize(24);
    picture->setBeatPos(1.5f);
    picture->setBounds({10, 20, 200, 100});
    picture->setImageBounds({6, 16, 208, 108});
    // Both flags start out false, so one toggle makes them true as HandPicture has them by
    // default.
    picture->toggleIsHidden();
    picture->toggleGlobal();
    HandPicture hand;
    hand.data = importGraphicBytesOf(samplePdf);
    // The hand-made record leaves the code at 0 and the front flag false, which fits a PDF picture
    // made from the pasteboard.
    EXPECT_EQ(test::typedArchive(picture, test::saving), handPictureStream(hand, 353));

    // No image: code -1 and nil.
    auto bare = std::make_shared<LMImportGraphic>();
    const auto read = std::dynamic_pointer_cast<LMImportGraphic>(
        test::readTypedArchive(test::typedArchive(bare, test::saving), test::readingScore(353)));
    ASSERT_NE(read, nullptr);
    // The picture was saved without an image but reads back with an image object that has no
    // representation, so code must ask firstKind() and not just test the pointer.
    ASSERT_NE(read->image(), nullptr);
    EXPECT_FALSE(read->image()->firstKind().has_value());
    EXPECT_TRUE(read->atFront());
}

TEST(LMImportGraphicArchive, EachFormReadsThroughItsVersionGates)
{
    // A bare header is enough, because the test checks that the bytes come through unchanged and
    // does not look at pixels.
    const std::vector<std::uint8_t> tiff {'I', 'I', 42, 0, 8, 0, 0, 0};
    struct Case {
        const char* what;
        HandPicture picture;
        // The version the stream is written for. The context tells the reader which version to
        // expect, so the two have to match in the rows that stand for score files.
        int32_t version;
        ArchiveContext context;
        std::optional<PictureKind> kind;
        bool isGlobal;
    };
    const auto withCode = [](int32_t code, std::vector<std::uint8_t> data, bool writesGlobal = true) {
        HandPicture picture;
        picture.code = code;
        picture.data = std::move(data);
        picture.writesGlobal = writesGlobal;
        return picture;
    };
    // The code stays at its default here, as the older layout has no place for one.
    const auto oldObject = [](std::vector<std::uint8_t> data, bool writesGlobal) {
        HandPicture picture;
        picture.oldImageObject = true;
        picture.data = std::move(data);
        picture.writesGlobal = writesGlobal;
        return picture;
    };
    // The rows sit on both sides of each change in the format: 352 is the last version with an
    // image object and 353 the first with a code, while 193 lacks the global flag and 194 has it.
    // An old image object names no kind, so a PDF inside it has to be recognised by its bytes.
    const Case cases[] = {
        {"PDF, current score", withCode(0, importGraphicBytesOf(samplePdf)), 353, test::readingScore(353),
            PictureKind::PDF, true},
        {"PICT", withCode(1, {1, 2, 3}), 353, test::readingScore(353), PictureKind::PICT, true},
        {"EPS", withCode(2, importGraphicBytesOf(sampleEps)), 353, test::readingScore(353), PictureKind::EPS, true},
        {"TIFF", withCode(3, tiff), 353, test::readingScore(353), PictureKind::Bitmap, true},
        {"none", withCode(-1, {}), 353, test::readingScore(353), std::nullopt, true},
        {"unknown code", withCode(7, {}), 353, test::readingScore(353), std::nullopt, true},
        {"image object, last old score", oldObject(tiff, true), 352, test::readingScore(352), PictureKind::Bitmap,
            true},
        {"image object holding a PDF", oldObject(importGraphicBytesOf(samplePdf), true), 200, test::readingScore(200),
            PictureKind::PDF, true},
        {"first score with the global flag", oldObject(tiff, true), 194, test::readingScore(194),
            PictureKind::Bitmap, true},
        {"score before the global flag", oldObject(tiff, false), 193, test::readingScore(193), PictureKind::Bitmap,
            false},
        {"score of 150", oldObject(tiff, false), 150, test::readingScore(150), PictureKind::Bitmap, false},
        // Only a score file carries the older forms: a paste is always current.
        {"paste", withCode(3, tiff), 353, test::pasting, PictureKind::Bitmap, true},
        {"undo", withCode(0, importGraphicBytesOf(samplePdf)), 353, ArchiveContext {8, 100, false},
            PictureKind::PDF, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = std::dynamic_pointer_cast<LMImportGraphic>(
            test::readTypedArchive(handPictureStream(c.picture, c.version), c.context));
        ASSERT_NE(read, nullptr);
        ASSERT_NE(read->image(), nullptr);
        EXPECT_EQ(read->image()->firstKind(), c.kind);
        // Rows without a kind have no first representation to look into.
        if (c.kind) {
            EXPECT_EQ(read->image()->firstRepresentation()->bytes, c.picture.data);
        }
        EXPECT_EQ(read->originalSize(), (Size {200, 100}));
        EXPECT_EQ(read->bounds(), (Rect {10, 20, 200, 100}));
        EXPECT_FALSE(read->atFront());
        EXPECT_TRUE(read->isHidden());
        // HandPicture sets the flag to true, so a false here can only mean that the reader took
        // the default and did not look for the byte.
        EXPECT_EQ(read->isGlobal(), c.isGlobal);
        EXPECT_EQ(read->measureNum(), 3);
        EXPECT_EQ(read->beatPos(), 1.5f);
    }
}

TEST(LMImportGraphicArchive, ARecordThatEndsEarlyIsRefused)
{
    HandPicture picture;
    picture.code = 0;
    picture.data = importGraphicBytesOf(samplePdf);
    auto bytes = handPictureStream(picture, 353);
    // The last six bytes lie after the picture's data, so the data is still whole and the reader
    // has to notice the end among the closing fields.
    bytes.resize(bytes.size() - 6);
    EXPECT_ANY_THROW(test::readTypedArchive(bytes, test::readingScore(353)));
}

// ---- Keyed archive -----------------------------------------------------------------------------------

struct InstalledTestReader {
    ImportGraphicTestReader reader;
    // Read before the constructor body installs the test reader, so the destructor can put the
    // earlier one back. The keyed tests need this because saving and loading are given no reader
    // as an argument.
    const PictureReader* previous = PictureReader::installed();
    InstalledTestReader() { PictureReader::install(&reader); }
    ~InstalledTestReader() { PictureReader::install(previous); }
};

TEST(LMImportGraphicArchive, TheKeyedFormKeepsABitmapAsPNGAndAPDFAsItself)
{
    const InstalledTestReader installed;
    auto bitmap = LMImportGraphic::initWithPasteboard(std::vector<std::uint8_t> {'B', 'M', 'P', '?', 40, 20},
        &installed.reader);
    ASSERT_NE(bitmap, nullptr);
    // The bounds of 80 by 30 differ from the bitmap's own 40 by 20, which lets the checks below
    // tell the drawn size from the original one.
    bitmap->setBounds({5, 6, 80, 30});
    bitmap->toggleGlobal();
    const auto readBitmap = test::keyedRoundTrip(bitmap);
    ASSERT_NE(readBitmap, nullptr);
    ASSERT_NE(readBitmap->image(), nullptr);
    EXPECT_EQ(readBitmap->image()->firstKind(), PictureKind::Bitmap);
    // The PNG is the image drawn at its size then, the bounds' size.
    EXPECT_EQ(readBitmap->image()->firstRepresentation()->bytes, (std::vector<std::uint8_t> {'B', 'M', 'P', '?', 80, 30}));
    EXPECT_EQ(readBitmap->image()->size(), (Size {40, 20})) << "read back at its original size";
    EXPECT_EQ(readBitmap->bounds(), (Rect {5, 6, 80, 30}));
    EXPECT_TRUE(readBitmap->isGlobal());
    // The flag was set before saving, yet at version 193 it comes back false, as it does in the
    // sequential form.
    EXPECT_FALSE(test::keyedRoundTrip(bitmap, 193)->isGlobal()) << "scores before the global flag";

    auto pdf = LMImportGraphic::initWithPasteboard(importGraphicBytesOf(samplePdf), &installed.reader);
    ASSERT_NE(pdf, nullptr);
    const auto readPdf = test::keyedRoundTrip(pdf);
    ASSERT_NE(readPdf, nullptr);
    EXPECT_EQ(readPdf->image()->firstKind(), PictureKind::PDF);
    // A PDF is kept byte for byte and is not redrawn at the size of its bounds.
    EXPECT_EQ(readPdf->image()->firstRepresentation()->bytes, importGraphicBytesOf(samplePdf));
}

TEST(LMImportGraphicArchive, KeyedNamesAreTheExchangeFormsOwn)
{
    const InstalledTestReader installed;
    auto bitmap = LMImportGraphic::initWithPasteboard(std::vector<std::uint8_t> {'B', 'M', 'P', '?', 4, 2},
        &installed.reader);
    ASSERT_NE(bitmap, nullptr);
    const std::vector<std::uint8_t> bytes = test::keyedArchive(bitmap);
    const std::string text(bytes.begin(), bytes.end());
    // The key names are looked for as plain text in the archive's bytes. Other programs' files
    // depend on their spelling, so renaming a key would break the exchange even if a round trip
    // still worked.
    for (const char* key : {"originalSize.w", "originalSize.h", "bounds.x", "bounds.y", "bounds.w", "bounds.h",
             "atFront", "isHidden", "isGlobal", "image"})
        EXPECT_NE(text.find(key), std::string::npos) << key;
    EXPECT_EQ(text.find("pdfData"), std::string::npos) << "a bitmap has no PDF data";
}

}  // namespace
}  // namespace tessarel
