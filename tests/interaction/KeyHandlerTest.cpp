/*
 * Checks which rule claims a key press, and what the key then does to the tool, the typed command,
 * the beat and the entry panels. The first test gives classify a key and a state directly; the
 * others send keys through keyDown and read the effects from the score, the chooser, the step
 * entry, callbacks or a panel double. The meaning of a key depends on the score's whatFlag, so the
 * tests set it before sending keys.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interaction/keys/EntryPanelKeys.h"
#include "interaction/keys/KeyHandler.h"
#include "interaction/cursor/Navigation.h"
#include "interaction/window/ScoreWindowControls.h"
#include "editing/entry/Chooser.h"
#include "interaction/keys/StepEntry.h"
#include "model/core/Utilities.h"
#include "tests/document/DocumentScore.h"

namespace tessarel {
namespace {

using Rule = KeyHandler::Rule;

constexpr uint32_t shift = KeyEvent::shiftKeyMask;
constexpr uint32_t control = KeyEvent::controlKeyMask;
constexpr uint32_t option = KeyEvent::optionKeyMask;
// The key code tells a keypad digit from the same digit in the main row, as the character is equal
// for both.
constexpr int32_t keypad3 = 85;
constexpr int32_t keypad5 = 87;
constexpr int32_t keypadClear = 71;

KeyEvent key(char32_t ch, uint32_t modifiers = 0, int32_t code = -1)
{
    // Gives the same character with and without modifiers. A test where the two differ has to set
    // charactersIgnoringModifiers itself. The default code of -1 matches none of the keypad codes.
    return { ch, ch, code, modifiers };
}

TEST(KeyHandlerTest, RulesTakeKeysInTheirOrder)
{
    struct Case {
        const char* name;
        KeyEvent event;
        KeyHandler::State state;
        Rule rule;
    };
    // The fields are the whatFlag mode, whether quick keys are on, whether the numbered panel
    // shows and whether the early notation panel shows.
    const KeyHandler::State insert { 0, true, false, false };
    const KeyHandler::State select { 2, true, false, false };
    const KeyHandler::State slur { 10, true, false, false };
    const KeyHandler::State cypher { 0, true, true, false };
    // The same key is repeated under different states to pin down which rule comes first. The
    // right arrow goes to a visible panel; without one it moves the cursor with option, selects
    // the next with control and moves the selection when plain. Escape is taken ahead of the
    // panel.
    const Case cases[] = {
        { "delete in select mode", key(127), select, Rule::deleteSelection },
        { "backspace in select range", key(8), { 3, true, false, false }, Rule::deleteSelection },
        { "control-delete in insert mode", key(127, control), insert, Rule::controlDelete },
        { "delete in insert mode edits the command", key(127), insert, Rule::processKey },
        { "escape in insert mode", key(27), insert, Rule::switchMode },
        { "escape before a visible panel", key(27), cypher, Rule::switchMode },
        { "digits go to the visible panel", key('4'), cypher, Rule::cypherPanel },
        { "arrows go to the visible panel", key(rightArrowFunctionKey), cypher, Rule::cypherPanel },
        { "letters pass the visible panel", key('q'), cypher, Rule::processKey },
        { "early notation panel", key(13), { 0, true, false, true }, Rule::ancientPanel },
        { "option-right moves the cursor", key(rightArrowFunctionKey, option), insert, Rule::moveCursor },
        { "control-right selects the next", key(rightArrowFunctionKey, control), insert, Rule::selectNext },
        { "right moves the selection", key(rightArrowFunctionKey), insert, Rule::arrowMove },
        { "keypad 5 is a quick key", key('5', 0, keypad5), insert, Rule::quickKey },
        { "keypad 5 with option is not", key('5', option, keypad5), insert, Rule::processKey },
        { "keypad 5 with quick keys off", key('5', 0, keypad5), { 0, false, false, false }, Rule::processKey },
        { "keypad clear is no quick key", key(0xF739, 0, keypadClear), insert, Rule::processKey },
        { "a dead key can be a quick key", key(0, 0, keypad3), insert, Rule::quickKey },
        { "option-3 in select mode", key(0xA3, option, 20), select, Rule::networkMessage },
        { "page down", key(KeyEvent::pageDownFunctionKey), select, Rule::homeKey },
        { "letters in a text mode", key('a'), { 5, true, false, false }, Rule::processKey },
        { "letters in mode 21", key('a'), { 21, true, false, false }, Rule::processKey },
        { "digits in tuplet mode", key('3'), { 15, true, false, false }, Rule::processKeyInMode },
        { "digits in measure-rest mode", key('3'), { 13, true, false, false }, Rule::processKeyInMode },
        { "space in slur mode", key(' '), slur, Rule::processSpace },
        { "a letter in slur mode", key('q'), slur, Rule::insertThenProcessKey },
        { "a letter in select mode", key('q'), select, Rule::insertThenProcessKey },
    };
    for (const Case& c : cases) {
        KeyEvent event = c.event;
        // Option-3 types a pound sign, but the rule has to see the 3 underneath, which key()
        // cannot express.
        if (c.event.character == 0xA3)
            event.charactersIgnoringModifiers = '3';
        EXPECT_EQ(KeyHandler::classify(event, c.state), c.rule) << c.name;
    }
}

// The parts hold on to those passed to them, so the order of declaration matters: the score,
// chooser and controls come first and the handler last. They all work on one score and one
// chooser, so a test can set a value directly and have the handler see it.
struct KeyedScore {
    test::DocumentScore doc;
    Chooser chooser;
    ScoreWindowControls controls;
    Navigation navigation { doc.score };
    StepEntry entry { doc.score, chooser, navigation, controls };
    KeyHandler handler { doc.score, chooser, navigation, entry };
};

TEST(KeyHandlerTest, EscapeAndLettersSwitchTheTool)
{
    KeyedScore s;
    s.doc.score.setWhatFlag(0);
    // Escape goes from insert mode, 0, to select mode, 2, and the next one goes back.
    s.handler.keyDown(key(27));
    EXPECT_EQ(s.doc.score.whatFlag(), 2);
    s.handler.keyDown(key(27));
    EXPECT_EQ(s.doc.score.whatFlag(), 0);
    // Coming back to insert mode marks the command as finished, so the next letter starts afresh.
    EXPECT_TRUE(s.chooser.clearCommand());

    s.chooser.setCommand("h");
    s.doc.score.setWhatFlag(10);
    s.handler.keyDown(key(' '));
    EXPECT_EQ(s.doc.score.whatFlag(), 10) << "space keeps the slur tool";
    EXPECT_EQ(s.chooser.commandField(), "h");
    // A letter first leaves the slur tool for insert mode and is then typed, replacing the old "h"
    // rather than making "hq".
    s.handler.keyDown(key('q'));
    EXPECT_EQ(s.doc.score.whatFlag(), 0);
    EXPECT_EQ(s.chooser.commandField(), "q") << "the letter starts a new command";
}

TEST(KeyHandlerTest, QuickKeysCountStepsFromTheLastNote)
{
    KeyedScore s;
    s.controls.setAlignmentOn(false);  // no note is entered, only the steps move
    s.doc.score.setWhatFlag(0);
    EXPECT_EQ(s.chooser.lastQKSteps(), 4);
    // A keypad digit moves one step less than its number: 3 goes up two steps, from 4 to 6.
    EXPECT_EQ(s.handler.keyDown(key('3', 0, keypad3)), Rule::quickKey);
    EXPECT_EQ(s.chooser.lastQKSteps(), 6);
    // Shift turns the direction round, so the same key goes from 6 back to 4.
    s.handler.keyDown(key('3', shift, keypad3));
    EXPECT_EQ(s.chooser.lastQKSteps(), 4);
    // Key 1 repeats the last note, a move of no steps.
    s.handler.keyDown(key('1', 0, 83));
    EXPECT_EQ(s.chooser.lastQKSteps(), 4);
    s.handler.keyDown(key('5', option, keypad5));
    EXPECT_EQ(s.chooser.lastQKSteps(), 4) << "option keypad keys are typed, not quick";
}

TEST(KeyHandlerTest, TypedCommandEditing)
{
    KeyedScore s;
    s.doc.score.setWhatFlag(0);
    // With this flag set, backspace empties the whole "h." and not just its dot.
    s.chooser.setClearCommand(true);
    s.chooser.setCommandField("h.");
    s.handler.keyDown(key(8));
    EXPECT_EQ(s.chooser.commandField(), "") << "a finished command is emptied";
    s.handler.keyDown(key('q'));
    s.handler.keyDown(key('.'));
    EXPECT_EQ(s.chooser.commandField(), "q.");
    // The command is now being typed, so delete takes off its last character only.
    s.handler.keyDown(key(127));
    EXPECT_EQ(s.chooser.commandField(), "q");
    EXPECT_FALSE(s.chooser.clearCommand());

    // Option-e makes no character; the next vowel is composed into the command.
    KeyEvent dead { 0, 'e', 14, option };
    // The dead key has no character of its own. Its base letter is kept in saveMod until the
    // composed character arrives.
    s.handler.keyDown(dead);
    EXPECT_EQ(s.entry.saveMod(), U'e');
    s.handler.keyDown(key(0xE9));
    // The composed character is added as two UTF-8 bytes, and the saved letter is cleared so that
    // it cannot affect a later key.
    EXPECT_EQ(s.chooser.commandField(), "q\xC3\xA9");
    EXPECT_EQ(s.entry.saveMod(), 0U);

    const float before = s.doc.score.fields().beatCounter;
    s.handler.keyDown(key(' '));
    EXPECT_GT(s.doc.score.fields().beatCounter, before);
    // Shift-space undoes the step of the plain space, so the beat returns to where it began.
    s.handler.keyDown(key(' ', shift));
    EXPECT_FLOAT_EQ(s.doc.score.fields().beatCounter, before);
    EXPECT_EQ(s.chooser.commandField(), "q\xC3\xA9") << "space leaves the command alone";
}

TEST(KeyHandlerTest, ServicesReceiveTheirKeys)
{
    KeyedScore s;
    int32_t deleted = 0;
    int32_t moved = 0;
    // The services are optional callbacks; the test sets just the two it counts.
    s.handler.services().doDelete = [&] { ++deleted; };
    s.handler.services().arrowMove = [&](int32_t arrow) { moved = arrow; };
    s.doc.score.setWhatFlag(2);
    s.handler.keyDown(key(127));
    s.handler.keyDown(key(downArrowFunctionKey));
    EXPECT_EQ(deleted, 1);
    // The handler passes the arrow as a small number, which is 2 for down.
    EXPECT_EQ(moved, 2);
    // An unset service lets its key go unused.
    EXPECT_EQ(s.handler.keyDown(key(rightArrowFunctionKey, control)), Rule::selectNext);
}

// The entry panels as the handler sees them: what shows, what reached each.
struct PanelsDouble : EntryPanelKeys {
    // Tests switch these flags to decide which panel the handler finds showing.
    bool cypherShows = false;
    bool ancientShows = false;
    // Strokes are appended, so a key sent twice or to the wrong panel shows up in the comparison.
    std::u16string cypherKeys;
    std::u16string ancientKeys;
    std::vector<std::string> messages;
    bool cypherPanelVisible() const override { return cypherShows; }
    bool ancientPanelVisible() const override { return ancientShows; }
    void cypherKeyStroke(char16_t k) override { cypherKeys += k; }
    void ancientKeyStroke(char16_t k) override { ancientKeys += k; }
    // Copies the text, since a view may not outlive the call.
    void passMessage(std::string_view command) override { messages.emplace_back(command); }
};

TEST(KeyHandlerTest, TheShowingPanelTakesDigitsArrowsAndReturn)
{
    struct Case {
        const char* name;
        bool cypherShows;
        bool ancientShows;
        char32_t ch;
        const char16_t* cypher;
        const char16_t* ancient;
    };
    // When both panels show, the numbered one gets the key and the other gets nothing. Return is
    // 13 and Enter is 3, and both arrive unchanged, as do the arrow codes.
    const Case cases[] {
        {"a digit to the numbered panel", true, false, U'5', u"5", u""},
        {"the numbered panel before the early one", true, true, U'7', u"7", u""},
        {"a digit to the early panel", false, true, U'9', u"", u"9"},
        {"Return to the early panel", false, true, 13, u"", u"\r"},
        {"Enter to the numbered panel", true, false, 3, u"\x03", u""},
        {"an arrow to the numbered panel", true, false, upArrowFunctionKey, u"\xF700", u""},
        {"a letter to neither", true, true, U'q', u"", u""},
        {"nothing while both hide", false, false, U'5', u"", u""},
    };
    for (const Case& c : cases) {
        // A new score and new panels for each case keep one case's strokes out of the next.
        KeyedScore s;
        PanelsDouble panels;
        panels.cypherShows = c.cypherShows;
        panels.ancientShows = c.ancientShows;
        s.handler.setEntryPanels(&panels);
        s.doc.score.setWhatFlag(0);
        s.handler.keyDown(key(c.ch));
        EXPECT_EQ(panels.cypherKeys, std::u16string(c.cypher)) << c.name;
        EXPECT_EQ(panels.ancientKeys, std::u16string(c.ancient)) << c.name;
    }
}

TEST(KeyHandlerTest, TheNumberedPanelFollowsEveryKeyThatEditsTheCommand)
{
    KeyedScore s;
    s.controls.setAlignmentOn(false);
    PanelsDouble panels;
    s.handler.setEntryPanels(&panels);
    s.doc.score.setWhatFlag(0);
    s.handler.keyDown(key('q'));
    s.handler.keyDown(key('.'));
    s.handler.keyDown(key(127));
    const std::vector<std::string> typed {"q", "q.", "q"};
    // Each edit sends the whole command as it stands afterwards, not the key: typing q and a dot
    // and deleting the dot gives "q", "q." and "q".
    EXPECT_EQ(panels.messages, typed);
    // A space moves the cursor and leaves the command: no message.
    s.handler.keyDown(key(' '));
    EXPECT_EQ(panels.messages.size(), 3u);
    // A digit typed while the panel shows is the panel's, not the command's.
    panels.cypherShows = true;
    // With the panel showing, the digit goes to it as a key stroke, so the command stays "q" and
    // no fourth message is sent.
    s.handler.keyDown(key('4'));
    EXPECT_EQ(panels.messages.size(), 3u);
    EXPECT_EQ(s.chooser.commandField(), "q");
}

}  // namespace
}  // namespace tessarel
