// The thumbnails of saved scores: score-thumbnail at a size into a file and,
// without one, into the desktop's cache as a save does; a save through the
// program leaves the same picture in the cache. Pictures are kept for a look.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/DocumentController.h"
#include "app/QVApp.h"
#include "document/score/ScoreView.h"
#include "interaction/print/FileThumbnail.h"
#include "platform/DefaultsStore.h"
#include "tests/support/TestPaths.h"
#include "views/ScoreWindow.h"

namespace tessarel {
namespace {
namespace score_thumbnail_test {

namespace fs = std::filesystem;

// Gives each test its own emptied folder, so a picture left by an earlier run cannot satisfy an
// existence check. Names must differ between tests, because a second call with the same name
// deletes what the first one wrote. Nothing is removed afterwards, which keeps the results on
// disk.
fs::path thumbnailFolder(const std::string& name)
{
    const fs::path folder = fs::path(TESSAREL_TEST_OUTPUT_DIR) / "thumbnails" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

int run(const std::string& command)
{
    // On POSIX this is a wait status rather than the plain exit code: a tool that exits with 1
    // yields 256. Callers therefore compare it only with 0.
    return std::system(command.c_str());
}

std::string quoted(const fs::path& path)
{
    // Single quotes keep spaces and shell characters in the path literal; the path itself must not
    // contain a single quote.
    return "'" + path.string() + "'";
}

// The picture is the page: mostly white, with dark staff lines, and the
// stamp's colour in its lower part.
void expectAThumbnail(const QImage& image, int longer, const fs::path& source)
{
    // A fatal assertion returns from this helper only, which keeps the pixel reads below from
    // running on a null image, while the calling test goes on.
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(std::max(image.width(), image.height()), longer);
    EXPECT_EQ(image.text(QStringLiteral("Thumb::URI")).toStdString(), FileThumbnail::fileURI(fs::absolute(source)));
    // A missing modification time becomes "?", so it shows up as a mismatch instead of an
    // exception.
    EXPECT_EQ(image.text(QStringLiteral("Thumb::MTime")).toStdString(), FileThumbnail::modificationTime(source).value_or("?"));
    // Sample points scale with the picture: at a height of 256 this reads row 12, near the top
    // edge, and the stamp is read at row 192.
    const QColor top = image.pixelColor(image.width() / 2, image.height() / 20);
    EXPECT_GT(top.lightness(), 200);
    const QColor stamp = image.pixelColor(image.width() / 2, image.height() * 3 / 4);
    EXPECT_LT(stamp.lightness(), 150) << "no stamp in the lower part of the page";
}

// A score file's stamp is blue.
void expectTheScoreStamp(const QImage& image)
{
    const QColor stamp = image.pixelColor(image.width() / 2, image.height() * 3 / 4);
    // The margin of 30 rules out black or grey ink, whose red and blue are about equal and which
    // would pass the darkness check alone.
    EXPECT_GT(stamp.blue(), stamp.red() + 30);
}

TEST(ScoreThumbnail, TheToolWritesThePictureAtTheSizeAsked)
{
    const fs::path folder = thumbnailFolder("tool");
    const fs::path sample = folder / "sample.qv";
    ASSERT_EQ(run(std::string(test::paths::tool("sample-score")) + " " + quoted(sample)), 0);
    const fs::path out = folder / "sample-256.png";
    ASSERT_EQ(run(std::string(test::paths::tool("score-thumbnail")) + " -s 256 " + quoted(sample) + " " + quoted(out)),
        0);
    const QImage image(QString::fromStdString(out.string()));
    expectAThumbnail(image, 256, sample);
    expectTheScoreStamp(image);

    // Bad input: a clear message and a failure, nothing written.
    const fs::path broken = folder / "broken.qv";
    { std::ofstream(broken) << "not a score"; }
    // The stream's own block has closed it by now, so the text is on disk before the tool reads
    // it.
    EXPECT_NE(run(std::string(test::paths::tool("score-thumbnail")) + " " + quoted(broken) + " " +
                  quoted(folder / "broken.png") + " 2> /dev/null"),
        0);
    EXPECT_FALSE(fs::exists(folder / "broken.png"));
    // The sample is the one that succeeded above, so only the size of 0 can cause this failure.
    EXPECT_NE(run(std::string(test::paths::tool("score-thumbnail")) + " -s 0 " + quoted(sample) + " " +
                  quoted(folder / "zero.png") + " 2> /dev/null"),
        0);
    EXPECT_FALSE(fs::exists(folder / "zero.png"));
}

TEST(ScoreThumbnail, WithoutAnOutputTheToolFillsTheCacheAsASaveDoes)
{
    const fs::path folder = thumbnailFolder("cache");
    const fs::path sample = folder / "exchange.qvp";
    ASSERT_EQ(run(std::string(test::paths::tool("sample-score")) + " " + quoted(folder / "sample.qv")), 0);
    ASSERT_EQ(run(std::string(test::paths::tool("score-export")) + " " + quoted(folder / "sample.qv") + " " +
                  quoted(sample)),
        0);
    const fs::path cache = folder / "xdg-cache";
    // The assignment before the command reaches that one process only; the test's own environment
    // stays as it was. No size is given, and 128 is expected below.
    ASSERT_EQ(run("XDG_CACHE_HOME=" + quoted(cache) + " " + test::paths::tool("score-thumbnail") + " " + quoted(sample)),
        0);
    const fs::path cached = cache / "thumbnails" / "normal" / FileThumbnail::cacheName(FileThumbnail::fileURI(sample));
    ASSERT_TRUE(fs::exists(cached)) << cached;
    const QImage image(QString::fromStdString(cached.string()));
    expectAThumbnail(image, 128, sample);
    // An exchange file carries the other stamp: green rather than blue.
    const QColor stamp = image.pixelColor(image.width() / 2, image.height() * 3 / 4);
    EXPECT_GT(stamp.green(), stamp.red() + 30);
    image.save(QString::fromStdString((folder / "cached-qvp.png").string()));
}

TEST(ScoreThumbnail, SavingAScoreLeavesItsThumbnailInTheCache)
{
    const fs::path folder = thumbnailFolder("save");
    const fs::path cache = folder / "xdg-cache";
    // The value is copied at once because setenv may invalidate the pointer; later the pointer is
    // only compared with null.
    const char* old = std::getenv("XDG_CACHE_HOME");
    const std::string kept = old != nullptr ? old : "";
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    {
        // Qt keeps referring to argc and argv for as long as the application object lives, hence
        // static storage.
        static int argc = 1;
        static char name[] = "tessarelpro";
        static char* argv[] = {name, nullptr};
        QVApp app {argc, argv};
        app.setDefaultsStore(std::make_unique<DefaultsStore>());
        ScoreWindow* window = app.newScore();
        ASSERT_NE(window, nullptr);
        const fs::path saved = folder / "saved.qv";
        // No event loop runs between this call and the check below, so the thumbnail must be in
        // place when the save returns.
        ASSERT_TRUE(app.documents().saveTessarel(*window->score(), saved));
        const fs::path cached = cache / "thumbnails" / "normal" / FileThumbnail::cacheName(FileThumbnail::fileURI(saved));
        ASSERT_TRUE(fs::exists(cached)) << cached;
        const QImage image(QString::fromStdString(cached.string()));
        expectAThumbnail(image, 128, saved);
        expectTheScoreStamp(image);
        image.save(QString::fromStdString((folder / "cached-qv.png").string()));
    }
    // The application is already destroyed here. A variable that was unset is removed again rather
    // than left as an empty string.
    if (old != nullptr)
        ::setenv("XDG_CACHE_HOME", kept.c_str(), 1);
    else
        ::unsetenv("XDG_CACHE_HOME");
}

}  // namespace score_thumbnail_test
}  // namespace
}  // namespace tessarel
