// Forms of GMN text written by other programs: ties opened and closed by
// begin and end tags, arguments written unquoted or in single quotes, a tag
// closing a chord, a duration after a blank.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/score/ScoreView.h"
#include "interchange/gmn/GuidoConverter.h"
#include "interchange/gmn/GuidoImportState.h"
#include "model/notes/LMNote.h"

namespace tessarel {
namespace {
namespace gmn_written_forms {

struct Import {
    GuidoConverter converter;
    std::unique_ptr<ScoreView> score;
    GmnImportError error;

    explicit Import(std::string_view text) { score = converter.importScore(text, &error); }

    std::vector<const LMNote*> notes() const
    {
        std::vector<const LMNote*> found;
        for (const auto& image : converter.state().guidoList)
            if (const auto* note = dynamic_cast<const LMNote*>(image.get()))
                found.push_back(note);
        return found;
    }
};

TEST(GmnWrittenForms, TiesBetweenBeginAndEndTagsTieTheirNotes)
{
    struct Row {
        const char* text;
        std::size_t notes;
        // Pairs of note indexes: the first tied to the second.
        std::vector<std::pair<std::size_t, std::size_t>> ties;
    };
    const Row rows[] = {
        {"[ \\tieBegin c \\tieEnd c ]", 2, {{0, 1}}},
        {"[ \\tieBegin c/4 \\tieEnd c/4 d ]", 3, {{0, 1}}},
        {"[ \\tieBegin:1 c \\tieEnd:1 c ]", 2, {{0, 1}}},
        {"[ \\tieBegin:1 c \\tieBegin:2 e \\tieEnd:1 c \\tieEnd:2 e ]", 4, {{0, 2}, {1, 3}}},
        {"[ \\tieBegin c \\tieEnd \\tieBegin c \\tieEnd c ]", 3, {{0, 1}, {1, 2}}},
        {"[ \\tie( c c ) d ]", 3, {{0, 1}}},
        {"[ c \\tieBegin c/2 \\bar \\tieEnd c/4 ]", 3, {{1, 2}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Import import(row.text);
        ASSERT_TRUE(import.score) << import.error.text();
        const auto notes = import.notes();
        ASSERT_EQ(notes.size(), row.notes);
        std::size_t tied = 0;
        for (const auto& [from, to] : row.ties) {
            EXPECT_EQ(notes[from]->tiedTo().get(), notes[to]) << from << " to " << to;
            ++tied;
        }
        std::size_t starts = 0;
        for (const LMNote* note : notes)
            starts += note->tiedTo() != nullptr ? 1 : 0;
        EXPECT_EQ(starts, tied);
    }
}

TEST(GmnWrittenForms, FormsOtherProgramsWriteAreRead)
{
    const char* const texts[] = {
        "[ \\clef<g> c ]",
        "[ \\clef<f4> c ]",
        "[ \\title<'x'> c ]",
        "[ \\text<'a b'> c ]",
        "[ {c, e, g \\fermata } ]",
        "[ { c \\tieBegin } \\tieEnd c ]",
        "[ c1 *960/7680 d ]",
        "[ c1*960/7680 d ]",
        "[ \\clef<type=g> c ]",
        "[ \\staff<1> \\clef<m> c ]",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        Import import(text);
        EXPECT_TRUE(import.score) << import.error.text();
    }
}

}  // namespace gmn_written_forms
}  // namespace
}  // namespace tessarel

