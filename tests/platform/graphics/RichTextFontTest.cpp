// The fonts rich text is set in: the family's face in the run's weight and slant,
// else the closest installed stand-in of the name.
#include "platform/text/RichTextLayout.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/graphics/FontManager.h"

namespace tessarel {
namespace {
namespace rich_text_font_test {

std::string faceNameOf(const std::optional<Font>& font)
{
    return font ? font->face().postScriptName() : std::string("(none)");
}

TextStyle styleOf(const char* family, bool bold, bool italic, float size = 12.0f)
{
    TextStyle style;
    style.family = family;
    style.bold = bold;
    style.italic = italic;
    style.size = size;
    return style;
}

TEST(RichTextFontTest, StylesTakeTheFamilysFacesAndNamesTheirStandIns)
{
    FontManager& fonts = FontManager::shared();
    for (const char* needed : { "Times-Roman", "Times-Bold", "Times-BoldItalic", "Helvetica" }) {
        if (!fonts.fontNamed(needed, 12.0))
            GTEST_SKIP() << "no installed face answers to " << needed;
    }
    struct Case {
        TextStyle style;
        const char* setIn;
        bool styledFace;
    };
    const Case cases[] {
        { styleOf("Times", false, false), "Times-Roman", false },
        { styleOf("Times", true, false), "Times-Bold", true },
        { styleOf("Times", true, true), "Times-BoldItalic", true },
        // A face's own name: that face; a style on top of it is drawn.
        { styleOf("Times-Roman", false, true), "Times-Roman", false },
        { styleOf("Times-Bold", false, false), "Times-Bold", false },
        // A family not installed: the closest stand-in of its name.
        { styleOf("LucidaGrande", true, false), "Helvetica", false },
        { styleOf("New Times Classic", false, false), "Times-Roman", false },
    };
    for (const Case& row : cases) {
        const RichTextLayout::StyledFont found = RichTextLayout::styledFontFor(row.style, fonts);
        EXPECT_EQ(faceNameOf(found.font), faceNameOf(fonts.fontNamed(row.setIn, 12.0))) << row.style.family;
        EXPECT_EQ(found.styledFace, row.styledFace) << row.style.family;
        EXPECT_EQ(faceNameOf(RichTextLayout::fontFor(row.style, fonts)), faceNameOf(found.font));
    }
    EXPECT_FALSE(RichTextLayout::fontFor(styleOf("Times", false, false, 0.0f), fonts));
}

// A bold run is measured in the bold face it is drawn in.
TEST(RichTextFontTest, ABoldRunIsMeasuredInItsFace)
{
    FontManager& fonts = FontManager::shared();
    const std::optional<Font> bold = fonts.fontNamed("Times-Bold", 14.0);
    if (!bold)
        GTEST_SKIP() << "no Times bold stand-in installed";
    RichText text;
    text.append("Allegro", styleOf("Times", true, false, 14.0f));
    const RichTextLayout layout(text, 0.0, fonts);
    ASSERT_EQ(layout.runs().size(), 1u);
    EXPECT_TRUE(layout.runs()[0].styledFace);
    EXPECT_DOUBLE_EQ(layout.runs()[0].width, bold->textWidth("Allegro"));
}

// A metronome mark's note, written as a letter in the program's music font, is
// set as the note it stands for; the rest of the mark keeps its face and the line
// the height that face gives it.
TEST(RichTextFontTest, AMetronomeNoteInTheMusicFontIsSetAsItsNote)
{
    FontManager& fonts = FontManager::shared();
    const std::optional<Font> helvetica = fonts.fontNamed("Helvetica", 18.0);
    if (!fonts.face("Bravura") || !helvetica)
        GTEST_SKIP() << "Bravura or a Helvetica stand-in is not installed";
    struct Case {
        const char* family;
        const char* text;
        const char* symbols;  // none: set as written
    };
    const Case cases[] {
        { "Veyrand", "q ", "\xEE\xB2\xA5 " },
        { "Veyrand", "h", "\xEE\xB2\xA3" },
        { "Veyrand", "w", "\xEE\xB2\xA2" },
        { "Veyrand6", "e", "\xEE\xB2\xA7" },
        { "Veyrand", "s.", "\xEE\xB2\xA9\xEE\xB2\xB7" },
        // A letter that stands for no note, and a vendor's music font.
        { "Veyrand", "qx", nullptr },
        { "Sonata", "q", nullptr },
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.family) + " " + row.text);
        RichText text;
        text.append(row.text, styleOf(row.family, false, false, 18.0f));
        text.append(" = 96", styleOf("Helvetica", false, false, 9.0f));
        const RichTextLayout layout(text, 0.0, fonts);
        ASSERT_EQ(layout.runs().size(), 2u);
        const RichTextLayout::PlacedRun& note = layout.runs()[0];
        const std::string setIn = row.symbols != nullptr ? "Bravura" : helvetica->face().postScriptName();
        EXPECT_EQ(faceNameOf(note.font), setIn);
        EXPECT_EQ(note.text, row.symbols != nullptr ? row.symbols : row.text);
        EXPECT_DOUBLE_EQ(note.width, note.font->textWidth(note.text));
        EXPECT_DOUBLE_EQ(layout.runs()[1].x, note.width);
        EXPECT_DOUBLE_EQ(note.baseline, helvetica->ascent());
    }
}

} // namespace rich_text_font_test
} // namespace
} // namespace tessarel
