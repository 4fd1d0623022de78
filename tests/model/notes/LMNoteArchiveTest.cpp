/*
 * Checks how a note's state travels: through the typed and keyed archive forms, through files of
 * older versions, through paste and copy contexts, through damaged bytes, and through the
 * in-memory copy, takeover and release. One note with its fields set away from their defaults and
 * one field-by-field comparison serve many of the tests, so a field added to the note belongs in
 * both. Older versions are written by a stand-alone writer that lays out the record by hand, which
 * keeps the reader from being checked against its own layout. Links between notes are flags,
 * pointers and ids together, and the tests look at all three.
 */
#include "model/notes/LMNote.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "model/beams/LMBeam.h"
#include "model/beams/LMTremoloBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/notes/ExtendedData.h"
#include "model/notes/GFWDData.h"
#include "model/signs/LMArticulation.h"
#include "model/signs/LMFermata.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/ArchiveValue.h"
#include "platform/archive/Coder.h"
#include "tests/support/ArchiveTestSupport.h"
#include "tests/support/FieldStoreCheck.h"
#include "tests/support/LMNoteTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// A note with every archived field away from its default and every attachment set.
std::shared_ptr<LMNote> fullNote()
{
    // Values are picked to differ from a new note's and, where possible, from each other, so that
    // two fields swapped in the record show up. The flags that start a tie, glissando or tremolo
    // beam stay off because there is no partner here; tests that need them switch them on.
    auto note = LMNote::create(LMNote::eighthCode);
    note->setImageID(40);
    note->setMeasureNum(3);
    note->setSteps(4);
    // Takes the steps set just before as the last steps, so it has to follow setSteps; the
    // comparison below expects both to be 4.
    note->setLastSteps();
    note->setPointSize(24.0f);
    note->setAccOn(true);
    note->setIsBeamed(true);
    note->setIsFirstNote(true);
    note->setBeam(std::make_shared<LMBeam>());
    note->setDrawsTuplet(true);
    note->setTupletImage(std::make_shared<LMTuplet>());
    note->setHasArticulation(true);
    note->passArticulation(LMArticulation::create(120));
    note->setAccForce(true);
    note->setHasSlash(true);
    note->setClef(20);
    note->setStemDirection(1);
    note->setKeyNote(61);
    note->setAccidental(1);
    note->setAccPos(4);
    note->setTupletValue(3);
    note->setTremoloValue(2);
    note->setTremOffset(1);
    note->setInTimeOf(2);
    note->setShiftFlag(-1);
    note->setDotted(1);
    note->setTieDirection(-1);
    note->setForceDirection(1);
    note->setHeadType(17);
    note->setDotHor(2);
    note->setDotVert(-1);
    note->setQVDuration(0.75f);
    note->setLedgersOn(false);
    note->setTieHeight(5);
    note->setTieYOffset(6);
    note->setTieStartXOffset(7);
    note->setTieEndXOffset(8);
    note->setStemOn(false);
    note->setAccBracket(true);
    note->setIsMuted(true);
    note->setNoteVelocity(101);
    note->setRelDuration(0.5f);
    note->setNoteBracket(true);
    note->setTieYOffset2(9);
    note->setFicta(true);
    note->setTransInterval(-12);
    note->setGlissType(3);
    note->setGlissStartOffset(2);
    note->setGlissEndOffset(-2);
    note->setFermata(LMFermata::create(440));
    note->setDottedTie(true);
    note->setIsExtendedNote(true);
    auto extended = std::make_shared<ExtendedData>();
    // These two numbers are repeated as literals in the comparison, so change them in both places.
    extended->extendedNoteData().grainSize = 321;
    extended->extendedNoteData().panLR = 0.25f;
    note->setExtendedData(extended);
    note->setManualDot(true);
    note->setSaveID(33);
    note->setGlissLineType(2);
    note->setHasAntescofoData(true);
    note->setAntescofoData("CHORD (C4 E4)");
    note->setDrawsTuplet2(true);
    note->setTupletValue2(5);
    note->setInTimeOf2(4);
    note->setTupletImage2(std::make_shared<LMTuplet>());
    note->setDastreID(909);
    note->setDrawsDuration(true);
    note->setMeasureNum2(6);
    note->setXBarEnd(310.5f);
    note->setYBarEnd(-20.25f);
    note->setIsGFWDNote(true);
    note->setIsMainGFWDNote(true);
    note->setGfwdData(std::make_shared<GFWDData>());
    note->setTremoloBeam(std::make_shared<LMTremoloBeam>());
    note->setEndsTremoloBeam(true);
    note->setAccAdjusted(true);
    note->setBeamFlag(-2);
    note->setTremYOffset(11);
    note->setTremYOffset2(12);
    note->setTremStartXOffset(13);
    note->setTremEndXOffset(14);
    note->setConTimbreID(15);
    note->setTuningValue(16);
    return note;
}

// Compares what the getters answer. Attached objects are compared only by whether they are there,
// because reading an archive builds new ones and their addresses cannot match. The caller must
// have checked that the note was read at all, since both arguments are references.
void expectSameNoteRecord(const LMNote& read, const LMNote& written)
{
    EXPECT_EQ(read.routineCode(), written.routineCode());
    EXPECT_EQ(read.imageID(), written.imageID());
    EXPECT_EQ(read.accOn(), written.accOn());
    EXPECT_EQ(read.isBeamed(), written.isBeamed());
    EXPECT_EQ(read.isFirstNote(), written.isFirstNote());
    EXPECT_EQ(read.drawsTuplet(), written.drawsTuplet());
    EXPECT_EQ(read.hasArticulation(), written.hasArticulation());
    EXPECT_EQ(read.accForce(), written.accForce());
    EXPECT_EQ(read.hasSlash(), written.hasSlash());
    EXPECT_EQ(read.clef(), written.clef());
    EXPECT_EQ(read.direction(), written.direction());
    EXPECT_EQ(read.keyNote(), written.keyNote());
    EXPECT_EQ(read.accidental(), written.accidental());
    EXPECT_EQ(read.accPos(), written.accPos());
    EXPECT_EQ(read.tuplet(), written.tuplet());
    EXPECT_EQ(read.tremolo(), written.tremolo());
    EXPECT_EQ(read.tremOffset(), written.tremOffset());
    EXPECT_EQ(read.inTimeOf(), written.inTimeOf());
    EXPECT_EQ(read.shiftFlag(), written.shiftFlag());
    EXPECT_EQ(read.dotted(), written.dotted());
    EXPECT_EQ(read.tieDirection(), written.tieDirection());
    EXPECT_EQ(read.forceDirection(), written.forceDirection());
    EXPECT_EQ(read.headType(), written.headType());
    EXPECT_EQ(read.dotHor(), written.dotHor());
    EXPECT_EQ(read.dotVert(), written.dotVert());
    EXPECT_EQ(read.noteDuration(), written.noteDuration());
    EXPECT_EQ(read.ledgersOn(), written.ledgersOn());
    EXPECT_EQ(read.tieHeight(), written.tieHeight());
    EXPECT_EQ(read.tieYOffset(), written.tieYOffset());
    EXPECT_EQ(read.tieStartX(), written.tieStartX());
    EXPECT_EQ(read.tieEndX(), written.tieEndX());
    EXPECT_EQ(read.stemOn(), written.stemOn());
    EXPECT_EQ(read.accBracket(), written.accBracket());
    EXPECT_EQ(read.velocity(), written.velocity());
    EXPECT_EQ(read.relDur(), written.relDur());
    EXPECT_EQ(read.noteBracket(), written.noteBracket());
    EXPECT_EQ(read.tieYOffset2(), written.tieYOffset2());
    EXPECT_EQ(read.isFicta(), written.isFicta());
    EXPECT_EQ(read.transInterval(), written.transInterval());
    EXPECT_EQ(read.glissType(), written.glissType());
    EXPECT_EQ(read.glissStartOffset(), written.glissStartOffset());
    EXPECT_EQ(read.glissEndOffset(), written.glissEndOffset());
    EXPECT_EQ(read.hasFermata(), written.hasFermata());
    EXPECT_EQ(read.dottedTie(), written.dottedTie());
    EXPECT_EQ(read.isExtendedNote(), written.isExtendedNote());
    EXPECT_EQ(read.manualDot(), written.manualDot());
    EXPECT_EQ(read.saveID(), written.saveID());
    EXPECT_EQ(read.glissLineType(), written.glissLineType());
    EXPECT_EQ(read.hasAntescofoData(), written.hasAntescofoData());
    EXPECT_EQ(read.antescofoData(), written.antescofoData());
    EXPECT_EQ(read.drawsTuplet2(), written.drawsTuplet2());
    EXPECT_EQ(read.tuplet2(), written.tuplet2());
    EXPECT_EQ(read.inTimeOf2(), written.inTimeOf2());
    EXPECT_EQ(read.dastreID(), written.dastreID());
    EXPECT_EQ(read.drawsDuration(), written.drawsDuration());
    EXPECT_EQ(read.measureNum2(), written.measureNum2());
    EXPECT_EQ(read.xBarEnd(), written.xBarEnd());
    EXPECT_EQ(read.yBarEnd(), written.yBarEnd());
    EXPECT_EQ(read.isGFWDNote(), written.isGFWDNote());
    EXPECT_EQ(read.isMainGFWDNote(), written.isMainGFWDNote());
    EXPECT_EQ(read.endsTremoloBeam(), written.endsTremoloBeam());
    EXPECT_EQ(read.accAdjusted(), written.accAdjusted());
    EXPECT_EQ(read.beamFlag(), written.beamFlag());
    EXPECT_EQ(read.tremYOffset(), written.tremYOffset());
    EXPECT_EQ(read.tremYOffset2(), written.tremYOffset2());
    EXPECT_EQ(read.tremStartXOffset(), written.tremStartXOffset());
    EXPECT_EQ(read.tremEndXOffset(), written.tremEndXOffset());
    EXPECT_EQ(read.conTimbreID(), written.conTimbreID());
    EXPECT_EQ(read.tuningValue(), written.tuningValue());
    // The last steps are measured against the written steps, not the written last steps: a note
    // that was read or copied starts with both equal.
    EXPECT_EQ(read.lastSteps(), written.steps());
    // Every attachment comes back as an object of its class.
    EXPECT_EQ(read.articulation() != nullptr, written.articulation() != nullptr);
    EXPECT_EQ(read.beam() != nullptr, written.beam() != nullptr);
    EXPECT_EQ(read.tupletImage() != nullptr, written.tupletImage() != nullptr);
    EXPECT_EQ(read.tupletImage2() != nullptr, written.tupletImage2() != nullptr);
    EXPECT_EQ(read.fermata() != nullptr, written.fermata() != nullptr);
    EXPECT_EQ(read.gfwdData() != nullptr, written.gfwdData() != nullptr);
    EXPECT_EQ(read.tremoloBeam() != nullptr, written.tremoloBeam() != nullptr);
    // ASSERT here, because the lines below go through the pointer; it leaves only this helper, and
    // the calling test carries on.
    ASSERT_EQ(read.getExtendedData() != nullptr, written.getExtendedData() != nullptr);
    if (written.getExtendedData()) {
        // Literals from the full note, so the comparison holds for extended data made there and
        // not for other contents.
        EXPECT_EQ(read.getExtendedData()->extendedNoteData().grainSize, 321);
        EXPECT_EQ(read.getExtendedData()->extendedNoteData().panLR, 0.25f);
    }
}

TEST(LMNoteArchive, BothFormsReadBackEveryField)
{
    // The new note guards the other direction: defaults have to come back as defaults, with no
    // attachment appearing that was not written.
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "every field set" : "a new note");
        auto note = full ? fullNote() : LMNote::create(LMNote::quarterCode);
        const auto typed = typedRoundTrip(note);
        ASSERT_TRUE(typed);
        expectSameNoteRecord(*typed, *note);
        const auto keyed = keyedRoundTrip(note);
        ASSERT_TRUE(keyed);
        expectSameNoteRecord(*keyed, *note);
    }
}

TEST(LMNoteArchive, OnlyTheStartingNoteArchivesItsPartnersID)
{
    auto start = LMNote::create(LMNote::quarterCode);
    auto target = LMNote::create(LMNote::quarterCode);
    target->setImageID(12);
    start->setImageID(11);
    // The three link kinds are set up alike: a flag and a partner on both notes. The ids 11 and 12
    // are what the archive can hold, since a pointer means nothing once the file is read.
    start->setStartsTie(true);
    start->setTiedTo(target);
    start->setStartsGliss(true);
    start->setGlissTo(target);
    start->setStartsTremoloBeam(true);
    start->setTremoloBeamTo(target);
    start->setTremoloBeam(std::make_shared<LMTremoloBeam>());
    target->setEndsTie(true);
    // The backward links are plain pointers, so the starting note has to stay alive for as long as
    // the target is used.
    target->setTiedFrom(start.get());
    target->setEndsGliss(true);
    target->setGlissFrom(start.get());
    target->setEndsTremoloBeam(true);
    target->setTremoloBeamFrom(start.get());

    for (const bool keyed : {false, true}) {
        SCOPED_TRACE(keyed ? "keyed" : "typed");
        const auto readStart = keyed ? keyedRoundTrip(start) : typedRoundTrip(start);
        const auto readTarget = keyed ? keyedRoundTrip(target) : typedRoundTrip(target);
        // Each note is archived alone, so the partner itself is not in the stream; the id 12 is
        // left for resolving the link later. The target keeps its end flags but reports -1, as the
        // link is stored once, on the note where it starts.
        EXPECT_EQ(readStart->tiedToID(), 12);
        EXPECT_EQ(readStart->glissToID(), 12);
        EXPECT_EQ(readStart->tremoloBeamToID(), 12);
        EXPECT_EQ(readTarget->tiedToID(), -1);
        EXPECT_EQ(readTarget->glissToID(), -1);
        EXPECT_EQ(readTarget->tremoloBeamToID(), -1);
        EXPECT_TRUE(readTarget->endsTie() && readTarget->endsGliss() && readTarget->endsTremoloBeam());
    }

    // A tie flag without a partner writes no id.
    start->setTiedTo(nullptr);
    EXPECT_EQ(typedRoundTrip(start)->tiedToID(), -1);
}

// The note record as a file of an older version holds it: only the groups that
// version has, built from the record's layout independently of the reader.
class LegacyNote : public Archivable {
public:
    LegacyNote(int32_t version, int32_t velocity, std::shared_ptr<LMArticulation> articulation)
        : m_version(version), m_velocity(velocity), m_articulation(std::move(articulation))
    {
        // Two of these values are looked for later: measure 5 is what measureNum2 falls back to
        // before version 276, and the code makes the record that of a quarter note.
        m_base.setRoutineCode(LMNote::quarterCode);
        m_base.setNumCP(2);
        m_base.setMeasureNum(5);
        m_base.setImageID(21);
        m_base.setPointSize(24.0f);
    }

    // The name goes into the stream in place of the writer's own, and so the reader builds an
    // LMNote from bytes that LMNote did not write.
    std::string_view archiveClassName() const override { return "LMNote"; }
    // Empty because this class is only ever written; reading goes to LMNote.
    void initWithCoder(Coder&) override {}
    void encodeWithCoder(Coder& coder) override
    {
        // The image part comes first in the record, ahead of the note's own groups. The order of
        // the calls below is the format, so moving one changes what the reader meets.
        m_base.LMImage::encodeWithCoder(coder);
        const auto ints = [](std::initializer_list<int64_t> values) {
            std::vector<ArchiveValue> list;
            for (int64_t value : values)
                list.push_back(ArchiveValue::makeInteger(value));
            return list;
        };
        // A group is written when the version is at least its gate, so gate 0 is in every file and
        // gate 284 is missing at 283. The type string has one letter for each value, and the two
        // must stay the same length: iiiiiiiif goes with eight integers and a real.
        const auto group = [&](int32_t gate, std::string types, std::vector<ArchiveValue> values) {
            if (m_version >= gate)
                coder.encodeGroup({std::move(types), std::move(values)});
        };
        // The seventh flag of the first group tells the reader whether an articulation object
        // follows the third group. Both are driven by this one value so that they cannot disagree.
        const bool articulated = m_articulation != nullptr;
        group(0, "ccccccccc", ints({0, 0, 0, 0, 0, 0, articulated ? 1 : 0, 0, 0}));
        group(0, "iiiiiiiii", ints({10, 1, 60, 0, 2, 1, -1, 0, 0}));
        auto third = ints({1, 0, 0, -1, 0, 0, 0, 0});
        third.push_back(ArchiveValue::makeReal(1.0));
        group(0, "iiiiiiiif", third);
        if (articulated)
            coder.encodeObject(m_articulation);
        group(60, "c", ints({0}));
        group(66, "iiii", ints({1, 2, 3, 4}));
        group(68, "c", ints({1}));
        group(77, "c", ints({0}));
        // The second value is the velocity and the real is the fraction of the duration that
        // sounds; the tests expect this 0.5 back as relDur.
        auto performance = ints({0, m_velocity});
        performance.push_back(ArchiveValue::makeReal(0.5));
        group(80, "ccf", performance);
        group(111, "c", ints({0}));
        group(117, "i", ints({0}));
        group(120, "c", ints({0}));
        group(190, "i", ints({0}));
        // The 2 and the -1 are the glissando type and its target id. A reader at version 191 has
        // to return 2, while one at 185 has to supply -1 for both by itself.
        group(191, "ccii", ints({0, 0, 2, -1}));
        group(192, "ii", ints({0, 0}));
        group(195, "c", ints({0}));
        group(200, "c", ints({0}));
        group(215, "c", ints({0}));
        group(216, "c", ints({0}));
        group(238, "i", ints({0}));
        group(249, "i", ints({0}));
        group(250, "c", ints({0}));
        group(251, "cii", ints({0, 1, 1}));
        // 77 is the external id that comes back as dastreID from version 273 on; earlier versions
        // give 0.
        group(273, "i", ints({77}));
        // The 1 switches the duration line on and the 9 is the second measure number, different
        // from the base's 5 so that a stored value can be told from the fallback.
        auto bar = ints({1, 9});
        bar.push_back(ArchiveValue::makeReal(10.0));
        bar.push_back(ArchiveValue::makeReal(20.0));
        group(276, "ciff", bar);
        group(279, "cc", ints({0, 0}));
        // Objects do not pass through the group helper, so this one repeats the gate. Without the
        // test a file of version 283 would hold an object its reader does not expect, and the
        // groups after it would be out of step.
        if (m_version >= 284)
            coder.encodeObject(std::make_shared<LMTremoloBeam>());
        // Start flag, end flag and target id: the reader should report a tremolo beam that starts
        // here and leads to note 8.
        group(284, "cci", ints({1, 0, 8}));
        group(292, "c", ints({1}));
        group(300, "i", ints({0}));
        group(301, "iiii", ints({1, 2, 3, 4}));
        group(326, "i", ints({0}));
        group(352, "i", ints({0}));
    }

private:
    int32_t m_version;
    int32_t m_velocity;
    std::shared_ptr<LMArticulation> m_articulation;
    LMImage m_base;
};

std::shared_ptr<LMNote> readLegacy(
    int32_t version, int32_t velocity = 64, std::shared_ptr<LMArticulation> articulation = nullptr)
{
    // The same version goes to the writer, which uses it to choose groups, and to the reading
    // context, which uses it to expect them. The cast gives null when something other than a note
    // comes back, so callers that go on to use the result test it first where that could hide the
    // cause.
    auto legacy = std::make_shared<LegacyNote>(version, velocity, std::move(articulation));
    return std::dynamic_pointer_cast<LMNote>(readTypedArchive(typedArchive(legacy, saving), readingScore(version)));
}

// The versions are taken in pairs on both sides of a gate, 283 and 284, then 275 and 276, because
// an off-by-one in a gate shows only there.
TEST(LMNoteArchive, OlderFilesTakeTheDefaultsOfTheGroupsTheyLack)
{
    const auto before = readLegacy(283);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->tremoloBeam(), nullptr);
    EXPECT_FALSE(before->startsTremoloBeam());
    EXPECT_FALSE(before->endsTremoloBeam());
    EXPECT_EQ(before->tremoloBeamToID(), -1);
    EXPECT_EQ(before->tremYOffset(), 0);
    EXPECT_FALSE(before->accAdjusted());
    const auto after = readLegacy(284);
    EXPECT_NE(after->tremoloBeam(), nullptr);
    EXPECT_TRUE(after->startsTremoloBeam());
    EXPECT_EQ(after->tremoloBeamToID(), 8);

    const auto noBar = readLegacy(275);
    // Without the stored number the second measure number takes the note's own measure, 5, and not
    // 0; from 276 on the stored 9 wins.
    EXPECT_EQ(noBar->measureNum2(), 5);
    EXPECT_FALSE(noBar->drawsDuration());
    EXPECT_EQ(noBar->dastreID(), 77);
    const auto bar = readLegacy(276);
    EXPECT_EQ(bar->measureNum2(), 9);
    EXPECT_TRUE(bar->drawsDuration());

    // Before glissandi (191), second tuplets (251) and external ids (273).
    const auto older = readLegacy(185);
    ASSERT_TRUE(older);
    EXPECT_FALSE(older->ledgersOn());
    EXPECT_EQ(older->tieHeight(), 1);
    EXPECT_EQ(older->relDur(), 0.5f);
    EXPECT_EQ(older->glissType(), -1);
    EXPECT_EQ(older->glissToID(), -1);
    EXPECT_EQ(older->tuplet2(), 1);
    EXPECT_EQ(older->inTimeOf2(), 1);
    EXPECT_EQ(older->dastreID(), 0);
    EXPECT_EQ(readLegacy(191)->glissType(), 2);
}

// Up to version 317 a note with articulation 120 and velocity 100 comes back with 70. The other
// two reads fence the repair in: version 318 keeps 100, and so does 317 when there is no
// articulation.
TEST(LMNoteArchive, AccentVelocitiesAreRepairedUpToVersion317)
{
    EXPECT_EQ(readLegacy(317, 100, LMArticulation::create(120))->velocity(), 70);
    EXPECT_EQ(readLegacy(318, 100, LMArticulation::create(120))->velocity(), 100);
    EXPECT_EQ(readLegacy(317, 100)->velocity(), 100);
}

TEST(LMNoteArchive, TheKeyedFormReadsThroughTheSameGates)
{
    const auto note = fullNote();
    // The note is written with its fields present under their names and only the reading version
    // is old, so this shows that the reader skips by version and not by what it finds. The
    // follower flag stays, since its gate is 279 and so below 283, while the tuning value belongs
    // to a later group and falls back to 0.
    const auto old = keyedRoundTrip(note, 283);
    EXPECT_EQ(old->tremoloBeam(), nullptr);
    EXPECT_FALSE(old->endsTremoloBeam());
    EXPECT_EQ(old->tremYOffset(), 0);
    EXPECT_EQ(old->tuningValue(), 0);
    EXPECT_TRUE(old->isGFWDNote());
    // The stored second measure number is 6; at version 275 it is passed over and the note's own
    // measure, 3, is used.
    EXPECT_EQ(keyedRoundTrip(note, 275)->measureNum2(), note->measureNum());
}

TEST(LMNoteArchive, PastedNotesDropTheirLinksButKeepArticulationAndIDs)
{
    const ArchiveContext exactPaste {6, 124, false};
    const auto note = fullNote();
    // The full note leaves these four flags off, so without setting them here their absence after
    // the paste would prove nothing.
    note->setStartsTie(true);
    note->setEndsTie(true);
    note->setStartsGliss(true);
    note->setEndsGliss(true);
    const auto pasted = typedRoundTrip(note, saving, pasting);
    ASSERT_TRUE(pasted);
    // A pasted note stands alone: what ties it to other notes or to shared objects is dropped,
    // flag and object together, so that no flag is left on without its object. Articulation,
    // velocity and external id belong to the note itself and stay.
    EXPECT_EQ(pasted->beam(), nullptr);
    EXPECT_EQ(pasted->tupletImage(), nullptr);
    EXPECT_EQ(pasted->tupletImage2(), nullptr);
    EXPECT_FALSE(pasted->isBeamed() || pasted->isFirstNote() || pasted->drawsTuplet() || pasted->drawsTuplet2());
    EXPECT_FALSE(pasted->startsTie() || pasted->endsTie() || pasted->startsGliss() || pasted->endsGliss());
    EXPECT_FALSE(pasted->hasFermata());
    EXPECT_EQ(pasted->fermata(), nullptr);
    EXPECT_FALSE(pasted->isExtendedNote());
    EXPECT_EQ(pasted->getExtendedData(), nullptr);
    EXPECT_FALSE(pasted->startsTremoloBeam() || pasted->endsTremoloBeam());
    EXPECT_EQ(pasted->tremoloBeam(), nullptr);
    EXPECT_FALSE(pasted->isGFWDNote() || pasted->isMainGFWDNote());
    EXPECT_EQ(pasted->gfwdData(), nullptr);
    EXPECT_TRUE(pasted->hasArticulation());
    EXPECT_NE(pasted->articulation(), nullptr);
    EXPECT_EQ(pasted->velocity(), 101);
    EXPECT_EQ(pasted->dastreID(), 909);

    // An exact paste keeps the links; only the follower group stays behind.
    const auto exact = typedRoundTrip(note, saving, exactPaste);
    EXPECT_NE(exact->beam(), nullptr);
    EXPECT_TRUE(exact->startsTie() && exact->endsGliss() && exact->hasFermata() && exact->endsTremoloBeam());
    EXPECT_FALSE(exact->isGFWDNote());
}

TEST(LMNoteArchive, AChordsNoteStandsForItsChordOnlyWhileCopied)
{
    // The attachments go on the chord and the member gets none of its own, so whatever the copied
    // member shows can only have come from the chord.
    auto chord = LMNote::create(LMNote::chordCode);
    chord->setHasArticulation(true);
    chord->passArticulation(LMArticulation::create(121));
    chord->setFermata(LMFermata::create(440));
    chord->setStartsTremoloBeam(true);
    chord->setTremoloBeam(std::make_shared<LMTremoloBeam>());
    auto target = LMNote::create(LMNote::quarterCode);
    target->setImageID(90);
    chord->setTremoloBeamTo(target);
    auto member = LMNote::create(LMNote::quarterCode);
    // A plain pointer, so the chord has to outlive its member.
    member->setChord(chord.get());

    // Both activities count as copying and should lend the chord's attachments to the member for
    // the time of writing.
    for (const int32_t activity : {1, 10}) {
        SCOPED_TRACE(activity);
        const ArchiveContext copying {activity, 353, false};
        const ArchiveContext exactPaste {6, 353, false};
        // The reading side uses the exact paste on purpose: an ordinary paste drops the fermata
        // and the tremolo beam, and the test could not see whether they had been written.
        const auto copied = typedRoundTrip(member, copying, exactPaste);
        ASSERT_TRUE(copied);
        EXPECT_TRUE(copied->hasArticulation());
        ASSERT_NE(copied->articulation(), nullptr);
        EXPECT_EQ(copied->articulation()->routineCode(), 121);
        EXPECT_TRUE(copied->hasFermata());
        EXPECT_TRUE(copied->startsTremoloBeam());
        EXPECT_EQ(copied->tremoloBeamToID(), 90);
        // The member gets its own fields back.
        EXPECT_FALSE(member->hasArticulation());
        EXPECT_EQ(member->articulation(), nullptr);
        EXPECT_FALSE(member->hasFermata());
        EXPECT_FALSE(member->startsTremoloBeam());
        EXPECT_EQ(member->tremoloBeamTo(), nullptr);
    }
    // Saving a score writes the member as it is.
    const auto saved = typedRoundTrip(member);
    EXPECT_FALSE(saved->hasArticulation());
    EXPECT_FALSE(saved->hasFermata());
}

TEST(LMNoteArchive, DamagedRecordsAreRefused)
{
    // A beam object where the articulation stands: the note's articulation flag
    // is switched on in the stream, so the reader meets the beam first.
    auto note = LMNote::create(LMNote::quarterCode);
    note->setIsBeamed(true);
    note->setIsFirstNote(true);
    note->setBeam(std::make_shared<LMBeam>());
    auto bytes = typedArchive(note, saving);
    // The type string of the first flag group is itself in the stream, which makes it a landmark.
    // Its nine values follow at one byte each, and the articulation flag is the seventh, so it
    // lies 9 + 6 = 15 bytes after the start of the match.
    const std::string flags = "ccccccccc";
    const auto group = std::search(bytes.begin(), bytes.end(), flags.begin(), flags.end());
    ASSERT_NE(group, bytes.end());
    const size_t hasArticulation = static_cast<size_t>(group - bytes.begin()) + flags.size() + 6;
    // Makes sure the computed place holds the flag as written, 0, before it is changed; if the
    // layout moves, the test stops here and does not damage some other byte.
    ASSERT_EQ(bytes[hasArticulation], 0);
    bytes[hasArticulation] = 1;
    EXPECT_THROW(readTypedArchive(bytes, readingScore(353)), ArchiveError);

    // A truncated record.
    auto cut = typedArchive(fullNote(), saving);
    // Half of the full note's record ends in the middle of its groups, which has to surface as an
    // ArchiveError and not as a half-filled note.
    cut.resize(cut.size() / 2);
    EXPECT_THROW(readTypedArchive(cut, readingScore(353)), ArchiveError);
}

// The dots drive the drawing loop: a count past what a note can be given is
// refused in both forms with one line naming it, never drawn.
TEST(LMNoteArchive, DotCountsPastTheBoundAreRefused)
{
    // One past the bound, one below zero and the largest integer: a check for only the upper limit
    // would let -1 through. The setter takes all three, since the bound is enforced on reading.
    for (const int32_t dots : {LMNote::maxDots + 1, -1, std::numeric_limits<int32_t>::max()}) {
        SCOPED_TRACE(dots);
        auto note = LMNote::create(LMNote::quarterCode);
        note->setDotted(dots);
        const std::string named = std::to_string(dots) + " dots";
        try {
            readTypedArchive(typedArchive(note, saving), readingScore(353));
            // Reached only when the read did not throw. It records the failure and goes on, so the
            // keyed form is still tried for the same count.
            ADD_FAILURE() << "typed form read";
        } catch (const ArchiveError& error) {
            const std::string line = error.what();
            EXPECT_NE(line.find(named), std::string::npos) << line;
            // The typed form can say where in the file the count stood, so its message has to give
            // the byte; for the keyed form only the count is asked for.
            EXPECT_NE(line.find("(at byte "), std::string::npos) << line;
            EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        }
        try {
            readKeyedArchive(keyedArchive(note));
            ADD_FAILURE() << "keyed form read";
        } catch (const ArchiveError& error) {
            EXPECT_NE(std::string(error.what()).find(named), std::string::npos) << error.what();
        }
    }
    // The bound itself is a legal count and must be read back, which keeps the check from being
    // one too strict.
    auto most = LMNote::create(LMNote::quarterCode);
    most->setDotted(LMNote::maxDots);
    const auto read = typedRoundTrip(most);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->dotted(), LMNote::maxDots);
}

TEST(LMNoteArchive, EveryDamagedByteEndsInANoteOrAnError)
{
    // Three values are tried at each position of one full record. Many changes merely alter a
    // number and still give a readable note, so reading is allowed to succeed.
    const auto bytes = typedArchive(fullNote(), saving);
    size_t refused = 0;
    for (size_t at = 0; at < bytes.size(); ++at) {
        for (const uint8_t value : {uint8_t {0x00}, uint8_t {0x81}, uint8_t {0xff}}) {
            auto damaged = bytes;
            // Writing the same value would be no damage at all, and the case would count for
            // nothing.
            if (damaged[at] == value)
                continue;
            damaged[at] = value;
            try {
                readTypedArchive(damaged, readingScore(353));
            } catch (const ArchiveError&) {
                ++refused;
            }
        }
    }
    // Guards the sweep itself: were the reader to accept everything, the loop above would pass
    // without having shown a refusal.
    EXPECT_GT(refused, 0u);
}

// ---- Copy, takeover, release -------------------------------------------------------------------

TEST(LMNoteCopy, UndoCopiesCarryTheStateAndOwnExtendedData)
{
    const auto note = fullNote();
    // Fields the copy leaves at a new note's values.
    const auto setUncopied = [&note](bool set) {
        note->setClef(set ? 20 : 0);
        note->setStemOn(!set);
        note->setSaveID(set ? 33 : 0);
        note->setBeamFlag(set ? -2 : 0);
        note->setIsGFWDNote(set);
        note->setIsMainGFWDNote(set);
        note->setGfwdData(set ? std::make_shared<GFWDData>() : nullptr);
        note->setTuningValue(set ? 16 : 0);
    };
    // With these fields at a new note's values the full comparison can be used on the copy
    // unchanged. The second round sets them and then expects the defaults, which shows that they
    // are left out and not just equal by chance.
    setUncopied(false);
    auto copy = std::dynamic_pointer_cast<LMNote>(note->copyWithZone());
    ASSERT_TRUE(copy);
    expectSameNoteRecord(*copy, *note);
    // The attachments are the same objects as the note's, not copies, so a change made to the
    // articulation or beam is seen from both notes. Extended data is the exception tested further
    // down.
    EXPECT_EQ(copy->articulation(), note->articulation());
    EXPECT_EQ(copy->beam(), note->beam());
    EXPECT_EQ(copy->tremoloBeam(), note->tremoloBeam());
    setUncopied(true);
    copy = std::dynamic_pointer_cast<LMNote>(note->copyWithZone());
    EXPECT_EQ(copy->clef(), 0);
    EXPECT_TRUE(copy->stemOn());
    EXPECT_EQ(copy->saveID(), 0);
    EXPECT_EQ(copy->beamFlag(), 0);
    EXPECT_FALSE(copy->isGFWDNote() || copy->isMainGFWDNote());
    EXPECT_EQ(copy->gfwdData(), nullptr);
    EXPECT_EQ(copy->tuningValue(), 0);

    // Editing the live note's extended data leaves the undo copy's as it was.
    ASSERT_NE(copy->getExtendedData(), nullptr);
    EXPECT_NE(copy->getExtendedData(), note->getExtendedData());
    note->getExtendedData()->extendedNoteData().grainSize = 5;
    EXPECT_EQ(copy->getExtendedData()->extendedNoteData().grainSize, 321);
}

TEST(LMNoteCopy, ATakeoverRelinksBothTiePartnersBeamAndTuplets)
{
    auto before = LMNote::create(LMNote::quarterCode);
    auto old = LMNote::create(LMNote::quarterCode);
    auto after = LMNote::create(LMNote::quarterCode);
    // The old note sits in the middle of a chain, so a takeover has one neighbour on each side to
    // redirect: the forward pointer of the one before and the backward pointer of the one after.
    before->setStartsTie(true);
    before->setTiedTo(old);
    old->setEndsTie(true);
    old->setTiedFrom(before.get());
    old->setStartsTie(true);
    old->setTiedTo(after);
    after->setEndsTie(true);
    after->setTiedFrom(old.get());
    auto beam = std::make_shared<LMBeam>();
    // The old note is added last and is therefore the beam's end note, so the beam's end and its
    // list both have to change to the new note.
    beam->addNote(before.get());
    beam->addNote(old.get());
    old->setBeam(beam);
    old->setIsBeamed(true);
    auto tuplet = std::make_shared<LMTuplet>();
    tuplet->addNote(old.get());
    old->setTupletImage(tuplet);
    old->setHasArticulation(true);
    old->passArticulation(LMArticulation::create(122));
    old->setDastreID(5);

    auto grace = LMNote::create(167);
    // The source is changed as well: it loses its beam, tuplet and articulation. Treat the old
    // note as spent after this call.
    grace->copyDataFrom(*old);
    EXPECT_EQ(before->tiedTo(), grace);
    EXPECT_EQ(after->tiedFrom(), grace.get());
    EXPECT_EQ(grace->tiedTo(), after);
    EXPECT_EQ(grace->tiedFrom(), before.get());
    EXPECT_EQ(beam->endNote(), grace.get());
    EXPECT_EQ(beam->noteList().back(), grace.get());
    EXPECT_EQ(tuplet->startNote(), grace.get());
    EXPECT_EQ(old->beam(), nullptr);
    EXPECT_EQ(old->tupletImage(), nullptr);
    EXPECT_TRUE(grace->hasArticulation());
    EXPECT_FALSE(old->hasArticulation());
    EXPECT_EQ(grace->articulation()->noteAssoc(), grace.get());
    // The external id of 5 is not handed over, and the code stays 167: the new note keeps what
    // kind of note it is and takes only the old one's place and state.
    EXPECT_EQ(grace->dastreID(), 0);
    EXPECT_EQ(grace->routineCode(), 167);
}

TEST(LMNoteCopy, ATakeoverTakesItsOwnSetOfFields)
{
    // Every field set on the note taken over; a takeover leaves the rest at a new
    // note's values.
    const auto old = fullNote();
    // One note plays partner for the glissando, tremolo beam and chord alike; only whether a
    // pointer was carried over matters here, not where it leads.
    auto partner = LMNote::create(LMNote::quarterCode);
    old->setStartsGliss(true);
    old->setEndsGliss(true);
    old->setGlissTo(partner);
    old->setGlissFrom(partner.get());
    old->setGlissToID(71);
    old->setStartsTremoloBeam(true);
    old->setTremoloBeamTo(partner);
    old->setTremoloBeamFrom(partner.get());
    old->setTremoloBeamToID(72);
    old->setTiedToID(73);
    old->setHasSlur(true);
    old->setVoiceNum(2);
    old->setBeatPos(1.5f);
    old->setXOffset(3.0f);
    old->setPasteOffset(4.0f);
    old->setCoords(10.0f, 20.0f, 30.0f, 40.0f);
    old->setChord(partner.get());
    old->setWasInBeam(std::make_shared<LMBeam>());
    old->setStartsTie(true);
    old->setEndsTie(true);

    using Get = double (*)(const LMNote&);
    // Each getter is widened to double so that flags, integers and floats fit one table. With
    // taken set, the new note must show the old one's value; without it, the value of a note just
    // created.
    struct Row {
        const char* name;
        Get get;
        bool taken;
    };
    // A new note field needs a row here to be covered. The direction row packs two values into one
    // number, the stem direction in the ones and the forced direction in the tens.
    const Row rows[] = {
        {"beatPos", [](const LMNote& n) -> double { return n.beatPos(); }, true},
        {"measureNum", [](const LMNote& n) -> double { return n.measureNum(); }, true},
        {"voiceNum", [](const LMNote& n) -> double { return n.voiceNum(); }, true},
        {"pointSize", [](const LMNote& n) -> double { return n.pointSize(); }, true},
        {"x1", [](const LMNote& n) -> double { return n.x1(); }, true},
        {"y2", [](const LMNote& n) -> double { return n.y2(); }, true},
        {"steps", [](const LMNote& n) -> double { return n.steps(); }, true},
        {"lastSteps", [](const LMNote& n) -> double { return n.lastSteps(); }, true},
        {"xOffset", [](const LMNote& n) -> double { return n.xOffset(); }, true},
        {"pasteOffset", [](const LMNote& n) -> double { return n.pasteOffset(); }, true},
        {"keyNote", [](const LMNote& n) -> double { return n.keyNote(); }, true},
        {"noteDuration", [](const LMNote& n) -> double { return n.noteDuration(); }, true},
        {"isBeamed", [](const LMNote& n) -> double { return n.isBeamed(); }, true},
        {"isFirstNote", [](const LMNote& n) -> double { return n.isFirstNote(); }, true},
        {"clef", [](const LMNote& n) -> double { return n.clef(); }, true},
        {"direction", [](const LMNote& n) -> double { return n.direction() + n.forceDirection() * 10; }, true},
        {"tieDirection", [](const LMNote& n) -> double { return n.tieDirection(); }, true},
        {"tuplet", [](const LMNote& n) -> double { return n.tuplet(); }, true},
        {"inTimeOf", [](const LMNote& n) -> double { return n.inTimeOf(); }, true},
        {"drawsTuplet", [](const LMNote& n) -> double { return n.drawsTuplet(); }, true},
        {"drawsTuplet2", [](const LMNote& n) -> double { return n.drawsTuplet2(); }, true},
        {"tuplet2", [](const LMNote& n) -> double { return n.tuplet2(); }, true},
        {"inTimeOf2", [](const LMNote& n) -> double { return n.inTimeOf2(); }, true},
        {"shiftFlag", [](const LMNote& n) -> double { return n.shiftFlag(); }, true},
        {"dotted", [](const LMNote& n) -> double { return n.dotted(); }, true},
        {"forceDirection", [](const LMNote& n) -> double { return n.forceDirection(); }, true},
        {"headType", [](const LMNote& n) -> double { return n.headType(); }, true},
        {"startsTie", [](const LMNote& n) -> double { return n.startsTie(); }, true},
        {"endsTie", [](const LMNote& n) -> double { return n.endsTie(); }, true},
        {"accidental", [](const LMNote& n) -> double { return n.accidental(); }, true},
        {"accPos", [](const LMNote& n) -> double { return n.accPos(); }, true},
        {"accOn", [](const LMNote& n) -> double { return n.accOn(); }, true},
        {"accBracket", [](const LMNote& n) -> double { return n.accBracket(); }, true},
        {"noteBracket", [](const LMNote& n) -> double { return n.noteBracket(); }, true},
        {"hasArticulation", [](const LMNote& n) -> double { return n.hasArticulation(); }, true},
        {"tieHeight", [](const LMNote& n) -> double { return n.tieHeight(); }, true},
        {"tieYOffset", [](const LMNote& n) -> double { return n.tieYOffset(); }, true},
        {"tieYOffset2", [](const LMNote& n) -> double { return n.tieYOffset2(); }, true},
        {"tieStartX", [](const LMNote& n) -> double { return n.tieStartX(); }, true},
        {"tieEndX", [](const LMNote& n) -> double { return n.tieEndX(); }, true},
        {"stemOn", [](const LMNote& n) -> double { return n.stemOn(); }, true},
        {"velocity", [](const LMNote& n) -> double { return n.velocity(); }, true},
        {"relDur", [](const LMNote& n) -> double { return n.relDur(); }, true},
        {"isFicta", [](const LMNote& n) -> double { return n.isFicta(); }, true},
        {"transInterval", [](const LMNote& n) -> double { return n.transInterval(); }, true},
        {"dottedTie", [](const LMNote& n) -> double { return n.dottedTie(); }, true},
        {"hasSlur", [](const LMNote& n) -> double { return n.hasSlur(); }, true},
        {"saveID", [](const LMNote& n) -> double { return n.saveID(); }, true},
        {"isExtendedNote", [](const LMNote& n) -> double { return n.isExtendedNote(); }, true},
        {"manualDot", [](const LMNote& n) -> double { return n.manualDot(); }, true},
        {"glissLineType", [](const LMNote& n) -> double { return n.glissLineType(); }, true},
        {"hasAntescofoData", [](const LMNote& n) -> double { return n.hasAntescofoData(); }, true},
        {"accAdjusted", [](const LMNote& n) -> double { return n.accAdjusted(); }, true},
        {"beamFlag", [](const LMNote& n) -> double { return n.beamFlag(); }, true},
        {"tremYOffset", [](const LMNote& n) -> double { return n.tremYOffset(); }, true},
        {"tremYOffset2", [](const LMNote& n) -> double { return n.tremYOffset2(); }, true},
        {"tremStartXOffset", [](const LMNote& n) -> double { return n.tremStartXOffset(); }, true},
        {"tremEndXOffset", [](const LMNote& n) -> double { return n.tremEndXOffset(); }, true},
        {"routineCode", [](const LMNote& n) -> double { return n.routineCode(); }, false},
        {"imageID", [](const LMNote& n) -> double { return n.imageID(); }, false},
        {"accForce", [](const LMNote& n) -> double { return n.accForce(); }, false},
        {"hasSlash", [](const LMNote& n) -> double { return n.hasSlash(); }, false},
        {"tiedToID", [](const LMNote& n) -> double { return n.tiedToID(); }, false},
        {"tremolo", [](const LMNote& n) -> double { return n.tremolo(); }, false},
        {"tremOffset", [](const LMNote& n) -> double { return n.tremOffset(); }, false},
        {"dotHor", [](const LMNote& n) -> double { return n.dotHor(); }, false},
        {"dotVert", [](const LMNote& n) -> double { return n.dotVert(); }, false},
        {"ledgersOn", [](const LMNote& n) -> double { return n.ledgersOn(); }, false},
        {"startsGliss", [](const LMNote& n) -> double { return n.startsGliss(); }, false},
        {"endsGliss", [](const LMNote& n) -> double { return n.endsGliss(); }, false},
        {"glissType", [](const LMNote& n) -> double { return n.glissType(); }, false},
        {"glissToID", [](const LMNote& n) -> double { return n.glissToID(); }, false},
        {"glissStartOffset", [](const LMNote& n) -> double { return n.glissStartOffset(); }, false},
        {"glissEndOffset", [](const LMNote& n) -> double { return n.glissEndOffset(); }, false},
        {"hasFermata", [](const LMNote& n) -> double { return n.hasFermata(); }, false},
        {"dastreID", [](const LMNote& n) -> double { return n.dastreID(); }, false},
        {"drawsDuration", [](const LMNote& n) -> double { return n.drawsDuration(); }, false},
        {"measureNum2", [](const LMNote& n) -> double { return n.measureNum2(); }, false},
        {"xBarEnd", [](const LMNote& n) -> double { return n.xBarEnd(); }, false},
        {"yBarEnd", [](const LMNote& n) -> double { return n.yBarEnd(); }, false},
        {"isGFWDNote", [](const LMNote& n) -> double { return n.isGFWDNote(); }, false},
        {"isMainGFWDNote", [](const LMNote& n) -> double { return n.isMainGFWDNote(); }, false},
        {"startsTremoloBeam", [](const LMNote& n) -> double { return n.startsTremoloBeam(); }, false},
        {"endsTremoloBeam", [](const LMNote& n) -> double { return n.endsTremoloBeam(); }, false},
        {"tremoloBeamToID", [](const LMNote& n) -> double { return n.tremoloBeamToID(); }, false},
        {"conTimbreID", [](const LMNote& n) -> double { return n.conTimbreID(); }, false},
        {"tuningValue", [](const LMNote& n) -> double { return n.tuningValue(); }, false},
    };
    const auto fresh = LMNote::create(LMNote::quarterCode);
    // The values are read before the takeover because it strips the old note; reading them
    // afterwards would compare against a note already emptied.
    std::vector<double> before;
    for (const Row& row : rows)
        before.push_back(row.get(*old));
    // Kept for the same reason as the values above: afterwards the old note no longer holds its
    // beam or tuplet.
    const auto beam = old->beam();
    const auto tuplet = old->tupletImage();
    const auto tuplet2 = old->tupletImage2();
    const auto articulation = old->articulation();
    const auto extended = old->getExtendedData();

    auto made = LMNote::create(LMNote::quarterCode);
    made->copyDataFrom(*old);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(rows[i].get(*made), rows[i].taken ? before[i] : rows[i].get(*fresh));
        // A takeover only differs from the note taken over where it leaves a field.
        if (rows[i].taken) {
            // A taken field whose old value equals the default would pass even if nothing were
            // copied, so this line fails when the setup is too weak to prove the row.
            EXPECT_NE(before[i], rows[i].get(*fresh));
        }
    }
    // Objects: the beam, tuplets, articulation and extended data move over (the
    // extended data shared); the fermata, tremolo beam, follower data and the
    // glissando and tremolo partners stay behind.
    EXPECT_EQ(made->beam(), beam);
    EXPECT_EQ(made->tupletImage(), tuplet);
    EXPECT_EQ(made->tupletImage2(), tuplet2);
    EXPECT_EQ(made->articulation(), articulation);
    EXPECT_EQ(made->getExtendedData(), extended);
    EXPECT_EQ(made->antescofoData(), "CHORD (C4 E4)");
    EXPECT_EQ(made->chord(), partner.get());
    EXPECT_EQ(made->fermata(), nullptr);
    EXPECT_EQ(made->tremoloBeam(), nullptr);
    EXPECT_EQ(made->gfwdData(), nullptr);
    EXPECT_EQ(made->glissTo(), nullptr);
    EXPECT_EQ(made->glissFrom(), nullptr);
    EXPECT_EQ(made->tremoloBeamTo(), nullptr);
    EXPECT_EQ(made->tremoloBeamFrom(), nullptr);
    EXPECT_EQ(made->wasInBeam(), nullptr);

    // Without extended or follower data the new note keeps its own.
    auto plain = LMNote::create(LMNote::quarterCode);
    auto own = LMNote::create(LMNote::quarterCode);
    own->setExtendedData(std::make_shared<ExtendedData>());
    own->setAntescofoData("own");
    const auto ownData = own->getExtendedData();
    own->copyDataFrom(*plain);
    // The flag is taken from the plain note while the object stays, so own data can be present
    // with the flag off; test the flag, not the pointer.
    EXPECT_FALSE(own->isExtendedNote());
    EXPECT_EQ(own->getExtendedData(), ownData);
    EXPECT_EQ(own->antescofoData(), "own");
}

TEST(LMNoteCopy, ReleasingTheMiddleOfAChainUnlinksBothNeighbours)
{
    auto first = LMNote::create(LMNote::quarterCode);
    auto middle = LMNote::create(LMNote::quarterCode);
    auto last = LMNote::create(LMNote::quarterCode);
    // Sets both ends of the three link kinds, with flags and pointers in step. Chaining two such
    // links makes the middle note an end and a start at once.
    const auto link = [](const std::shared_ptr<LMNote>& from, const std::shared_ptr<LMNote>& to) {
        from->setStartsGliss(true);
        from->setGlissTo(to);
        to->setEndsGliss(true);
        to->setGlissFrom(from.get());
        from->setStartsTie(true);
        from->setTiedTo(to);
        to->setEndsTie(true);
        to->setTiedFrom(from.get());
        from->setStartsTremoloBeam(true);
        from->setTremoloBeamTo(to);
        to->setEndsTremoloBeam(true);
        to->setTremoloBeamFrom(from.get());
    };
    link(first, middle);
    link(middle, last);
    // Releasing has to clear the neighbours, because their plain back pointers would otherwise
    // lead to a note that is gone. The gap is not bridged: the first note ends up linked to
    // nothing, not to the last.
    middle->preRelease();
    EXPECT_FALSE(first->startsGliss() || first->startsTie() || first->startsTremoloBeam());
    EXPECT_EQ(first->glissTo(), nullptr);
    EXPECT_EQ(first->tiedTo(), nullptr);
    EXPECT_EQ(first->tremoloBeamTo(), nullptr);
    EXPECT_FALSE(last->endsGliss() || last->endsTie() || last->endsTremoloBeam());
    EXPECT_EQ(last->glissFrom(), nullptr);
    EXPECT_EQ(last->tiedFrom(), nullptr);
    EXPECT_EQ(last->tremoloBeamFrom(), nullptr);
    EXPECT_FALSE(middle->startsGliss() || middle->endsGliss() || middle->startsTie() || middle->endsTie());
    EXPECT_EQ(middle->glissTo(), nullptr);
    EXPECT_EQ(middle->tiedTo(), nullptr);
}

TEST(LMNoteCopy, ReleasingTheDrawingNoteFreesItsTuplet)
{
    auto note = LMNote::create(LMNote::quarterCode);
    auto other = LMNote::create(LMNote::quarterCode);
    auto tuplet = std::make_shared<LMTuplet>();
    for (const auto& member : {note, other}) {
        tuplet->addNote(member.get());
        member->setTupletImage(tuplet);
    }
    // Only this note is marked as the one that draws the tuplet, and its release takes the tuplet
    // away from the other member too. The list is emptied as well, since it holds plain pointers
    // to the notes.
    note->setDrawsTuplet(true);
    note->preRelease();
    EXPECT_EQ(other->tupletImage(), nullptr);
    EXPECT_TRUE(tuplet->noteList().empty());
}

TEST(LMNoteCopy, DragsStayWithinHalfThePointSize)
{
    struct Row {
        float x;
        float expected;
    };
    // With a point size of 24 the drag may go 12 to either side of 100: 115 is pulled back to 112
    // and 85 up to 88, while 110 and the limit 112 pass unchanged.
    for (const Row row : {Row {115, 112}, Row {85, 88}, Row {110, 110}, Row {112, 112}}) {
        SCOPED_TRACE(row.x);
        auto note = LMNote::create(LMNote::quarterCode);
        note->setPointSize(24.0f);
        note->setx1(100.0f);
        // The limit is measured from the position saved here, so it has to be saved before the
        // drag starts. The y value is left alone.
        note->saveXPos();
        Point point {row.x, 40.0f};
        note->restrainMove(point);
        EXPECT_EQ(point.x, row.expected);
        EXPECT_EQ(point.y, 40.0f);
    }
}

TEST(LMNoteCopy, ExtendedDataFromTheNoteAndTheForm)
{
    auto note = LMNote::create(LMNote::quarterCode);
    note->setKeyNote(62);
    note->setNoteVelocity(90);
    note->setQVDuration(1.5f);
    // The first four values are pitch, velocity, channel and duration. They are chosen to differ
    // from the note's own, so the record shows which source was used.
    LMNote::ExtendedNoteForm form {1, 2, 3, 4, 0.5, 0.1, 0.2, 0.3, 1.5, 2.5, 3.5, 250.9, 7, 8, 9.5, 10.5};
    note->makeExtendedNote(form);
    ASSERT_TRUE(note->isExtendedNote());
    const ExtendedData::Record& made = note->getExtendedData()->extendedNoteData();
    EXPECT_EQ(made.pitch, 62);
    EXPECT_EQ(made.velocity, 90);
    // Here pitch, velocity and duration come from the note, not the form: 1.5 quarters are stored
    // as 1500. The rest comes from the form, with fractions cut off, so 250.9 becomes 250.
    EXPECT_EQ(made.duration, 1500);
    EXPECT_EQ(made.pitchFraction, 0.5f);
    EXPECT_EQ(made.grainSize, 250);
    EXPECT_EQ(made.extraF2, 10.5f);

    // The forced variant takes the first four values from the form as well, and replaces what the
    // earlier call had made.
    note->forceExtendedNote(form);
    const ExtendedData::Record& forced = note->getExtendedData()->extendedNoteData();
    EXPECT_EQ(forced.pitch, 1);
    EXPECT_EQ(forced.velocity, 2);
    EXPECT_EQ(forced.channel, 3);
    EXPECT_EQ(forced.duration, 4);

    note->removeExtendedNote();
    EXPECT_FALSE(note->isExtendedNote());
    EXPECT_EQ(note->getExtendedData(), nullptr);
}

// Typed values never wrap: pitch and velocity are held to 0-127, the channel to
// 1-16 and the others to 32 bits, not-a-number giving 0.
TEST(LMNoteCopy, ExtendedFormValuesAreHeldToTheirFields)
{
    auto note = LMNote::create(LMNote::quarterCode);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One value for each way out of range: 300 is held at 127, -4 at 0, and channel 127.9 at 16;
    // 1.0e12 and -1.0e12 stop at the two ends of 32 bits. The 5 after the not-a-number shows that
    // its neighbour is still stored normally.
    LMNote::ExtendedNoteForm form {300, -4, 127.9, 1.0e12, 0, 0, 0, 0, 1, 1, 1, -1.0e12, nan, 5, 0, 0};
    note->forceExtendedNote(form);
    const ExtendedData::Record& forced = note->getExtendedData()->extendedNoteData();
    EXPECT_EQ(forced.pitch, 127);
    EXPECT_EQ(forced.velocity, 0);
    EXPECT_EQ(forced.channel, 16);
    EXPECT_EQ(forced.duration, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(forced.grainSize, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(forced.extra1, 0);
    EXPECT_EQ(forced.extra2, 5);
}

TEST(LMNoteArchive, ScalarsReadInOnePassLandInTheMembersTheirSettersSet)
{
    // A large score's notes have their values put at the members' places; a
    // place or width that strayed would set another member, or part of one.
    const auto make = [] { return LMNote::create(LMNote::eighthCode); };
    expectMemberStoresMatchSetters(LMNote::archiveFields(), make);
    expectMemberStoresMatchSetters(LMImage::archiveFields(), make);
}

}  // namespace
}  // namespace tessarel
