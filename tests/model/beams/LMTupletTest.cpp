// Tuplets: their value over the events, reduction, levels, relinking by saved ids
// and the typed archive layout written by hand.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "model/beams/LMTuplet.h"
#include "model/measures/ClefType.h"
#include "model/measures/KeySigType.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "platform/archive/ArchivedArray.h"
#include "platform/archive/ArchivedValue.h"
#include "platform/archive/Coder.h"
#include "settings/Preferences.h"
#include "tests/model/beams/BeamTestSupport.h"
#include "tests/support/ArchiveTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// Builds tuplets at the outer or nested level and follows them through value calculation, removal,
// relinking and archiving. Events hold separate ratio and link fields for each level, and the
// tuplet's nested flag says which set it uses. An archive carries the ids of the events instead of
// the events themselves, so a tuplet that has been read has an empty note list until a relinking
// pass finds the events by id. The archive tests check one record field by field, and the score
// test takes two overlapping levels through a full save and reload.
std::shared_ptr<LMTuplet> tupletOver(const std::vector<LMImage*>& events, int32_t value, int32_t inTime,
    bool nested = false)
{
    auto tuplet = std::make_shared<LMTuplet>();
    tuplet->setPointSize(24.0f);
    tuplet->setIsNested(nested);
    for (LMImage* event : events) {
        if (auto* note = dynamic_cast<LMNote*>(event)) {
            (nested ? note->setTupletValue2(value) : note->setTupletValue(value));
            (nested ? note->setInTimeOf2(inTime) : note->setInTimeOf(inTime));
        } else if (auto* rest = dynamic_cast<LMRest*>(event)) {
            (nested ? rest->setTuplet2(value) : rest->setTupletValue(value));
            (nested ? rest->setInTimeOf2(inTime) : rest->setInTimeOf(inTime));
        }
        tuplet->insertNoteInList(event);
    }
    tuplet->reinstateTuplet();
    tuplet->buildTupletFromNoteList();
    return tuplet;
}

TEST(LMTupletBuilding, TheValueGrowsWithTheEventsAndReducesWhenAsked)
{
    struct Case {
        std::vector<int32_t> codes;
        bool reduce;
        int32_t value;
        int32_t inTime;
        int32_t tupletValue;
        int32_t inTimeOf;
    };
    // Six events of one code make two full 3:2 groups, so the value doubles to 6:4, while four do
    // not fill a second group and stay at 3:2. With reduction on, three 67s bring 6:4 down to 3:2
    // and five 68s bring 10:8 down to 5:4, but the mix of 67 and 68 keeps 6:4. In the last case
    // 1:1 grows over three events to 3:3.
    const std::vector<Case> cases {
        {{68, 68, 68, 68, 68, 68}, false, 3, 2, 6, 4},
        {{68, 68, 68}, false, 3, 2, 3, 2},
        {{68, 68, 68, 68}, false, 3, 2, 3, 2},
        {{67, 67, 67}, true, 6, 4, 3, 2},
        {{67, 68, 67}, true, 6, 4, 6, 4},
        {{68, 68, 68, 68, 68}, true, 10, 8, 5, 4},
        {{68, 68, 68}, false, 0, 2, 3, 3},  // a ratio below 1 counts as 1:1, and the loop ends
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.codes.size());
        BeamedStaff on;
        Controller controller;
        ScoreView score {&controller};
        controller.getPreferences().setReduceTuplets(entry.reduce);
        std::vector<LMImage*> events;
        float beat = 0.0f;
        for (int32_t code : entry.codes) {
            auto note = on.note(code, beat);
            note->setQVScore(&score);
            beat += 1.0f;
            events.push_back(note.get());
        }
        auto tuplet = tupletOver(events, entry.value, entry.inTime);
        // The reduce setting is held by the controller behind the score, so the score is attached
        // before the value is calculated.
        tuplet->setQVScore(&score);
        tuplet->calcTupletValue();
        EXPECT_EQ(tuplet->tupletValue(), entry.tupletValue);
        EXPECT_EQ(tuplet->inTimeOf(), entry.inTimeOf);
        tuplet->preRelease();
    }
}

TEST(LMTupletBuilding, RemovingAndReinstatingUseTheTupletsOwnLevel)
{
    BeamedStaff on;
    auto a = on.note(68, 0.0f);
    auto b = on.note(68, 0.5f);
    auto c = on.rest(84, 1.0f);
    auto outer = tupletOver({a.get(), b.get(), c.get()}, 3, 2);
    // Both tuplets cover the same three events, so a mix-up of levels would show as one tuplet
    // overwriting or clearing the other's link.
    auto inner = tupletOver({a.get(), b.get(), c.get()}, 3, 2, true);
    EXPECT_EQ(c->tupletImage2(), inner);
    EXPECT_TRUE(a->drawsTuplet2());
    inner->removeTuplet();
    EXPECT_EQ(c->tupletImage2(), nullptr);
    EXPECT_EQ(c->tupletImage(), outer) << "the outer level stays";
    EXPECT_TRUE(a->drawsTuplet());
    inner->reinstateTuplet();
    EXPECT_EQ(c->tupletImage2(), inner);
    EXPECT_TRUE(a->drawsTuplet2());
    // Only the first event is given the task of drawing the nested tuplet, and reinstating must
    // not hand it to a later one.
    EXPECT_FALSE(b->drawsTuplet2());
    inner->preRelease();
    outer->preRelease();
    // Releasing a tuplet also clears the links its events hold to it, at whichever level it used.
    EXPECT_EQ(a->tupletImage(), nullptr);
    EXPECT_EQ(c->tupletImage2(), nullptr);
}

TEST(LMTupletBuilding, AnOuterTupletMakesRoomForTheNestedOne)
{
    BeamedStaff on;
    auto a = on.note(68, 0.0f, 2);
    auto b = on.note(68, 0.5f, 3);
    auto c = on.note(68, 1.0f, 2);
    auto outer = tupletOver({a.get(), b.get(), c.get()}, 3, 2);
    auto inner = tupletOver({a.get(), b.get()}, 2, 3, true);
    // The outer tuplet moves both ends out by 24 / 3.5, about 6.86, although the nested one covers
    // just the first two of its three notes. The same call on the nested tuplet adds nothing.
    outer->adjustForNestedTuplets();
    EXPECT_FLOAT_EQ(outer->yOffset1(), 24.0f / 3.5f);
    EXPECT_FLOAT_EQ(outer->yOffset2(), 24.0f / 3.5f);
    inner->adjustForNestedTuplets();
    EXPECT_EQ(inner->yOffset1(), 0.0f) << "the nested one keeps its place";
    // Two flips bring the side back to 1, but it is now forced instead of following the stems. The
    // room for the nested tuplet must come through unchanged, neither lost nor added twice.
    outer->flipTuplet();
    outer->flipTuplet();
    EXPECT_EQ(outer->forceDirection(), 1) << "two flips leave it forced";
    EXPECT_FLOAT_EQ(outer->yOffset1(), 24.0f / 3.5f);
    inner->preRelease();
    outer->preRelease();
}

TEST(LMTupletRelinking, EveryLevelRelinksFromSavedIdsWithoutACap)
{
    for (const bool nested : {false, true}) {
        SCOPED_TRACE(nested);
        BeamedStaff on;
        std::vector<LMImage*> events;
        // Forty events are enough to expose a fixed limit on saved ids. The list keeps raw
        // pointers, so it relies on the staff holding the notes.
        for (int i = 0; i < 40; ++i)
            events.push_back(on.note(69, 0.25f * static_cast<float>(i)).get());
        auto tuplet = tupletOver(events, 5, 4, nested);
        // The ids have to be collected before archiving, since they are all the copy has to find
        // its events with.
        tuplet->createSaveNotes();
        ASSERT_EQ(tuplet->saveNotes().size(), 40u);
        auto copy = std::dynamic_pointer_cast<LMTuplet>(typedRoundTrip<LMTuplet>(tuplet));
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->noteList().empty());
        EXPECT_EQ(copy->isNested(), nested);
        // The pass matches the saved ids against the events offered and returns the tuplet itself
        // when it could be linked.
        const auto relinked = copy->rebuildNoteListFrom(events);
        ASSERT_EQ(relinked, copy);
        EXPECT_EQ(copy->noteList().size(), 40u) << "every saved id is used";
        EXPECT_EQ(copy->startNote(), events.front());
        EXPECT_EQ(copy->endNote(), events.back());
        auto* last = dynamic_cast<LMNote*>(events.back());
        // The events now point to the copy in place of the original, at the level given by its
        // nested flag.
        EXPECT_EQ(nested ? last->tupletImage2() : last->tupletImage(), copy);
        copy->preRelease();
        tuplet->preRelease();
    }
}

// A tuplet as the typed stream holds it, every group written by hand.
class HandWrittenTuplet : public Archivable {
public:
    // The record is stored under the real class name, so reading it creates an LMTuplet and runs
    // that class's own decoding.
    std::string_view archiveClassName() const override { return "LMTuplet"; }
    void initWithCoder(Coder&) override {}
    void encodeWithCoder(Coder& coder) override
    {
        // The base class part comes first in the record. A typed stream stores values in sequence
        // without names, so each call below must keep its place and its type.
        LMImage base;
        base.setRoutineCode(30);
        base.setMeasureNum(6);
        base.setVoiceNum(2);
        base.setPointSize(20.0f);
        base.setNumCP(2);
        base.encodeWithCoder(coder);
        // In order: no bracket, hidden, ratio shown, then 7, 4 and direction -1. The arguments are
        // cast to char and int32_t to agree with the type letters.
        coder.encodeValuesOfObjCTypes("ccciii", char {0}, char {1}, char {1}, int32_t {7}, int32_t {4}, int32_t {-1});
        // The stream order is yOffset1, yOffset2, xOffset1, xOffset2. This is not the argument
        // order of setOffsets, where yOffset2 comes last.
        coder.encodeValuesOfObjCTypes("ffff", 1.5f, -2.0f, 3.25f, 0.5f);
        // The forced side, stored separately from the direction above.
        coder.encodeValueOfObjCType("i", int32_t {-1});
        // The ids of the covered events, whose order in the array is kept on reading.
        coder.encodeObject(std::make_shared<ArchivedArray>(
            std::vector<ArchivablePtr> {ArchivedValue::numberWithInt(11), ArchivedValue::numberWithInt(12)},
            "NSMutableArray"));
        // The nested flag and the note-ratio flag close the record.
        coder.encodeValueOfObjCType("c", char {1});
        coder.encodeValueOfObjCType("c", char {1});
    }
};

TEST(LMTupletArchive, AHandWrittenRecordReadsBackWithEveryField)
{
    int32_t marker = 0;
    // The marker starts at 0 and has to come back as 77, so the read must also get that far and
    // not only return an object.
    const auto tuplet = readOlder<LMTuplet>(std::make_shared<HandWrittenTuplet>(), 353, marker);
    ASSERT_NE(tuplet, nullptr);
    EXPECT_EQ(marker, 77);
    EXPECT_FALSE(tuplet->hasBracket());
    EXPECT_TRUE(tuplet->isHidden());
    EXPECT_TRUE(tuplet->showRatio());
    EXPECT_EQ(tuplet->tupletValue(), 7);
    EXPECT_EQ(tuplet->inTimeOf(), 4);
    EXPECT_EQ(tuplet->direction(), -1);
    EXPECT_EQ(tuplet->yOffset1(), 1.5f);
    EXPECT_EQ(tuplet->yOffset2(), -2.0f);
    EXPECT_EQ(tuplet->xOffset1(), 3.25f);
    EXPECT_EQ(tuplet->xOffset2(), 0.5f);
    EXPECT_EQ(tuplet->forceDirection(), -1);
    ASSERT_EQ(tuplet->saveNotes().size(), 2u);
    EXPECT_EQ(tuplet->saveNotes()[1], 12);
    EXPECT_TRUE(tuplet->isNested());
    EXPECT_TRUE(tuplet->showNoteRatio());
    EXPECT_EQ(tuplet->measureNum(), 6);
    EXPECT_EQ(tuplet->pointSize(), 20.0f);
}

TEST(LMTupletArchive, RatiosBelowOneAreRefused)
{
    auto tuplet = std::make_shared<LMTuplet>();
    // The pair is refused and the tuplet stays at 3. A rest given 0 below reports 1 instead, which
    // means no tuplet scaling.
    tuplet->setTupletValues(0, 2);
    EXPECT_EQ(tuplet->tupletValue(), 3);
    auto rest = LMRest::create(84);
    rest->setTupletValue(0);
    EXPECT_EQ(rest->tuplet(), 1);
}

// Two nesting levels over notes and a rest in one measure, saved with the store
// and read back: the events that draw the tuplets bring them, the score's
// relinking pass finds the events by their ids and keeps both tuplets.
TEST(LMTupletScore, TwoLevelsSurviveASaveAndReload)
{
    Controller writer;
    ScoreView written {&writer};
    auto store = std::make_shared<MeasureMaster>();
    written.setMeasureMaster(store);
    store->createVoices(ScoreView::voicesPerStaff);
    const std::vector keys {std::make_shared<KeySigType>(0)};
    const std::vector clefs {std::make_shared<ClefType>(10)};
    store->addPageMeasures(1, 2, 4, keys, clefs, 0, 2, 4);
    std::vector<LMImage*> events;
    std::vector<std::shared_ptr<LMImage>> kept;
    // Four notes at beats 0 to 0.75 and a rest at beat 1, so the outer tuplet ends on a rest and
    // the nested one lies wholly within the notes.
    for (int i = 0; i < 5; ++i) {
        const float beat = static_cast<float>(i) * 0.25f;
        if (i == 4) {
            auto rest = LMRest::create(85);
            // Each event needs an id of its own from the score, because the reload finds events by
            // nothing else.
            rest->setImageID(written.nextID());
            rest->setPointSize(24.0f);
            rest->setBeatPos(beat);
            store->measureAt(0, 0)->addImage(rest);
            events.push_back(rest.get());
            kept.push_back(rest);
            continue;
        }
        auto note = LMNote::create(69);
        note->setImageID(written.nextID());
        note->setPointSize(24.0f);
        note->setClef(10);
        note->setSteps(2 + i);
        note->setBeatPos(beat);
        store->measureAt(0, 0)->addNoteOrChord(note);
        events.push_back(note.get());
        kept.push_back(note);
    }
    auto outer = tupletOver(events, 5, 4);
    // The nested tuplet takes the second to fourth events, so these carry links at both levels
    // while the first note and the rest have only the outer one.
    auto inner = tupletOver({events[1], events[2], events[3]}, 3, 2, true);
    outer->setShowRatio(true);
    inner->setOffsets(1.0f, 2.0f, 3.0f, 4.0f);

    // The test does not call createSaveNotes itself, so the ids needed after reading have to be
    // collected in the course of saving. The tuplets are released only once the bytes exist.
    const auto bytes = typedArchive(store, saving);
    outer->preRelease();
    inner->preRelease();

    Controller controller;
    ScoreView score {&controller};
    const auto read = std::dynamic_pointer_cast<MeasureMaster>(readTypedArchive(bytes, readingScore(353)));
    ASSERT_TRUE(read);
    score.setMeasureMaster(read);
    // The objects are linked to the score first; the relinking pass then rebuilds the tuplets'
    // note lists from the saved ids.
    read->linkObjects(&score);
    score.linkNotesToBeams();

    ASSERT_EQ(score.tupletList().size(), 2u);
    // The old pointers belong to the written score, so they serve only to supply ids for finding
    // their counterparts in the score just read.
    auto* first = dynamic_cast<LMNote*>(score.findImageWithID(events[0]->imageID()));
    auto* second = dynamic_cast<LMNote*>(score.findImageWithID(events[1]->imageID()));
    auto* rest = dynamic_cast<LMRest*>(score.findImageWithID(events[4]->imageID()));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(rest, nullptr);
    const auto& readOuter = first->tupletImage();
    const auto& readInner = second->tupletImage2();
    ASSERT_TRUE(readOuter);
    ASSERT_TRUE(readInner);
    EXPECT_EQ(readOuter->noteList().size(), 5u);
    EXPECT_EQ(readOuter->endNote(), rest);
    EXPECT_EQ(rest->tupletImage(), readOuter);
    EXPECT_TRUE(readOuter->showRatio());
    EXPECT_EQ(readOuter->tupletValue(), 5);
    ASSERT_EQ(readInner->noteList().size(), 3u);
    EXPECT_TRUE(readInner->isNested());
    EXPECT_EQ(readInner->startNote(), second);
    EXPECT_EQ(readInner->yOffset2(), 4.0f);
    EXPECT_EQ(second->tupletImage(), readOuter) << "the inner events keep the outer level";
    for (const auto& tuplet : score.tupletList())
        tuplet->preRelease();
}

TEST(LMTupletScore, TheScoreKeepsItsTupletsAfterRelinking)
{
    Controller controller;
    ScoreView score {&controller};
    auto tuplet = std::make_shared<LMTuplet>();
    score.addTuplet(tuplet);
    // Adding the same tuplet twice leaves one entry, so a repeated relinking pass cannot double
    // the list.
    score.addTuplet(tuplet);
    EXPECT_EQ(score.tupletList().size(), 1u);
    score.removeTupletFromList(tuplet.get());
    EXPECT_TRUE(score.tupletList().empty());
}

}  // namespace
}  // namespace tessarel
