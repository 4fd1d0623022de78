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

} // namespace rich_text_font_test
} // namespace
} // namespace tessarel
