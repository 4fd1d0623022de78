#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/notes/LMCypher.h"
#include "tests/document/DocumentScore.h"

namespace tessarel {
namespace {

using test::DocumentScore;

// Numbered notes filed in measure 0 of the first voice, in the order given
// (the measure keeps them in time order).
struct CypherMeasure {
    DocumentScore s;

    struct Made {
        float beat;
        int32_t noteType = 6;
        float duration = 0.5f;
        int32_t tuplet = LMCypher::noTuplet;
        int32_t steps = 4;
        int32_t degree = 1;
        int32_t pitch = 60;
        bool durationBar = true;
    };

    std::shared_ptr<LMCypher> add(const Made& made)
    {
        auto note = std::make_shared<LMCypher>();
        CypherStruct descriptor;
        descriptor.setNoteType(made.noteType);
        descriptor.setScaleDegree(made.degree);
        descriptor.setDurationBar(made.durationBar);
        note->setCypher(descriptor);
        note->setQVScore(&s.score);
        note->setMeasureNum(0);
        note->setVoiceNum(0);
        note->setBeatPos(made.beat);
        note->setQVDuration(made.duration);
        note->setTupletValue(made.tuplet);
        note->setSteps(made.steps);
        note->setPitch(made.pitch);
        s.score.measureMaster().measureAt(0, 0)->addImage(note);
        return note;
    }

    std::vector<LMCypher*> beamGroup(const LMCypher& note) const
    {
        std::vector<LMCypher*> list;
        s.score.collectCyphersIncluding(list, note.measureNum(), note.voiceNum(), note.beatPos(), note);
        return list;
    }

    std::vector<LMCypher*> tupletGroup(int32_t value, const LMCypher& note) const
    {
        std::vector<LMCypher*> list;
        s.score.findTupletsIncluding(value, list, note);
        return list;
    }
};

TEST(ScoreViewCyphers, BeamGroupsAreOneBeatOrTwoForLongQuintuplets)
{
    CypherMeasure m;
    // Beat 2: two eighths, beat 3: one eighth, all on one line.
    auto a = m.add({2.0f});
    auto b = m.add({2.5f});
    auto c = m.add({3.0f});
    // Another line in the same beat, and a quarter that carries no lines.
    auto otherLine = m.add({2.0f, 6, 0.5f, LMCypher::noTuplet, -2});
    auto quarter = m.add({0.0f, 4, 1.0f});
    // Quintuplet sixteenths of 0.4 over beats 0-1 ... except the long-kind
    // window starts at the even beat: the notes at 1.2 and 1.6 join those of beat 0.
    CypherMeasure q;
    auto q0 = q.add({0.0f, 8, 0.4f, 5});
    auto q1 = q.add({0.8f, 8, 0.4f, 5});
    auto q2 = q.add({1.2f, 8, 0.4f, 5});
    auto q3 = q.add({1.6f, 8, 0.4f, 5});
    auto qNext = q.add({2.0f, 8, 0.4f, 5});
    // Short quintuplet notes keep to their own beat.
    CypherMeasure shortQ;
    auto s0 = shortQ.add({0.0f, 8, 0.2f, 5});
    auto s1 = shortQ.add({0.8f, 8, 0.2f, 5});
    auto s2 = shortQ.add({1.0f, 8, 0.2f, 5});
    // Without duration bars a note has no lines and joins no group.
    CypherMeasure bare;
    auto withBar = bare.add({0.0f});
    bare.add({0.5f, 6, 0.5f, LMCypher::noTuplet, 4, 1, 60, false});

    struct Case {
        const char* what;
        const CypherMeasure& measure;
        const LMCypher& note;
        std::vector<LMCypher*> expected;
    };
    const std::vector<Case> cases {
        {"the first eighth of beat 2", m, *a, {a.get(), b.get()}},
        {"the second eighth of beat 2", m, *b, {a.get(), b.get()}},
        {"the eighth of beat 3 is alone", m, *c, {c.get()}},
        {"another line groups apart", m, *otherLine, {otherLine.get()}},
        {"a quarter asks and gets nothing with lines in its beat", m, *quarter, {}},
        {"a long quintuplet note groups two beats", q, *q3, {q0.get(), q1.get(), q2.get(), q3.get()}},
        {"the next even beat starts a new group", q, *qNext, {qNext.get()}},
        {"a short quintuplet note keeps its beat", shortQ, *s0, {s0.get(), s1.get()}},
        {"the next beat of short ones", shortQ, *s2, {s2.get()}},
        {"a note without bars is left out", bare, *withBar, {withBar.get()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.measure.beamGroup(c.note), c.expected);
    }
}

TEST(ScoreViewCyphers, TupletGroupsEndAtTheNextGroup)
{
    constexpr float third = 1.0f / 3.0f;
    CypherMeasure m;
    std::vector<std::shared_ptr<LMCypher>> first;
    std::vector<std::shared_ptr<LMCypher>> second;
    for (int32_t i = 0; i < 3; ++i)
        first.push_back(m.add({static_cast<float>(i) * third, 6, third, 3}));
    for (int32_t i = 0; i < 3; ++i)
        second.push_back(m.add({1.0f + static_cast<float>(i) * third, 6, third, 3}));
    auto plain = m.add({2.0f});
    // Half-beat triplet quarters (2/3) group over two beats from the even beat.
    CypherMeasure wide;
    std::vector<std::shared_ptr<LMCypher>> quarters;
    for (int32_t i = 0; i < 3; ++i)
        quarters.push_back(wide.add({static_cast<float>(i) * 2.0f * third, 4, 2.0f * third, 3}));
    // Triplet notes on another line are passed over but do not break the run.
    CypherMeasure lines;
    auto l0 = lines.add({0.0f, 6, third, 3});
    lines.add({0.0f, 6, third, 3, -2});
    auto l1 = lines.add({third, 6, third, 3});
    auto l2 = lines.add({2.0f * third, 6, third, 3});

    const auto raw = [](const std::vector<std::shared_ptr<LMCypher>>& notes) {
        std::vector<LMCypher*> list;
        for (const auto& note : notes)
            list.push_back(note.get());
        return list;
    };
    struct Case {
        const char* what;
        const CypherMeasure& measure;
        int32_t value;
        const LMCypher& note;
        std::vector<LMCypher*> expected;
    };
    const std::vector<Case> cases {
        {"the first triplet from its first note", m, 3, *first[0], raw(first)},
        {"the first triplet from its last note", m, 3, *first[2], raw(first)},
        {"the second triplet is only its own", m, 3, *second[1], raw(second)},
        {"a quintuplet lookup finds no triplet", m, 5, *first[0], {}},
        {"a note outside any tuplet", m, 3, *plain, {}},
        {"triplet quarters over two beats", wide, 3, *quarters[1], raw(quarters)},
        {"other lines are skipped inside the run", lines, 3, *l1, {l0.get(), l1.get(), l2.get()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.measure.tupletGroup(c.value, c.note), c.expected);
    }
}

TEST(ScoreViewCyphers, ExtendersAddTheirTimeUntilAGap)
{
    constexpr int32_t dash = CypherStruct::extenderDegree;
    struct Mark {
        float beat;
        int32_t steps = 4;
        int32_t degree = dash;
    };
    struct Case {
        const char* what;
        int32_t pitch;
        std::vector<Mark> after;
        float expected;
    };
    const std::vector<Case> cases {
        {"marks on beats 1 and 2", 60, {{1.0f}, {2.0f}}, 2.0f},
        {"a gap at beat 2 ends the run", 60, {{1.0f}, {3.0f}}, 1.0f},
        {"a mark of another line counts nothing and breaks nothing", 60, {{1.0f, -2}, {1.0f}, {2.0f}}, 2.0f},
        {"a note of another degree between does not stop it", 60, {{1.0f}, {2.0f, 4, 3}, {2.0f}}, 2.0f},
        {"a silent note has none", 0, {{1.0f}, {2.0f}}, 0.0f},
        {"nothing follows", 60, {}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CypherMeasure m;
        auto note = m.add({0.0f, 4, 1.0f, LMCypher::noTuplet, 4, 1, c.pitch});
        for (const Mark& mark : c.after)
            m.add({mark.beat, 4, 1.0f, LMCypher::noTuplet, mark.steps, mark.degree, -1});
        EXPECT_FLOAT_EQ(m.s.score.checkForExtensionsPast(*note), c.expected);
        // What the note plays: its own quarter and the marks after it.
        if (c.pitch > 0) {
            EXPECT_FLOAT_EQ(note->midiDuration(), 1.0f + c.expected);
        }
    }
}

TEST(ScoreViewCyphers, LookupsOutsideTheScoreFindNothing)
{
    CypherMeasure m;
    auto note = m.add({0.0f});
    std::vector<LMCypher*> list;
    m.s.score.collectCyphersIncluding(list, 999, 0, 0.0f, *note);
    m.s.score.collectCyphersIncluding(list, 0, -1, 0.0f, *note);
    EXPECT_TRUE(list.empty());
    note->setMeasureNum(999);
    EXPECT_TRUE(m.tupletGroup(3, *note).empty());
    EXPECT_EQ(m.s.score.checkForExtensionsPast(*note), 0.0f);
}

TEST(ScoreViewCyphers, ReadTiesFindTheirNextNoteInTheScore)
{
    CypherMeasure m;
    auto first = m.add({0.0f, 4, 1.0f});
    auto second = m.add({1.0f, 4, 1.0f});
    second->setImageID(m.s.score.nextID());
    first->setStartsTie(true);
    second->setEndsTie(true);
    first->setTiedToID(second->imageID());
    first->linkObjects(&m.s.score);
    EXPECT_EQ(first->tiedTo(), second.get());
    EXPECT_EQ(second->tiedFrom(), first.get());
    // The chain sounds once, from its first note, for both quarters.
    EXPECT_FLOAT_EQ(first->midiDuration(), 2.0f);
    EXPECT_FLOAT_EQ(second->midiDuration(), 0.0f);
    // An id nothing answers to leaves the note unlinked.
    auto lone = m.add({2.0f, 4, 1.0f});
    lone->setTiedToID(9999);
    lone->linkObjects(&m.s.score);
    EXPECT_EQ(lone->tiedTo(), nullptr);
}

}  // namespace
}  // namespace tessarel
