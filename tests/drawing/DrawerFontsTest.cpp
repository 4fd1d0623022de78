// Choosing the music font object and the switches to the tuplet, dynamics and Veyrand
// fonts.
#include <gtest/gtest.h>

#include "drawing/Drawer.h"
#include "drawing/MusicFonts.h"
#include "drawing/SymbolCodes.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {

using test::firstCall;
using test::withFont;

// The raised size is the one remembered: 2.5 is stored as 4, and a later request for 4 matches it
// without asking the finder again. With no preferences given, the music font is Veyrand.
TEST(DrawerFonts, SmallSizesRiseToFourAndOneSizeKeepsItsObject)
{
    test::TestFontFinder fonts;
    Drawer drawer(fonts);
    drawer.setMusicFont(2.5F);
    ASSERT_TRUE(drawer.mFont());
    EXPECT_EQ(drawer.mFont()->pointSize(), 4.0F);
    EXPECT_EQ(drawer.prevSize(), 4.0F);

    const int questions = fonts.questions;
    drawer.setMusicFont(4.0F);
    EXPECT_EQ(fonts.questions, questions) << "no new font object at the same size";
    EXPECT_EQ(drawer.mFont()->familyName(), "Veyrand");
}

// A font object of the old family is not reused after the music font changes, or the
// new font's glyph numbers would be drawn in the old face.
TEST(DrawerFonts, ChangingTheMusicFontDropsTheFontObject)
{
    test::TestFontFinder fonts;
    Drawer drawer(fonts, withFont(MusicFontIndex::Bravura));
    drawer.setMusicFont(20.0F);
    EXPECT_EQ(drawer.mFont()->familyName(), "Bravura");
    drawer.setPreferences(withFont(MusicFontIndex::Veyrand));
    drawer.setMusicFont(20.0F);
    EXPECT_EQ(drawer.mFont()->familyName(), "Veyrand");
    EXPECT_EQ(drawer.mFont()->pointSize(), 20.0F);
}

// Fonts 7 and 8 have text fonts of their own at reduced sizes: for tuplets 20 / 2.2 = 9.0909 and
// 20 / 2 = 10, for dynamics 18 / 1.8 = 10 in both. Other rows, such as 0 and 14, use the ordinary
// music font at full size.
TEST(DrawerFonts, TupletAndDynamicFontsByMusicFont)
{
    struct Row {
        int index;
        bool tuplet;
        float size;
        const char* family;
        float pointSize;
        // 0 marks a font that setMusicFont did not choose. Since music sizes are raised to at
        // least 4, no request can match 0, and the next one builds a new font object.
        float prevSize;
    };
    const Row rows[] = {
        { 7, true, 20, "OpusText", 20.0F / 2.2F, 0 },
        { 8, true, 20, "Inkpen2Text", 10, 0 },
        { 3, true, 20, "Veyrand", 20, 0 },
        { 0, true, 20, "Sonata", 20, 20 },
        { 14, true, 20, "Bravura", 20, 20 },
        { 7, false, 18, "OpusText", 10, 0 },
        { 8, false, 18, "Inkpen2Text", 10, 0 },
        { 3, false, 18, "EngraverFontSet", 18, 18 },
        { 15, false, 18, "Helvetica", 18, 18 },
        { -1, true, 18, "Helvetica", 18, 18 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.index) + (row.tuplet ? " tuplet" : " dynamic"));
        // A new finder and drawer for each row keep the remembered size and font object of one row
        // out of the next.
        test::TestFontFinder fonts;
        Drawer drawer(fonts, withFont(row.index));
        if (row.tuplet)
            drawer.setTupletFont(row.size);
        else
            drawer.setDynamicFont(row.size);
        ASSERT_TRUE(drawer.mFont());
        EXPECT_EQ(drawer.mFont()->familyName(), row.family);
        EXPECT_NEAR(drawer.mFont()->pointSize(), row.pointSize, 1e-4);
        EXPECT_EQ(drawer.prevSize(), row.prevSize);
    }
}

// The size is 18 throughout, so only the remembered size of 0 left by setDynamicFont makes the
// last call build a font. If that size stayed at 18, music symbols would go on being drawn in
// Inkpen2Text.
TEST(DrawerFonts, ASwitchMakesTheNextMusicFontNew)
{
    test::TestFontFinder fonts;
    Drawer drawer(fonts, withFont(MusicFontIndex::Inkpen2));
    drawer.setMusicFont(18.0F);
    drawer.setDynamicFont(18.0F);
    EXPECT_EQ(drawer.mFont()->familyName(), "Inkpen2Text");
    drawer.setMusicFont(18.0F);
    EXPECT_EQ(drawer.mFont()->familyName(), "Inkpen2");
    EXPECT_EQ(drawer.prevSize(), 18.0F);
}

// setVeyrand replaces an existing font object and does nothing when there is none. It takes the
// size as given, so 3 stays 3 where setMusicFont had raised it to 4. The remembered size drops to
// 0, which makes the next setMusicFont build its font anew.
TEST(DrawerFonts, VeyrandNeedsAFontObjectFirst)
{
    test::TestFontFinder fonts;
    Drawer drawer(fonts, withFont(MusicFontIndex::Bravura));
    drawer.setVeyrand(20.0F);
    EXPECT_FALSE(drawer.mFont());

    drawer.setMusicFont(3.0F);
    drawer.setVeyrand(3.0F);
    ASSERT_TRUE(drawer.mFont());
    EXPECT_EQ(drawer.mFont()->familyName(), "Veyrand");
    EXPECT_EQ(drawer.mFont()->pointSize(), 3.0F) << "no minimum size";
    EXPECT_EQ(drawer.prevSize(), 0.0F);
}

// The program's own symbol fonts draw from Bravura; the recording names what was asked.
TEST(DrawerFonts, VeyrandDrawsFromBravuraUnderItsOwnName)
{
    test::TestFontFinder fonts;
    Drawer drawer(fonts);
    drawer.setMusicFont(20.0F);
    ASSERT_TRUE(drawer.mFont()->glyphFont());
    EXPECT_EQ(drawer.mFont()->glyphFont()->face().familyName(), "Bravura");

    RecordingCanvas canvas;
    drawer.placeMusicCharCodeAt(canvas, SymbolCode::TrebleClef, 1, 10, 20, 20);
    // The order of the calls matters to the indexes below: the request for the font comes first
    // and the glyph run third.
    ASSERT_EQ(canvas.calls().size(), 4U);
    EXPECT_EQ(canvas.calls()[0].toString(), "requestedFont \"Veyrand\" 20");
    const CanvasCall& glyphs = canvas.calls()[2];
    ASSERT_EQ(glyphs.kind, CanvasCall::Kind::DrawGlyphs);
    // In SMuFL U+E050 is the G clef, so the expected glyph is looked up by name in the font that
    // was actually drawn with and not by Veyrand's number.
    EXPECT_EQ(glyphs.glyphs[0], glyphs.font->glyphForName("uniE050"));
}

// A family that is not installed still shows in the recording with its size; its text
// is set in Helvetica's stand-in, its glyph runs draw nothing.
TEST(DrawerFonts, MissingFamiliesAreRecordedAsAsked)
{
    test::TestFontFinder fonts;
    fonts.hidden = { "OpusText" };
    Drawer drawer(fonts, withFont(MusicFontIndex::Opus));
    drawer.setTupletFont(20.0F);
    RecordingCanvas canvas;
    drawer.placeTupletCharsAt(canvas, drawer.tupletArray(), 1, 0, 0, 20);
    ASSERT_EQ(canvas.calls().size(), 1U);
    EXPECT_EQ(canvas.calls()[0].kind, CanvasCall::Kind::RequestedFont);
    EXPECT_EQ(canvas.calls()[0].text, "OpusText");
    // The recorded size is the reduced tuplet size, 20 / 2.2.
    EXPECT_NEAR(canvas.calls()[0].numbers[0], 9.0909, 1e-3);

    canvas.clear();
    drawer.placeOpusStringAt(canvas, "3", 0, 0, 20);
    ASSERT_EQ(canvas.calls().size(), 4U);
    // Typeset Opus text has a factor of its own, 20 x 0.55 = 11, and the substitute face is set at
    // that same size.
    EXPECT_EQ(canvas.calls()[0].toString(), "requestedFont \"OpusText\" 11");
    ASSERT_EQ(canvas.calls()[2].kind, CanvasCall::Kind::DrawGlyphs);
    EXPECT_EQ(canvas.calls()[2].font->pointSize(), 11.0F);
}

// Even a missing family gives a font object and a remembered size. Matching sizes must not be
// enough to keep that object, or a font that becomes available later would not be picked up until
// the size changed.
TEST(DrawerFonts, AMissingMusicFontIsAskedForAgain)
{
    test::TestFontFinder fonts;
    Drawer drawer(fonts, withFont(MusicFontIndex::Sonata));
    drawer.setMusicFont(20.0F);
    ASSERT_TRUE(drawer.mFont());
    EXPECT_TRUE(drawer.mFont()->isMissing());
    EXPECT_EQ(drawer.prevSize(), 20.0F);
    // The drawer sees this change although it was constructed earlier, because it goes on asking
    // the caller's finder. The finder therefore has to outlive the drawer.
    fonts.alias("Sonata", test::kLiberationSans);
    drawer.setMusicFont(20.0F);
    EXPECT_FALSE(drawer.mFont()->isMissing());
    drawer.setVeyrand(20.0F);
    EXPECT_EQ(drawer.mFont()->familyName(), "Veyrand");
}

// 15 is one past the last index and -1 one before the first. Both have to be caught before the
// table is read, and both lead to a usable font whose request is recorded like any other.
TEST(DrawerFonts, IndexesOutsideTheTableDrawInHelvetica)
{
    for (int index : { 15, -1 }) {
        SCOPED_TRACE(index);
        test::TestFontFinder fonts;
        Drawer drawer(fonts, withFont(index));
        drawer.setMusicFont(20.0F);
        EXPECT_EQ(drawer.mFont()->familyName(), "Helvetica");
        RecordingCanvas canvas;
        drawer.placeMusicCharCodeAt(canvas, SymbolCode::DynamicF, 1, 0, 0, 20);
        ASSERT_FALSE(canvas.calls().empty());
        EXPECT_EQ(canvas.calls()[0].toString(), "requestedFont \"Helvetica\" 20");
    }
}

// A backing scale of 2 turns antialiasing on, but 3 does not, so the rule is no simple minimum.
// The preference switches it on regardless of the scale, as the last case shows with the scale
// still at 3.
TEST(DrawerFonts, ColoursAndAntialiasing)
{
    test::TestFontFinder fonts;
    Drawer drawer(fonts);
    EXPECT_EQ(drawer.tolvekColor(), (Color { 0.0F, 0.4F, 0.2F, 0.6F }));
    EXPECT_EQ(drawer.spineColor(), (Color { 0.703F, 0.796F, 0.875F, 1.0F }));
    EXPECT_FALSE(drawer.calcAntialiasingOn());
    DrawingPreferences preferences;
    preferences.backingScaleFactor = 2.0F;
    drawer.setPreferences(preferences);
    EXPECT_TRUE(drawer.calcAntialiasingOn());
    preferences.backingScaleFactor = 3.0F;
    drawer.setPreferences(preferences);
    EXPECT_FALSE(drawer.calcAntialiasingOn());
    preferences.antialiasingOn = true;
    drawer.setPreferences(preferences);
    EXPECT_TRUE(drawer.calcAntialiasingOn());
}

} // namespace
} // namespace tessarel
