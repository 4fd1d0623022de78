// Files and texts dropped on a score's page: each becomes an object at the
// drop point with an undo record of its own, the score saves and reopens with
// exactly them, and files that give nothing are named to the user.
#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "document/files/ScoreFile.h"
#include "model/graphics/LMImportGraphic.h"
#include "model/graphics/LMImportSound.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/signs/LMLyric.h"
#include "model/text/LMDimText.h"
#include "model/text/LMText.h"
#include "platform/RoutineCodes.h"
#include "interaction/tools/PageTools.h"
#include "tests/support/KeyTyping.h"
#include "views/PageTextEditor.h"
#include "tests/support/TestPaths.h"
#include "tests/views/SessionWindow.h"

namespace tessarel {
namespace {

// A folder of its own for the files a test drops, removed afterwards.
struct DropFolder {
    std::filesystem::path path = std::filesystem::temp_directory_path()
        / ("tessarel-drops-" + std::to_string(QCoreApplication::applicationPid()) + "-"
            + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    DropFolder() { std::filesystem::create_directories(path); }
    ~DropFolder() { std::filesystem::remove_all(path); }

    std::filesystem::path write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream out(path / name, std::ios::binary);
        out << bytes;
        return path / name;
    }
    // A 60 x 30 picture: a pale ground with a dark diagonal, so a drawn page shows it.
    std::filesystem::path picture(const std::string& name) const
    {
        QImage image(60, 30, QImage::Format_ARGB32);
        image.fill(QColor(255, 230, 180));
        QPainter painter(&image);
        painter.setPen(QPen(QColor(40, 40, 120), 3));
        painter.drawLine(0, 29, 59, 0);
        painter.end();
        image.save(QString::fromStdString((path / name).string()), "PNG");
        return path / name;
    }
};

std::vector<std::uint8_t> dropsFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

template <class Kind>
std::vector<std::shared_ptr<Kind>> dropsObjectsOf(const ScoreView& score)
{
    std::vector<std::shared_ptr<Kind>> found;
    for (const auto& voice : score.measureMaster().voiceList())
        for (const auto& measure : voice)
            for (const auto& image : measure->noteList())
                if (auto object = std::dynamic_pointer_cast<Kind>(image))
                    found.push_back(object);
    return found;
}

// Drops the files on the page at a page point, as the toolkit delivers a drop
// after the drag entered; whether the page accepted it.
bool dropFiles(test::SessionWindow& w, const std::vector<std::filesystem::path>& files, Point at)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const auto& file : files)
        urls.append(QUrl::fromLocalFile(QString::fromStdString(file.string())));
    data.setUrls(urls);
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

Point dropsCentreOf(const Rect& rect)
{
    return {rect.x + rect.width / 2, rect.y + rect.height / 2};
}

TEST(DropsWindowTest, ATextFileAndAPictureDroppedSaveReopenAndUndoOneByOne)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    DropFolder folder;
    const auto text = folder.write("dolce.txt", "dolce e cantabile");
    const auto png = folder.picture("mark.png");
    const Point at = w.pointAt(1, 1.0f, 14.0f);
    const UndoRecord* before = w.newestRecord();

    ASSERT_TRUE(dropFiles(w, {text, png}, at));
    EXPECT_TRUE(w.window->pageView()->lastDropMessage().isEmpty())
        << w.window->pageView()->lastDropMessage().toStdString();
    const auto pictures = dropsObjectsOf<LMImportGraphic>(w.score());
    const auto texts = dropsObjectsOf<LMDimText>(w.score());
    ASSERT_EQ(pictures.size(), 1u);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->string(), "dolce e cantabile");
    EXPECT_EQ(pictures[0]->originalSize(), (Size {60, 30}));
    // Both are centred on the drop point.
    const Point pictureCentre = dropsCentreOf(pictures[0]->bounds());
    // (The drop point arrives to the pixel.)
    EXPECT_NEAR(pictureCentre.x, at.x, 1.0);
    EXPECT_NEAR(pictureCentre.y, at.y, 1.0);
    EXPECT_NEAR((texts[0]->x1() + texts[0]->x2()) / 2, at.x, 1.0);
    EXPECT_EQ(w.recordsSince(before), 2) << "one record for each dropped object";

    w.window->pageView()->repaint();
    w.window->pageView()->grab().save(
        QString::fromStdString((std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "drops-window.png").string()));

    // Saved and reopened, the score holds exactly what was dropped.
    const std::vector<std::uint8_t> saved = w.bytes();
    std::string error;
    const auto reopened = ScoreFile::decode(saved, &error);
    ASSERT_NE(reopened, nullptr) << error;
    const auto readPictures = dropsObjectsOf<LMImportGraphic>(*reopened);
    const auto readTexts = dropsObjectsOf<LMDimText>(*reopened);
    ASSERT_EQ(readPictures.size(), 1u);
    ASSERT_EQ(readTexts.size(), 1u);
    EXPECT_EQ(readTexts[0]->string(), "dolce e cantabile");
    ASSERT_NE(readPictures[0]->image(), nullptr);
    ASSERT_NE(readPictures[0]->image()->firstRepresentation(), nullptr);
    EXPECT_EQ(readPictures[0]->image()->firstRepresentation()->bytes, dropsFileBytes(png));
    EXPECT_EQ(readPictures[0]->bounds(), pictures[0]->bounds());

    // Each Undo takes one dropped object away, the last placed first.
    w.undo();
    EXPECT_EQ(dropsObjectsOf<LMImportGraphic>(w.score()).size(), 0u);
    EXPECT_EQ(dropsObjectsOf<LMDimText>(w.score()).size(), 1u);
    w.undo();
    EXPECT_EQ(dropsObjectsOf<LMDimText>(w.score()).size(), 0u);
}

TEST(DropsWindowTest, ThreeFilesDroppedAtOnceLandAtOnePoint)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    DropFolder folder;
    const Point at = w.pointAt(2, 0.0f, 10.0f);
    ASSERT_TRUE(dropFiles(w, {folder.picture("one.png"), folder.picture("two.png"), folder.picture("three.png")}, at));
    const auto pictures = dropsObjectsOf<LMImportGraphic>(w.score());
    ASSERT_EQ(pictures.size(), 3u);
    for (const auto& picture : pictures)
        EXPECT_EQ(picture->bounds(), pictures.front()->bounds());
    EXPECT_NEAR(dropsCentreOf(pictures.front()->bounds()).x, at.x, 1.0) << "the drop point, to the pixel";
}

TEST(DropsWindowTest, FilesThatGiveNothingAreNamedWithTheirReason)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    DropFolder folder;
    const auto good = folder.picture("good.png");
    const auto binary = folder.write("data.xyz", std::string("\x01\x02\x00\xff", 4));
    const auto broken = folder.write("broken.png", "\x89PNG\r\n\x1a\n not really");
    const auto sound = folder.write("song.wav", "RIFF");
    const auto missing = folder.path / "missing.png";
    ASSERT_TRUE(dropFiles(w, {binary, good, broken, sound, missing}, w.pointAt(1, 0.0f, 12.0f)));
    EXPECT_EQ(dropsObjectsOf<LMImportGraphic>(w.score()).size(), 1u);
    // A sound file the reader cannot take still gives its box, of length 0.
    const auto sounds = dropsObjectsOf<LMImportSound>(w.score());
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds.front()->soundfileDuration(), 0.0f);
    const std::string message = w.window->pageView()->lastDropMessage().toStdString();
    for (const char* name : {"data.xyz", "broken.png", "missing.png"})
        EXPECT_NE(message.find(name), std::string::npos) << name << " in: " << message;
    for (const char* name : {"good.png", "song.wav"})
        EXPECT_EQ(message.find(name), std::string::npos) << name << " in: " << message;
}

TEST(DropsWindowTest, TypingGoesIntoTheTextOnThePageAndAnEmptyTextIsRemoved)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    PageView& view = *w.window->pageView();
    DropFolder folder;
    ASSERT_TRUE(dropFiles(w, {folder.write("tempo.txt", "Andante")}, w.pointAt(1, 0.0f, 16.0f)));
    const auto dropped = dropsObjectsOf<LMDimText>(w.score());
    ASSERT_EQ(dropped.size(), 1u);

    // The editor lies over the text's frame and writes what is typed into it.
    view.beginTextEditing(dropped[0], w.window->display()->cPage());
    PageTextEditor& editor = *view.textEditor();
    ASSERT_TRUE(editor.editing());
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("Andante"));
    const Rect frame = w.window->display()->viewRectFromPage(w.window->display()->cPage(), dropped[0]->bounds());
    EXPECT_NEAR(editor.geometry().x(), frame.x + PageView::margin, 1.0);
    EXPECT_NEAR(editor.geometry().y(), frame.y + PageView::margin, 1.0);
    test::press(editor, Qt::Key_Space, QStringLiteral(" "));
    test::typeText(editor, "mosso");
    EXPECT_EQ(dropped[0]->string(), "Andante mosso") << "each key reaches the text at once";
    w.window->pageView()->grab().save(
        QString::fromStdString((std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "drops-typing.png").string()));
    view.endTextEditing();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(dropped[0]->string(), "Andante mosso");

    // A text the page-text tool makes opens for typing; left empty, it goes.
    const auto pageTexts = [&w] {
        std::size_t count = 0;
        for (const auto& text : dropsObjectsOf<LMText>(w.score()))
            count += text->routineCode() == RoutineCode::FirstTextImage ? 1 : 0;
        return count;
    };
    const std::size_t textsBefore = pageTexts();
    w.score().setWhatFlag(PageTools::PageText);
    w.click(w.pointAt(2, 0.0f, 20.0f));
    ASSERT_TRUE(editor.editing()) << "the new text takes the typing";
    // Known by its place: the empty text is freed, and the next may take its address.
    const Rect first = editor.text()->bounds();
    EXPECT_EQ(pageTexts(), textsBefore + 1);
    // The next click ends the typing: the empty text goes, the new one opens.
    w.click(w.pointAt(3, 0.0f, 20.0f));
    ASSERT_TRUE(editor.editing());
    EXPECT_NE(editor.text()->bounds(), first);
    EXPECT_EQ(pageTexts(), textsBefore + 1) << "the empty page text is removed";
    test::typeText(editor, "rit");
    view.endTextEditing();

    // A lyric line typed in the lyric tool: a syllable with its hyphen, then the next.
    w.score().setWhatFlag(PageTools::Insert);
    test::typeText(w.page(), "q");
    test::keypad(w.page(), 1);
    test::keypad(w.page(), 2);
    w.score().setWhatFlag(PageTools::PlaceCursor);
    w.click(w.pointAt(0, 0.0f, 0.0f));
    w.score().setWhatFlag(PageTools::Lyrics);
    test::typeText(w.page(), "la");
    test::press(w.page(), Qt::Key_Minus, QStringLiteral("-"));
    test::press(w.page(), Qt::Key_Return, QStringLiteral("\r"));
    test::typeText(w.page(), "lo");
    test::press(w.page(), Qt::Key_Return, QStringLiteral("\r"));
    const auto lyrics = dropsObjectsOf<LMLyric>(w.score());
    ASSERT_EQ(lyrics.size(), 2u);

    // Saved and reopened: the typed text and both syllables.
    std::string error;
    const auto reopened = ScoreFile::decode(w.bytes(), &error);
    ASSERT_NE(reopened, nullptr) << error;
    const auto texts = dropsObjectsOf<LMDimText>(*reopened);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->string(), "Andante mosso");
    std::vector<std::string> titles;
    for (const auto& text : dropsObjectsOf<LMText>(*reopened))
        if (text->routineCode() == RoutineCode::FirstTextImage)
            titles.push_back(text->string());
    EXPECT_EQ(std::count(titles.begin(), titles.end(), "rit"), 1);
    EXPECT_EQ(titles.size(), textsBefore + 1);
    const auto readLyrics = dropsObjectsOf<LMLyric>(*reopened);
    ASSERT_EQ(readLyrics.size(), 2u);
    EXPECT_TRUE(readLyrics[0]->hasDash() || readLyrics[1]->hasDash());
}

}  // namespace
}  // namespace tessarel
