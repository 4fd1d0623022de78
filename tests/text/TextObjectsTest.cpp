// The text objects in a score: tempo texts and their tempo rows, Max texts and
// their messages, header texts on every page and through page deletion, copies
// owning their text, escaped exports and the text of note-attached signs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "document/score/ScoreView.h"
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "interchange/MusicXMLWriterState.h"
#include "model/core/ArchiveContext.h"
#include "model/measures/Measure.h"
#include "model/notes/LMNote.h"
#include "model/pages/Page.h"
#include "model/signs/LMFermata.h"
#include "model/signs/LMLyric.h"
#include "model/text/LMDimText.h"
#include "model/text/LMHeaderText.h"
#include "model/text/LMMaxText.h"
#include "model/text/LMTempoText.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/text/RtfCodec.h"
#include "playback/PerformanceVoice.h"
#include "tests/support/LumoraSymbolRecorder.h"
#include "tests/support/SystemTestSupport.h"

namespace tessarel {
namespace {

// Ties a text to the score and gives it a string and a place, but writes no row: each test does
// that itself with insertNewTempo. The text gets the score by address, so callers declare the
// score first and the text is destroyed before it.
std::shared_ptr<LMTempoText> tempoText(ScoreView& score, std::string_view string, int32_t measure, float beat)
{
    auto text = std::make_shared<LMTempoText>();
    text->setQVScore(&score);
    text->setString(string);
    text->setMeasureNum(measure);
    text->setBeatPos(beat);
    return text;
}

TEST(TempoText, NumberAtMeasureThreeMakesAndMovesItsRow)
{
    ScoreView score;
    const auto text = tempoText(score, "100-120", 3, 1.4f);
    text->insertNewTempo();
    // findRowWith counts measures and beats from 0 and looks up the rounded beat: 1.4 becomes beat
    // 1. Row 0 holds the initial tempo, so a row made by a text has index 1 or higher.
    const int32_t row = score.findRowWith(3, 1.0f);
    ASSERT_GE(row, 1);
    // The row itself counts from 1, so measure 3, beat 1 is stored as 4 and 2.0. Of the range
    // "100-120" only the first number becomes the tempo.
    EXPECT_EQ(score.tempoMap().rows()[static_cast<std::size_t>(row)], (TempoMap::Row {4, 2.0f, 100.0f, 3}));
    EXPECT_TRUE(score.tempoMap().isOn());

    // Dragged to beat 1.6 of the same measure: the row follows to beat 2.
    text->setBeatPos(1.6f);
    text->afterMove();
    // The search at the old beat must fail, and two rows in all must remain: the initial tempo and
    // the one that moved. A third would mean that the move had added a row and left the old one
    // behind.
    EXPECT_EQ(score.findRowWith(3, 1.0f), -1);
    const int32_t moved = score.findRowWith(3, 2.0f);
    ASSERT_GE(moved, 1);
    EXPECT_EQ(score.tempoMap().rows()[static_cast<std::size_t>(moved)], (TempoMap::Row {4, 3.0f, 100.0f, 3}));
    EXPECT_EQ(score.tempoMap().rows().size(), 2u);

    // Edited to 72 the row changes; 450 is refused and leaves it at 72.
    text->setString("72");
    text->textDidChange();
    text->setString("450");
    text->textShouldEndEditing();
    EXPECT_EQ(score.tempoMap().rows().size(), 2u);
    EXPECT_EQ(score.tempoMap().rows()[1].tempo, 72.0f);

    // Removed from the score's list, its row goes.
    score.removeFromTextList(*text);
    EXPECT_EQ(score.findRowWith(3, 2.0f), -1);
}

TEST(TempoText, AMoveWithoutARowMakesOne)
{
    ScoreView score;
    const auto text = tempoText(score, "96", 2, 0.0f);
    text->insertNewTempo();
    // Takes away the row that insertNewTempo has just made, so calcOffsets finds nothing to move
    // and has to write a new row from the string, at beat 2.2 rounded to 2.
    score.tempoMap().clearChanges();
    text->setBeatPos(2.2f);
    text->calcOffsets();
    const int32_t row = score.findRowWith(2, 2.0f);
    ASSERT_GE(row, 1);
    EXPECT_EQ(score.tempoMap().rows()[static_cast<std::size_t>(row)].tempo, 96.0f);
}

TEST(TempoText, NumbersAndRefusals)
{
    struct Case {
        const char* string;
        float parsed;
        bool written;
    };
    // Both limits are exclusive: 30 and 400 are refused, while 30.5 is written. In "ca. 60" the
    // full stop is read as a decimal point, which gives 0.6, and that is too low to be written.
    // parseString returns the number even when it is out of range; the refusal comes in
    // insertNewTempo.
    const Case cases[] {
        {"60", 60.0f, true},
        {"100-120", 100.0f, true},
        {"400", 400.0f, false},
        {"30", 30.0f, false},
        {"30.5", 30.5f, true},
        {"ca. 60", 0.6f, false},
        {"9", 9.0f, false},
        {"", 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.string);
        // A new score for each case, so a row written by an earlier string cannot be found for a
        // later one that should be refused.
        ScoreView score;
        const auto text = tempoText(score, c.string, 5, 0.0f);
        EXPECT_FLOAT_EQ(text->parseString(), c.parsed);
        text->insertNewTempo();
        EXPECT_EQ(score.findRowWith(5, 0.0f) >= 0, c.written);
        // The link tells whether the text owns a row: the measure's number once a row is written,
        // -1 when the number was refused.
        EXPECT_EQ(text->measureLink(), c.written ? 5 : -1);
    }
    // In the first measure the number becomes the initial tempo, whatever the beat.
    ScoreView score;
    // Beat 2 of measure 0 would otherwise call for a row of its own. The count stays at one
    // because row 0 itself takes the 132.
    const auto first = tempoText(score, "132", 0, 2.0f);
    first->insertNewTempo();
    EXPECT_EQ(score.tempoMap().rows().size(), 1u);
    EXPECT_EQ(score.tempoMap().initial().tempo, 132.0f);
}

TEST(MaxText, NonMidiStaffSendsOneMessagePerLine)
{
    LMMaxText text;
    text.setString("play 1;\nstop;\n\nvol 3");
    // A semicolon ends a message and takes one following line end with it. After "stop;" there are
    // two line ends, so the second stays at the head of "\nvol 3". The last message needs no
    // semicolon.
    EXPECT_EQ(text.maxMessages(), (std::vector<std::string> {"play 1", "stop", "\nvol 3"}));
    struct Case {
        bool midi;
        int32_t activity;
        bool playMax;
        std::size_t events;
    };
    // The first case sends the three messages; each of the others changes one condition, and that
    // alone is enough to send none: a MIDI staff, a score being saved, or Max playback turned off.
    for (const Case c : {Case {false, Activity::Idle, true, 3u}, Case {true, Activity::Idle, true, 0u},
             Case {false, Activity::SavingScore, true, 0u}, Case {false, Activity::Idle, false, 0u}}) {
        PerformanceVoice voice;
        voice.setShouldPlayMax(c.playMax);
        voice.addMaxInVoiceAt(text, 7, 2.5, c.midi, 4, c.activity);
        // An assertion that stops the test, since the index into the events further down relies on
        // this count.
        ASSERT_EQ(voice.events().size(), c.events);
        for (const auto& event : voice.events()) {
            EXPECT_EQ(event.type, 270);
            EXPECT_EQ(event.time, 2.5);
            EXPECT_EQ(event.staff, 2);
        }
        if (c.events == 3) {
            EXPECT_EQ(voice.events()[1].message, "stop");
        }
    }
    // A text without a string reports false and leaves the output empty, so a caller can tell that
    // there is nothing to write.
    LMMaxText empty;
    std::string explode;
    EXPECT_FALSE(empty.buildExplode(explode));
    EXPECT_TRUE(explode.empty());
}

struct TextDrawing : ::testing::Test {
    // Declared before the drawer, which is built from it: members are initialised in the order of
    // their declaration.
    FontFinder fonts {FontManager::shared()};
    Drawer drawer {fonts, DrawingPreferences {}};

    // The strings drawn on a page of the score.
    std::vector<std::string> drawnOn(const ScoreView& score, int32_t page)
    {
        // A canvas made with true stands for the screen and one made with false for paper, where
        // hidden texts are left out. The rectangle is far larger than a page, so no text is missed
        // for lying outside it.
        RecordingCanvas canvas(true);
        score.drawTextOnPage({canvas, drawer, {-1e5, -1e5, 2e5, 2e5}, page});
        std::vector<std::string> strings;
        // The strings keep the order of the drawing calls, so a test that compares the whole list
        // also checks which text is drawn first.
        for (const CanvasCall& call : canvas.calls())
            if (call.kind == CanvasCall::Kind::DrawText)
                strings.push_back(call.text);
        return strings;
    }
};

// Gives the text its frame, page and font before its string, then has its coordinates set from
// that frame. The result is an LMText pointer whatever kind was passed in, and the text is not yet
// in a score: a test that needs it there attaches it afterwards.
std::shared_ptr<LMText> placedText(std::shared_ptr<LMText> text, std::string_view string, int32_t page)
{
    text->initTextFrameInView({100, 700, 120, 18}, page, {"Helvetica", 12.0f}, Colour::black());
    text->setString(string);
    text->resetCoords();
    return text;
}

TEST_F(TextDrawing, HeaderTextShowsOnEveryPageAndSurvivesItsPage)
{
    ScoreView score;
    for (int i = 0; i < 3; ++i)
        score.addPage(std::make_shared<Page>());
    // Pages count from 0. The header and the page text are both made on page 1, the one removed
    // later, so the test can tell a header from a text that belongs to its page.
    const auto header = placedText(std::make_shared<LMHeaderText>(), "Running head", 1);
    score.addHeaderText(header);
    const auto pageText = placedText(std::make_shared<LMText>(), "On page two", 1);
    pageText->attachToScore(&score);
    const auto later = placedText(std::make_shared<LMDimText>(), "On page three", 2);
    later->attachToScore(&score);
    for (int32_t page = 0; page < 3; ++page) {
        const auto strings = drawnOn(score, page);
        EXPECT_NE(std::find(strings.begin(), strings.end(), "Running head"), strings.end()) << page;
    }
    // The page's own text is drawn before the header.
    EXPECT_EQ(drawnOn(score, 1), (std::vector<std::string> {"On page two", "Running head"}));

    // The page the header was made on goes: the header stays on every page.
    score.removePageAt(1);
    ASSERT_EQ(score.headerList().size(), 1u);
    // The page text goes with its page. The measure text of the page after it stays, and its page
    // number drops from 2 to 1 to close the gap.
    EXPECT_TRUE(score.titleList().empty());
    ASSERT_EQ(score.textList().size(), 1u);
    EXPECT_EQ(later->onPage(), 1);
    for (int32_t page = 0; page < 2; ++page) {
        const auto strings = drawnOn(score, page);
        EXPECT_NE(std::find(strings.begin(), strings.end(), "Running head"), strings.end()) << page;
    }
}

TEST(TextCopies, CopiesOwnTheirContent)
{
    const auto original = placedText(std::make_shared<LMTempoText>(), "Andante", 0);
    original->setHasBox(true);
    // Two ways to copy go through the same checks: copyWithZone makes a filled copy, while the
    // second entry is a new text that copyDataTo fills. The cast gives both entries the same type,
    // as the list requires.
    for (const auto& copy : {original->copyWithZone(), std::static_pointer_cast<LMImage>(std::make_shared<LMTempoText>())}) {
        auto* text = dynamic_cast<LMTempoText*>(copy.get());
        ASSERT_NE(text, nullptr);
        // Only the newly made text is still empty here, so this picks out the second way of
        // copying.
        if (text->string().empty()) {
            original->copyDataTo(*text);
        }
        EXPECT_EQ(text->string(), "Andante");
        EXPECT_TRUE(text->hasBox());
        EXPECT_EQ(text->lastFont(), original->lastFont());
        EXPECT_EQ(text->bounds(), original->bounds());
        // Changing the copy must not reach the original. If the two shared their content, the
        // original would read "Presto" and the next pass would fail as well.
        text->setString("Presto");
        EXPECT_EQ(original->string(), "Andante");
    }
}

TEST(TextExports, TextIsEscapedInEveryFormat)
{
    const auto text = placedText(std::make_shared<LMDimText>(), "say \"hi\" <b> & \\ ok", 0);
    text->setSteps(3);
    std::string gmn;
    text->buildGuido(gmn);
    // Guido and the qlist put a backslash before quotes and backslashes and leave < and & alone.
    // The three steps appear as dy="3hs".
    EXPECT_EQ(gmn, "\\text <\"say \\\"hi\\\" <b> & \\\\ ok\", size=12.000000, family=\"Helvetica\", "
                   "justify=\"left\", dy=\"3hs\"> ");
    std::string qlist;
    EXPECT_TRUE(text->buildQList(qlist));
    EXPECT_EQ(qlist, "\"#X\", \"insert\", \"say \\\"hi\\\" <b> & \\\\ ok\", \";\", \";\"");
    MusicXMLWriterState state;
    state.reset();
    text->writeXML(0, 0.0f, state);
    const std::string& xml = state.xml().text();
    // XML does the reverse: <, > and & become entities and the single backslash stays as it is.
    // The search starts after the quotes, so it does not fix how those are written.
    EXPECT_NE(xml.find("&lt;b&gt; &amp; \\ ok</words>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("placement=\"below\""), std::string::npos) << xml;

    // While saving, a qlist entry per piece between semicolons and line ends.
    const ArchiveContextScope saving(ArchiveContext {Activity::SavingScore, 353, false});
    const auto pieces = placedText(std::make_shared<LMText>(), "one;two", 0);
    std::string split;
    EXPECT_TRUE(pieces->buildQList(split));
    EXPECT_EQ(split, "\"#X\", \"insert\", \"one\", \";\", \";\", \"#X\", \"insert\", \"two\", \";\", \";\"");
}

// A metronome mark's note is a letter of the program's own music font, which
// other programs do not have: MusicXML gets Unicode's note in the face of the
// mark's other text. A run the font's letters do not spell goes out as it is.
TEST(TextExports, AMetronomeNoteGoesToMusicXMLAsUnicodesNote)
{
    // noteLetters is the number of leading characters set in the music font. In "h. = 40" the dot
    // belongs to that run and stays a dot. In "e = s" the s lies outside it and stays a letter.
    // "x" spells no note, so its run keeps both its letter and its face. "qs" has no other text to
    // take a face from, so it keeps Veyrand.
    const struct {
        const char* text;
        std::size_t noteLetters;
        const char* words;
        const char* family;
    } cases[] = {
        {"q  = 156", 1, "\xE2\x99\xA9  = 156", "Helvetica"},
        {"h. = 40", 2, "\xF0\x9D\x85\x9E. = 40", "Helvetica"},
        {"e = s", 1, "\xE2\x99\xAA = s", "Helvetica"},
        {"x = 60", 1, "x = 60", "Veyrand"},
        {"qs", 2, "\xE2\x99\xA9\xF0\x9D\x85\xA1", "Veyrand"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        const auto text = placedText(std::make_shared<LMText>(), row.text, 0);
        // The range is a start and a length in characters. In "q  = 156" the figure starts at 5
        // and is 3 long, so the signs before it keep Helvetica, and that first face is the one
        // expected for the note.
        text->changeFontOnRange({"Veyrand", 18.0f}, 0, row.noteLetters);
        // The figure in a face of its own: the words keep the first.
        if (std::string_view(row.text).ends_with("156"))
            text->changeFontOnRange({"Times-Roman", 12.0f}, 5, 3);
        MusicXMLWriterState state;
        state.reset();
        text->writeXML(0, 0.0f, state);
        const std::string& xml = state.xml().text();
        // The > in front and the closing tag behind make the match cover the whole content of one
        // words element, so a mark split over several would fail.
        EXPECT_NE(xml.find(std::string(">") + row.words + "</words>"), std::string::npos) << xml;
        EXPECT_NE(xml.find(std::string("font-family=\"") + row.family + "\""), std::string::npos) << xml;
    }
}

struct LumoraTextRecorder : test::LumoraSymbolRecorder {
    void writeText(const LumoraTextRecord& record, std::string_view bytes) override
    {
        records.push_back(record);
        // Copies the bytes, because the view need not stay valid after the call.
        texts.emplace_back(bytes);
    }
    std::vector<LumoraTextRecord> records;
    std::vector<std::string> texts;
};

TEST(TextExports, LumoraTextKeepsWholeCharacters)
{
    const auto text = placedText(std::make_shared<LMText>(), "Caf\xC3\xA9 \xE2\x80\x94 D\xC3\xBC" "r", 0);
    LumoraTextRecorder out;
    text->writeLMImage(out);
    ASSERT_EQ(out.texts.size(), 1u);
    EXPECT_EQ(out.texts[0], "Caf\xC3\xA9 \xE2\x80\x94 D\xC3\xBC" "r");
    // The length counts bytes and not characters: this string has 10 characters but 14 bytes, as
    // each accented letter takes two and the dash three.
    EXPECT_EQ(out.records[0].length, static_cast<int32_t>(out.texts[0].size()));
    const auto empty = placedText(std::make_shared<LMText>(), "", 0);
    // An empty text writes no record at all, so the count from the first text stays at one.
    empty->writeLMImage(out);
    EXPECT_EQ(out.texts.size(), 1u);
}

TEST(MeasureText, DataThatIsNoUtf8IsKeptWithReplacements)
{
    // 0xFF can occur nowhere in UTF-8, and 0xC3 opens a two-byte character that the end of the
    // data cuts off. Each becomes one replacement character, and the letters around them are kept.
    const std::vector<uint8_t> bytes {'A', 0xFF, 'B', 0xC3};
    const auto text = LMDimText::initFromData(bytes);
    // The literal is split before the B because B is a hexadecimal digit and would be read as part
    // of the escape.
    EXPECT_EQ(text->string(), "A\xEF\xBF\xBD" "B\xEF\xBF\xBD");
    const std::string rtf = "{\\rtf1 {\\b Bold}}";
    const auto fromRtf = LMDimText::initFromData(std::vector<uint8_t>(rtf.begin(), rtf.end()));
    EXPECT_EQ(fromRtf->string(), "Bold");
    EXPECT_TRUE(fromRtf->text().styleAtStart().bold);
    // Without the rtf header at its start the data is plain text, so braces and control words stay
    // in the string as they are.
    const std::string notRtf = "plain {\\b text}";
    EXPECT_EQ(LMDimText::initFromData(std::vector<uint8_t>(notRtf.begin(), notRtf.end()))->string(), notRtf);
    // With nothing to read from the pasteboard there is no text object at all, so a caller has to
    // test for null.
    EXPECT_EQ(LMDimText::initWithPasteboard({}, {}, {}), nullptr);
}

TEST_F(TextDrawing, SignTextsLeaveThePageWithTheirChain)
{
    auto note = std::make_shared<LMNote>();
    note->setPointSize(24.0f);
    note->setCoords(100, 300, 100, 300);
    LMText source;
    source.initTextFrameInView({0, 0, 60, 18}, 0, {"Helvetica", 12.0f}, Colour::black());
    source.setString("dolce");
    auto fermata = LMFermata::create(447);
    fermata->setPointSize(24.0f);
    fermata->setFermText(&source);
    auto second = LMFermata::create(442);
    second->setPointSize(24.0f);
    second->setFermText(&source);
    ASSERT_TRUE(fermata->addNextSymbol(second, note.get()));
    // Counts the sign's own text only: it is 1 although a second sign with a text hangs on the
    // chain, and it is 0 at the end, when this sign has lost its text.
    EXPECT_EQ(fermata->numLines(), 1);

    RecordingCanvas canvas(true);
    // Only the first sign is asked to draw; it passes the call on to the sign chained to it, so
    // both texts are shown and "dolce" is drawn twice.
    fermata->drawImage({canvas, drawer, {-1e5, -1e5, 2e5, 2e5}, 2});
    EXPECT_TRUE(fermata->isTextShown());
    EXPECT_TRUE(second->isTextShown());
    int drawn = 0;
    for (const CanvasCall& call : canvas.calls())
        drawn += call.kind == CanvasCall::Kind::DrawText && call.text == "dolce" ? 1 : 0;
    EXPECT_EQ(drawn, 2);

    // Removal follows the same chain. If it stopped at the first sign, the second text would stay
    // in the view.
    fermata->removeTextFromView();
    EXPECT_FALSE(fermata->isTextShown());
    EXPECT_FALSE(second->isTextShown());

    // Printing places each text from its note: a text sign below its note has
    // the top of its text at the sign's height.
    fermata->setRelativePos(1);
    RecordingCanvas paper(false);
    fermata->printFermataText({paper, drawer, {-1e5, -1e5, 2e5, 2e5}, 0});
    const Rect printed = fermata->fermText()->bounds();
    // Heights grow upwards, so the top edge of the text is y plus height. Printing places the text
    // but does not mark it as shown in the view.
    EXPECT_FLOAT_EQ(static_cast<float>(printed.y + printed.height), fermata->calcY1() + fermata->xOffset());
    EXPECT_FALSE(fermata->isTextShown());
    // The copy has a text of its own.
    const auto copy = std::dynamic_pointer_cast<LMFermata>(fermata->copyWithZone());
    ASSERT_TRUE(copy && copy->fermText());
    EXPECT_NE(copy->fermText(), fermata->fermText());
    EXPECT_EQ(copy->fermText()->string(), "dolce");
    fermata->setFermText(nullptr);
    EXPECT_FALSE(fermata->hasText());
    EXPECT_EQ(fermata->numLines(), 0);
}

TEST(MeasureText, FilesReadByTheirContentAndPackagesWithTheirPictures)
{
    const auto folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "text-files";
    std::filesystem::create_directories(folder / "score.rtfd");
    // Each of the two files has a name that contradicts its content, so the right result shows
    // that the content decides and not the extension. The streams are temporaries, closed at the
    // end of their statements, so the files are complete before they are read.
    std::ofstream(folder / "notes.txt", std::ios::binary) << "{\\rtf1 {\\i leggiero}}";
    std::ofstream(folder / "notes.rtf", std::ios::binary) << "plain words";
    RichText picture = RichText::fromPlainText("with picture");
    picture.appendImage(TextImage {"pic.png", {1, 2, 3}, 10.0f, 5.0f}, TextStyle {});
    const std::string rtf = RtfCodec::writeRtf(picture);
    // Cuts the document at its last closing brace and adds a group that names the picture file;
    // the final brace of the added text closes the document again.
    std::ofstream(folder / "score.rtfd" / "TXT.rtf", std::ios::binary) << rtf.substr(0, rtf.rfind('}')) +
        "{{\\NeXTGraphic pic.png \\width200 \\height100}\\'ac}}";
    std::ofstream(folder / "score.rtfd" / "pic.png", std::ios::binary) << "PNG";

    const auto txt = LMDimText::initWithContentsOfFile(folder / "notes.txt");
    EXPECT_EQ(txt->string(), "leggiero");
    EXPECT_TRUE(txt->text().styleAtStart().italic);
    EXPECT_EQ(LMDimText::initWithContentsOfFile(folder / "notes.rtf")->string(), "plain words");
    const auto package = LMDimText::initWithContentsOfFile(folder / "score.rtfd");
    ASSERT_EQ(package->text().images().size(), 1u);
    // The bytes are those of pic.png in the package folder, not the 1, 2, 3 given to the picture
    // above.
    EXPECT_EQ(package->text().images()[0].bytes, (std::vector<uint8_t> {'P', 'N', 'G'}));
    // A missing file still gives an object, with an empty text, so the result can be used without
    // a test for null.
    EXPECT_TRUE(LMDimText::initWithContentsOfFile(folder / "missing.rtf")->text().empty());
}

TEST_F(TextDrawing, PaperLeavesOutHiddenMeasuresAndEditingDropsEmptyTexts)
{
    ScoreView score;
    score.addPage(std::make_shared<Page>());
    const auto shown = placedText(std::make_shared<LMDimText>(), "shown", 0);
    shown->attachToScore(&score);
    const auto hidden = placedText(std::make_shared<LMDimText>(), "hidden", 0);
    hidden->setHidden(true);
    hidden->attachToScore(&score);
    RecordingCanvas paper(false);
    score.drawTextOnPage({paper, drawer, {-1e5, -1e5, 2e5, 2e5}, 0});
    std::vector<std::string> printed;
    for (const CanvasCall& call : paper.calls())
        if (call.kind == CanvasCall::Kind::DrawText)
            printed.push_back(call.text);
    EXPECT_EQ(printed, (std::vector<std::string> {"shown"}));
    // The same score on the screen canvas shows both texts, so the hidden one was left out because
    // of the paper and not lost from the score.
    EXPECT_EQ(drawnOn(score, 0), (std::vector<std::string> {"shown", "hidden"}));

    // An empty page text. It is dropped when the texts leave the view, while the two measure
    // texts, which have strings, stay in the score's list.
    const auto empty = placedText(std::make_shared<LMText>(), "", 0);
    empty->attachToScore(&score);
    score.addTextToView(0);
    // inView holds the number of the page whose view shows the text, and -1 when none does.
    EXPECT_EQ(shown->inView(), 0);
    score.removeTextFromView();
    EXPECT_TRUE(score.titleList().empty());
    EXPECT_EQ(score.textList().size(), 2u);
    EXPECT_EQ(shown->inView(), -1);
    EXPECT_EQ(score.textFont(), (LabelFont {"Helvetica", 12.0f}));
}

TEST(LyricLinks, RemovedSyllablesAndNotesLeaveNoLinksBehind)
{
    ScoreView score;
    auto first = std::make_shared<LMLyric>();
    auto second = std::make_shared<LMLyric>();
    auto note = std::make_shared<LMNote>();
    for (const auto& lyric : {first, second})
        lyric->linkObjects(&score);
    // Links are plain pointers with a separate flag beside them. When the target goes, both must
    // be cleared, or the lyric would point at a freed object or claim a line that leads nowhere.
    first->setDashTo(second.get());
    first->setHasDash(true);
    second->setUnderscoreTo(note.get());
    second->setHasUnderscore(true);
    // Clears the underscores that end on this note. The dash between the syllables is left for the
    // removal of the second syllable below.
    score.checkUnderscores(*note);
    EXPECT_EQ(second->underscoreTo(), nullptr);
    EXPECT_FALSE(second->hasUnderscore());
    score.removeFromLyricList(*second);
    EXPECT_EQ(first->dashTo(), nullptr);
    EXPECT_FALSE(first->hasDash());
    EXPECT_EQ(score.lyricList().size(), 1u);
    score.changeLyricFont({"Times", 12.0f});
    // The lyric's own point size reads 24 although the font was set to 12, so the two must not be
    // taken for the same value.
    EXPECT_EQ(first->pointSize(), 24.0f);
    EXPECT_EQ(score.lyricFont(), (LabelFont {"Times", 12.0f}));
}

TEST(LyricLinks, DashFindsTheSyllableAfterItsDurationInTheNextMeasure)
{
    test::ScoreFixture fixture(1, 2);
    ScoreView& score = fixture.score;
    auto from = std::make_shared<LMLyric>();
    from->setMeasureNum(0);
    from->setBeatPos(3.0f);
    auto to = std::make_shared<LMLyric>();
    to->setMeasureNum(1);
    to->setBeatPos(1.0f);
    score.voices()[0][1]->addImage(to);
    // With no duration the search looks at beat 3 of the first measure, where there is no
    // syllable, and the link stays null. With 2 beats it reaches 3 + 2 = 5, past the four beats of
    // the measure, which is beat 1 of the next.
    score.linkDashFromToDur(*from, 0.0f);
    EXPECT_EQ(from->dashTo(), nullptr);
    score.linkDashFromToDur(*from, 2.0f);
    EXPECT_EQ(from->dashTo(), to.get());
}

TEST(TextPlacement, DraggedMeasureTextsChangeMeasureAndStaffPageTextsStay)
{
    test::ScoreWithPage sheet;
    ScoreView& score = sheet.score;
    test::addMeasureInfos(score, 3);
    // One set of voices for each of the two staves, so a text dragged to the lower staff finds a
    // voice list to move into.
    score.measureMaster().addVoices(2 * ScoreView::voicesPerStaff);
    test::SystemShape shape;
    shape.staves = 2;
    shape.measures = 3;
    System& system = test::addLaidOutSystem(*sheet.page, score, shape);
    const MSpine* second = score.spineFromMeasure(1);
    ASSERT_NE(second, nullptr);
    // The middle of the second measure, well away from both barlines, so the measure that the drag
    // ends in is not in doubt.
    const auto xInSecond = static_cast<float>((second->startMeasure() + second->endMeasure()) / 2.0f);
    const float lowerStaffY = system.staffList()[1]->bottomLine();

    for (const bool pageText : {false, true}) {
        SCOPED_TRACE(pageText ? "page text" : "measure text");
        std::shared_ptr<LMText> text = pageText ? std::make_shared<LMText>() : std::make_shared<LMDimText>();
        placedText(text, "espressivo", 0);
        text->setQVScore(&score);
        text->setVoiceNum(1);
        text->setStaffAssoc(system.staffList()[0].get());
        score.voices()[1][0]->addImage(text);
        text->attachToScore(&score);
        text->setFrameOrigin(xInSecond, lowerStaffY - 4.0f);
        text->calcValuesInMove();
        // Reads the list anew on each call, so it shows where the text is after the move.
        const auto holds = [&](int32_t voice, int32_t measure) {
            const auto& list = score.voices()[static_cast<std::size_t>(voice)][static_cast<std::size_t>(measure)]->noteList();
            return std::find(list.begin(), list.end(), text) != list.end();
        };
        if (pageText) {
            EXPECT_TRUE(holds(1, 0));
            EXPECT_EQ(text->measureNum(), 0);
        } else {
            EXPECT_FALSE(holds(1, 0));
            // Voice 1 on the upper staff becomes voice 4 on the lower one, and the measure goes
            // from 0 to 1. The text must also leave its old list, or it would be in the score
            // twice.
            EXPECT_TRUE(holds(4, 1));
            EXPECT_EQ(text->measureNum(), 1);
            EXPECT_EQ(text->staffAssoc(), system.staffList()[1].get());
            // It stays in the score's text list through the move.
            EXPECT_EQ(score.textList().size(), 1u);
        }
    }
}

TEST(TempoText, TheRecordersTempoTextStandsAboveTheSystemAndWritesItsRow)
{
    test::ScoreWithPage sheet;
    ScoreView& score = sheet.score;
    test::addMeasureInfos(score, 3);
    score.measureMaster().addVoices(ScoreView::voicesPerStaff);
    test::SystemShape shape;
    System& system = test::addLaidOutSystem(*sheet.page, score, shape);
    // One call does the whole job: it makes the text, places it, and enters it in the score's text
    // list, in the notes of voice 0 in that measure and in the tempo map. It needs the laid-out
    // system to find a place above the staff.
    const auto text = LMTempoText::createTempoTextWithText(score, 2, 1.0f, "84");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string(), "84");
    EXPECT_EQ(text->lastFont(), (LabelFont {"Helvetica", 14.0f}));
    EXPECT_GT(text->y1(), system.staffList()[0]->topLine());
    EXPECT_EQ(score.textList().size(), 1u);
    const auto& list = score.voices()[0][2]->noteList();
    EXPECT_NE(std::find(list.begin(), list.end(), text), list.end());
    const int32_t row = score.findRowWith(2, 1.0f);
    ASSERT_GE(row, 1);
    EXPECT_EQ(score.tempoMap().rows()[static_cast<std::size_t>(row)].tempo, 84.0f);
    // The score has three measures, so measure 9 does not exist and no text is made.
    EXPECT_EQ(LMTempoText::createTempoTextWithText(score, 9, 0.0f, "60"), nullptr);
}

}  // namespace
}  // namespace tessarel
