// A sound-file box pasted after its file went away: the window asks for the
// file once the paste is done, as it does after opening a score.
#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "interaction/tools/PageTools.h"
#include "model/graphics/LMImportSound.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "tests/views/SessionWindow.h"

namespace tessarel {
namespace {

struct PasteSoundFolder {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
        ("tessarel-paste-sound-" + std::to_string(QCoreApplication::applicationPid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    PasteSoundFolder() { std::filesystem::create_directories(path); }
    ~PasteSoundFolder()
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

bool dropSound(test::SessionWindow& w, const std::filesystem::path& file, Point at)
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

std::vector<std::shared_ptr<LMImportSound>> pastedSoundsIn(const ScoreView& score)
{
    std::vector<std::shared_ptr<LMImportSound>> found;
    for (const auto& voice : score.measureMaster().voiceList())
        for (const auto& measure : voice)
            for (const auto& image : measure->noteList())
                if (auto sound = std::dynamic_pointer_cast<LMImportSound>(image))
                    found.push_back(sound);
    return found;
}

TEST(SoundFilePasteWindow, TheWindowAsksForAPastedBoxsMissingFile)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    const PasteSoundFolder folder;
    const auto file = folder.wave("take.wav", 8000);
    ASSERT_TRUE(dropSound(w, file, w.pointAt(1, 1.0f, 6.0f)));
    auto sounds = pastedSoundsIn(w.score());
    ASSERT_EQ(sounds.size(), 1u);
    std::vector<std::string> titles;
    const auto moved = folder.wave("moved.wav", 16000);
    w.window->setSoundFileAsker([&](const std::string& title, const std::string&) {
        titles.push_back(title);
        return moved.string();
    });

    w.score().setWhatFlag(PageTools::Select);
    w.score().setEditList({sounds.front()});
    ASSERT_TRUE(w.pick(QStringLiteral("Copy")));
    EXPECT_TRUE(titles.empty());
    std::filesystem::remove(file);
    ASSERT_TRUE(w.pick(QStringLiteral("Paste")));
    ASSERT_EQ(titles.size(), 1u) << "asked once the paste was done";
    EXPECT_EQ(titles.front(), "Locate soundfile: take.wav");
    sounds = pastedSoundsIn(w.score());
    ASSERT_EQ(sounds.size(), 2u);
    std::shared_ptr<LMImportSound> located;
    for (const auto& sound : sounds)
        if (sound->path() == moved.string())
            located = sound;
    ASSERT_NE(located, nullptr) << "the pasted box took the file chosen";
    EXPECT_FALSE(located->lost());
    EXPECT_FLOAT_EQ(located->soundfileDuration(), 2.0f);

    // A paste whose files are there asks nothing.
    w.score().setEditList({located});
    ASSERT_TRUE(w.pick(QStringLiteral("Copy")));
    titles.clear();
    ASSERT_TRUE(w.pick(QStringLiteral("Paste")));
    EXPECT_TRUE(titles.empty());
    EXPECT_EQ(pastedSoundsIn(w.score()).size(), 3u);
}

}  // namespace
}  // namespace tessarel
