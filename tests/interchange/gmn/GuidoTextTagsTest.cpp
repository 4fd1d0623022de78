// The GMN tags that make texts, tempi and dynamics, and the fonts of imported
// texts: what each tag makes, with the values the tag's arguments give.
#include "interchange/gmn/GuidoConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/score/ScoreView.h"
#include "interchange/gmn/GuidoFontChooser.h"
#include "interchange/gmn/GuidoTag.h"
#include "model/lines/LMGraphics.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/pages/LayoutButton.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "model/signs/LMDynamics.h"
#include "model/signs/LMLyric.h"
#include "model/text/LMText.h"
#include "platform/graphics/FontManager.h"

namespace tessarel {
namespace {
namespace guido_text_tags_test {

// Fonts as a machine might have them: two faces of "Foo Pro", Times and
// Helvetica, listed by PostScript name.
GuidoFontChooser::Catalog sampleFonts()
{
    GuidoFontChooser::Catalog catalog;
    catalog.postScriptNames = {{"FooPro-Bold", "Foo Pro"}, {"FooPro-Regular", "Foo Pro"},
        {"Helvetica", "Helvetica"}, {"Times-Roman", "Times"}};
    catalog.hasFont = [](std::string_view name) {
        return name == "Times-Roman" || name == "Helvetica" || name == "Times" || name == "Veyrand";
    };
    catalog.hasStyle = [](std::string_view family, GuidoFontChooser::Style style) {
        return family != "Foo Pro" || style == GuidoFontChooser::Plain || style == GuidoFontChooser::Bold;
    };
    return catalog;
}

struct TextImport {
    GuidoFontChooser fonts {sampleFonts()};
    GuidoConverter converter {GmnImportOptions {0, &fonts}};
    std::unique_ptr<ScoreView> score;
    GmnImportError error;

    explicit TextImport(std::string_view text) { score = converter.importScore(text, &error); }

    template <class Kind> std::vector<const Kind*> all(int32_t code = -1) const
    {
        std::vector<const Kind*> found;
        for (const auto& image : converter.state().guidoList)
            if (const auto* kind = dynamic_cast<const Kind*>(image.get()))
                if (code == -1 || image->routineCode() == code)
                    found.push_back(kind);
        return found;
    }
};

// A tag as the parser hands it over, with its named arguments.
GuidoTag tagWith(std::string_view name, std::vector<std::pair<std::string, std::string>> strings,
    std::vector<std::pair<std::string, float>> floats = {}, std::vector<std::pair<std::string, int32_t>> ints = {})
{
    GuidoTag tag;
    tag.setTag(name, 1, 0.0f, 0);
    for (const auto& [key, value] : strings) {
        tag.setTagName(key);
        tag.setStringArg(value);
    }
    for (const auto& [key, value] : floats) {
        tag.setTagName(key);
        tag.setFloatArg(value);
    }
    for (const auto& [key, value] : ints) {
        tag.setTagName(key);
        tag.setIntArg(value);
    }
    return tag;
}

TEST(GuidoTexts, TitleComposerAndMeasureTexts)
{
    TextImport import("[ \\title<\"Sonata\"> \\composer<\"Anon\"> c d \\text<\"Allegro\", dy=24, dx=2> e "
                      "\\text<\"dolce\", beatOffset=0.5> f ]");
    ASSERT_TRUE(import.score) << import.error.text();
    const auto pageTexts = import.all<LMText>(LMText::pageTextCode);
    ASSERT_EQ(pageTexts.size(), 2u);
    EXPECT_EQ(pageTexts[0]->string(), "Sonata");
    EXPECT_FLOAT_EQ(pageTexts[0]->lastFont().size, 24.0f);
    EXPECT_EQ(pageTexts[0]->text().alignment(), TextAlignment::Center);
    // The title keeps its place on the page; the first system stands under the
    // title block with its words, so the title is at least 16 steps above it.
    EXPECT_FLOAT_EQ(pageTexts[0]->y1(), 870.0f);
    EXPECT_GE(pageTexts[0]->steps(), 16);
    EXPECT_EQ(pageTexts[1]->string(), "Anon");
    EXPECT_FLOAT_EQ(pageTexts[1]->lastFont().size, 12.0f);
    EXPECT_NEAR(pageTexts[0]->bounds().x, 300.0, 0.05);
    // The composer starts at its place unless it would pass the right margin.
    const Page& page = *import.score->pageList().front();
    const Rect composer = pageTexts[1]->bounds();
    EXPECT_NEAR(composer.x, std::min(600.0, page.rightMargin() - composer.width), 0.05);

    const auto texts = import.all<LMText>(LMText::measureTextCode);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->steps(), 21);
    EXPECT_FLOAT_EQ(texts[0]->pasteOffset(), 2.0f);
    // A beat offset moves the text in time.
    EXPECT_FLOAT_EQ(texts[1]->pasteOffset(), 3.5f);
    EXPECT_NE(texts[0]->staffAssoc(), nullptr) << "the text was placed in its measure";
}

// A title or composer too long for its place would run off the page: the
// title is centred between the margins, the composer ends at the right one.
TEST(GuidoTexts, ALongTitleOrComposerStaysInsideTheMargins)
{
    TextImport import("[ \\title<\"Sonatina in C major, Op. 36 No. 1: Allegro\"> "
                      "\\composer<\"Muzio Clementi, arranged for two players\"> c d e f ]");
    ASSERT_TRUE(import.score) << import.error.text();
    const auto pageTexts = import.all<LMText>(LMText::pageTextCode);
    ASSERT_EQ(pageTexts.size(), 2u);
    const Page& page = *import.score->pageList().front();
    const Rect title = pageTexts[0]->bounds();
    const Rect composer = pageTexts[1]->bounds();
    EXPECT_NEAR(title.x + title.width / 2.0, (page.leftMargin() + page.rightMargin()) / 2.0, 0.5);
    EXPECT_NEAR(composer.x + composer.width, page.rightMargin(), 0.5);
}

TEST(GuidoTexts, RehearsalMarksAreCircledOrBoxed)
{
    struct Row {
        const char* text;
        bool circle;
        bool box;
    };
    const Row rows[] = {
        {"[ \\rehearsal<\"12\"> c ]", true, false},
        {"[ \\rehearsal<\"A\"> c ]", false, true},
        {"[ \\rehearsal<\"1234\"> c ]", false, true},
        {"[ \\text<\"cantabile\"> \\rehearsal<\"\"> c ]", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        TextImport import(row.text);
        ASSERT_TRUE(import.score) << import.error.text();
        const auto texts = import.all<LMText>(LMText::measureTextCode);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->hasCircle(), row.circle);
        EXPECT_EQ(texts[0]->hasBox(), row.box);
    }
}

TEST(GuidoTexts, EntitiesAreDecodedWholeAndOnce)
{
    struct Row {
        const char* in;
        const char* out;
    };
    const Row rows[] = {
        {"salt;", "salt;"},
        {"a &lt; b &gt; c", "a < b > c"},
        {"&amp;lt;", "&lt;"},
        {"Q&amp;A &quot;x&quot;", "Q&A \"x\""},
        {"amp; quot; gt;", "amp; quot; gt;"},
        {"&", "&"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(GuidoConverter::removeHTMLJunk(row.in), row.out) << row.in;
    EXPECT_TRUE(GuidoConverter::isASmallNumber("12"));
    EXPECT_TRUE(GuidoConverter::isASmallNumber(""));
    EXPECT_FALSE(GuidoConverter::isASmallNumber("1234"));
    EXPECT_FALSE(GuidoConverter::isASmallNumber("1a"));
}

// A tempo mark stands at its own height over the staff; a height the tag gives
// (a converter's, clearing high notes) is read as a text tag's, three steps
// under its half spaces.
TEST(GuidoTempo, AGivenHeightPlacesTheMark)
{
    const struct {
        const char* text;
        int32_t steps;
    } rows[] = {
        {"[ \\tempo<\"1/4=120\"> c ]", 16},
        {"[ \\tempo<\"1/4=120\", dy=\"24hs\"> c ]", 21},
        {"[ \\tempo<\"1/4=120\", dy=\"14hs\"> c ]", 11},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        TextImport import(row.text);
        ASSERT_TRUE(import.score) << import.error.text();
        const auto texts = import.all<LMText>(LMText::measureTextCode);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->steps(), row.steps);
    }
}

TEST(GuidoTempo, TheTableTakesOnlyNoteFigures)
{
    struct Row {
        const char* text;
        std::vector<GuidoImportState::TempoEntry> entries;
        const char* shown;  // the tempo text; "" for none
    };
    const Row rows[] = {
        {"[ \\tempo<\"1/4=120\"> c ]", {{120, 0.0f, 3}}, "q  =120"},
        {"[ \\tempo<\"[1/4.] = 60\"> c ]", {{60, 0.0f, 2}}, "q .  = 60"},
        // Words keep their spaces; only a note figure loses its own.
        {"[ \\tempo<\"Allegro molto\"> c ]", {}, "Allegro molto"},
        {"[ \\tempo<\"Andante = 72\"> c ]", {}, "Andante = 72"},
        {"[ \\tempo<\"h.=40\"> c ]", {}, "h. =40"},
        {"[ c \\tempo<\"q = 96\"> d \\tempo<\"e = 200\"> e ]", {{96, 1.0f, 3}, {200, 2.0f, 5}}, nullptr},
        // A measure text that says something else before "=" records nothing.
        {"[ \\text<\"Violin 1 = 2\"> c ]", {}, nullptr},
        {"[ \\text<\"q = 96\"> c ]", {{96, 0.0f, 3}}, nullptr},
        // Only a later tempo is taken.
        {"[ c \\tempo<\"1/4=80\"> \\tempo<\"1/4=90\"> d ]", {{80, 1.0f, 3}}, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        TextImport import(row.text);
        ASSERT_TRUE(import.score) << import.error.text();
        const GuidoImportState& state = import.converter.state();
        ASSERT_EQ(state.tempoCounter, static_cast<int32_t>(row.entries.size()));
        for (std::size_t k = 0; k < row.entries.size(); ++k) {
            EXPECT_EQ(state.tStruct[k].tempo, row.entries[k].tempo);
            EXPECT_FLOAT_EQ(state.tStruct[k].position, row.entries[k].position);
            EXPECT_EQ(state.tStruct[k].note, row.entries[k].note);
        }
        if (row.shown != nullptr) {
            const auto texts = import.all<LMText>(LMText::measureTextCode);
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0]->string(), row.shown);
        }
    }
}

TEST(GuidoTempo, PastTheTableIsRefused)
{
    std::string text = "[ ";
    for (int i = 0; i < 121; ++i)
        text += "\\tempo<\"1/4=" + std::to_string(60 + i) + "\"> c ";
    text += "]";
    GuidoConverter converter;
    GmnImportError error;
    EXPECT_EQ(converter.importScore(text, &error), nullptr);
    EXPECT_NE(error.message.find("tempi"), std::string::npos) << error.text();
    EXPECT_EQ(error.line, 1);
}

TEST(GuidoDynamics, MarksAndMerges)
{
    struct Row {
        const char* text;
        std::vector<int32_t> codes;
    };
    const Row rows[] = {
        {"[ \\i<\"f\"> \\i<\"p\"> c ]", {50}},
        {"[ \\i<\"p\"> \\i<\"f\"> c ]", {46, 43}},
        {"[ \\i<\"ff\"> \\i<\"pp\"> c ]", {59}},
        {"[ \\i<\"f\"> c \\i<\"p\"> d ]", {43, 46}},
        {"[ \\intens<\"mf\", dy=-4> c ]", {44}},
        {"[ \\i<\"xyz\"> c ]", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        TextImport import(row.text);
        ASSERT_TRUE(import.score) << import.error.text();
        std::vector<int32_t> codes;
        for (const LMDynamics* mark : import.all<LMDynamics>())
            codes.push_back(mark->routineCode());
        EXPECT_EQ(codes, row.codes);
    }
    TextImport placed("[ \\intens<\"mf\", dy=-4> c ]");
    ASSERT_EQ(placed.all<LMDynamics>().size(), 1u);
    EXPECT_EQ(placed.all<LMDynamics>()[0]->steps(), -4);
    EXPECT_NE(placed.all<LMDynamics>()[0]->staffAssoc(), nullptr);
}

TEST(GuidoDynamics, RestPosition)
{
    TextImport import("[ \\restPos<4> _ c \\restPos _ ]");
    ASSERT_TRUE(import.score) << import.error.text();
    const auto rests = import.all<LMRest>();
    ASSERT_EQ(rests.size(), 2u);
    EXPECT_EQ(rests[0]->steps(), 8);
    EXPECT_EQ(rests[1]->steps(), 4);
}

TEST(GuidoTexts, LyricsCarryTheirHyphens)
{
    TextImport import("[ \\lyric<\"Hal-\"> c \\lyric<\"le-\"> d/2 \\lyric<\"lu\"> e/4 ]");
    ASSERT_TRUE(import.score) << import.error.text();
    const auto lyrics = import.all<LMLyric>();
    ASSERT_EQ(lyrics.size(), 3u);
    // Each hyphenated syllable reaches to the next one.
    EXPECT_FLOAT_EQ(lyrics[0]->dashSave(), 1.0f);
    EXPECT_FLOAT_EQ(lyrics[1]->dashSave(), 2.0f);
    EXPECT_FLOAT_EQ(lyrics[2]->dashSave(), 0.0f);
    EXPECT_TRUE(lyrics[0]->hasDash());
    EXPECT_FALSE(lyrics[2]->hasDash());
    EXPECT_NE(lyrics[2]->staffAssoc(), nullptr);
}

// What one lyrics range sings: each syllable's text, where it stands (in
// quarters), its verse, and whether a hyphen or an extender follows it.
struct SungSyllable {
    std::string text;
    float at;
    int32_t verse;
    bool dash;
    bool extender;
};

TEST(GuidoTexts, LyricsRangesSingOneSyllableANote)
{
    struct Row {
        const char* what;
        const char* gmn;
        std::vector<SungSyllable> sung;
    };
    const Row rows[] = {
        {"words split at spaces", "[ \\lyrics<\"do re mi\">(c d e) ]",
            {{"do", 0, 0, false, false}, {"re", 1, 0, false, false}, {"mi", 2, 0, false, false}}},
        {"a hyphen ends a syllable whose word goes on", "[ \\lyrics<\"Hal-le-lu\">(c d/2 e/4) ]",
            {{"Hal", 0, 0, true, false}, {"le", 1, 0, true, false}, {"lu", 3, 0, false, false}}},
        {"each hyphen passes a note", "[ \\lyrics<\"tra---gen\">(c d e f) ]",
            {{"tra", 0, 0, true, false}, {"gen", 3, 0, false, false}}},
        {"an underscore holds the syllable over the next note", "[ \\lyrics<\"dich_ un\">(c d e) ]",
            {{"dich", 0, 0, false, true}, {"un", 2, 0, false, false}}},
        {"a tilde sings two words on one note", "[ \\lyrics<\"You~can go\">(c d) ]",
            {{"You can", 0, 0, false, false}, {"go", 1, 0, false, false}}},
        {"rests sing nothing", "[ \\lyrics<\"a b c\">(c _ d _/8 _/8 e) ]",
            {{"a", 0, 0, false, false}, {"b", 2, 0, false, false}, {"c", 4, 0, false, false}}},
        {"a chord is one note", "[ \\lyrics<\"this is\">({c, e, g} d) ]",
            {{"this", 0, 0, false, false}, {"is", 1, 0, false, false}}},
        {"syllables beyond the notes are dropped", "[ \\lyrics<\"one two three\">(c d) ]",
            {{"one", 0, 0, false, false}, {"two", 1, 0, false, false}}},
        {"notes beyond the syllables sing none", "[ \\lyrics<\"one\">(c d e) f ]", {{"one", 0, 0, false, false}}},
        {"the range starts where it stands", "[ c d \\lyrics<\"la la\">(e f) ]",
            {{"la", 2, 0, false, false}, {"la", 3, 0, false, false}}},
        {"a second range over the same notes is verse 2",
            "{ [ \\lyrics<\"one two\">(c d) ], [ \\staff<1> \\lyrics<\"three four\">(empty empty) ] }",
            {{"one", 0, 0, false, false}, {"two", 1, 0, false, false}, {"three", 0, 1, false, false},
                {"four", 1, 1, false, false}}},
        {"ranges one after another are one verse", "[ \\lyrics<\"a b\">(c d) \\lyrics<\"c d\">(e f) ]",
            {{"a", 0, 0, false, false}, {"b", 1, 0, false, false}, {"c", 2, 0, false, false},
                {"d", 3, 0, false, false}}},
        {"a verse the tag names wins", "[ \\lyrics<\"a b\", verse=3>(c d) ]",
            {{"a", 0, 2, false, false}, {"b", 1, 2, false, false}}},
        {"a lyric tag without notes stays one syllable", "[ \\lyric<\"a b\"> c d ]", {{"a b", 0, 0, false, false}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TextImport import(row.gmn);
        ASSERT_TRUE(import.score) << import.error.text();
        std::vector<SungSyllable> sung;
        for (const LMLyric* lyric : import.all<LMLyric>())
            sung.push_back({lyric->getText(), lyric->pasteOffset(), lyric->verse(), lyric->hasDash(),
                lyric->hasUnderscore()});
        ASSERT_EQ(sung.size(), row.sung.size());
        for (std::size_t i = 0; i < sung.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(sung[i].text, row.sung[i].text);
            EXPECT_FLOAT_EQ(sung[i].at, row.sung[i].at);
            EXPECT_EQ(sung[i].verse, row.sung[i].verse);
            EXPECT_EQ(sung[i].dash, row.sung[i].dash);
            EXPECT_EQ(sung[i].extender, row.sung[i].extender);
        }
        // The room the layout keeps for sung text is counted at the same notes.
        std::vector<double> counted;
        std::vector<double> expected;
        for (const auto& syllable : import.converter.state().syllables)
            counted.push_back(syllable.at);
        for (const SungSyllable& syllable : row.sung)
            expected.push_back(syllable.at);
        std::sort(counted.begin(), counted.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(counted, expected);
    }
}

// A lyrics tag's "dy" lowers its syllables to the verse line nearest to the
// offset (half spaces of the staff without a unit, points with "pt", a
// length of the page with its unit; a verse the tag names or an earlier
// range of the notes wins), and its "fsize" sizes them in points; on the
// laid-out page each stands its verse's leading below the staff's lyric line.
TEST(GuidoTexts, LyricsRangesStandAndAreSizedAsTheirTagsSay)
{
    struct Row {
        const char* what;
        const char* gmn;
        int32_t verse;
        float fontSize;
    };
    const Row rows[] = {
        {"neither", "[ \\lyrics<\"a b\">(c d) ]", 0, 12.0f},
        {"eight half spaces down: two lines", "[ \\lyrics<\"a b\", dy=-8hs>(c d) ]", 2, 12.0f},
        {"a number without a unit is in half spaces", "[ \\lyrics<\"a b\", dy=-8>(c d) ]", 2, 12.0f},
        {"nearer the first line than the second", "[ \\lyrics<\"a b\", dy=-1hs>(c d) ]", 0, 12.0f},
        {"rounded to the nearest line", "[ \\lyrics<text=\"a b\", dy=-6.5hs>(c d) ]", 2, 12.0f},
        {"a unit of the page", "[ \\lyrics<\"a b\", dy=-1cm>(c d) ]", 2, 12.0f},
        {"points are points", "[ \\lyrics<\"a b\", dy=-24pt>(c d) ]", 2, 12.0f},
        {"a number is in half spaces", "[ \\lyrics<\"a b\", dy=-24>(c d) ]", 6, 12.0f},
        {"an offset up alone is its staff's first verse", "[ \\lyrics<\"a b\", dy=4hs>(c d) ]", 0, 12.0f},
        {"a verse the tag names wins", "[ \\lyrics<\"a b\", dy=-8hs, verse=2>(c d) ]", 1, 12.0f},
        {"one syllable without notes", "[ \\lyric<\"a\", dy=-12hs> c ]", 3, 12.0f},
        {"a font size in points", "[ \\lyrics<\"a b\", fsize=16pt>(c d) ]", 0, 16.0f},
        {"a font size without a unit", "[ \\lyrics<\"a b\", fsize=9>(c d) ]", 0, 9.0f},
        {"no syllable under eight points", "[ \\lyrics<\"a b\", fsize=3pt, dy=-4hs>(c d) ]", 1, 8.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TextImport import(row.gmn);
        ASSERT_TRUE(import.score) << import.error.text();
        // Half spaces of 3 points and lines 12 points apart.
        ASSERT_FLOAT_EQ(import.score->currentImageSize(), 24.0f);
        ASSERT_FLOAT_EQ(import.score->verseLeading(), 12.0f);
        const auto lyrics = import.all<LMLyric>();
        ASSERT_FALSE(lyrics.empty());
        for (const LMLyric* lyric : lyrics) {
            SCOPED_TRACE(lyric->getText());
            EXPECT_EQ(lyric->verse(), row.verse);
            EXPECT_FLOAT_EQ(lyric->lyricFont().size, row.fontSize);
            EXPECT_FLOAT_EQ(lyric->pointSize(), 2.0f * row.fontSize);
            EXPECT_FLOAT_EQ(lyric->sWidth(), LMLyric::drawnWidthOf(lyric->getText(), lyric->lyricFont()));
            const LMStaff* staff = lyric->staffAssoc();
            ASSERT_NE(staff, nullptr);
            const System* system = staff->system();
            const LayoutButton* line = system != nullptr ? system->lyricButtonOn(staff) : nullptr;
            ASSERT_NE(line, nullptr);
            EXPECT_FLOAT_EQ(lyric->y1(), line->yPos() - static_cast<float>(row.verse) * 12.0f);
        }
    }
    // Verses stacked by their offsets, as GUIDO's examples stack them: each
    // on the line after the one above, whatever its offset; a range over
    // other notes stands where its own offset says.
    TextImport stacked("{ [ \\lyrics<\"do re\">(c d) ], [ \\staff<1> \\lyrics<\"c d\", dy=-6.5hs>(empty empty) ],"
                       " [ \\staff<1> \\lyrics<\"la la\", dy=-10.5hs>(c d) \\lyrics<\"lo\", dy=-8hs>(e) ] }");
    ASSERT_TRUE(stacked.score) << stacked.error.text();
    std::vector<int32_t> verses;
    for (const LMLyric* lyric : stacked.all<LMLyric>())
        verses.push_back(lyric->verse());
    EXPECT_EQ(verses, (std::vector<int32_t> {0, 0, 1, 1, 2, 2, 2}));
}

// The staff's lyric line where a range without an offset stands, and each
// syllable's height above it, in points.
struct SungHeights {
    float line = 0.0f;
    std::vector<float> above;
};

SungHeights sungHeights(const TextImport& import)
{
    SungHeights heights;
    for (const LMLyric* lyric : import.all<LMLyric>()) {
        const LMStaff* staff = lyric->staffAssoc();
        const System* system = staff != nullptr ? staff->system() : nullptr;
        const LayoutButton* line = system != nullptr ? system->lyricButtonOn(staff) : nullptr;
        if (line == nullptr)
            return {};
        heights.line = line->yPos();
        heights.above.push_back(lyric->y1() - line->yPos());
    }
    return heights;
}

// An offset up the page puts a range on the verse line nearest to it above
// the staff's lyric line: that range is the staff's first verse, above every
// other a verse leading (12 points here), and the line rises as far as there
// is room under the staff's bottom line (the syllables' boxes, 10 points
// over their line, keep 2 points from it: 8 points of the 20 between the
// lines). Where a taller font leaves no room the line stays.
TEST(GuidoTexts, AnOffsetUpPutsARangeAVerseLineAbove)
{
    const TextImport plain("{ [ \\lyrics<\"a b\">(g a) ] }");
    ASSERT_TRUE(plain.score) << plain.error.text();
    const SungHeights reference = sungHeights(plain);
    ASSERT_EQ(reference.above, (std::vector<float> {0.0f, 0.0f}));
    struct Row {
        const char* what;
        const char* gmn;
        std::vector<int32_t> verses;
        // Each syllable's height over where a lone range stands.
        std::vector<float> over;
    };
    const Row rows[] = {
        {"twenty-four points up: as far as one line", "{ [ \\lyrics<\"a b\", dy=24pt, fsize=8pt>(g a) ] }", {0, 0},
            {12.0f, 12.0f}},
        {"four half spaces up", "{ [ \\lyrics<\"a b\", dy=4hs>(g a) ] }", {0, 0}, {8.0f, 8.0f}},
        {"twelve points up", "{ [ \\lyrics<\"a b\", dy=12pt>(g a) ] }", {0, 0}, {8.0f, 8.0f}},
        {"a small font has the room", "{ [ \\lyrics<\"a b\", dy=12pt, fsize=8pt>(g a) ] }", {0, 0},
            {12.0f, 12.0f}},
        {"a range under it stays where it stands alone",
            "{ [ \\lyrics<\"a b\", dy=4hs>(g a) ], [ \\staff<1> \\lyrics<\"c d\">(empty empty) ] }", {0, 0, 1, 1},
            {8.0f, 8.0f, -4.0f, -4.0f}},
        {"up beside a range at its place",
            "{ [ \\lyrics<\"a\", dy=4hs>(g) \\lyrics<\"b\">(a) ] }", {0, 1}, {8.0f, -4.0f}},
        {"a font too tall for the room: the line stays",
            "{ [ \\lyrics<\"a\", dy=4hs, fsize=20pt>(g) \\lyrics<\"b\">(a) ] }", {0, 1}, {0.0f, -12.0f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TextImport import(row.gmn);
        ASSERT_TRUE(import.score) << import.error.text();
        std::vector<int32_t> verses;
        for (const LMLyric* lyric : import.all<LMLyric>())
            verses.push_back(lyric->verse());
        EXPECT_EQ(verses, row.verses);
        const SungHeights heights = sungHeights(import);
        ASSERT_EQ(heights.above.size(), row.over.size());
        for (std::size_t i = 0; i < row.over.size(); ++i)
            EXPECT_FLOAT_EQ(heights.line + heights.above[i], reference.line + row.over[i]) << i;
    }
}

// "autopos" on, as GUIDO reads it: the syllables stand under all the music
// of their staff, a low note outside the range included; off (and by
// default) they move only off what they would touch. A "\set" or "\auto"
// tag's "autoLyricsPos" gives the sequence's later lyrics tags the same where
// they do not say for themselves; another sequence and earlier tags keep the
// default.
TEST(GuidoTexts, AutoposPutsTheSyllablesUnderAllTheStaffsMusic)
{
    // Where the same syllables stand without the switch.
    static constexpr const char* plainText = "{ [ \\lyrics<\"a b\">(c2 d2) e2 g0 ] }";
    struct Row {
        const char* gmn;
        bool underAll;
        const char* plain = plainText;
    };
    const Row rows[] = {
        {"{ [ \\lyrics<\"a b\", autopos=\"on\">(c2 d2) e2 g0 ] }", true},
        {"{ [ \\lyrics<\"a b\", autopos=\"off\">(c2 d2) e2 g0 ] }", false},
        {"{ [ \\set<autoLyricsPos=\"on\"> \\lyrics<\"a b\">(c2 d2) e2 g0 ] }", true},
        {"{ [ \\auto<lyricsAutoPos=\"on\"> \\lyrics<\"a b\">(c2 d2) e2 g0 ] }", true},
        {"{ [ \\set<autoEndBar=\"off\", autoLyricsPos=\"on\"> \\lyrics<\"a b\">(c2 d2) e2 g0 ] }", true},
        {"{ [ \\set<autoLyricsPos=\"on\"> \\lyrics<\"a b\", autopos=\"off\">(c2 d2) e2 g0 ] }", false},
        {"{ [ \\set<autoLyricsPos=\"off\"> \\lyrics<\"a b\">(c2 d2) e2 g0 ] }", false},
        {"{ [ \\set<autoLyricsPos=\"on\"> \\set<autoLyricsPos=\"off\"> \\lyrics<\"a b\">(c2 d2) e2 g0 ] }", false},
        {"{ [ \\lyrics<\"a b\">(c2 d2) \\set<autoLyricsPos=\"on\"> e2 g0 ] }", false},
        {"{ [ \\set<autoLyricsPos=\"on\"> c0 ], [ \\lyrics<\"a b\">(c2 d2) e2 g0 ] }", false,
            "{ [ c0 ], [ \\lyrics<\"a b\">(c2 d2) e2 g0 ] }"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.gmn);
        const TextImport import(row.gmn);
        const TextImport plain(row.plain);
        ASSERT_TRUE(import.score) << import.error.text();
        ASSERT_TRUE(plain.score) << plain.error.text();
        const float plainLine = sungHeights(plain).line;
        const SungHeights heights = sungHeights(import);
        ASSERT_EQ(heights.above.size(), 2u);
        if (!row.underAll) {
            EXPECT_FLOAT_EQ(heights.line, plainLine);
            continue;
        }
        EXPECT_LT(heights.line, plainLine);
        const auto notes = import.all<LMNote>();
        ASSERT_GE(notes.size(), 4u);
        // The low note's head reaches half a space under its centre.
        const LMNote* low = notes.back();
        const LMStaff* staff = low->staffAssoc();
        ASSERT_NE(staff, nullptr);
        const float headBottom = low->y1() - staff->staffSpace() / 2.0f;
        for (const LMLyric* lyric : import.all<LMLyric>())
            EXPECT_LE(lyric->getImageRect().maxY(), headBottom) << lyric->getText();
    }
}

TEST(GuidoTexts, ARangesHyphenReachesItsNextSyllable)
{
    // "tra---gen": the hyphen spans the two notes without a syllable.
    TextImport import("[ \\lyrics<\"ge-tra---gen\">(c d e f g) ]");
    ASSERT_TRUE(import.score) << import.error.text();
    const auto lyrics = import.all<LMLyric>();
    ASSERT_EQ(lyrics.size(), 3u);
    EXPECT_FLOAT_EQ(lyrics[0]->dashSave(), 1.0f);
    EXPECT_FLOAT_EQ(lyrics[1]->dashSave(), 3.0f);
    EXPECT_FLOAT_EQ(lyrics[2]->dashSave(), 0.0f);
    for (const LMLyric* lyric : lyrics)
        EXPECT_NE(lyric->staffAssoc(), nullptr) << lyric->getText();
}

TEST(GuidoTexts, PageTextsStandWhereTheySay)
{
    TextImport import("[ \\pageText<\"Score\", xpos=40, ypos=280, justify=\"center\"> "
                      "\\pageText<\"in C\"> \\pageText<\"x\", pagenum=9> c d e f ]");
    ASSERT_TRUE(import.score) << import.error.text();
    std::vector<const LMText*> pageTexts;
    for (const auto& text : import.score->titleList())
        pageTexts.push_back(text.get());
    ASSERT_EQ(pageTexts.size(), 2u) << "a text for a page the score lacks is dropped";
    EXPECT_EQ(pageTexts[0]->string(), "Score");
    EXPECT_EQ(pageTexts[0]->text().alignment(), TextAlignment::Center);
    // The second takes the last place and justification, one font size (12
    // points, not 12 half spaces) lower.
    EXPECT_EQ(pageTexts[1]->text().alignment(), TextAlignment::Center);
    EXPECT_NEAR(pageTexts[0]->bounds().y - pageTexts[1]->bounds().y, 12.0, 0.5);
}

TEST(GuidoFonts, CreateFontFromTheTag)
{
    const GuidoFontChooser fonts(sampleFonts());
    struct Row {
        GuidoTag tag;
        float scaling;
        const char* name;
        float size;
    };
    const Row rows[] = {
        {tagWith("text", {}), 1.0f, "Times-Roman", 12.0f},
        {tagWith("text", {}, {}, {{"size", 10}}), 1.5f, "Times-Roman", 15.0f},
        {tagWith("text", {}, {}, {{"size", 5}}), 1.0f, "Times-Roman", 8.0f},
        {tagWith("text", {}, {{"size", 7.2f}}), 1.0f, "Times-Roman", 8.0f},
        {tagWith("text", {{"size", "11pt"}}), 1.0f, "Times-Roman", 11.0f},
        {tagWith("text", {{"family", "Helvetica"}, {"style", "italic"}, {"weight", "bold"}}), 1.0f,
            "Helvetica-BoldItalic", 12.0f},
        {tagWith("text", {{"style", "bold"}}), 1.0f, "Times-Bold", 12.0f},
        // Not installed under the name: the first installed name holding its key.
        {tagWith("text", {{"family", "Foo Pro Regular"}}), 1.0f, "Foo Pro", 12.0f},
        {tagWith("text", {{"family", "Foo Std Bold"}}), 1.0f, "Foo Pro", 12.0f},
        {tagWith("text", {{"family", "Foo Bold"}}), 1.0f, "Foo Pro-Bold", 12.0f},
        // The family has no italic face, and nothing holds "Pro" taken away: Times.
        {tagWith("text", {{"family", "Foo Italic"}}), 1.0f, "Times-Roman", 12.0f},
        {tagWith("text", {{"family", "Pro"}, {"style", "italic"}}), 1.0f, "Times-Italic", 12.0f},
    };
    for (const Row& row : rows) {
        const LabelFont font = fonts.createFont(row.tag, row.scaling);
        EXPECT_EQ(font.name, row.name) << row.name;
        EXPECT_FLOAT_EQ(font.size, row.size) << row.name;
    }
}

TEST(GuidoFonts, ClosestMatchFollowsTheSortedNames)
{
    // Two installed names hold the key "Foo-": the first by PostScript name wins.
    GuidoFontChooser::Catalog catalog = sampleFonts();
    catalog.postScriptNames = {{"ZFoo-Light", "Z Foo"}, {"AFoo-Regular", "A Foo"}};
    std::sort(catalog.postScriptNames.begin(), catalog.postScriptNames.end());
    catalog.hasStyle = [](std::string_view, GuidoFontChooser::Style) { return true; };
    const GuidoFontChooser fonts(catalog);
    const auto found = fonts.findClosestFontMatchTo("Foo-BoldItalic", 10.0f);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->name, "A Foo-BoldItalic");
    EXPECT_FLOAT_EQ(found->size, 10.0f);
    // "Bold Italic" apart is not the joined word: "Bold", then "Italic" decides.
    const auto apart = fonts.findClosestFontMatchTo("AFoo Bold Italic", 10.0f);
    ASSERT_TRUE(apart.has_value());
    EXPECT_EQ(apart->name, "A Foo-Italic");
    // The installed list comes sorted, whatever order fontconfig gives.
    const auto installed = GuidoFontChooser::installed(FontManager::shared()).postScriptNames;
    EXPECT_TRUE(std::is_sorted(installed.begin(), installed.end()));
    EXPECT_EQ(GuidoFontChooser::removeStringFromString("Reg", "MyFontRegRegular"), "MyFontular");
    EXPECT_EQ(GuidoFontChooser::removeSpaces(" A b "), "Ab");
}

}  // namespace guido_text_tags_test
}  // namespace
}  // namespace tessarel
