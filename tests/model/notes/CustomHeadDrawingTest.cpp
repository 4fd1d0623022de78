// Notes whose notehead type names one of the score's custom noteheads: the
// slot's picture stands in for the head, and its ledger flags move the ledger
// lines toward the stem.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "model/graphics/CustomNoteHead.h"
#include "model/notes/LMNote.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/LMNoteTestSupport.h"
#include "tests/support/RecordedCanvas.h"

namespace tessarel {
namespace {
namespace custom_head_drawing_test {

// Reaches from -10000 to 10000 both ways, so the coordinates used in these tests all lie inside
// it.
constexpr Rect everywhere {-10000, -10000, 20000, 20000};

// "BMP?" then a width and a height byte: the tests' own bitmap form.
class SquareReader : public PictureReader {
public:
    std::optional<Size> bitmapSize(std::span<const std::uint8_t> bytes) const override
    {
        // The length is tested first, so memcmp and the two size bytes never read past the end of
        // short data.
        if (bytes.size() < 6 || std::memcmp(bytes.data(), "BMP?", 4) != 0)
            return std::nullopt;
        return Size {static_cast<double>(bytes[4]), static_cast<double>(bytes[5])};
    }
    std::optional<RasterImage> readBitmap(std::span<const std::uint8_t> bytes, std::string*) const override
    {
        // Relies on bitmapSize to reject foreign data, so both methods accept exactly the same
        // bytes. The image gets the right size but no pixels from the data.
        const auto size = bitmapSize(bytes);
        if (!size)
            return std::nullopt;
        return RasterImage(static_cast<int>(size->width), static_cast<int>(size->height));
    }
    std::vector<std::uint8_t> pngOf(const RasterImage&, int, int) const override { return {}; }
};

// Puts a note on a staff and swaps in the reader above for the length of one test. The installed
// reader is global and points into this fixture, so it has to be replaced again before the fixture
// is destroyed.
struct CustomHeadDrawing : ::testing::Test, test::NoteOnStaff {
    SquareReader reader;
    // Fetched while the fixture is constructed, which is before SetUp installs the test's own
    // reader.
    const PictureReader* previous = PictureReader::installed();
    FontFinder fonts {FontManager::shared()};
    Drawer drawer {fonts};

    void SetUp() override
    {
        PictureReader::install(&reader);
        staff.setx2(500.0f);
    }
    void TearDown() override { PictureReader::install(previous); }

    // Slot 5 holds a 12 × 8 picture.
    void storeHead(float percentage, CustomNoteHead::StemOffset up, CustomNoteHead::StemOffset down,
        bool upShift = false, bool downShift = false, bool withPicture = true)
    {
        PictureImage image;
        // Six bytes in the form SquareReader accepts: the mark, then width 12 and height 8.
        image.addRepresentation(PictureKind::Bitmap, {'B', 'M', 'P', '?', 12, 8});
        image.setSize({12, 8});
        CustomNoteHead head;
        if (withPicture)
            head.setHeadImage(&image);
        head.setPercentage(percentage);
        head.setUpStem(up);
        head.setDownStem(down);
        head.setUpLedgerShift(upShift);
        head.setDownLedgerShift(downShift);
        // Head type 21, the default of customNote, draws what is stored in this slot. Storing
        // again replaces the earlier head.
        score.setCustomNoteHead(&head, 5);
    }

    std::shared_ptr<LMNote> customNote(int32_t steps, int32_t headType = 21)
    {
        auto made = note(steps);
        made->setx1(100.0f);
        made->setHeadType(headType);
        return made;
    }

    static std::vector<Rect> imagesDrawn(const RecordingCanvas& canvas)
    {
        std::vector<Rect> rects;
        for (const CanvasCall& call : canvas.calls())
            if (call.kind == CanvasCall::Kind::DrawImage)
                rects.push_back({call.numbers[0], call.numbers[1], call.numbers[2], call.numbers[3]});
        return rects;
    }

    // Where the ledger lines start: the leftmost start of a line of a painted
    // path that runs across (the stem runs up and down only).
    static double ledgerStart(const RecordingCanvas& canvas)
    {
        // Stays at the largest double when no ledger line is found, which lets a caller tell that
        // case from a real position.
        double start = std::numeric_limits<double>::max();
        for (const CanvasCall* call : test::pathCalls(canvas)) {
            // A path at most 1 wide is taken for a stem and skipped.
            if (call->path.boundingBox().width <= 1.0)
                continue;
            // One path may hold several ledger lines as separate subpaths, so each start is looked
            // at.
            for (const Point& point : test::subpathStarts(call->path))
                start = std::min(start, point.x);
        }
        return start;
    }

    // Uses a fresh canvas per call, so the recorded calls belong to this one note.
    RecordingCanvas draw(LMNote& drawn)
    {
        RecordingCanvas canvas(false);
        drawn.getExtendedEraseRect();
        drawn.drawImage({canvas, drawer, everywhere, 0});
        return canvas;
    }
};

TEST_F(CustomHeadDrawing, TheSlotsPictureStandsOnTheHeadPointScaledAndOffset)
{
    // The picture is centred on the head point and scaled by percentage / 100 × point size / 24.
    // At 100 and 24 points, 12 × 8 starts at 100 - 6 = 94 and 106 - 4 = 102. On a 48-point note it
    // is 24 × 16 and starts at 88, 98.
    struct Case {
        const char* what;
        int32_t steps;  // 2: stem up, 6: stem down
        float percentage;
        // In the expected places an offset counts half: 6 across moves the left edge from 94 to
        // 97, and 8 down moves the top from 118 - 4 = 114 to 118.
        CustomNoteHead::StemOffset up, down;
        float pointSize;
        Rect expected;
    };
    // Head point x 100; y 106 at step 2 and 118 at step 6.
    const Case cases[] = {
        {"own size at 100 on 24 points", 2, 100, {0, 0}, {0, 0}, 24, {94, 102, 12, 8}},
        {"half size at 50", 2, 50, {0, 0}, {0, 0}, 24, {97, 104, 6, 4}},
        {"twice on a 48-point note", 2, 100, {0, 0}, {0, 0}, 48, {88, 98, 24, 16}},
        {"stem up takes the up offset", 2, 100, {6, 0}, {0, 8}, 24, {97, 102, 12, 8}},
        {"stem down takes the down offset", 6, 100, {6, 0}, {0, 8}, 24, {94, 118, 12, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        storeHead(c.percentage, c.up, c.down);
        auto drawn = customNote(c.steps);
        drawn->setPointSize(c.pointSize);
        // Makes sure the step really gives the stem direction the row is about, since that decides
        // which offset applies.
        ASSERT_EQ(drawn->direction(), c.steps == 2 ? 1 : -1);
        const RecordingCanvas canvas = draw(*drawn);
        const std::vector<Rect> images = imagesDrawn(canvas);
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0], c.expected);
    }
}

TEST_F(CustomHeadDrawing, NoPictureNoHead)
{
    storeHead(100, {0, 0}, {0, 0}, false, false, false);
    EXPECT_TRUE(imagesDrawn(draw(*customNote(2))).empty()) << "a notehead without picture";
    EXPECT_TRUE(imagesDrawn(draw(*customNote(2, 22))).empty()) << "an empty slot";
    // The same slot now gets a picture, and the one image drawn next shows that the empty results
    // come from the missing picture and not from the setup.
    storeHead(100, {0, 0}, {0, 0});
    EXPECT_EQ(imagesDrawn(draw(*customNote(2, 21))).size(), 1u);
    EXPECT_TRUE(imagesDrawn(draw(*customNote(2, 256))).empty()) << "past the last slot";
}

TEST_F(CustomHeadDrawing, LedgerLinesShiftTowardTheStemWhenTheHeadAsks)
{
    struct Case {
        const char* what;
        int32_t steps;  // -4: two ledger lines below, stem up; 16: above, stem down
        bool upShift, downShift;
        double shift;  // in 0.15 × point size
    };
    // A head's down shift acts on stem-up notes and its up shift on stem-down notes. At 24 points
    // the shift is 0.15 × 24 = 3.6, to the right for stem up and to the left for stem down.
    const Case cases[] = {
        {"stem up with the down shift moves right", -4, false, true, 1},
        {"stem up with only the up shift stays", -4, true, false, 0},
        {"stem down with the up shift moves left", 16, true, false, -1},
        {"stem down with only the down shift stays", 16, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Head type 0 draws the same note without the custom head, as the position to measure
        // from.
        auto plain = customNote(c.steps, 0);
        const double unshifted = ledgerStart(draw(*plain));
        // Without ledger lines ledgerStart returns the largest double, and the difference taken
        // below would mean nothing.
        ASSERT_LT(unshifted, 1000.0) << "the note draws ledger lines";
        storeHead(100, {0, 0}, {0, 0}, c.upShift, c.downShift);
        auto drawn = customNote(c.steps);
        EXPECT_EQ(drawn->shouldShiftLedgers(drawn->headType()), c.shift != 0);
        EXPECT_NEAR(ledgerStart(draw(*drawn)) - unshifted, c.shift * 0.15 * 24, 1e-3);
    }
    // Heads beside the stem always shift; an empty slot never does.
    auto beside = customNote(-4, 9);
    // The type is passed in and need not be the note's own, so this one note can also be asked
    // about the empty slot and the number past the last slot.
    EXPECT_TRUE(beside->shouldShiftLedgers(9));
    EXPECT_FALSE(beside->shouldShiftLedgers(22));
    EXPECT_FALSE(beside->shouldShiftLedgers(256));
}

}  // namespace custom_head_drawing_test
}  // namespace
}  // namespace tessarel
