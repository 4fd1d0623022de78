/*
 * Drives a new score's window with synthetic key events and checks what they do to the music and
 * to the view. The first test types two measures, compares the voice's text description with a
 * fixed listing, then sends the score through formatting, a file on disk and an in-memory
 * encoding, expecting the same listing after each. The second reads the scroll bar and current
 * page after page keys, and the third checks the translation from Qt keys to KeyEvent without
 * opening a window. Typing is cumulative: pitches are intervals from the last note entered and a
 * duration letter stays in force, so changing one keystroke shifts everything expected after it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/Controller.h"
#include "app/QVApp.h"
#include "document/score/ScoreView.h"
#include "document/files/ScoreFile.h"
#include "interaction/display/PageDisplay.h"
#include "interaction/keys/KeyboardEntry.h"
#include "interaction/window/FileDialogs.h"
#include "layout/Formatter.h"
#include "layout/LayoutContext.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "platform/DefaultsStore.h"
#include "tests/support/KeyTyping.h"
#include "tests/support/QuietProgram.h"
#include "views/PageView.h"
#include "views/QtKeyMapping.h"
#include "views/ScoreWindow.h"

namespace tessarel {
namespace {

namespace fs = std::filesystem;


using test::describeVoice;
using test::keypad;
using test::press;
using test::typeText;

TEST(KeyboardMelodyTest, AMelodyTypedOnTheKeyboardIsTheScoreAndSurvivesTheFile)
{
    test::QuietProgram run;
    ScoreWindow* window = run.app.newScore();
    // These are assertions rather than expectations because the window is dereferenced just below;
    // a null has to end the test here.
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->keyboardEntry(), nullptr);
    ScoreView& score = *window->score();
    QWidget& page = *window->pageView();

    // Measure 1: a quarter on the middle line, a quarter rest, a chord of a
    // third and a fifth above, and a quarter tied over the barline.
    typeText(page, "q");
    // With no earlier note to count from, this lands on step 4, the middle line. The 0 after it
    // enters a rest and leaves the reference pitch alone, so the following 3 is a third above step
    // 4, which is step 6.
    keypad(page, 1);
    keypad(page, 0);
    keypad(page, 3);
    // Shift+Space makes the next digit join the event just entered instead of starting a new one.
    // That 3 counts from step 6, not from 4, which gives step 8 and the single line "chord 1 6 8"
    // at beat 2.
    press(page, Qt::Key_Space, QStringLiteral(" "), Qt::ShiftModifier);
    keypad(page, 3);
    // Two q's add up to two beats. Only one beat is left in the measure, so the one keypad 1 (the
    // same pitch, step 8) yields a tied quarter at beat 3 and another quarter at beat 0 of the
    // next measure.
    typeText(page, "qq");
    keypad(page, 1);
    // Measure 2, after the tied quarter: a triplet of eighths stepping down,
    // then a half rest.
    typeText(page, "e3");
    keypad(page, 1);
    // Shift turns the interval downward: a second below 8 is 7, and the next one reaches 6.
    keypad(page, 2, Qt::ShiftModifier);
    keypad(page, 2, Qt::ShiftModifier);
    typeText(page, "h");
    keypad(page, 0);

    // Each line gives the measure from 0, the beat, the kind, the length in beats and then the
    // staff steps. The second measure adds up to 1 + 3 × 0.3333 + 2 = 4 beats, which is why the
    // cursor ends in measure 2 at beat 0.
    const std::string expected = "0 @0 note 1 4\n"
                                 "0 @1 rest 1\n"
                                 "0 @2 chord 1 6 8\n"
                                 "0 @3 note 1 8 tied\n"
                                 "1 @0 note 1 8\n"
                                 "1 @1 note 0.3333 8 in 3 bracketed beamed\n"
                                 "1 @1.333 note 0.3333 7 in 3 bracketed beamed\n"
                                 "1 @1.667 note 0.3333 6 in 3 bracketed beamed\n"
                                 "1 @2 rest 2\n";
    EXPECT_EQ(describeVoice(score), expected);
    EXPECT_EQ(score.cMeasure(), 2) << "the cursor waits at the start of the third measure";
    EXPECT_FLOAT_EQ(score.fields().beatCounter, 0.0f);

    run.app.controller().formatter().formatAllPages(LayoutContext::of(score));
    EXPECT_EQ(describeVoice(score), expected) << "formatting keeps the music";

    // The process id in the name keeps test processes running at the same time from overwriting
    // each other's file.
    const fs::path file = fs::temp_directory_path() / ("tessarel-keyboard-" + std::to_string(::getpid()) + ".qv");
    std::string error;
    ASSERT_TRUE(ScoreFile::save(score, file, &error)) << error;
    std::vector<uint8_t> saved;
    ASSERT_TRUE(ScoreFile::readWholeFile(file, saved, &error)) << error;
    const auto reopened = ScoreFile::open(file, &error, &run.app.controller());
    // Removed before the assertion, so a failed open leaves no file behind.
    fs::remove(file);
    ASSERT_NE(reopened, nullptr) << error;
    EXPECT_EQ(describeVoice(*reopened), expected);
    // What entry and formatting left on the live objects is what reading
    // recomputes: saving the reopened score gives back the first file's bytes.
    ASSERT_TRUE(ScoreFile::save(*reopened, file, &error)) << error;
    std::vector<uint8_t> resaved;
    ASSERT_TRUE(ScoreFile::readWholeFile(file, resaved, &error)) << error;
    fs::remove(file);
    // Counts the leading bytes the two files share, for the failure message. If one file is a
    // prefix of the other, this ends at the shorter length.
    std::size_t same = 0;
    while (same < saved.size() && same < resaved.size() && saved[same] == resaved[same])
        ++same;
    EXPECT_TRUE(resaved == saved) << "sizes " << saved.size() << " and " << resaved.size()
                                  << ", first difference at byte " << same;
    // And from there on every reading keeps the bytes.
    const std::vector<uint8_t> first = ScoreFile::encode(*reopened, ScoreFile::Kind::Typed);
    std::string decodeError;
    const auto again = ScoreFile::decode(first, &decodeError, &run.app.controller());
    ASSERT_NE(again, nullptr) << decodeError;
    EXPECT_EQ(describeVoice(*again), expected);
    EXPECT_TRUE(ScoreFile::encode(*again, ScoreFile::Kind::Typed) == first);
}

TEST(KeyboardMelodyTest, PageKeysScrollAndWithShiftTurnPages)
{
    test::QuietProgram run;
    ScoreWindow* window = run.app.newScore();
    ASSERT_NE(window, nullptr);
    window->resize(500, 400);
    // Lets the resize take effect before the scroll bar's range is read; the small window makes
    // the page taller than the viewport, without which there would be nothing to scroll.
    QApplication::processEvents();
    QWidget& page = *window->pageView();
    QScrollBar* vertical = window->scrollArea()->verticalScrollBar();
    ASSERT_GT(vertical->maximum(), 0);
    vertical->setValue(vertical->minimum());
    // The menus take the plain page keys as their shortcuts, so the rules are
    // handed these keys as the window's key handling would be.
    KeyboardEntry& entry = *window->keyboardEntry();
    entry.keyDown(QtKeyMapping::fromQt(Qt::Key_PageUp, Qt::NoModifier, {}));
    EXPECT_EQ(vertical->value(), vertical->minimum()) << "nothing above the top";
    entry.keyDown(QtKeyMapping::fromQt(Qt::Key_PageDown, Qt::NoModifier, {}));
    // A page down moves by the viewport height less 24 pixels, so a strip of the previous view
    // stays visible.
    EXPECT_EQ(vertical->value(), window->scrollArea()->viewport()->height() - 24);
    press(page, Qt::Key_End, {});
    EXPECT_EQ(vertical->value(), vertical->maximum());
    press(page, Qt::Key_Home, {});
    EXPECT_EQ(vertical->value(), vertical->minimum());

    const int32_t pages = window->display()->pageCount();
    press(page, Qt::Key_End, {}, Qt::ShiftModifier);
    // Pages count from 0, so the last one is the count less one.
    EXPECT_EQ(window->display()->cPage(), pages - 1);
    press(page, Qt::Key_Home, {}, Qt::ShiftModifier);
    EXPECT_EQ(window->display()->cPage(), 0);
}

TEST(KeyboardMelodyTest, QtKeysBecomeTheKeysTheRulesRead)
{
    const KeyEvent keypad5 = QtKeyMapping::fromQt(Qt::Key_5, Qt::KeypadModifier | Qt::AltModifier, "5");
    EXPECT_EQ(keypad5.keyCode, 87);
    EXPECT_TRUE(keypad5.option());
    const KeyEvent plain5 = QtKeyMapping::fromQt(Qt::Key_5, Qt::NoModifier, "5");
    EXPECT_EQ(plain5.keyCode, -1) << "the digit row is no keypad";
    // The codes do not follow the digits at a fixed distance: 5 gives 87 but 8 gives 91, not 90.
    EXPECT_EQ(QtKeyMapping::fromQt(Qt::Key_8, Qt::KeypadModifier, "8").keyCode, 91);
    EXPECT_EQ(QtKeyMapping::fromQt(Qt::Key_Enter, Qt::KeypadModifier, "\r").character, KeyEvent::enterCharacter);
    // Meta is Control and Ctrl is Command, as for the mouse and the menus.
    const KeyEvent left = QtKeyMapping::fromQt(Qt::Key_Left, Qt::MetaModifier, {});
    EXPECT_EQ(left.character, leftArrowFunctionKey);
    EXPECT_TRUE(left.control());
    EXPECT_FALSE(left.command());
    const KeyEvent commandLeft = QtKeyMapping::fromQt(Qt::Key_Left, Qt::ControlModifier, {});
    EXPECT_TRUE(commandLeft.command());
    EXPECT_FALSE(commandLeft.control());
    // A dead key arrives without text, so its character is 0, yet the key itself must still be
    // identifiable through charactersIgnoringModifiers.
    const KeyEvent dead = QtKeyMapping::fromQt(Qt::Key_Dead_Acute, Qt::AltModifier, {});
    EXPECT_EQ(dead.character, 0U);
    EXPECT_NE(dead.charactersIgnoringModifiers, 0U);
    const KeyEvent optionE = QtKeyMapping::fromQt(Qt::Key_E, Qt::AltModifier, QStringLiteral("\u00e9"));
    EXPECT_EQ(optionE.character, 0xE9U);
    // Qt::Key_E has the value of the capital letter, so without Shift the mapping has to give the
    // lower-case one.
    EXPECT_EQ(optionE.charactersIgnoringModifiers, U'e');
    EXPECT_EQ(QtKeyMapping::fromQt(Qt::Key_PageDown, Qt::ShiftModifier, {}).character, KeyEvent::pageDownFunctionKey);
}

}  // namespace
}  // namespace tessarel
