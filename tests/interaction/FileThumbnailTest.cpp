// The names and places of a saved score's thumbnail, the size it is drawn
// at, what it carries, and the stamp and scale of the print canvas behind it.
#include "interaction/print/FileThumbnail.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "drawing/Drawer.h"
#include "interaction/print/PrintCanvas.h"
#include "interaction/print/PrintHost.h"
#include "platform/graphics/PictureImage.h"
#include "platform/graphics/PrintInfo.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/document/DocumentScore.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {
namespace file_thumbnail_test {

namespace fs = std::filesystem;

// A document score with everything a print canvas needs to draw it without a window: fonts,
// preferences, a drawer and a fixed print host. The thumbnail tests hand its canvas to
// FileThumbnail, and the stamp tests draw it straight into a recording.
struct ThumbnailScore {
    explicit ThumbnailScore(test::DocumentShape shape = {2, 2, 2, 4, 4, 4})
        : doc(shape)
    {
    }
    test::DocumentScore doc;
    test::TestFontFinder fonts;
    DrawingPreferences preferences;
    Drawer drawer {fonts, preferences};
    FixedPrintHost host;
    // Built from doc, drawer and host, and the drawer from fonts and preferences. Members are
    // constructed in the order they are declared, so the canvas has to stay last.
    PrintCanvas canvas {doc.score, nullptr, drawer, host};
};

// A folder of the test's own, removed after it.
struct Scratch {
    Scratch()
    {
        // The process number and the test's name keep runs at the same time apart.
        path = fs::temp_directory_path() / ("glance-thumbs-" + std::to_string(::getpid()) + "-"
                                            + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left a folder of the same name; the test has to start
        // with an empty one.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Scratch() { fs::remove_all(path); }
    fs::path path;
};

// Sets an environment variable while it lives.
struct EnvironmentValue {
    EnvironmentValue(const char* name, const std::string& value)
        : m_name(name)
    {
        // The old value is copied before setenv, which may overwrite or move the text getenv
        // points to.
        if (const char* old = std::getenv(name))
            m_old = old;
        ::setenv(name, value.c_str(), 1);
    }
    // A variable that was not set before is removed again, not set to an empty text, since code
    // may tell the two apart.
    ~EnvironmentValue()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    // Only the pointer is kept, so the name has to outlive the object; a string literal does.
    const char* m_name;
    std::optional<std::string> m_old;
};

// What a bitmap writer was asked: the scale, the texts, the file; it draws
// the page into a recording.
struct RecordingWriter {
    double pixelsPerPoint = 0.0;
    Size page {};
    FileThumbnail::Texts texts;
    fs::path file;
    RecordingCanvas drawn;
    // The returned function writes into this object, which therefore has to outlive it. No file is
    // made: the path is only noted.
    FileThumbnail::BitmapWriter writer()
    {
        return [this](Size size, double scale, const std::function<bool(Canvas&)>& draw,
                   const FileThumbnail::Texts& entries, const fs::path& out, std::string*) {
            page = size;
            pixelsPerPoint = scale;
            texts = entries;
            file = out;
            // Passing on the answer of draw lets a failed drawing reach the caller as a failed
            // write.
            return draw(drawn);
        };
    }
    // A key that is missing reads the same as one with an empty text.
    std::string text(const std::string& key) const
    {
        for (const auto& [name, value] : texts)
            if (name == key)
                return value;
        return {};
    }
};

// The contents do not matter; the file has to exist so that its modification time can be read.
void touch(const fs::path& file)
{
    std::ofstream(file) << "score";
}

TEST(FileThumbnail, TheUriEscapesAllButUnreservedBytesAndSlashes)
{
    EXPECT_EQ(FileThumbnail::fileURI("/home/jens/photos/me.png"), "file:///home/jens/photos/me.png");
    // Escaping goes byte by byte: the u with dots is two bytes in UTF-8 and becomes %C3%BC, while
    // the space turns into %20 and # into %23.
    EXPECT_EQ(FileThumbnail::fileURI("/tmp/a b/Sc\xC3\xBCre #1.qv"), "file:///tmp/a%20b/Sc%C3%BCre%20%231.qv");
    EXPECT_EQ(FileThumbnail::fileURI("/x/~a_b-c.d"), "file:///x/~a_b-c.d");
    // The name in the cache is the digest of that URI.
    EXPECT_EQ(FileThumbnail::cacheName("file:///home/jens/photos/me.png"), "c6ee772d9e49320e97ec29a7eb5b1697.png");
}

TEST(FileThumbnail, TheCacheIsUnderXdgCacheHomeElseUnderHome)
{
    EXPECT_EQ(FileThumbnail::normalFolderFrom("/c", "/h"), fs::path("/c/thumbnails/normal"));
    // A cache variable that is unset, empty or relative is passed over in favour of .cache under
    // the home folder.
    EXPECT_EQ(FileThumbnail::normalFolderFrom(nullptr, "/h"), fs::path("/h/.cache/thumbnails/normal"));
    EXPECT_EQ(FileThumbnail::normalFolderFrom("", "/h"), fs::path("/h/.cache/thumbnails/normal"));
    EXPECT_EQ(FileThumbnail::normalFolderFrom("relative", "/h"), fs::path("/h/.cache/thumbnails/normal"));
    // With no absolute path from either value the answer is an empty path, not a folder relative
    // to wherever the program runs.
    EXPECT_TRUE(FileThumbnail::normalFolderFrom(nullptr, nullptr).empty());
    EXPECT_TRUE(FileThumbnail::normalFolderFrom("relative", "also").empty());
}

TEST(FileThumbnail, TheLongerSideIsTheSizeAskedFor)
{
    struct Row {
        Size page;
        int size;
        Size pixels;
    };
    // The longer side gets the size asked for and the shorter one is rounded up: 612 x 128 / 792 =
    // 98.9 gives 99, and 595 x 128 / 842 = 90.45 gives 91.
    const std::vector<Row> rows {
        {{612, 792}, 128, {99, 128}},
        {{612, 792}, 256, {198, 256}},
        {{792, 612}, 256, {256, 198}},
        {{595, 842}, 128, {91, 128}},
        {{500, 500}, 8, {8, 8}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(FileThumbnail::pixelSize(row.page, row.size), row.pixels) << row.size;
        // The scale itself must not carry the longer side past the size, not even by a rounding
        // error in the division.
        EXPECT_LE(std::max(row.page.width, row.page.height) * FileThumbnail::pixelsPerPoint(row.page, row.size),
            static_cast<double>(row.size));
    }
    EXPECT_EQ(FileThumbnail::stampFor("a/b.qvp"), 2);
    EXPECT_EQ(FileThumbnail::stampFor("a/b.qv"), 1);
}

TEST(FileThumbnail, AThumbnailCarriesTheFilesUriAndTimeAndShowsItsFirstPageFramed)
{
    Scratch scratch;
    ThumbnailScore s;
    const fs::path saved = scratch.path / "My Score.qv";
    touch(saved);
    struct stat status {};
    // The time is read from the file system, so the text written into the thumbnail can be
    // compared with it in whole seconds.
    ASSERT_EQ(::stat(saved.c_str(), &status), 0);
    // The canvas is put on its second page on purpose, to show that the thumbnail still takes the
    // first.
    s.canvas.setPrintingPage(1);
    RecordingWriter recorded;
    std::string error;
    ASSERT_TRUE(FileThumbnail::write(s.canvas, saved, 256, scratch.path / "out.png", recorded.writer(), &error))
        << error;
    EXPECT_EQ(recorded.text("Thumb::URI"), FileThumbnail::fileURI(saved));
    EXPECT_EQ(recorded.text("Thumb::MTime"), std::to_string(static_cast<long long>(status.st_mtime)));
    EXPECT_EQ(recorded.page, (Size {612, 792}));
    // One scale serves both sides, set by the longer one: 256 / 792, about 0.323 pixels per point.
    EXPECT_NEAR(recorded.pixelsPerPoint, 256.0 / 792.0, 1e-9);
    EXPECT_EQ(recorded.file, scratch.path / "out.png");
    // The first page, whatever page the canvas was on, and the stamp off after.
    EXPECT_EQ(s.canvas.printingPage(), 0);
    EXPECT_EQ(s.canvas.showIcon(), 0);
    bool framed = false;
    // Comparing k + 1 with the size keeps the pair inside the list, and also holds for an empty
    // recording, where size() - 1 would wrap round.
    for (std::size_t k = 0; k + 1 < recorded.drawn.calls().size(); ++k) {
        const CanvasCall& width = recorded.drawn.calls()[k];
        const CanvasCall& stroke = recorded.drawn.calls()[k + 1];
        // The frame is a line width of 2 followed directly by a stroke one point inside the 612 x
        // 792 page, so the whole width of the line stays on the paper.
        if (width.kind == CanvasCall::Kind::SetLineWidth && width.numbers == std::vector<double> {2.0}
            && stroke.kind == CanvasCall::Kind::StrokePath)
            framed = framed || stroke.path.boundingBox() == Rect {1, 1, 610, 790};
    }
    EXPECT_TRUE(framed);
}

TEST(FileThumbnail, AFileThatIsNotThereOrAnAbsurdSizeWritesNothing)
{
    Scratch scratch;
    ThumbnailScore s;
    RecordingWriter recorded;
    std::string error;
    EXPECT_FALSE(FileThumbnail::write(s.canvas, scratch.path / "gone.qv", 128, scratch.path / "o.png",
        recorded.writer(), &error));
    // The message names the file that was not found.
    EXPECT_NE(error.find("gone.qv"), std::string::npos);
    touch(scratch.path / "here.qv");
    // 7 lies just below the size of 8 accepted above; zero and negative sizes are refused as well.
    for (int size : {0, 7, 4097, -5}) {
        // Cleared in each round, so that a message from the round before cannot pass for this one.
        error.clear();
        EXPECT_FALSE(FileThumbnail::write(s.canvas, scratch.path / "here.qv", size, scratch.path / "o.png",
            recorded.writer(), &error));
        EXPECT_FALSE(error.empty());
    }
    // The texts stay empty because the writer was never called.
    EXPECT_TRUE(recorded.texts.empty());
}

TEST(FileThumbnail, TheCacheHoldsItUnderTheDigestOfTheUriInPrivateFolders)
{
    Scratch scratch;
    // Declared after scratch and so destroyed before it: the variable is restored first, then the
    // folder removed.
    EnvironmentValue cache("XDG_CACHE_HOME", (scratch.path / "cache").string());
    ThumbnailScore s;
    const fs::path saved = scratch.path / "exchange.qvp";
    touch(saved);
    RecordingWriter recorded;
    std::string error;
    fs::path written;
    ASSERT_TRUE(FileThumbnail::writeToCache(s.canvas, saved, recorded.writer(), &error, &written)) << error;
    const fs::path folder = scratch.path / "cache" / "thumbnails" / "normal";
    // The name depends on the full path of the saved file, so equal file names in different
    // folders get separate thumbnails.
    EXPECT_EQ(written, folder / FileThumbnail::cacheName(FileThumbnail::fileURI(saved)));
    EXPECT_EQ(recorded.file, written);
    // The normal folder holds thumbnails of 128 pixels, hence 128 / 792 here.
    EXPECT_NEAR(recorded.pixelsPerPoint, 128.0 / 792.0, 1e-9);
    // Both folders are open to their owner alone (0700). The recording writer makes no folders, so
    // writeToCache has to have made them.
    for (const fs::path& made : {folder, folder.parent_path()})
        EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all) << made;
}

// The stamp's pictures as the tests read them: any bytes are a 65 x 50 bitmap.
class StampReader : public PictureReader {
public:
    std::optional<Size> bitmapSize(std::span<const std::uint8_t> bytes) const override
    {
        // Empty bytes stand for a picture that could not be read.
        return bytes.empty() ? std::nullopt : std::optional<Size>(Size {65, 50});
    }
    std::optional<RasterImage> readBitmap(std::span<const std::uint8_t> bytes, std::string*) const override
    {
        return bytes.empty() ? std::nullopt : std::optional<RasterImage>(RasterImage(65, 50));
    }
    std::vector<std::uint8_t> pngOf(const RasterImage&, int, int) const override { return {}; }
};

std::vector<Rect> imagesDrawn(const RecordingCanvas& canvas)
{
    std::vector<Rect> rects;
    for (const CanvasCall& call : canvas.calls())
        if (call.kind == CanvasCall::Kind::DrawImage)
            rects.push_back({call.numbers[0], call.numbers[1], call.numbers[2], call.numbers[3]});
    return rects;
}

TEST(PrintCanvasStamp, TheStampFillsTheLowerPartOfAPortraitPage)
{
    StampReader reader;
    // The installed reader is shared by the whole process, so the one before is remembered and put
    // back at the end.
    const PictureReader* previous = PictureReader::installed();
    PictureReader::install(&reader);
    ThumbnailScore s;
    for (int32_t icon : {1, 2}) {
        s.canvas.setShowIcon(icon);
        RecordingCanvas paper;
        s.canvas.drawRect(paper, s.canvas.pageBounds());
        const std::vector<Rect> images = imagesDrawn(paper);
        ASSERT_EQ(images.size(), 1u) << icon;
        EXPECT_EQ(images[0].x, 0.0);
        EXPECT_EQ(images[0].y, 0.0);
        EXPECT_EQ(images[0].width, 612.0);
        // The picture spans the width of the page and keeps its proportions: 65 x 50 has the same
        // ratio as 650 x 500, so the height is 612 x 500 / 650, about 470.8.
        EXPECT_NEAR(images[0].height, 612.0 * 500.0 / 650.0, 1e-9);
    }
    s.canvas.setShowIcon(0);
    RecordingCanvas plain;
    // With the icon at 0 the same page draws no picture at all.
    s.canvas.drawRect(plain, s.canvas.pageBounds());
    EXPECT_TRUE(imagesDrawn(plain).empty());
    PictureReader::install(previous);
    EXPECT_EQ(PrintCanvas::stampName(1), "qvStamp.png");
    EXPECT_EQ(PrintCanvas::stampName(2), "qvpStamp.png");
}

TEST(PrintCanvasStamp, AMissingStampPictureLeavesTheFrameAlone)
{
    // No reader: nothing can be read, the page is still framed.
    const PictureReader* previous = PictureReader::installed();
    PictureReader::install(nullptr);
    ThumbnailScore s;
    s.canvas.setShowIcon(1);
    RecordingCanvas paper;
    s.canvas.drawRect(paper, s.canvas.pageBounds());
    EXPECT_TRUE(imagesDrawn(paper).empty());
    // The recording still has calls in it, so the missing picture does not stop the drawing of the
    // page.
    EXPECT_FALSE(paper.calls().empty());
    PictureReader::install(previous);
}

TEST(PrintCanvasStamp, PicturesAreDrawnAtTheirOwnSizeAfterAJobAtEightyPercent)
{
    ThumbnailScore s;
    PrintInfo info;
    info.paperSize = {612, 792};
    info.scalingFactor = 0.8;
    int first = 0;
    int last = 0;
    // Asking for the page range also takes the job's scaling over into the canvas, where it
    // remains afterwards.
    ASSERT_TRUE(s.canvas.knowsPagesFirstLast(info, first, last));
    EXPECT_FLOAT_EQ(s.canvas.scaleDown(), 0.8f);
    const Rect rect {0, 0, 612, 792};
    // At 80 % this would be 489.6 x 633.6; a picture ignores the scale left by the job.
    EXPECT_EQ(s.canvas.pictureSize(rect), (Size {612, 792}));
    RecordingCanvas picture;
    ASSERT_TRUE(s.canvas.drawInsideRect(picture, rect));
    for (const CanvasCall& call : picture.calls())
        EXPECT_NE(call.kind, CanvasCall::Kind::Scale) << call.toString();
    const std::vector<std::uint8_t> pdf = s.canvas.dataWithPDFInsideRect(rect);
    // The bytes are searched as text for the page size, which has to be there unscaled.
    const std::string text(pdf.begin(), pdf.end());
    EXPECT_NE(text.find("612 792"), std::string::npos);
}

}  // namespace file_thumbnail_test
}  // namespace
}  // namespace tessarel
