/*
 * Checks how a font change reaches one of the six text fonts, how the numbered fields report names
 * and sizes, and what is taken over from a score. Each test starts from withDistinctFonts, whose
 * slots all differ in name and size, so a change landing in the wrong slot shows. Changes go in as
 * converters, functions from the current font to the new one, in place of the font panel. Redraw
 * callbacks count or log their calls, so requests for a new preview are checked along with the
 * values.
 */
#include "settings/TextFontChoices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessarel {
namespace {

// The font panel's answer: the user picked a new size, keeping the family.
TextFontChoices::FontConverter resizedTo(float size)
{
    // Captures size by value, as the converter is called after this function has returned.
    return [size](const FontSpec& font) { return FontSpec { font.name, size }; };
}

TextFontChoices withDistinctFonts()
{
    TextFontChoices choices;
    // Indexed by slot, so it needs a name for each of the textFontSlotCount slots. Slot 1 gets
    // Helvetica-Oblique at 11 and slot 5 Courier-Bold at 15, the values the other tests expect for
    // lyrics and tablature.
    const char* names[] = { "Times", "Helvetica-Oblique", "Courier", "Arial", "Times-Bold", "Courier-Bold" };
    for (int slot = 0; slot < textFontSlotCount; ++slot)
        choices.setFont(static_cast<TextFontSlot>(slot), { names[slot], 10.0f + static_cast<float>(slot) });
    return choices;
}

// Each edit number changes its own font only, and the fields show the change.
TEST(TextFontChoicesTest, EditNumberChoosesTheFontChanged)
{
    struct Row {
        int editNumber;
        TextFontSlot slot;
        int field; // 1-6
    };
    // Edit numbers and fields run in different orders: the staff font is edit number 1 but field
    // 5, the text font edit number 0 but field 1.
    const Row rows[] = {
        { 0, TextFontSlot::Text, 1 },
        { 2, TextFontSlot::Lyric, 2 },
        { 3, TextFontSlot::PageNumber, 3 },
        { 4, TextFontSlot::MeasureNumber, 4 },
        { 1, TextFontSlot::Staff, 5 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.editNumber);
        TextFontChoices choices = withDistinctFonts();
        const TextFontChoices before = withDistinctFonts();
        int previewRedraws = 0;
        choices.setRedrawMeasureNumberPreviews([&] { ++previewRedraws; });
        choices.setEditNumber(row.editNumber);
        choices.changeFont(resizedTo(24.0f));
        for (int slot = 0; slot < textFontSlotCount; ++slot) {
            const auto other = static_cast<TextFontSlot>(slot);
            if (other == row.slot)
                EXPECT_EQ(choices.font(other), (FontSpec { before.font(other).name, 24.0f }));
            else
                EXPECT_EQ(choices.font(other), before.font(other));
        }
        EXPECT_EQ(choices.textPreferences(row.field), before.font(row.slot).name);
        EXPECT_EQ(choices.textSizes(row.field), 24.0f);
        EXPECT_EQ(previewRedraws, row.slot == TextFontSlot::MeasureNumber ? 1 : 0);
        EXPECT_EQ(textFontKeys(row.slot).editNumber, row.editNumber);
    }
}

// No edit number leads to the tablature font; it changes only through its own call.
TEST(TextFontChoicesTest, TablatureFontHasNoEditNumber)
{
    TextFontChoices choices = withDistinctFonts();
    // 5 is the tablature font's slot and 6 its field; neither may pass for an edit number.
    for (int editNumber : { -1, 5, 6 }) {
        choices.setEditNumber(editNumber);
        choices.changeFont(resizedTo(30.0f));
    }
    EXPECT_EQ(choices.font(TextFontSlot::Tablature), (FontSpec { "Courier-Bold", 15.0f }));
    choices.changeTabFont([](const FontSpec& font) { return FontSpec { "Times", font.size }; });
    EXPECT_EQ(choices.textPreferences(6), "Times");
    EXPECT_EQ(choices.textSizes(6), 15.0f);
    EXPECT_EQ(textFontKeys(TextFontSlot::Tablature).nameKey, "TablatureFont");
    EXPECT_EQ(textFontKeys(TextFontSlot::PageNumber).sizeKey, "PageNumberSize");
    // 0 and 7 lie just outside the fields 1-6 and give an empty name and a zero size.
    EXPECT_EQ(choices.textPreferences(0), "");
    EXPECT_EQ(choices.textSizes(7), 0.0f);
}

TEST(TextFontChoicesTest, FontsFromTheScore)
{
    TextFontChoices choices = withDistinctFonts();
    std::vector<std::string> redraws;
    choices.setRedrawFontPreview([&] { redraws.push_back("font"); });
    choices.setRedrawMeasureNumberPreviews([&] { redraws.push_back("measure numbers"); });
    choices.loadFontsFromScore(nullptr);
    EXPECT_TRUE(redraws.empty());
    EXPECT_EQ(choices.font(TextFontSlot::Text), (FontSpec { "Times", 10.0f }));

    ScoreTextFonts score;
    score.text = FontSpec { "Helvetica", 18.0f };
    score.staffName = FontSpec { "Times-Italic", 9.0f };
    choices.loadFontsFromScore(&score);
    EXPECT_EQ(choices.font(TextFontSlot::Text), (FontSpec { "Helvetica", 18.0f }));
    EXPECT_EQ(choices.textPreferences(5), "Times-Italic");
    EXPECT_EQ(choices.font(TextFontSlot::Lyric), (FontSpec { "Helvetica-Oblique", 11.0f })); // the score has none
    EXPECT_EQ(choices.font(TextFontSlot::Tablature), (FontSpec { "Courier-Bold", 15.0f })); // never taken
    // One call each from the real score, the font preview first; the null score added none.
    EXPECT_EQ(redraws, (std::vector<std::string> { "font", "measure numbers" }));
}

} // namespace
} // namespace tessarel
