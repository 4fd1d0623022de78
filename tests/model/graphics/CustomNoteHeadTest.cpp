/*
 * Checks a notehead drawn from a picture: where it lands on the page, how it is copied, and how it
 * is written to and read from typed and keyed archives. Typed records are also built by hand: a
 * HandHead holds the field values and handHeadStream turns them into bytes, which are compared
 * with the writer's output or given to the reader. sampleHead makes the object that matches
 * HandHead's defaults. Bitmaps are in a tiny made-up format, so the tests that read or convert one
 * first install a HeadTestReader through a guard that puts the previous reader back.
 */
#include "model/graphics/CustomNoteHead.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ArchiveTestSupport.h"
#include "tests/support/HandStream.h"

namespace tessarel {
namespace {
namespace custom_note_head_test {

using test::HandStream;

// A bitmap form of the tests' own: "BMP?" then a width and a height byte. Its
// PNG form is the same form at the size drawn.
class HeadTestReader : public PictureReader {
public:
    // The length is tested first, so the comparison and the reads at 4 and 5 stay within the data.
    // A width or height of 0 is refused, and so are bytes of another kind, such as a PDF.
    std::optional<Size> bitmapSize(std::span<const std::uint8_t> bytes) const override
    {
        if (bytes.size() < 6 || std::memcmp(bytes.data(), "BMP?", 4) != 0 || bytes[4] == 0 || bytes[5] == 0)
            return std::nullopt;
        return Size {static_cast<double>(bytes[4]), static_cast<double>(bytes[5])};
    }
    // Relies on bitmapSize, so the two methods agree on what counts as a bitmap. The error text is
    // optional, and a null pointer for it is skipped.
    std::optional<RasterImage> readBitmap(std::span<const std::uint8_t> bytes, std::string* error) const override
    {
        const auto size = bitmapSize(bytes);
        if (!size) {
            if (error != nullptr)
                *error = "not a test bitmap";
            return std::nullopt;
        }
        return RasterImage(static_cast<int>(size->width), static_cast<int>(size->height));
    }
    // The bytes carry the size asked for and not the image's own, so a test can read from them how
    // large the picture was drawn. Each size has one byte and must stay within 255: 256 would wrap
    // to 0, which bitmapSize refuses.
    std::vector<std::uint8_t> pngOf(const RasterImage& image, int width, int height) const override
    {
        if (image.isEmpty() || width <= 0 || height <= 0)
            return {};
        return {'B', 'M', 'P', '?', static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(height)};
    }
};

// The installed reader is shared beyond the single test, so the destructor restores the earlier
// one, also when a failed ASSERT leaves the test early. The guard has to be a named variable: a
// temporary would put the old reader back at once.
struct InstalledHeadReader {
    HeadTestReader reader;
    // Member initializers run before the constructor's body, so this still sees the reader that
    // was there before.
    const PictureReader* previous = PictureReader::installed();
    InstalledHeadReader() { PictureReader::install(&reader); }
    ~InstalledHeadReader() { PictureReader::install(previous); }
};

const std::vector<std::uint8_t> bitmap12x8 {'B', 'M', 'P', '?', 12, 8};
// The MediaBox of 30 by 20 is where the size {30, 20} comes from when this PDF is read back.
const std::string headPdf = "%PDF-1.4\n1 0 obj << /Type /Page /MediaBox [0 0 30 20] >> endobj\n%%EOF\n";

std::vector<std::uint8_t> headBytesOf(const std::string& text)
{
    return {text.begin(), text.end()};
}

// The size is set apart from the data, so a picture can have another size than its bytes tell.
PictureImage pictureOf(PictureKind kind, std::vector<std::uint8_t> bytes, Size size)
{
    PictureImage image;
    image.addRepresentation(kind, std::move(bytes));
    image.setSize(size);
    return image;
}

// The notehead record after its class chain, written from the layout: the
// representation code and its data (or, in older scores, an image object),
// then percentage, the two offsets and the two ledger flags.
struct HandHead {
    // The code -1 goes with no picture. The tests pair 0 with PDF data and 3 with a bitmap.
    int32_t code = -1;
    std::vector<std::uint8_t> data;  // none: nil
    bool oldImageObject = false;
    float percentage = 150.0f;
    // The four offsets all differ and the two flags below are opposite, so values read or written
    // in the wrong order show up in the results.
    int32_t upH = 6, upV = -3, downH = -4, downV = 2;
    bool upShift = true, downShift = false;
};

// The data is an object of its own: class chain, length, then an array group whose type repeats
// the length, such as [6c] for the six bytes of bitmap12x8. Both lengths come from the same vector
// and so agree.
void writeHeadData(HandStream& out, const std::vector<std::uint8_t>& data)
{
    out.beginObject({{"NSData", 0}, {"NSObject", 0}});
    out.group("i");
    out.integer(static_cast<int64_t>(data.size()));
    out.group("[" + std::to_string(data.size()) + "c]");
    for (std::uint8_t byte : data)
        out.append({byte});
    out.endObject();
}

// The two forms differ only in the picture part; the group fiiiicc after it is the same. Each
// beginObject needs its endObject, and the one for the data is inside writeHeadData.
std::vector<std::uint8_t> handHeadStream(const HandHead& h)
{
    HandStream out;
    out.group("@");
    out.beginObject({{"CustomNoteHead", 0}, {"NSObject", 0}});
    // In the older form the data sits inside an image object behind an integer, and the
    // representation code is not written at all.
    if (h.oldImageObject) {
        out.group("@");
        out.beginObject({{"NSImage", 0}, {"NSObject", 0}});
        out.group("i");
        out.integer(1);
        out.group("@");
        writeHeadData(out, h.data);
        out.endObject();
    } else {
        out.group("i");
        out.integer(h.code);
        out.group("@");
        // A nil object is the single byte 0x85, with no class chain and no end mark.
        if (h.data.empty())
            out.append({0x85});
        else
            writeHeadData(out, h.data);
    }
    out.group("fiiiicc");
    out.real(h.percentage);
    // Up comes before down and horizontal before vertical. The flags keep the same order, up
    // first, one byte each.
    for (int32_t value : {h.upH, h.upV, h.downH, h.downV})
        out.integer(value);
    out.append({static_cast<std::uint8_t>(h.upShift), static_cast<std::uint8_t>(h.downShift)});
    out.endObject();
    return out.bytes();
}

std::shared_ptr<CustomNoteHead> sampleHead(const PictureImage* image)
{
    auto head = std::make_shared<CustomNoteHead>();
    head->setHeadImage(image);
    head->setPercentage(150.0f);
    head->setUpStemData(6, -3);
    head->setDownStemData(-4, 2);
    head->setUpLedgerShift(true);
    return head;
}

// A head without a picture gives an empty rectangle even for a usable place and size, so a caller
// can tell from the result that there is nothing to draw.
TEST(CustomNoteHead, ANewHeadIsFullSizeCentredWithoutPictureOrShift)
{
    const CustomNoteHead head;
    EXPECT_FALSE(head.hasPicture());
    EXPECT_EQ(head.percentage(), 100.0f);
    EXPECT_EQ(head.upStem(), (CustomNoteHead::StemOffset {0, 0}));
    EXPECT_EQ(head.downStem(), (CustomNoteHead::StemOffset {0, 0}));
    EXPECT_FALSE(head.upLedgerShift());
    EXPECT_FALSE(head.downLedgerShift());
    EXPECT_TRUE(head.pictureRect(10, 10, 24, 1).isEmpty());
}

// The slot is the head type less 16, so types 16 to 255 fill slots 0 to 239. Types outside that
// range, negative ones included, give -1, which has to be ruled out before the result is used as
// an index.
TEST(CustomNoteHead, SlotsAreTheHeadTypesFrom16To255)
{
    const struct {
        int32_t type;
        int32_t slot;
    } rows[] = {{15, -1}, {16, 0}, {255, 239}, {256, -1}, {0, -1}, {-16, -1}};
    for (const auto& row : rows)
        EXPECT_EQ(CustomNoteHead::slotOfHeadType(row.type), row.slot) << row.type;
}

// The picture's size is multiplied by percentage / 100 and by point size / 24, then centred on the
// point: 12 by 8 at 48 points becomes 24 by 16, so around (100, 200) it starts at 88 and 192. At
// 24 points an offset counts half points, so 6 moves the head 3 to the right.
TEST(CustomNoteHead, APictureIsScaledForThePointSizeAndCentredOnTheOffsetPoint)
{
    const PictureImage image = pictureOf(PictureKind::Bitmap, bitmap12x8, {12, 8});
    struct Case {
        const char* what;
        float percentage, pointSize;
        CustomNoteHead::StemOffset up;
        int32_t direction;
        Rect expected;
    };
    // Direction 1 uses the up offset. Direction -1 uses the down offset, which stays 0 in these
    // rows, so that head does not move.
    const Case cases[] = {
        {"own size at 100 on 24 points", 100, 24, {0, 0}, 1, {94, 196, 12, 8}},
        {"half at 50", 50, 24, {0, 0}, 1, {97, 198, 6, 4}},
        {"twice at 100 on 48 points", 100, 48, {0, 0}, 1, {88, 192, 24, 16}},
        {"up offset moves a stem-up head 3 points right", 100, 24, {6, 0}, 1, {97, 196, 12, 8}},
        {"and leaves a stem-down head alone", 100, 24, {6, 0}, -1, {94, 196, 12, 8}},
        {"vertical offsets run upward", 100, 24, {0, 4}, 1, {94, 198, 12, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomNoteHead head;
        head.setHeadImage(&image);
        head.setPercentage(c.percentage);
        head.setUpStem(c.up);
        EXPECT_EQ(head.pictureRect(100, 200, c.pointSize, c.direction), c.expected);
    }
}

// One flag is on at a time, so an exchange of the two would fail. Direction 0 gives no shift even
// while the up shift is on.
TEST(CustomNoteHead, LedgerShiftsFollowTheStemDirection)
{
    CustomNoteHead head;
    head.setDownLedgerShift(true);
    EXPECT_TRUE(head.shiftsLedgersForDirection(1)) << "stem up reads the down shift";
    EXPECT_FALSE(head.shiftsLedgersForDirection(-1));
    head.setDownLedgerShift(false);
    head.setUpLedgerShift(true);
    EXPECT_FALSE(head.shiftsLedgersForDirection(1));
    EXPECT_TRUE(head.shiftsLedgersForDirection(-1));
    EXPECT_FALSE(head.shiftsLedgersForDirection(0));
}

// The picture pointers must differ while the data is equal. With a shared picture, a change to one
// head could reach the other.
TEST(CustomNoteHead, ACopyOwnsItsPicture)
{
    const PictureImage image = pictureOf(PictureKind::Bitmap, bitmap12x8, {12, 8});
    const auto head = sampleHead(&image);
    const auto copy = head->copyWithZone();
    ASSERT_TRUE(copy->hasPicture());
    EXPECT_NE(copy->headImage(), head->headImage());
    EXPECT_TRUE(copy->headImage()->sameDataAs(image));
    EXPECT_EQ(copy->percentage(), 150.0f);
    EXPECT_EQ(copy->upStem(), (CustomNoteHead::StemOffset {6, -3}));
    EXPECT_EQ(copy->downStem(), (CustomNoteHead::StemOffset {-4, 2}));
    EXPECT_TRUE(copy->upLedgerShift());
    EXPECT_FALSE(copy->downLedgerShift());
}

// ---- Typed stream -----------------------------------------------------------------------------------

TEST(CustomNoteHeadArchive, TheWriterWritesTheRecordByteForByte)
{
    const PictureImage pdf = pictureOf(PictureKind::PDF, headBytesOf(headPdf), {30, 20});
    // Only the code and the data need setting, because the other defaults already match
    // sampleHead.
    HandHead hand;
    hand.code = 0;
    hand.data = headBytesOf(headPdf);
    EXPECT_EQ(test::typedArchive(sampleHead(&pdf), test::saving), handHeadStream(hand));

    // A head without a picture is still written in full: code -1, nil for the data, then 100
    // percent, zero offsets and both flags off.
    HandHead bare;
    bare.percentage = 100;
    bare.upH = bare.upV = bare.downH = bare.downV = 0;
    bare.upShift = false;
    EXPECT_EQ(test::typedArchive(std::make_shared<CustomNoteHead>(), test::saving), handHeadStream(bare));
}

TEST(CustomNoteHeadArchive, EachStreamReadsThePictureInItsForm)
{
    // The record holds no picture size, so a bitmap's size has to be found from its data through
    // the installed reader.
    const InstalledHeadReader installed;
    struct Case {
        const char* what;
        HandHead head;
        ArchiveContext context;
        std::optional<PictureKind> kind;
        Size size;
    };
    const auto withCode = [](int32_t code, std::vector<std::uint8_t> data) {
        HandHead head;
        head.code = code;
        head.data = std::move(data);
        return head;
    };
    // The code stays at -1 but does not reach the stream in this form, so whether the picture is a
    // PDF or a bitmap has to be found from the data itself.
    const auto oldObject = [](std::vector<std::uint8_t> data) {
        HandHead head;
        head.oldImageObject = true;
        head.data = std::move(data);
        return head;
    };
    // The context tells the reader which form to expect: a score of version 307 or 352 holds an
    // image object, one of version 353 a code and data. A code of 9 with nil data gives a head
    // without a picture and no error.
    const Case cases[] = {
        {"PDF in a current score", withCode(0, headBytesOf(headPdf)), test::readingScore(353), PictureKind::PDF,
            {30, 20}},
        {"bitmap in a current score", withCode(3, bitmap12x8), test::readingScore(353), PictureKind::Bitmap,
            {12, 8}},
        {"none", withCode(-1, {}), test::readingScore(353), std::nullopt, {}},
        {"unknown code", withCode(9, {}), test::readingScore(353), std::nullopt, {}},
        {"image object in the last older score", oldObject(bitmap12x8), test::readingScore(352),
            PictureKind::Bitmap, {12, 8}},
        {"image object holding a PDF", oldObject(headBytesOf(headPdf)), test::readingScore(307), PictureKind::PDF,
            {30, 20}},
        // A notehead file is read outside any score reading: always code and data.
        {"notehead file", withCode(3, bitmap12x8), ArchiveContext {0, 300, false}, PictureKind::Bitmap, {12, 8}},
        {"paste", withCode(0, headBytesOf(headPdf)), test::pasting, PictureKind::PDF, {30, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read =
            std::dynamic_pointer_cast<CustomNoteHead>(test::readTypedArchive(handHeadStream(c.head), c.context));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->hasPicture(), c.kind.has_value());
        if (c.kind) {
            EXPECT_EQ(read->headImage()->firstKind(), c.kind);
            // The bytes must come through as they stood in the stream, not as a picture encoded
            // anew.
            EXPECT_EQ(read->headImage()->firstRepresentation()->bytes, c.head.data);
            EXPECT_EQ(read->headImage()->size(), c.size);
        }
        // These fields follow the picture in the stream, so they come out right only if the
        // picture part was read to its exact end. That is why they are checked for the rows
        // without a picture too.
        EXPECT_EQ(read->percentage(), 150.0f);
        EXPECT_EQ(read->upStem(), (CustomNoteHead::StemOffset {6, -3}));
        EXPECT_EQ(read->downStem(), (CustomNoteHead::StemOffset {-4, 2}));
        EXPECT_TRUE(read->upLedgerShift());
        EXPECT_FALSE(read->downLedgerShift());
    }
}

// Reading must throw rather than hand back a head that is only partly filled.
TEST(CustomNoteHeadArchive, DamagedRecordsAreRefused)
{
    HandHead head;
    head.code = 3;
    head.data = bitmap12x8;
    auto shortened = handHeadStream(head);
    // Drops the last four bytes, so the record breaks off before its end.
    shortened.resize(shortened.size() - 4);
    EXPECT_ANY_THROW(test::readTypedArchive(shortened, test::readingScore(353)));

    // Another class where the picture's data belongs.
    HandStream out;
    out.group("@");
    out.beginObject({{"CustomNoteHead", 0}, {"NSObject", 0}});
    out.group("i");
    // Code 3 announces bitmap data, but the object that follows is another notehead.
    out.integer(3);
    out.group("@");
    out.beginObject({{"CustomNoteHead", 0}});
    out.endObject();
    out.endObject();
    EXPECT_ANY_THROW(test::readTypedArchive(out.bytes(), test::readingScore(353)));
}

// ---- Keyed archive -----------------------------------------------------------------------------------

TEST(CustomNoteHeadArchive, TheKeyedFormKeepsABitmapAsPNGAndAPDFAsItself)
{
    const InstalledHeadReader installed;
    // The data says 12 by 8 while the picture's size is 24 by 16, so the result shows which of the
    // two the PNG was drawn at.
    const PictureImage bitmap = pictureOf(PictureKind::Bitmap, bitmap12x8, {24, 16});
    const auto readBitmap = test::keyedRoundTrip(sampleHead(&bitmap));
    ASSERT_NE(readBitmap, nullptr);
    ASSERT_TRUE(readBitmap->hasPicture());
    EXPECT_EQ(readBitmap->headImage()->firstKind(), PictureKind::Bitmap);
    // The PNG is drawn at the picture's size; read back, the data tells the size.
    EXPECT_EQ(readBitmap->headImage()->firstRepresentation()->bytes,
        (std::vector<std::uint8_t> {'B', 'M', 'P', '?', 24, 16}));
    EXPECT_EQ(readBitmap->headImage()->size(), (Size {24, 16}));
    EXPECT_EQ(readBitmap->percentage(), 150.0f);
    EXPECT_EQ(readBitmap->upStem(), (CustomNoteHead::StemOffset {6, -3}));
    EXPECT_EQ(readBitmap->downStem(), (CustomNoteHead::StemOffset {-4, 2}));
    EXPECT_TRUE(readBitmap->upLedgerShift());
    EXPECT_FALSE(readBitmap->downLedgerShift());

    const PictureImage pdf = pictureOf(PictureKind::PDF, headBytesOf(headPdf), {30, 20});
    const auto readPdf = test::keyedRoundTrip(sampleHead(&pdf));
    ASSERT_NE(readPdf, nullptr);
    ASSERT_TRUE(readPdf->hasPicture());
    EXPECT_EQ(readPdf->headImage()->firstKind(), PictureKind::PDF);
    EXPECT_EQ(readPdf->headImage()->firstRepresentation()->bytes, headBytesOf(headPdf));

    const auto readBare = test::keyedRoundTrip(std::make_shared<CustomNoteHead>());
    ASSERT_NE(readBare, nullptr);
    EXPECT_FALSE(readBare->hasPicture());
}

TEST(CustomNoteHeadArchive, KeyedNamesAreTheExchangeFormsOwn)
{
    const InstalledHeadReader installed;
    const PictureImage bitmap = pictureOf(PictureKind::Bitmap, bitmap12x8, {12, 8});
    const std::vector<std::uint8_t> bytes = test::keyedArchive(sampleHead(&bitmap));
    // Key names stand in the archive as plain text, so a search of its bytes finds them. Building
    // the string from iterators keeps the bytes that follow a zero.
    const std::string text(bytes.begin(), bytes.end());
    for (const char* key : {"headImage", "percentage", "upStem.h", "upStem.v", "downStem.h", "downStem.v",
             "downLedgerShift", "upLedgerShift"})
        EXPECT_NE(text.find(key), std::string::npos) << key;
    EXPECT_EQ(text.find("pdfData"), std::string::npos) << "a bitmap has no PDF data";
}

}  // namespace custom_note_head_test
}  // namespace
}  // namespace tessarel
