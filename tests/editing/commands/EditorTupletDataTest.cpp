// Tuplets the editor builds from imported tuplet descriptions.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editing/commands/Editor.h"
#include "model/beams/LMTuplet.h"
#include "model/beams/TupletData.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"

namespace tessarel {
namespace {

std::vector<std::shared_ptr<LMImage>> eighths(int count)
{
    std::vector<std::shared_ptr<LMImage>> made;
    for (int i = 0; i < count; ++i) {
        auto note = LMNote::create(LMNote::eighthCode);
        note->setPointSize(20.0f);
        note->setMeasureNum(2);
        note->setVoiceNum(1);
        note->setBeatPos(0.5f * static_cast<float>(i));
        made.push_back(note);
    }
    return made;
}

std::vector<LMImage*> raw(const std::vector<std::shared_ptr<LMImage>>& list)
{
    std::vector<LMImage*> out;
    for (const auto& entry : list)
        out.push_back(entry.get());
    return out;
}

TEST(EditorTupletData, TheDescriptionSetsRatioBracketRatioDisplayAndSide)
{
    struct Case {
        TupletData data;
        bool built;
        bool bracket;
        bool ratio;
        int32_t direction;
    };
    const std::vector<Case> cases {
        {TupletData(3, 2, 0, 0, 0, 0, 0), true, true, false, 1},
        {TupletData(3, 2, 1, 2, 0, 0, 2), true, false, true, -1},
        {TupletData(5, 4, 2, 1, 1.5f, 2.5f, 1), true, true, false, 1},
        {TupletData(0, 2, 2, 2, 0, 0, 1), false, false, false, 0},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.data.tupletValue());
        const auto events = eighths(3);
        Editor editor;
        const auto list = raw(events);
        const auto tuplet = editor.forceTupletDataOn(entry.data, list);
        if (!entry.built) {
            EXPECT_EQ(tuplet, nullptr);
            continue;
        }
        ASSERT_NE(tuplet, nullptr);
        EXPECT_EQ(tuplet->tupletValue(), entry.data.tupletValue());
        EXPECT_EQ(tuplet->inTimeOf(), entry.data.inTimeOf());
        EXPECT_EQ(tuplet->hasBracket(), entry.bracket);
        EXPECT_EQ(tuplet->showRatio(), entry.ratio);
        EXPECT_EQ(tuplet->direction(), entry.direction);
        EXPECT_EQ(tuplet->measureNum(), 2);
        EXPECT_EQ(tuplet->voiceNum(), 1);
        EXPECT_EQ(tuplet->pointSize(), 20.0f);
        auto* first = dynamic_cast<LMNote*>(list.front());
        EXPECT_TRUE(first->drawsTuplet());
        EXPECT_EQ(first->tuplet(), entry.data.tupletValue());
        tuplet->preRelease();
    }
}

TEST(EditorTupletData, ANestedDescriptionLinksTheInnerLevel)
{
    const auto events = eighths(5);
    Editor editor;
    const auto list = raw(events);
    const auto outer = editor.forceTupletDataOn(TupletData(5, 4, 2, 0, 0, 0, 1), list);
    const std::vector<LMImage*> middle {list[1], list[2], list[3]};
    const auto inner = editor.forceNestedTupletDataOn(TupletData(3, 2, 2, 0, 0, 0, 1), middle);
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(inner->isNested());
    auto* second = dynamic_cast<LMNote*>(list[1]);
    EXPECT_EQ(second->tupletImage2(), inner);
    EXPECT_TRUE(second->drawsTuplet2());
    EXPECT_EQ(second->tupletImage(), outer);
    EXPECT_FLOAT_EQ(second->noteDuration(), 0.26667f) << "0.5 x 4/5 x 2/3, rounded as every duration";
    EXPECT_EQ(editor.forceTupletDataOn(TupletData(3, 2, 0, 0, 0, 0, 0), std::vector<LMImage*> {list[0]}), nullptr)
        << "one event makes no tuplet";
    inner->preRelease();
    outer->preRelease();
}

}  // namespace
}  // namespace tessarel
