// Every articulation, technical mark, fermata kind and ornament a note carries,
// and a whole chain of signs on one note, written as a MusicXML document that the
// schema accepts, each sign as the element it stands for.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "interchange/MusicXMLWriterState.h"
#include "model/signs/LMArticulation.h"
#include "model/signs/LMFermata.h"
#include "tests/support/LMNoteTestSupport.h"
#include "tests/support/MusicXmlSchema.h"

namespace tessarel {
namespace {

using test::NoteOnStaff;

// Pairs sign codes with pieces of MusicXML text and hangs the signs on real notes to see that the
// writer produces those pieces. One test writes each row's note twice: alone, so that its text can
// be searched, and into a shared document that is validated once at the end. The other puts twelve
// signs and an articulation on a single note and looks for the signs in chain order. In both, the
// partwise document is opened before a note goes in and closed before its text is validated.
struct SignCase {
    int32_t code;
    // Chooses the class in noteWith: true builds an LMArticulation, false an LMFermata, which also
    // stands for the turns, bowings and breath marks of the table.
    bool articulation;
    // 0 places the sign above the note and 1 below it, as rows 120 and 452 check through the
    // placement attribute.
    int32_t relativePos;
    // The rows use 1 for double-sharp, 3 for natural, 4 for flat, 5 for flat-flat and 0 for no
    // accidental. noteWith hands it to signs and ignores it for articulations.
    int32_t accidental;
    // What the note's notations must hold for the sign; empty for signs MusicXML
    // has no element for, whose notes must still validate.
    std::vector<std::string> wanted;
};

// A code is not a unique key here: 456 is listed once with a flat and once without an accidental.
std::vector<SignCase> signCases()
{
    return {
        {120, true, 0, 0, {"<articulations>", "<accent default-y=", "placement=\"above\""}},
        {121, true, 1, 0, {"<staccato ", "placement=\"below\""}},
        {122, true, 0, 0, {"<tenuto "}},
        {123, true, 0, 0, {"<strong-accent "}},
        {124, true, 1, 0, {"<staccatissimo "}},
        {125, true, 0, 0, {"<detached-legato "}},
        {126, true, 0, 0, {"<accent ", "<staccato "}},
        {127, true, 1, 0, {"<accent ", "<tenuto "}},
        {128, true, 0, 0, {"<technical>", "<stopped "}},
        {129, true, 0, 0, {"<technical>", "<open-string "}},
        {180, true, 0, 0, {"<tied type=\"let-ring\" orientation=\"over\""}},
        {181, true, 1, 0, {"<accent ", "<tied type=\"let-ring\" orientation=\"under\""}},
        {182, true, 0, 0, {"<tenuto ", "let-ring"}},
        {183, true, 0, 0, {"<strong-accent ", "let-ring"}},
        {440, false, 0, 0, {"<articulations>", "<caesura "}},
        {441, false, 0, 0, {">normal</fermata>", "type=\"upright\""}},
        {442, false, 1, 0, {">normal</fermata>", "type=\"inverted\""}},
        {443, false, 0, 0, {">square</fermata>"}},
        {444, false, 1, 0, {">square</fermata>", "type=\"inverted\""}},
        {445, false, 0, 0, {">double-square</fermata>"}},
        {446, false, 1, 0, {">double-square</fermata>"}},
        {447, false, 0, 0, {}},
        {448, false, 0, 0, {"<technical>", "<open-string "}},
        {449, false, 0, 0, {"<technical>", "<stopped "}},
        {450, false, 0, 1, {"<ornaments>", "<turn ", "<accidental-mark>double-sharp</accidental-mark>"}},
        {451, false, 0, 3, {"<mordent ", "<accidental-mark>natural</accidental-mark>"}},
        {452, false, 1, 5, {"<inverted-mordent ", "placement=\"below\"", ">flat-flat</accidental-mark>"}},
        {453, false, 0, 0, {"<breath-mark "}},
        {454, false, 0, 0, {"<down-bow "}},
        {455, false, 0, 0, {"<up-bow "}},
        {456, false, 0, 4, {"<trill-mark ", "<accidental-mark>flat</accidental-mark>"}},
        {456, false, 0, 0, {"<trill-mark "}},
        {457, false, 0, 0, {}},
        {458, false, 0, 0, {}},
        {459, false, 0, 0, {}},
        {460, false, 0, 0, {}},
        {461, false, 0, 0, {">angled</fermata>"}},
        {470, false, 0, 0, {"<snap-pizzicato "}},
        {471, false, 0, 0, {}},
        {472, false, 0, 0, {}},
        {473, false, 0, 0, {"<fingernails "}},
        {474, false, 0, 0, {}},
    };
}

// Writes the note with a writer state of its own, so a piece found in the result must come from
// this note and not from one written earlier.
std::string noteElement(const LMNote& note)
{
    MusicXMLWriterState state;
    state.reset();
    note.buildXMLNote(0.0f, 1, 0, false, state);
    return state.xml().text();
}

std::shared_ptr<LMNote> noteWith(NoteOnStaff& on, const SignCase& c, int32_t steps)
{
    auto note = on.note(steps);
    if (c.articulation) {
        auto mark = LMArticulation::create(c.code);
        mark->setRelativePos(c.relativePos);
        mark->setStepsFrom(2);
        note->addArticulationImage(mark);
    } else {
        auto sign = LMFermata::create(c.code);
        sign->setRelativePos(c.relativePos);
        sign->setStepsFrom(3);
        sign->setAccidental(c.accidental);
        note->addFermata(sign);
    }
    return note;
}

TEST(LMNoteSignsSchema, EverySignOnStemsUpAndDownValidatesAsWhatItIs)
{
    NoteOnStaff on;
    MusicXMLWriterState state;
    state.reset();
    XmlWriter& xml = state.xml();
    test::openPartwiseDocument(xml, "Signs");
    std::vector<std::shared_ptr<LMNote>> notes;
    for (const SignCase& c : signCases()) {
        // The low note has its stem up and the high one its stem down, so the 42 rows give 84
        // notes in the shared document.
        for (int32_t steps : {1, 7}) {
            auto note = noteWith(on, c, steps);
            const std::string element = noteElement(*note);
            for (const std::string& piece : c.wanted)
                EXPECT_NE(element.find(piece), std::string::npos) << c.code << " at " << steps << "\n" << element;
            // The second writing goes into the shared state; the text searched above came from a
            // separate one and adds nothing to the document.
            note->buildXMLNote(0.0f, 1, 0, false, state);
            notes.push_back(note);
        }
    }
    test::closePartwiseDocument(xml);
    // Depth 0 means that each opened element was closed again. The assertion ends the test here,
    // so an unbalanced document never reaches the schema check.
    ASSERT_EQ(xml.depth(), 0);
    test::expectValidMusicXml(xml.text(), "LMNoteSigns.musicxml");
}

TEST(LMNoteSignsSchema, AWholeChainWritesEverySignInOrderAndValidates)
{
    // Every kind of group a chain can open, twice over, behind an articulation pair.
    const std::vector<std::pair<int32_t, int32_t>> chain {{441, 0}, {450, 2}, {454, 0}, {449, 0}, {440, 0},
        {456, 4}, {461, 0}, {452, 0}, {470, 0}, {453, 0}, {443, 0}, {451, 3}};
    // Runs parallel to the chain above, entry by entry: 441 gives the normal fermata, 450 the
    // turn, 454 the down-bow. A change to one list needs the same change in the other. The opening
    // bracket in "<mordent " keeps it from matching inside "<inverted-mordent ".
    const std::vector<std::string> order {">normal</fermata>", "<turn ", "<down-bow ", "<stopped ", "<caesura ",
        "<trill-mark ", ">angled</fermata>", "<inverted-mordent ", "<snap-pizzicato ", "<breath-mark ",
        ">square</fermata>", "<mordent "};
    for (int32_t steps : {1, 7}) {
        NoteOnStaff on;
        auto note = on.note(steps);
        // Code 127 is written as two elements, an accent and a tenuto, both looked for at the end
        // of the loop.
        note->addArticulationImage(LMArticulation::create(127));
        for (const auto& [code, accidental] : chain) {
            auto sign = LMFermata::create(code);
            sign->setAccidental(accidental);
            sign->setStepsFrom(3);
            note->addFermata(sign);
        }
        ASSERT_EQ(note->fermata()->chainLength(), static_cast<int32_t>(chain.size()));
        MusicXMLWriterState state;
        state.reset();
        XmlWriter& xml = state.xml();
        test::openPartwiseDocument(xml, "Signs");
        note->buildXMLNote(0.0f, 1, 0, false, state);
        test::closePartwiseDocument(xml);
        const std::string text = xml.text();
        std::size_t from = 0;
        for (const std::string& piece : order) {
            const std::size_t at = text.find(piece, from);
            ASSERT_NE(at, std::string::npos) << piece << " missing or out of order\n" << text;
            // The next search starts one character past this match, so a sign written too early is
            // not found and fails as out of order.
            from = at + 1;
        }
        // Searched from the start of the text, because the test sets no order between the
        // articulation pair and the chain.
        EXPECT_NE(text.find("<accent "), std::string::npos) << text;
        EXPECT_NE(text.find("<tenuto "), std::string::npos) << text;
        // The height is part of the name, so the two documents are LMNoteSignChain1.musicxml and
        // LMNoteSignChain7.musicxml.
        test::expectValidMusicXml(text, "LMNoteSignChain" + std::to_string(steps) + ".musicxml");
    }
}

}  // namespace
}  // namespace tessarel
