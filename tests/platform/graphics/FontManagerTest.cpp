#include "platform/graphics/FontManager.h"

#include "platform/DataPaths.h"
#include "tests/support/PrivateFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tessarel {
namespace {

// Bravura's glyph of the G clef, named by its SMuFL code point as the font names it.
constexpr const char* gClefName = "uniE050";

// Bravura is found by family from the project's font folder; its G clef is reached
// by glyph name and by character alike, with a sane advance and outline.
TEST(FontManagerTest, BravuraGClefByGlyphName)
{
    FontManager& fonts = FontManager::shared();
    const std::optional<Font> bravura = fonts.font("Bravura", 20);
    ASSERT_TRUE(bravura.has_value()) << "Bravura not installed? run scripts/install-deps";
    EXPECT_EQ(bravura->face().familyName(), "Bravura");
    EXPECT_EQ(bravura->pointSize(), 20);

    const GlyphId clef = bravura->glyphForName(gClefName);
    ASSERT_NE(clef, 0);
    EXPECT_EQ(clef, bravura->glyphForCharacter(U'\uE050'));
    // A music font's em is the staff height. The clef is about two thirds of it wide;
    // its origin is on the G line, and it reaches over a staff height above and more
    // than two staff spaces below.
    EXPECT_GT(bravura->advance(clef), 0.4 * 20);
    EXPECT_LT(bravura->advance(clef), 1.0 * 20);
    const Rect bounds = bravura->glyphPath(clef).boundingBox();
    EXPECT_LT(bounds.minY(), -0.5 * 20);
    EXPECT_GT(bounds.maxY(), 1.0 * 20);
    EXPECT_NEAR(bounds.width, bravura->advance(clef), 0.2 * 20);
    // Placing the outline moves it by the origin.
    EXPECT_EQ(bravura->glyphPath(clef, { 100, 50 }).boundingBox().minX(), bounds.minX() + 100);

    EXPECT_EQ(bravura->glyphForName("noSuchGlyphName"), 0);
    EXPECT_EQ(bravura->glyphForName(""), 0);
    EXPECT_EQ(bravura->glyphForName(std::string(500, 'x')), 0);
    EXPECT_EQ(bravura->advance(60000), 0);
    EXPECT_TRUE(bravura->glyphPath(60000).isEmpty());
}

// The PostScript core families resolve to their metric-compatible stand-ins.
TEST(FontManagerTest, CoreFamiliesResolveToMetricAliases)
{
    struct Row {
        const char* requested;
        const char* family;
        double advanceOfH; // in em, as in the core font's metrics
    };
    const Row rows[] = {
        { "Helvetica", "Liberation Sans", 0.722 },
        { "Times", "Liberation Serif", 0.722 },
        { "Courier", "Liberation Mono", 0.600 },
        { "Liberation Sans", "Liberation Sans", 0.722 },
        { "liberation  sans", "Liberation Sans", 0.722 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.requested);
        const std::optional<Font> font = FontManager::shared().font(row.requested, 20);
        ASSERT_TRUE(font.has_value());
        EXPECT_EQ(font->face().familyName(), row.family);
        EXPECT_EQ(font->face().styleName(), "Regular");
        EXPECT_NEAR(font->advance(font->glyphForCharacter('H')), row.advanceOfH * 20, 0.01);
    }
}

// Unknown families, and sizes no font can have, give no font instead of a substitute.
TEST(FontManagerTest, MissingFamilyOrBadSizeGivesNoFont)
{
    FontManager& fonts = FontManager::shared();
    for (const char* family : { "NoSuchFamilyAnywhere", "Sonata", "Veyrand", "" }) {
        SCOPED_TRACE(family);
        EXPECT_FALSE(fonts.font(family, 12).has_value());
        EXPECT_EQ(fonts.face(family), nullptr);
        EXPECT_FALSE(fonts.hasFamily(family));
    }
    for (double size : { 0.0, -3.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
        EXPECT_FALSE(fonts.font("Helvetica", size).has_value()) << size;
    EXPECT_EQ(fonts.faceFromFile("/no/such/file.otf"), nullptr);
    EXPECT_EQ(fonts.faceFromFile(std::string(TESSAREL_TEST_DIR) + "/CMakeLists.txt"), nullptr);
}

// One face per font file, however it is asked for and at whatever size.
TEST(FontManagerTest, CacheReturnsTheSameFace)
{
    FontManager& fonts = FontManager::shared();
    const std::optional<Font> small = fonts.font("Helvetica", 10);
    const std::optional<Font> large = fonts.font("Helvetica", 40);
    ASSERT_TRUE(small && large);
    EXPECT_EQ(small->sharedFace(), large->sharedFace());
    EXPECT_EQ(fonts.face("Helvetica"), fonts.face("Liberation Sans"));
    EXPECT_EQ(*fonts.font("Helvetica", 10), *small);
    EXPECT_FALSE(*small == *large);
    EXPECT_EQ(
        &small->face().outline(small->glyphForCharacter('a')), &large->face().outline(large->glyphForCharacter('a')));

    // A manager of its own answers with faces of its own.
    FontManager separate;
    EXPECT_NE(separate.face("Bravura"), nullptr);
    EXPECT_NE(separate.face("Bravura"), fonts.face("Bravura"));
}

// Pages drawn side by side ask one manager at once, for faces it has found and for
// faces it is still finding (by family, style and PostScript name): every thread
// gets the one face each name has, and each missing name stays missing.
TEST(FontManagerTest, ThreadsAskingAtOnceShareEachFace)
{
    FontManager fonts;
    const std::shared_ptr<const FontFace> bravura = fonts.face("Bravura");
    ASSERT_NE(bravura, nullptr);
    constexpr int threadCount = 8;
    struct Answers {
        std::shared_ptr<const FontFace> music, sans, serifBold, named, missing;
    };
    std::vector<Answers> answers(threadCount);
    {
        std::vector<std::jthread> threads;
        for (int index = 0; index < threadCount; ++index) {
            threads.emplace_back([&fonts, &answer = answers[static_cast<std::size_t>(index)], index] {
                // Half start with what is found already, half with what is not.
                if (index % 2 == 0)
                    answer.music = fonts.face("Bravura");
                answer.sans = fonts.face("Liberation Sans");
                answer.serifBold = fonts.face("Liberation Serif", FaceStyle::Bold);
                if (const std::optional<Font> named = fonts.fontNamed("LiberationMono", 12))
                    answer.named = named->sharedFace();
                answer.missing = fonts.face("NoSuchFamilyAnywhere");
                if (index % 2 != 0)
                    answer.music = fonts.face("Bravura");
            });
        }
    }
    for (const Answers& answer : answers) {
        EXPECT_EQ(answer.music, bravura);
        EXPECT_EQ(answer.sans, answers.front().sans);
        EXPECT_EQ(answer.serifBold, answers.front().serifBold);
        EXPECT_EQ(answer.named, answers.front().named);
        EXPECT_EQ(answer.missing, nullptr);
    }
    EXPECT_EQ(answers.front().sans, fonts.face("Liberation Sans"));
    EXPECT_EQ(answers.front().serifBold, fonts.face("Liberation Serif", FaceStyle::Bold));
}

// The faces a tool has found beside its work are those the caller would have found
// itself: the same family for a core family's stand-in, none for a missing one, and
// the music font's glyphs by name.
TEST(FontManagerTest, FacesFoundAheadAreTheOnesFoundOnTheSpot)
{
    const std::vector<std::string> textFamilies = { "Times", "courier", "Liberation Sans", "NoSuchFamilyAnywhere", "" };
    std::jthread preparing = FontManager::prepareShared("Bravura", textFamilies);
    if (preparing.joinable())
        preparing.join();
    FontManager& fonts = FontManager::shared();
    FontManager onTheSpot;
    for (const std::string& family : textFamilies) {
        SCOPED_TRACE(family);
        const std::shared_ptr<const FontFace> ahead = fonts.face(family);
        const std::shared_ptr<const FontFace> found = onTheSpot.face(family);
        ASSERT_EQ(ahead == nullptr, found == nullptr);
        if (found) {
            EXPECT_EQ(ahead->familyName(), found->familyName());
            EXPECT_EQ(ahead->styleName(), found->styleName());
            EXPECT_EQ(ahead->postScriptName(), found->postScriptName());
        }
    }
    const std::shared_ptr<const FontFace> bravura = fonts.face("Bravura");
    ASSERT_NE(bravura, nullptr);
    EXPECT_EQ(bravura->glyphForName(gClefName), onTheSpot.face("Bravura")->glyphForName(gClefName));
    EXPECT_NE(bravura->glyphForName(gClefName), 0);
}

// The system's configuration in a file of the test's own that adds what changes
// answers: a face rejected by its file name and a family emboldened when matched.
constexpr const char* configurationWithRules = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <selectfont><rejectfont><glob>*/LiberationSerif-Bold.ttf</glob></rejectfont></selectfont>
  <match target="font">
    <test name="family"><string>Liberation Mono</string></test>
    <edit name="embolden" mode="assign"><bool>true</bool></edit>
  </match>
</fontconfig>
)";

// Names the file fontconfig reads for its configuration while it lives.
class FontConfigurationFile {
public:
    explicit FontConfigurationFile(const std::filesystem::path& file)
    {
        if (const char* before = std::getenv("FONTCONFIG_FILE"))
            m_before = before;
        ::setenv("FONTCONFIG_FILE", file.c_str(), 1);
    }
    ~FontConfigurationFile()
    {
        if (m_before)
            ::setenv("FONTCONFIG_FILE", m_before->c_str(), 1);
        else
            ::unsetenv("FONTCONFIG_FILE");
    }
    FontConfigurationFile(const FontConfigurationFile&) = delete;
    FontConfigurationFile& operator=(const FontConfigurationFile&) = delete;

private:
    std::optional<std::string> m_before;
};

// A manager that reads only what matching uses of the configuration finds, for every
// installed family in every style, for the core families, the generic ones and a
// missing one, and for every installed face's PostScript name, the face a manager
// reading the whole configuration (as fontconfig's own start does) finds: with the
// system's configuration, and with one that rejects a face and emboldens a family.
TEST(FontManagerTest, ConfigurationReadForMatchingFindsWhatTheWholeFinds)
{
    test::PrivateFolder folder("font-manager");
    const std::filesystem::path rules = folder.path() / "fonts.conf";
    std::ofstream(rules) << configurationWithRules;
    const std::vector<std::filesystem::path> folders = { fontDirectory() };
    const auto sameFace = [](const std::shared_ptr<const FontFace>& found,
                              const std::shared_ptr<const FontFace>& expected) {
        ASSERT_EQ(found == nullptr, expected == nullptr);
        if (expected) {
            EXPECT_EQ(found->filePath(), expected->filePath());
            EXPECT_EQ(found->faceIndex(), expected->faceIndex());
        }
    };
    for (const bool ownRules : { false, true }) {
        SCOPED_TRACE(ownRules ? "with the test's rules" : "the system's configuration");
        std::optional<FontConfigurationFile> named;
        if (ownRules)
            named.emplace(rules);
        FontManager matching(folders, FontManager::SystemConfiguration::ForMatching);
        FontManager whole(folders, FontManager::SystemConfiguration::Whole);
        const std::vector<std::string> families = whole.installedFamilies();
        ASSERT_FALSE(families.empty());
        EXPECT_EQ(matching.installedFamilies(), families);
        const std::vector<std::pair<std::string, std::string>> postScriptNames = whole.installedPostScriptNames();
        EXPECT_EQ(matching.installedPostScriptNames(), postScriptNames);

        std::vector<std::string> asked = families;
        for (const char* family : { "Helvetica", "Times", "Courier", "Arial", "Times New Roman", "Courier New",
                 "sans-serif", "serif", "monospace", "Sans", "liberation  sans", "NoSuchFamilyAnywhere" })
            asked.emplace_back(family);
        int found = 0;
        for (const std::string& family : asked) {
            for (FaceStyle style : { FaceStyle::Regular, FaceStyle::Bold, FaceStyle::Italic, FaceStyle::BoldItalic }) {
                SCOPED_TRACE(family + " in style " + std::to_string(static_cast<int>(style)));
                const std::shared_ptr<const FontFace> expected = whole.face(family, style);
                sameFace(matching.face(family, style), expected);
                found += expected != nullptr;
            }
        }
        // Some families have no face in some styles: both kinds of answer were compared.
        EXPECT_GT(found, static_cast<int>(families.size()));
        EXPECT_LT(found, static_cast<int>(asked.size()) * 4);
        // The test's rules took: the rejected face and the emboldened family's bold are gone.
        EXPECT_EQ(whole.face("Liberation Serif", FaceStyle::Bold) == nullptr, ownRules);
        EXPECT_EQ(whole.face("Liberation Mono", FaceStyle::Bold) == nullptr, ownRules);

        std::vector<std::string> names = { "Times-BoldItalic", "Helvetica-Oblique", "Courier-Bold", "NoSuch-Bold" };
        for (const auto& [name, family] : postScriptNames)
            names.push_back(name);
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            const std::optional<Font> expected = whole.fontNamed(name, 12);
            const std::optional<Font> answer = matching.fontNamed(name, 12);
            sameFace(answer ? answer->sharedFace() : nullptr, expected ? expected->sharedFace() : nullptr);
        }
    }
}

// Text is laid out glyph by glyph with the font's advances; metrics scale with size.
TEST(FontManagerTest, TextLayoutAndLineMetrics)
{
    const Font font = *FontManager::shared().font("Helvetica", 12);
    const Font twice = *FontManager::shared().font("Helvetica", 24);
    const TextRun run = font.layoutText("Hello");
    ASSERT_EQ(run.glyphs.size(), 5u);
    EXPECT_EQ(run.positions[0], (Point { 0, 0 }));
    EXPECT_NEAR(run.positions[1].x, font.advance(run.glyphs[0]), 1e-9);
    EXPECT_NEAR(twice.textWidth("Hello"), 2 * font.textWidth("Hello"), 1e-9);
    EXPECT_GT(font.ascent(), 0.6 * 12);
    EXPECT_GT(font.descent(), 0.1 * 12);
    EXPECT_GE(font.leading(), 0);
    EXPECT_NEAR(twice.lineHeight(), 2 * font.lineHeight(), 1e-9);

    // Characters the font lacks, control characters and broken UTF-8 take no room.
    EXPECT_EQ(font.layoutText("").glyphs.size(), 0u);
    EXPECT_EQ(font.textWidth("a\n\tb"), font.textWidth("ab"));
    EXPECT_EQ(font.layoutText("\xff\xc3").glyphs.size(), font.layoutText("\uFFFD\uFFFD").glyphs.size());
    EXPECT_EQ(font.layoutText("\xc3\xa9").glyphs.size(), 1u); // é
    EXPECT_EQ(font.layoutText("\xe0\x80\x80").glyphs, font.layoutText("\uFFFD\uFFFD\uFFFD").glyphs); // overlong
}

} // namespace
} // namespace tessarel
