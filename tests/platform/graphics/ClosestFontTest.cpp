#include "platform/text/ClosestFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "platform/graphics/FontManager.h"

namespace tessarel {
namespace {

// The chain of stand-ins over a fixed set of installed names.
TEST(ClosestFontTest, ChoosesTheNearestStandardFace)
{
    const std::set<std::string, std::less<>> allStandard { "Times-Roman", "Times-Bold", "Times-Italic",
        "Times-BoldItalic", "Arial", "Arial-Bold", "Arial-Italic", "Arial-BoldItalic", "Helvetica", "Helvetica-Bold",
        "Helvetica-Oblique", "Helvetica-BoldOblique", "Times Special" };
    const std::set<std::string, std::less<>> noTimes { "Arial", "Arial-Italic", "Helvetica" };
    const std::set<std::string, std::less<>> none {};
    struct Row {
        const char* name;
        const std::set<std::string, std::less<>>* installed;
        const char* expected; // nullptr: no font at all
    };
    const Row rows[] = {
        { "Times Special", &allStandard, "Times Special" }, // installed: unchanged, whatever it holds
        { "TimesTenLTStd", &allStandard, "Times-Roman" },
        { "TimesTen-BoldItalic", &allStandard, "Times-BoldItalic" },
        { "TimesTen Bold Italic", &allStandard, "Times-Italic" }, // italic wins when the words are apart
        { "TimesTen-Bold", &allStandard, "Times-Bold" },
        { "ArialMT-BoldItalic", &allStandard, "Arial-BoldItalic" },
        { "Arial Bold Italic", &allStandard, "Arial-Italic" },
        { "Arial Narrow", &allStandard, "Arial" },
        { "Helvetica Neue", &allStandard, "Helvetica" },
        { "Helvetica Neue BoldOblique", &allStandard, "Helvetica-BoldOblique" },
        { "HelveticaNeue-Italic", &allStandard, "Helvetica" }, // "Italic" is no Helvetica style word
        { "Garamond", &allStandard, "Helvetica" },
        { "times new roman", &allStandard, "Helvetica" }, // the family words are case-sensitive
        { "", &allStandard, "Helvetica" },
        { "Times Arial Italic", &noTimes, "Arial-Italic" }, // no Times face: on to the next family word
        { "Times-Bold", &noTimes, "Helvetica" }, // no Times-Bold and no other family word
        { "Garamond", &none, nullptr },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto installed = [&](std::string_view name) { return row.installed->contains(name); };
        const std::optional<std::string> chosen = closestFontName(row.name, installed);
        if (!row.expected) {
            EXPECT_FALSE(chosen.has_value());
            continue;
        }
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(*chosen, row.expected);
    }
}

// On this system the standard faces are installed stand-ins: fontconfig's metric
// aliases give the Liberation faces of the asked-for style.
TEST(ClosestFontTest, MissingFontsBecomeInstalledStandIns)
{
    FontManager& fonts = FontManager::shared();
    if (!fonts.hasFamily("Liberation Serif") || !fonts.hasFamily("Liberation Sans"))
        GTEST_SKIP() << "the Liberation fonts are not installed";
    struct Row {
        const char* name;
        const char* standardFace;
        const char* family;
        const char* style;
    };
    const Row rows[] = {
        { "TimesTenLTStd", "Times-Roman", "Liberation Serif", "Regular" },
        { "ArialMT-BoldItalic", "Arial-BoldItalic", "Liberation Sans", "Bold Italic" },
        { "Arial Bold Italic", "Arial-Italic", "Liberation Sans", "Italic" },
        { "Garamond Premier", "Helvetica", "Liberation Sans", "Regular" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(fonts.fontNamed(row.name, 14).has_value());
        const std::optional<Font> closest = findClosestFontSize(fonts, row.name, 14.0f);
        ASSERT_TRUE(closest.has_value());
        EXPECT_EQ(closest, fonts.fontNamed(row.standardFace, 14));
        EXPECT_EQ(closest->face().familyName(), row.family);
        EXPECT_EQ(closest->face().styleName(), row.style);
        EXPECT_EQ(closest->pointSize(), 14);
    }
    // An installed font comes back as itself.
    const std::optional<Font> bravura = findClosestFontSize(fonts, "Bravura", 20.0f);
    ASSERT_TRUE(bravura.has_value());
    EXPECT_EQ(bravura->face().familyName(), "Bravura");
    EXPECT_FALSE(findClosestFontSize(fonts, "Garamond Premier", 0.0f).has_value());
}

// Names with a style: PostScript suffixes on a family, a face's own PostScript name;
// a style the family lacks is not stood in for by its regular face.
TEST(ClosestFontTest, FontNamedResolvesStyles)
{
    FontManager& fonts = FontManager::shared();
    if (!fonts.hasFamily("Liberation Serif"))
        GTEST_SKIP() << "the Liberation fonts are not installed";
    struct Row {
        const char* name;
        const char* family; // nullptr: no font
        const char* style;
    };
    const Row rows[] = {
        { "Times-Roman", "Liberation Serif", "Regular" },
        { "Times-Bold", "Liberation Serif", "Bold" },
        { "Helvetica-Oblique", "Liberation Sans", "Italic" },
        { "Helvetica-BoldOblique", "Liberation Sans", "Bold Italic" },
        { "LiberationSerif-Bold", "Liberation Serif", "Bold" },
        { "liberationserif-bold", nullptr, nullptr },
        { "Bravura-Bold", nullptr, nullptr },
        { "Bravura-Roman", "Bravura", "Regular" },
        { "-Bold", nullptr, nullptr },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<Font> font = fonts.fontNamed(row.name, 12);
        if (!row.family) {
            EXPECT_FALSE(font.has_value());
            continue;
        }
        ASSERT_TRUE(font.has_value());
        EXPECT_EQ(font->face().familyName(), row.family);
        EXPECT_EQ(font->face().styleName(), row.style);
    }
}

TEST(ClosestFontTest, InstalledFamiliesListsTheProjectFonts)
{
    const std::vector<std::string> families = FontManager::shared().installedFamilies();
    EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
    EXPECT_EQ(std::adjacent_find(families.begin(), families.end()), families.end());
    EXPECT_NE(std::find(families.begin(), families.end(), "Bravura"), families.end());
    // The program's own fonts are drawn from Bravura, not installed under their names.
    EXPECT_EQ(std::find(families.begin(), families.end(), "Veyrand"), families.end());
}

} // namespace
} // namespace tessarel
