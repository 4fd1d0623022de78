// Text boxes made by the text tools keep their place and size through the
// score file: save, reopen and save again gives the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "interaction/keys/KeyboardEntry.h"
#include "interaction/display/PageDisplay.h"
#include "interaction/tools/PageTools.h"
#include "document/files/ScoreFile.h"
#include "document/entry/EntryContext.h"
#include "model/text/LMFwdText.h"
#include "model/text/LMTempoText.h"
#include "model/text/LMText.h"
#include "tests/document/DocumentScore.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// A score with the tools and keyboard entry that work on it. The order of the members matters:
// built comes first because the other three take its score, and tools comes last so that it is
// destroyed before the entry whose parts it points to.
struct TextToolBench {
    // The test uses measures 0 to 7 and staves 0 to 2, so the shape must hold at least these.
    DocumentScore built {DocumentShape {1, 2, 3, 4, 4, 4}};
    PageDisplay display {built.score};
    KeyboardEntry entry {built.score};
    PageTools tools {built.score, display, 0};

    TextToolBench()
    {
        // The tools get the addresses of the entry's own parts, so both work on the same chooser,
        // cursor and step entry.
        tools.setChooser(&entry.chooser());
        tools.setInsertionCursor(&entry.insertionCursor());
        tools.setStepEntry(&entry.stepEntry());
    }
    ScoreView& score() { return built.score; }

    // A click of the tool at a beat of a staff, then what is typed (nothing
    // leaves the box as the tool made it).
    std::shared_ptr<LMText> click(int32_t mode, int32_t measure, float beat, int32_t gStaff, const std::string& typed)
    {
        // The mode must be set before the press, since the flag is what tells the tools which text
        // to make.
        score().setWhatFlag(mode);
        const Point point {built.xAt(measure, beat, gStaff), built.staffOf(measure, gStaff).midLine() + 20.0};
        // Press and release at one point make a click and not a drag.
        tools.mouseDown({point, 0, 1});
        tools.mouseUp({point, 0, 1});
        // The new box is picked up as the current image of the entry. If that is no text the cast
        // gives null, which the callers assert against.
        auto text = std::dynamic_pointer_cast<LMText>(score().entryContext().cImage());
        if (text != nullptr && !typed.empty()) {
            // The calls follow the order of a text view: begin, then for each letter ask, insert
            // and report the change, then end. A line break goes through as a letter like the
            // others.
            text->textShouldBeginEditing();
            for (const char letter : typed) {
                const std::string one(1, letter);
                text->textViewShouldChangeTextInRangeReplacementString(0, one);
                text->text().append(one, text->text().styleAtEnd());
                text->textDidChange();
            }
            text->textShouldEndEditing();
        }
        return text;
    }
};

// The parameter is the form of the file, so the test body runs once for each form.
class TextBoxFile : public ::testing::TestWithParam<ScoreFile::Kind> {};

// Every text kind a tool makes, typed into and left as made (the last of the
// tools' boxes stays empty: a later click would drop it), comes back from the
// file at the frame it was saved with, and writes the same bytes again.
TEST_P(TextBoxFile, EveryTextKindKeepsItsFrameThroughSaveAndReopen)
{
    const ScoreFile::Kind kind = GetParam();
    struct Box {
        int32_t mode;
        int32_t measure;
        float beat;
        int32_t staff;
        const char* typed;
    };
    // Two of the texts hold a line break, so boxes of more than one line are covered too.
    const std::vector<Box> boxes {
        {PageTools::PageText, 1, 1.0f, 0, "Andante"},
        {PageTools::MeasureText, 1, 3.0f, 1, "dolce\nsempre"},
        {PageTools::MaxText, 2, 1.0f, 0, "metro 250;\nstart"},
        {PageTools::FwdText, 2, 2.0f, 1, "1 line 0 100"},
        {PageTools::PFwdText, 3, 1.0f, 2, "0.5 play"},
        {PageTools::GFwdText, 3, 3.0f, 0, "g1"},
        {PageTools::LFwdText, 4, 1.0f, 1, "loop*2"},
        {PageTools::KillFwdText, 5, 1.0f, 2, "loop"},
        {PageTools::FwdText, 6, 2.0f, 0, ""},
    };
    TextToolBench bench;
    std::vector<std::shared_ptr<LMText>> made;
    for (const Box& box : boxes) {
        SCOPED_TRACE(box.mode);
        made.push_back(bench.click(box.mode, box.measure, box.beat, box.staff, box.typed));
        ASSERT_NE(made.back(), nullptr);
    }
    // A tempo text, and a header text converted from a page text.
    made.push_back(LMTempoText::createTempoTextWithText(bench.score(), 7, 2.0f, "72", 0));
    ASSERT_NE(made.back(), nullptr);
    const auto page = bench.click(PageTools::PageText, 0, 2.0f, 2, "Page 2 of 2");
    ASSERT_NE(page, nullptr);
    // The header alone is kept for comparison, not the page text it came from. Nine clicked boxes,
    // the tempo text and this header make 11 texts, and the file must give back as many.
    made.push_back(bench.score().convertToHeader(*page));
    ASSERT_NE(made.back(), nullptr);
    const std::vector<uint8_t> first = ScoreFile::encode(bench.score(), kind);
    std::string error;
    const auto reopened = ScoreFile::decode(first, &error);
    ASSERT_TRUE(reopened) << error;
    std::vector<const LMText*> read;
    // The score keeps its texts in three lists, and the converted one has moved to the headers, so
    // all three are gathered before counting.
    for (const auto& text : reopened->titleList())
        read.push_back(text.get());
    for (const auto& text : reopened->textList())
        read.push_back(text.get());
    for (const auto& text : reopened->headerList())
        read.push_back(text.get());
    // The count catches a text that is doubled or left over, which the search by id below would
    // not notice.
    ASSERT_EQ(read.size(), made.size());
    for (const auto& text : made) {
        SCOPED_TRACE(text->routineCode());
        // The lists need not follow the order in which the boxes were made, so each is found by
        // its image id, which must itself survive the file.
        const auto same = std::find_if(
            read.begin(), read.end(), [&text](const LMText* other) { return other->imageID() == text->imageID(); });
        ASSERT_NE(same, read.end());
        EXPECT_EQ((*same)->string(), text->string());
        // Frames are compared at float precision, where the last few bits may differ.
        EXPECT_FLOAT_EQ(static_cast<float>((*same)->bounds().y), static_cast<float>(text->bounds().y));
        EXPECT_FLOAT_EQ(static_cast<float>((*same)->bounds().height), static_cast<float>(text->bounds().height));
        EXPECT_FLOAT_EQ((*same)->y1(), text->y1());
        EXPECT_FLOAT_EQ((*same)->y2(), text->y2());
    }
    // This save starts from the reopened score, so a value lost in reading shows as a changed byte
    // even if none of the comparisons above look at it.
    const std::vector<uint8_t> second = ScoreFile::encode(*reopened, kind);
    EXPECT_TRUE(second == first) << "a second save writes other bytes";
    if (second != first) {
        // Both versions are kept for comparing by hand. The form is part of the name, so the two
        // runs do not overwrite each other's files.
        const std::string stem = std::string(TESSAREL_TEST_OUTPUT_DIR) + "/text-boxes-" +
                                 (kind == ScoreFile::Kind::Typed ? "typed" : "keyed");
        std::ofstream(stem + "-first", std::ios::binary)
            .write(reinterpret_cast<const char*>(first.data()), static_cast<std::streamsize>(first.size()));
        std::ofstream(stem + "-second", std::ios::binary)
            .write(reinterpret_cast<const char*>(second.data()), static_cast<std::streamsize>(second.size()));
    }
}

// Test names may hold letters and digits but must differ, hence one plain word for each form.
INSTANTIATE_TEST_SUITE_P(BothForms, TextBoxFile, ::testing::Values(ScoreFile::Kind::Typed, ScoreFile::Kind::Keyed),
    [](const ::testing::TestParamInfo<ScoreFile::Kind>& info) {
        return info.param == ScoreFile::Kind::Typed ? std::string("Typed") : std::string("Keyed");
    });

}  // namespace
}  // namespace tessarel
