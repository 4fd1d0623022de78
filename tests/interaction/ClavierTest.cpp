// The on-screen keyboard's octaves: which key a control's key sounds and
// enters, the octave stepper and its label, and keys past MIDI's range.
#include "interaction/keys/Clavier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessarel {
namespace {
namespace clavier_test {

struct Heard {
    std::vector<int32_t> played;
    std::vector<int32_t> entered;
    int offs = 0;
    std::vector<std::string> forwarded;

    // The callbacks write into this object through `this`, so it must stay where it is and outlive
    // the calls of the keyboard using them. The tests declare it before the `Clavier` for that
    // reason.
    Clavier::Hooks hooks()
    {
        Clavier::Hooks h;
        h.playScreenNote = [this](int32_t key) { played.push_back(key); };
        h.keyboardNote = [this](int32_t key) { entered.push_back(key); };
        h.lastNoteOff = [this] { ++offs; };
        h.scoreNextVoice = [this](int32_t tag) { forwarded.push_back("voice " + std::to_string(tag)); };
        h.scoreNextStaff = [this](int32_t tag) { forwarded.push_back("staff " + std::to_string(tag)); };
        h.stepBack = [this] { forwarded.push_back("back"); };
        h.clearTuplets = [this] { forwarded.push_back("clear tuplets"); };
        h.doHotButton = [this](int32_t tag) { forwarded.push_back("hot " + std::to_string(tag)); };
        return h;
    }
};

TEST(Clavier, APressSoundsAndEntersTheKeyOfItsControlAndOctave)
{
    struct Case {
        int32_t octaveSteps;
        int32_t control;
        int32_t key;
        int32_t expected;
    };
    // The key is 12 times the sum of octave and control, plus the key within the control. The
    // octave starts at 3, so control 2 with key 0 gives 5 * 12 = 60, and four steps up control 3
    // with key 7 gives 10 * 12 + 7 = 127.
    const Case cases[] {
        {0, 2, 0, 60},
        {0, 0, 11, 47},
        {0, 3, 11, 83},
        {-2, 0, 0, 12},
        {4, 3, 0, 120},
        {4, 3, 7, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "octave step " << c.octaveSteps << " control " << c.control << " key " << c.key);
        Heard heard;
        Clavier clavier;
        clavier.setHooks(heard.hooks());
        clavier.takeOctaveFrom(c.octaveSteps);
        EXPECT_EQ(clavier.takeKeyValueFrom(c.control, c.key, 1), c.expected);
        // Comparing the whole list also checks that one press sounds the key just once.
        EXPECT_EQ(heard.played, std::vector<int32_t> {c.expected});
        EXPECT_EQ(heard.entered, std::vector<int32_t> {c.expected});
        EXPECT_EQ(heard.offs, 0);
    }
}

TEST(Clavier, KeysBeyondMidisRangeNeitherSoundNorEnter)
{
    Heard heard;
    Clavier clavier;
    clavier.setHooks(heard.hooks());
    clavier.takeOctaveFrom(4);
    ASSERT_EQ(clavier.octave(), 7);
    // At octave 7, control 3 starts at 120, so keys 8 to 11 would be 128 to 131. They return -1
    // and reach neither callback, while key 7 is still the valid 127.
    for (int32_t key = 8; key <= 11; ++key)
        EXPECT_EQ(clavier.takeKeyValueFrom(3, key, 1), -1) << key;
    EXPECT_TRUE(heard.played.empty());
    EXPECT_TRUE(heard.entered.empty());
    // The release still stops whatever sounds.
    clavier.takeKeyValueFrom(3, 11, 0);
    EXPECT_EQ(heard.offs, 1);
}

TEST(Clavier, AReleaseStopsTheLastSoundWithoutEntering)
{
    Heard heard;
    Clavier clavier;
    clavier.setHooks(heard.hooks());
    clavier.takeKeyValueFrom(2, 4, 1);
    // The last argument is 1 for a press and 0 for a release. A release returns -1 even for a key
    // within the range, so the result cannot tell which key was let go.
    EXPECT_EQ(clavier.takeKeyValueFrom(2, 4, 0), -1);
    EXPECT_EQ(heard.entered.size(), 1u);
    EXPECT_EQ(heard.offs, 1);
}

TEST(Clavier, OctaveStepsStopAtOneAndSevenAndTheLabelFollows)
{
    struct Case {
        std::vector<int32_t> steps;
        int32_t octave;
        const char* label;
    };
    // The octave is held to 1 to 7, and the label shows it less 2: octave 3 is C1, 1 is C-1, 7 is
    // C5. A single step of 9 would lead to 12 and stops at 7 just like repeated steps.
    const Case cases[] {
        {{}, 3, "C1"},
        {{-1, -1}, 1, "C-1"},
        {{-1, -1, -1}, 1, "C-1"},
        {{1, 1, 1, 1}, 7, "C5"},
        {{1, 1, 1, 1, 1}, 7, "C5"},
        {{9}, 7, "C5"},
    };
    for (const Case& c : cases) {
        Clavier clavier;
        for (int32_t step : c.steps)
            clavier.takeOctaveFrom(step);
        EXPECT_EQ(clavier.octave(), c.octave) << c.label;
        EXPECT_EQ(clavier.octaveText(), c.label);
    }
}

// Middle C is key 60, or 5 * 12, so the octave and the control's tag must add up to 5: 3 + 2 at
// the start, 4 + 1 after one step up.
TEST(Clavier, MiddleCLiesInTheControlWhoseOctaveAndTagMakeFive)
{
    Clavier clavier;
    EXPECT_TRUE(clavier.holdsMiddleC(2));
    EXPECT_FALSE(clavier.holdsMiddleC(1));
    clavier.takeOctaveFrom(1);
    EXPECT_TRUE(clavier.holdsMiddleC(1));
}

TEST(Clavier, TheWindowsButtonsReachTheScore)
{
    Heard heard;
    Clavier clavier;
    clavier.setHooks(heard.hooks());
    clavier.takeVoiceValue(1);
    clavier.takeStaffValue(-1);
    clavier.goBack();
    clavier.clearTuplets();
    clavier.doHotButton(13);
    // The arguments arrive unchanged, sign included, and in the order of the calls.
    const std::vector<std::string> expected {"voice 1", "staff -1", "back", "clear tuplets", "hot 13"};
    EXPECT_EQ(heard.forwarded, expected);
    // Without hooks nothing happens, and nothing breaks.
    Clavier bare;
    // The key is still worked out and returned when no callback is set.
    EXPECT_EQ(bare.takeKeyValueFrom(2, 0, 1), 60);
    bare.goBack();
}

}  // namespace clavier_test
}  // namespace
}  // namespace tessarel
