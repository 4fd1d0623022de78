// Sound-file boxes in a window: a dropped sound file shows its volume slider
// over its box, a move of the knob sets the volume as one undo step, and the
// missing files of a score are asked for by the window, not while reading.
#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QSlider>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/graphics/LMImportSound.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "tests/support/TestPaths.h"
#include "tests/views/SessionWindow.h"
#include "views/VolumeSliderLayer.h"

namespace tessarel {
namespace {

struct SoundWindowFolder {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
        ("tessarel-sound-window-" + std::to_string(QCoreApplication::applicationPid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    SoundWindowFolder() { std::filesystem::create_directories(path); }
    ~SoundWindowFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    // A mono 16-bit WAV of silence at 8000 frames a second.
    std::filesystem::path wave(const std::string& name, uint32_t frames) const
    {
        std::string bytes = "RIFF";
        const auto put = [&bytes](uint32_t value, int count) {
            for (int i = 0; i < count; ++i)
                bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
        };
        put(36 + frames * 2, 4);
        bytes += "WAVEfmt ";
        put(16, 4);
        put(1, 2);
        put(1, 2);
        put(8000, 4);
        put(16000, 4);
        put(2, 2);
        put(16, 2);
        bytes += "data";
        put(frames * 2, 4);
        bytes.append(frames * 2, '\0');
        std::ofstream(path / name, std::ios::binary) << bytes;
        return path / name;
    }
};

bool dropSoundFile(test::SessionWindow& w, const std::filesystem::path& file, Point at)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
    PageDisplay& display = *w.window->display();
    const Rect pixels = display.viewRectFromPage(display.cPage(), {at.x, at.y, 0.0, 0.0});
    const QPointF local {pixels.x + PageView::margin, pixels.y + PageView::margin};
    QDragEnterEvent enter(local.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w.page(), &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(local, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w.page(), &drop);
    return drop.isAccepted();
}

std::vector<std::shared_ptr<LMImportSound>> soundsIn(const ScoreView& score)
{
    std::vector<std::shared_ptr<LMImportSound>> found;
    for (const auto& voice : score.measureMaster().voiceList())
        for (const auto& measure : voice)
            for (const auto& image : measure->noteList())
                if (auto sound = std::dynamic_pointer_cast<LMImportSound>(image))
                    found.push_back(sound);
    return found;
}

TEST(SoundFileWindow, ADroppedFileShowsItsSliderAndTheKnobSetsTheVolume)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    w.window->resize(900, 1000);
    w.window->show();
    const SoundWindowFolder folder;
    ASSERT_TRUE(dropSoundFile(w, folder.wave("take.wav", 12000), w.pointAt(1, 1.0f, 6.0f)));
    const auto sounds = soundsIn(w.score());
    ASSERT_EQ(sounds.size(), 1u);
    const auto& sound = sounds.front();
    EXPECT_FLOAT_EQ(sound->soundfileDuration(), 1.5f);
    EXPECT_EQ(sound->soundfileVolume(), 80.0f);

    (void)w.page().grab();
    auto* page = static_cast<PageView*>(&w.page());
    ASSERT_NE(sound->volumeSlider(), nullptr);
    EXPECT_EQ(sound->volumeSlider()->pageIndex(), 0);
    EXPECT_FALSE(page->lastPaintedPages().empty()) << "the page was drawn";
    QSlider* knob = page->volumeSliders()->controlFor(sound->volumeSlider());
    ASSERT_NE(knob, nullptr);
    EXPECT_TRUE(knob->isVisible());
    EXPECT_EQ(knob->value(), 80);
    EXPECT_EQ(knob->orientation(), Qt::Vertical);
    // Over the box's left edge, reaching down from its top.
    PageDisplay& display = *w.window->display();
    const Rect frame = sound->volumeSlider()->frame();
    const Rect pixels = display.viewRectFromPage(display.cPage(), frame);
    EXPECT_NEAR(knob->geometry().left(), pixels.x + PageView::margin, 1.5);
    EXPECT_NEAR(knob->geometry().top(), pixels.y + PageView::margin, 1.5);

    const UndoRecord* before = w.newestRecord();
    w.score().setDirty(false);
    knob->setSliderDown(true);  // the press, as the mouse gives it
    knob->setValue(64);
    knob->setValue(42);
    knob->setSliderDown(false);
    EXPECT_EQ(sound->soundfileVolume(), 42.0f);
    EXPECT_TRUE(w.score().dirty());
    EXPECT_EQ(w.recordsSince(before), 1) << "one step for the whole drag";

    QImage shot(w.page().size(), QImage::Format_ARGB32);
    w.page().render(&shot);
    shot.save(QString::fromStdString((std::filesystem::path(test::paths::outputDir()) / "sound-file-box.png").string()));

    w.undo();
    EXPECT_EQ(sound->soundfileVolume(), 80.0f);
    (void)w.page().grab();
    EXPECT_EQ(knob->value(), 80) << "the knob follows the volume put back";
}

TEST(SoundFileWindow, TheWindowAsksForAMissingFileAfterOpening)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    const SoundWindowFolder folder;
    const auto file = folder.wave("take.wav", 8000);
    ASSERT_TRUE(dropSoundFile(w, file, w.pointAt(1, 1.0f, 6.0f)));
    const auto saved = folder.path / "with-sound.qv";
    std::string error;
    ASSERT_TRUE(ScoreFile::save(w.score(), saved, &error)) << error;
    std::filesystem::remove(file);

    const auto moved = folder.wave("moved.wav", 16000);
    std::vector<std::string> titles;
    // The window made by opening asks through this, once it shows the score.
    ScoreWindow::setDefaultSoundFileAsker([&](const std::string& title, const std::string&) {
        titles.push_back(title);
        return moved.string();
    });
    ScoreWindow* reopened = w.run.app.openFile(saved);
    ASSERT_NE(reopened, nullptr);
    const auto sounds = soundsIn(*reopened->score());
    ASSERT_EQ(sounds.size(), 1u);
    for (int round = 0; round < 20 && titles.empty(); ++round)
        QCoreApplication::processEvents();
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles.front(), "Locate soundfile: take.wav");
    EXPECT_FALSE(sounds.front()->lost());
    EXPECT_EQ(sounds.front()->path(), moved.string());
    EXPECT_FLOAT_EQ(sounds.front()->soundfileDuration(), 2.0f);
    EXPECT_EQ(reopened->askForMissingSoundFiles(), 0) << "asked once";
    ScoreWindow::setDefaultSoundFileAsker({});
}

}  // namespace
}  // namespace tessarel
