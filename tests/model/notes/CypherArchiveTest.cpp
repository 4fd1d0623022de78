// Numbered-notation notes and tablature characters in both archive forms: the
// typed layout read from bytes written by hand at the versions that added
// groups, and written back byte for byte.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "model/notes/CypherStruct.h"
#include "model/notes/LMCypher.h"
#include "model/notes/LMTab.h"
#include "tests/support/ArchiveTestSupport.h"
#include "tests/support/HandStream.h"

namespace tessarel {
namespace {

using test::HandStream;
using test::readingScore;
using test::readTypedArchive;
using test::saving;
using test::typedArchive;

// The base part is the same for both classes apart from the code, which must fit the class name
// written before it. The 77 is read back as imageID().
test::HandImagePart cypherArchiveImage(int32_t code)
{
    return {code, 2, 3, 4, 1, 1, 77, 150, 150, 300, 300, 18, 1.5f, 0, 0, {140, 290, 20, 20}};
}

// After the base: the label "[4c]", "iif" string, pitch and duration, "i" the tab
// type from 198 and "f" the sounding part from 199.
void writeHandTabPart(HandStream& out, int32_t version)
{
    // Each group is announced by its type string and followed by its values in that order. The
    // label fills four bytes, so "13+" is closed by a zero.
    out.group("[4c]");
    out.append({'1', '3', '+', 0});
    out.group("iif");
    out.integer(2);
    out.integer(57);
    out.real(1.5f);
    // Both later groups hold values that differ from the defaults, raisedType and 0.75, so a
    // reader that skips a group, or reads one too early, is noticed.
    if (version >= LMTab::firstVersionWithTabType) {
        out.group("i");
        out.integer(LMTab::raisedType);
    }
    if (version >= LMTab::firstVersionWithRelDur) {
        out.group("f");
        out.real(0.75f);
    }
}

// "iiiiic": degree, octave, hook, pitch, accidental, brackets.
void writeHandOrnament(HandStream& out, int32_t degree)
{
    out.group("@");
    // The class is written with its ancestors up to NSObject, each with a class version of 0. The
    // matching endObject has to follow the last value.
    out.beginObject({{"OrnStruct", 0}, {"NSObject", 0}});
    out.group("iiiiic");
    // The degree is the caller's, which tells the two ornaments of a descriptor apart; the other
    // values are the same in both.
    for (int32_t value : {degree, -1, 2, 67, 1})
        out.integer(value);
    out.append({1});
    out.endObject();
}

void writeHandNil(HandStream& out)
{
    out.group("@");
    // This byte takes the place of a whole object. The two written in the descriptor come back as
    // null orn2() and orn3().
    out.append({0x85});
}

// "iiiiiic" degree, octave, kind, pitch, key, accidental, brackets; the four
// figures (here the nearest ornament and the gift); the symbol list; from 338
// "ic" the size and the bar flag.
void writeHandDescriptor(HandStream& out, int32_t version)
{
    out.group("@");
    out.beginObject({{"CypherStruct", 0}, {"NSObject", 0}});
    out.group("iiiiiic");
    for (int32_t value : {5, 1, 6, 79, 1, 0})
        out.integer(value);
    out.append({1});
    // The places are fixed as orn1, orn2, orn3 and gift, so the two missing ones must be written
    // as nil. Degree 4 ends up in orn1() and degree 6 in gift().
    writeHandOrnament(out, 4);
    writeHandNil(out);
    writeHandNil(out);
    writeHandOrnament(out, 6);
    out.group("@");
    // The array is written as its count, here 1, and then that many objects, so the count must
    // agree with the symbols that follow.
    out.beginObject({{"NSMutableArray", 0}, {"NSArray", 0}, {"NSObject", 0}});
    out.group("i");
    out.integer(1);
    out.group("@");
    out.beginObject({{"CypherSymbol", 0}, {"NSObject", 0}});
    // Type 12, the location 8, 4 and the relative size 1.25.
    out.group("ifff");
    out.integer(12);
    for (float value : {8.0f, 4.0f, 1.25f})
        out.real(value);
    out.endObject();
    // The symbol was closed just before and this closes the array; the size group below belongs to
    // the descriptor again.
    out.endObject();
    // The written size 1 and bar flag 0 differ from what older records must read as, which is size
    // 0 with the bar on.
    if (version >= CypherStruct::firstVersionWithSize) {
        out.group("ic");
        out.integer(1);
        out.append({0});
    }
    out.endObject();
}

// The parts follow the class chain from the base down: image, tablature part, then the values of
// LMCypher itself. The version reaches each part that has its own gates.
std::vector<uint8_t> handCypher(int32_t version)
{
    HandStream out;
    out.group("@");
    out.beginObject({{"LMCypher", 0}, {"LMTab", 0}, {"LMImage", 0}, {"NSObject", 0}});
    test::writeHandImage(out, cypherArchiveImage(LMCypher::cypherCode), version);
    writeHandTabPart(out, version);
    writeHandDescriptor(out, version);
    out.group("ii");
    // Read back as tupletValue() 3 and inTimeOf() 2.
    out.integer(3);
    out.integer(2);
    if (version >= LMCypher::firstVersionWithTies) {
        out.group("ccci");
        // Starts a tie, does not end one, and the tie is dotted. The -1 after it is the id used
        // when there is no note to tie to.
        out.append({1, 0, 1});
        out.integer(-1);
    }
    out.endObject();
    return out.bytes();
}

// Ends after the tablature part, so it tests the groups of LMTab without those of LMCypher.
std::vector<uint8_t> handTab(int32_t version)
{
    HandStream out;
    out.group("@");
    out.beginObject({{"LMTab", 0}, {"LMImage", 0}, {"NSObject", 0}});
    test::writeHandImage(out, cypherArchiveImage(LMTab::tabCode), version);
    writeHandTabPart(out, version);
    out.endObject();
    return out.bytes();
}

// The same note is read from hand-written bytes at four versions. Values outside the gated groups
// must be equal in each row; the ties, the note size and the bar flag change with the version.
TEST(CypherArchive, HandWrittenNotesReadAtEachVersion)
{
    struct Case {
        int32_t version;
        bool ties;
        int32_t noteSize;
        bool durationBar;
    };
    // 336 comes before both late groups, 337 adds the ties, and 338 adds the size and bar flag.
    // 353 is also the version used for the byte comparison at the end.
    const std::vector<Case> cases {
        {336, false, 0, true},
        {337, true, 0, true},
        {338, true, 1, false},
        {353, true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const auto note =
            std::dynamic_pointer_cast<LMCypher>(readTypedArchive(handCypher(c.version), readingScore(c.version)));
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->routineCode(), LMCypher::cypherCode);
        EXPECT_EQ(note->imageID(), 77);
        EXPECT_EQ(note->tabChar(), "13+");
        EXPECT_EQ(note->pitch(), 57);
        EXPECT_FLOAT_EQ(note->noteDuration(), 1.5f);
        EXPECT_EQ(note->tupletValue(), 3);
        EXPECT_EQ(note->inTimeOf(), 2);
        EXPECT_EQ(note->startsTie(), c.ties);
        EXPECT_FALSE(note->endsTie());
        EXPECT_EQ(note->dottedTie(), c.ties);
        // Holds at 336 as well, where no id is written and the default has to be -1.
        EXPECT_EQ(note->tiedTieID(), -1);
        const CypherStruct* d = note->cypher();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->scaleDegree(), 5);
        EXPECT_EQ(d->octave(), 1);
        EXPECT_EQ(d->noteType(), 6);
        EXPECT_EQ(d->pitch(), 79);
        EXPECT_EQ(d->key(), 1);
        EXPECT_EQ(d->cypherAccidental(), 0);
        EXPECT_TRUE(d->accBracketOn());
        EXPECT_EQ(d->noteSize(), c.noteSize);
        EXPECT_EQ(d->durationBar(), c.durationBar);
        ASSERT_NE(d->orn1(), nullptr);
        EXPECT_EQ(d->orn1()->scaleDegree(), 4);
        EXPECT_EQ(d->orn1()->octave(), -1);
        EXPECT_EQ(d->orn1()->hookType(), 2);
        EXPECT_EQ(d->orn1()->pitch(), 67);
        EXPECT_EQ(d->orn1()->cypherAccidental(), 1);
        EXPECT_TRUE(d->orn1()->accBracketOn());
        EXPECT_EQ(d->orn2(), nullptr);
        EXPECT_EQ(d->orn3(), nullptr);
        ASSERT_NE(d->gift(), nullptr);
        EXPECT_EQ(d->gift()->scaleDegree(), 6);
        ASSERT_NE(d->symbolAt(0), nullptr);
        EXPECT_EQ(d->symbolAt(0)->type(), 12);
        EXPECT_EQ(d->symbolAt(0)->location(), (Point {8.0, 4.0}));
        EXPECT_FLOAT_EQ(d->symbolAt(0)->relativeSize(), 1.25f);
        // An index past the last symbol gives null.
        EXPECT_EQ(d->symbolAt(1), nullptr);
    }
    // The writer puts down the same bytes.
    const auto read = readTypedArchive(handCypher(353), readingScore(353));
    // Reading and writing again must reproduce the hand-made bytes, which checks the writer
    // against them and not just against its own reader.
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(typedArchive(read, saving), handCypher(353));
}

TEST(CypherArchive, TablatureGroupsFollowTheirVersions)
{
    struct Case {
        int32_t written;
        ArchiveContext reading;
        int32_t tabType;
        float relDur;
    };
    // 197 has neither late group, 198 has the tab type, and 199 has both. Where a group is absent,
    // the default from LMTab is expected.
    const std::vector<Case> cases {
        {197, readingScore(197), LMTab::plainType, LMTab::defaultRelDur},
        {198, readingScore(198), LMTab::raisedType, LMTab::defaultRelDur},
        {199, readingScore(199), LMTab::raisedType, 0.75f},
        // Pasting reads every group whatever version the score was read at.
        {353, test::pasting, LMTab::raisedType, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        const auto tab = std::dynamic_pointer_cast<LMTab>(readTypedArchive(handTab(c.written), c.reading));
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->tabChar(), "13+");
        EXPECT_EQ(tab->string(), 2);
        EXPECT_EQ(tab->tabType(), c.tabType);
        EXPECT_FLOAT_EQ(tab->relDur(), c.relDur);
    }
    const auto read = readTypedArchive(handTab(353), readingScore(353));
    EXPECT_EQ(typedArchive(read, saving), handTab(353));
}

// A tie is archived as the image id of the note it leads to, and that id counts only while
// startsTie is set. The pointer itself is not restored.
TEST(CypherArchive, TiesArchiveTheIdOfTheNextNoteOnly)
{
    auto first = std::make_shared<LMCypher>();
    auto second = std::make_shared<LMCypher>();
    // An id other than -1, so that a stored link can be told from a missing one.
    second->setImageID(31);
    first->setCypher(CypherStruct {});
    first->setTiedTo(second.get());
    struct Case {
        const char* what;
        bool startsTie;
        LMCypher* tiedTo;
        int32_t expected;
    };
    // The id is written only when there is both a tie and a note, which gives 31; if either is
    // missing, -1 is written.
    const std::vector<Case> cases {
        {"a tie to a note", true, second.get(), 31},
        {"a tie that lost its note", true, nullptr, -1},
        {"a link without a tie", false, second.get(), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        first->setStartsTie(c.startsTie);
        first->setTiedTo(c.tiedTo);
        for (const auto& read : {test::typedRoundTrip(first), test::keyedRoundTrip(first)}) {
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(read->tiedTieID(), c.expected);
            // Reading gives back the id alone, so the link is still null at this point.
            EXPECT_EQ(read->tiedTo(), nullptr);
        }
    }
}

TEST(CypherArchive, TheKeyedFormKeepsEveryValue)
{
    auto note = std::make_shared<LMCypher>();
    CypherStruct d;
    d.setScaleDegree(9);
    d.setNoteType(3);
    d.setNoteSize(1);
    d.setDurationBar(false);
    OrnStruct figure;
    figure.setHookType(4);
    figure.setPitch(70);
    // The index counts from zero: 1 fills orn2() and leaves orn1() null, as checked below.
    d.passOrnStruct(figure, 1);
    CypherSymbol symbol;
    symbol.setType(100);
    symbol.setLocation({-2.5, 3.0});
    d.addSymbol(symbol);
    note->setCypher(d);
    note->setTabChar("7");
    // A negative pitch must keep its sign in both forms.
    note->setPitch(-1);
    note->setTupletValue(5);
    note->setInTimeOf(4);
    note->setEndsTie(true);
    // Both forms are held to the same values, so a field lost in one of them shows up here.
    for (const auto& read : {test::keyedRoundTrip(note), test::typedRoundTrip(note)}) {
        ASSERT_NE(read, nullptr);
        ASSERT_NE(read->cypher(), nullptr);
        EXPECT_EQ(read->cypher()->scaleDegree(), 9);
        EXPECT_EQ(read->cypher()->noteType(), 3);
        EXPECT_EQ(read->cypher()->noteSize(), 1);
        EXPECT_FALSE(read->cypher()->durationBar());
        EXPECT_EQ(read->cypher()->orn1(), nullptr);
        ASSERT_NE(read->cypher()->orn2(), nullptr);
        EXPECT_EQ(read->cypher()->orn2()->hookType(), 4);
        EXPECT_EQ(read->cypher()->orn2()->pitch(), 70);
        ASSERT_NE(read->cypher()->symbolAt(0), nullptr);
        EXPECT_EQ(read->cypher()->symbolAt(0)->location(), (Point {-2.5, 3.0}));
        EXPECT_EQ(read->tabChar(), "7");
        EXPECT_EQ(read->pitch(), -1);
        EXPECT_EQ(read->tupletValue(), 5);
        EXPECT_EQ(read->inTimeOf(), 4);
        EXPECT_TRUE(read->endsTie());
    }
    // A note without a descriptor reads back without one.
    const auto bare = test::typedRoundTrip(std::make_shared<LMCypher>());
    // The note itself must exist; only its descriptor may be null.
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->cypher(), nullptr);
}

}  // namespace
}  // namespace tessarel
