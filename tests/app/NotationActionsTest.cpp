// The notation menus' and inspectors' actions on the main score: the values
// their senders pass, the command each calls, and the undo steps of the
// actions that change the selection themselves.
#include "app/NotationActions.h"

#include <gtest/gtest.h>

#include "app/Controller.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "editing/entry/Chooser.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/UndoRecord.h"
#include "interaction/display/PageDisplay.h"
#include "interaction/display/SelectionDisplay.h"
#include "model/beams/LMBeam.h"
#include "model/beams/LMSubBeam.h"
#include "model/core/Utilities.h"
#include "model/graphics/LMImportGraphic.h"
#include "model/lines/LMExtendedSlur.h"
#include "model/lines/LMGraphics.h"
#include "model/lines/LMSmartSlur.h"
#include "model/notes/LMLute.h"
#include "model/text/LMText.h"
#include "platform/Pasteboard.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/MusicFontIndex.h"
#include "settings/GraphicsInspector.h"
#include "tests/editing/clipboard/ClipboardScore.h"
#include "tests/editing/undo/UndoFamilyCases.h"
#include "tests/editing/undo/UndoTestScore.h"

namespace tessarel {
namespace {
namespace notation_actions_test {

struct MainSample : test::UndoSampleScore {
    MainSample() { fixture.controller.setMainWindowScore(&score); }

    void select(const std::vector<std::shared_ptr<LMImage>>& objects)
    {
        score.clearEditListAndUpdate();
        for (const auto& image : objects)
            score.appendToEditList(image);
    }

    NotationActions& actions() { return fixture.controller.notationActions(); }
};

// The values the senders pass, read as the actions read them.
TEST(NotationActions, SendersValuesAreReadAsThePanesGiveThem)
{
    // Half-space distances toward zero, quarter-point widths toward zero.
    struct Truncation {
        float field;
        float spacing;
        float width;
    };
    for (const Truncation& row : {Truncation {1.74f, 1.5f, 1.5f}, Truncation {-1.74f, -1.5f, -1.5f},
             Truncation {1.9f, 1.5f, 1.75f}, Truncation {0.2f, 0.0f, 0.0f}, Truncation {3.74f, 3.5f, 3.5f}}) {
        EXPECT_FLOAT_EQ(NotationActions::spacingDistance(row.field), row.spacing) << row.field;
        GraphicsInspector inspector;
        EXPECT_FLOAT_EQ(inspector.changeLineWidth(row.field), row.width) << row.field;
        EXPECT_FLOAT_EQ(inspector.lineWidth(), row.width) << row.field;
    }
    // The line-type control's positions; outside 0-32 the solid line.
    for (const auto& [position, code] : std::vector<std::pair<int32_t, int32_t>> {
             {0, 0}, {3, 8}, {4, 17}, {26, 32}, {32, 31}, {33, 0}, {-1, 0}}) {
        GraphicsInspector inspector;
        inspector.setLineTypePosition(position);
        EXPECT_EQ(inspector.getLineType(), code) << position;
    }
    // Lute steps by the step matrix's tag.
    EXPECT_FLOAT_EQ(NotationActions::luteStepFor(0), 2.0f);
    EXPECT_FLOAT_EQ(NotationActions::luteStepFor(5), 0.375f);
    EXPECT_FLOAT_EQ(NotationActions::luteStepFor(7), 0.125f);
    // The clipboard's activity codes.
    using Item = EditCommands::Item;
    EXPECT_EQ(NotationActions::activityFor(Item::Cut), 1);
    EXPECT_EQ(NotationActions::activityFor(Item::Delete), 1);
    EXPECT_EQ(NotationActions::activityFor(Item::PasteOver), 2);
    EXPECT_EQ(NotationActions::activityFor(Item::ExactPaste), 6);
}

TEST(NotationActions, DotsAccidentalsAndSlursCallByTheirTags)
{
    MainSample s;
    auto& actions = s.actions();
    const auto quarter = s.measure(0, 0).noteList()[4];
    s.select({quarter});
    const int32_t records = s.undoer().recordCount();
    EXPECT_EQ(actions.changeDot(2), NotationActions::DotCall::none);
    EXPECT_EQ(s.undoer().recordCount(), records) << "tag 2 changes nothing";
    EXPECT_EQ(actions.changeDot(0), NotationActions::DotCall::add);
    EXPECT_EQ(s.undoer().recordCount(), records + 1);

    auto* note = dynamic_cast<LMNote*>(quarter.get());
    ASSERT_NE(note, nullptr);
    note->setAccidental(1);
    actions.addAccidental(NotationActions::accidentalTagBase);
    EXPECT_EQ(note->accidental(), 0);
    actions.addThisAccidental(2);
    EXPECT_EQ(note->accidental(), 2) << "a matrix cell's tag is the code itself";

    s.select({quarter});
    EXPECT_EQ(actions.slurNotes(), NotationActions::SlurCall::slurLastNote);
    s.select({s.run[0], s.dynamic});
    EXPECT_EQ(actions.slurNotes(), NotationActions::SlurCall::smartSlur) << "two objects of any kind";

    s.fixture.controller.setMainWindowScore(nullptr);
    EXPECT_EQ(actions.slurNotes(), NotationActions::SlurCall::none);
    EXPECT_EQ(actions.changeDot(0), NotationActions::DotCall::none);
}

// Heads 3 and 5 become 0 and 3, the rest is left alone, and one step of kind
// 80 gives both heads back.
TEST(NotationActions, ToggleNoteheadChangesTheNotesInOneStep)
{
    MainSample s;
    s.run[0]->setHeadType(3);
    s.run[1]->setHeadType(5);
    s.select({s.run[0], s.run[1], s.rest});
    const int32_t records = s.undoer().recordCount();
    EXPECT_EQ(s.actions().toggleNotehead(), 2);
    EXPECT_EQ(s.run[0]->headType(), 0);
    EXPECT_EQ(s.run[1]->headType(), 3);
    ASSERT_EQ(s.undoer().recordCount(), records + 1);
    EXPECT_EQ(s.undoer().recordAt(0).undoType(), 80);
    s.undoer().undoLast();
    EXPECT_EQ(s.run[0]->headType(), 3);
    EXPECT_EQ(s.run[1]->headType(), 5);
}

// Drawn graphics and pictures alike go behind the notes and back to the front,
// and Undo gives back the order each had, whichever way it went.
TEST(NotationActions, DrawingOrderMovesGraphicsAndPicturesAndUndoesEitherWay)
{
    MainSample s;
    auto line = test::undoCaseGraphic(s, LMGraphics::lineCode);
    auto picture = test::undoCasePlace(s, std::make_shared<LMImportGraphic>(), 3, 1.0f, 0);
    for (const bool startsInFront : { true, false }) {
        SCOPED_TRACE(startsInFront);
        line->setAtFront(startsInFront);
        picture->setAtFront(startsInFront);
        s.select({ line, picture, s.run[0] });
        EXPECT_EQ(startsInFront ? s.actions().sendToBack() : s.actions().bringToFront(), 2);
        EXPECT_EQ(line->atFront(), !startsInFront);
        EXPECT_EQ(picture->atFront(), !startsInFront);
        s.undoer().undoLast();
        EXPECT_EQ(line->atFront(), startsInFront);
        EXPECT_EQ(picture->atFront(), startsInFront);
        s.undoer().redoLast();
        EXPECT_EQ(picture->atFront(), !startsInFront);
    }
}

// The commands that once left no undo step: each is one step now, so Undo
// takes back this change and not the edit before it.
TEST(NotationActions, ColourTextSizeDrawingOrderAndTieOffsetsEachUndoAlone)
{
    MainSample s;
    auto text = test::undoCaseText(s);
    text->setFontSizeTo(12.0f);
    auto line = test::undoCaseGraphic(s, LMGraphics::lineCode);
    line->setAtFront(true);
    auto& actions = s.actions();

    s.select({text});
    s.actions().toggleNotehead();  // the edit before: a step of its own
    const int32_t before = s.undoer().recordCount();
    const Colour red = Colour::calibratedRGB(1.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(actions.setImageColour(red), 1);
    EXPECT_EQ(text->imageColor(), red);
    EXPECT_EQ(s.undoer().recordAt(0).undoType(), UndoKind::changeColour);
    s.undoer().undoLast();
    EXPECT_EQ(text->imageColor(), Colour::black());
    EXPECT_EQ(s.undoer().currentUndoPos(), 1) << "only the colour step was undone";
    s.undoer().redoLast();
    EXPECT_EQ(text->imageColor(), red);

    // A 12-point text made smaller eight times stops at 4.
    for (int i = 0; i < 8; ++i)
        actions.makeTextSmaller();
    EXPECT_FLOAT_EQ(text->lastFont().size, 4.0f);
    const int32_t atSmallest = s.undoer().recordCount();
    EXPECT_EQ(actions.makeTextSmaller(), 0);
    EXPECT_FLOAT_EQ(text->lastFont().size, 4.0f);
    EXPECT_EQ(s.undoer().recordCount(), atSmallest) << "nothing to record at the smallest size";
    actions.makeTextLarger();
    EXPECT_FLOAT_EQ(text->lastFont().size, 5.0f);
    s.undoer().undoLast();
    EXPECT_FLOAT_EQ(text->lastFont().size, 4.0f);

    s.select({line, s.run[0]});
    EXPECT_EQ(actions.sendToBack(), 1);
    EXPECT_FALSE(line->atFront());
    EXPECT_EQ(s.undoer().recordAt(0).undoType(), UndoKind::drawingOrder);
    s.undoer().undoLast();
    EXPECT_TRUE(line->atFront());
    // No graphics selected: no step.
    s.select({s.run[0]});
    const int32_t noGraphics = s.undoer().recordCount();
    EXPECT_EQ(actions.bringToFront(), 0);
    EXPECT_EQ(s.undoer().recordCount(), noGraphics);

    // Tie offsets: tag 4 lowers the end of every selected note's tie.
    s.select({s.run[0], s.run[1], text});
    actions.offsetEndNote(4);
    EXPECT_EQ(s.run[0]->tieYOffset2(), -1);
    EXPECT_EQ(s.run[1]->tieYOffset2(), -1);
    actions.offsetStartNote(1);
    EXPECT_EQ(s.run[0]->tieStartX(), -1);
    EXPECT_EQ(s.undoer().recordAt(0).undoType(), UndoKind::tieOffsets);
    s.undoer().undoLast();
    EXPECT_EQ(s.run[0]->tieStartX(), 0);
    EXPECT_EQ(s.run[0]->tieYOffset2(), -1);
    s.undoer().undoLast();
    EXPECT_EQ(s.run[0]->tieYOffset2(), 0);
    EXPECT_GT(s.undoer().recordCount(), before);
}

// Beat grouping for all instances reaches every measure of the cursor's meter.
TEST(NotationActions, BeatGroupingForAllInstancesTakesEveryMeasureOfTheMeter)
{
    MainSample s;
    const auto& infos = s.score.mInfoList();
    ASSERT_GE(infos.size(), 3u);
    // 3/4, 6/8, 3/4 as the meter codes give them.
    infos[0]->setEncode(3, 4);
    infos[1]->setEncode(6, 8);
    infos[2]->setEncode(3, 4);
    infos[3]->setEncode(4, 4);
    s.score.setCMeasure(0);
    const auto untouched = infos[1]->beatArray();
    const std::array<int32_t, 12> grouping {1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    s.actions().setBeatGrouping(grouping, true);
    EXPECT_EQ(infos[0]->beatArray()[1], 2);
    EXPECT_EQ(infos[2]->beatArray()[1], 2);
    EXPECT_EQ(infos[1]->beatArray(), untouched);
    const std::array<int32_t, 12> other {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    s.actions().setBeatGrouping(other, false);
    EXPECT_EQ(infos[0]->beatArray()[0], 3);
    EXPECT_EQ(infos[2]->beatArray()[0], 1) << "only the cursor's measure";
}

// A 200-point text on a 600-point page stands at x = 200, its height kept.
TEST(NotationActions, CentringATextOnThePage)
{
    MainSample s;
    s.page->setSize(600.0f, 800.0f);
    auto text = test::undoCaseText(s);
    text->setFrame(Rect {30.0, 140.0, 200.0, 20.0});
    s.select({text, s.run[0]});
    EXPECT_EQ(s.actions().centreTextOnPage(), 1);
    EXPECT_FLOAT_EQ(static_cast<float>(text->bounds().x), 200.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(text->bounds().y), 140.0f);
}

// A lute button's tag is string x 12 + fret; the cursor moves on by the
// panel's step unless chord entry is on, and never after a flag.
TEST(NotationActions, LuteButtonsEnterStringAndFret)
{
    MainSample s;
    Chooser chooser;
    std::vector<float> advances;
    auto& actions = s.actions();
    actions.setCursorAdvance([&advances](float step) { advances.push_back(step); });
    actions.setLuteIncrementTag(4);
    auto lute = actions.luteEvent(27, chooser);
    ASSERT_TRUE(lute);
    EXPECT_EQ(lute->steps(), 10 - 2 * 2) << "string 2";
    EXPECT_EQ(lute->routineCode(), LMLute::luteCode);
    EXPECT_EQ(lute->luteChar(), LMLute::letterForFret(3).value()) << "fret 3";
    EXPECT_EQ(advances, std::vector<float> {0.5f});

    actions.setLuteChordOn(true);
    ASSERT_TRUE(actions.luteEvent(12 * 6 + 1, chooser));
    EXPECT_EQ(advances.size(), 1u) << "chord entry stays at the beat";
    actions.setLuteChordOn(false);
    auto flag = actions.luteInsertFlag(chooser);
    ASSERT_TRUE(flag);
    EXPECT_EQ(flag->steps(), 12);
    EXPECT_EQ(advances.size(), 1u) << "a flag never moves the cursor";
}

// C major to G major downward is a perfect fourth; the panel's fields show it.
TEST(NotationActions, TheTranspositionPanelShowsIntervalAndKeys)
{
    MainSample s;
    auto& actions = s.actions();
    actions.setTransposeDir(-1);
    EXPECT_EQ(actions.intervalFromKey(7, 0), "C Major");
    EXPECT_EQ(actions.intervalFromKey(8, 1), "G Major");
    const Transposer& transposer = actions.transposer();
    EXPECT_EQ(transposer.transInterval(), 31);
    EXPECT_EQ(transposer.transposeDisplay(), "Perfect 4");
    EXPECT_EQ(transposer.fromKeyDisplay(), "C Major");
    EXPECT_EQ(transposer.toKeyDisplay(), "G Major");
    // Turning the direction round swaps the keys and shows them again.
    actions.setTransposeDir(1);
    EXPECT_EQ(transposer.fromKeyDisplay(), "G Major");
    EXPECT_EQ(transposer.toKeyDisplay(), "C Major");
    EXPECT_EQ(actions.calcIntervalString(8), "Major 3");
    EXPECT_EQ(transposer.transposeDisplay(), "Major 3");
    EXPECT_EQ(transposer.transInterval(), 24);

    // The transposition goes by the panel's interval, on the controller's editor.
    s.select({s.run[0]});
    const int32_t steps = s.run[0]->steps();
    actions.doTranspose();
    EXPECT_EQ(s.run[0]->steps(), steps + 2);
}

// A smart slur and its continuation selected together flip once; texts swap
// between annotation and text each by itself; the playback duration goes onto
// the notes in one step, and an empty selection still sets the kind.
TEST(NotationActions, SlursTextsAndPlaybackDurationOfTheSelection)
{
    MainSample s;
    auto& actions = s.actions();
    Editor editor;
    s.undoer().setUndoType(UndoKind::imageAdded);
    const std::vector<std::shared_ptr<LMImage>> slurred {s.run[0], s.run[3]};
    auto slur = editor.doSmartSlurWith(slurred, s.score);
    ASSERT_TRUE(slur);
    auto continuation = std::make_shared<LMExtendedSlur>();
    continuation->setMainSlur(slur.get());
    slur->setNextSlur(continuation);
    const int32_t force = slur->forceDirection();
    s.select({slur, continuation});
    EXPECT_EQ(actions.flipSlurDirection(), 1);
    EXPECT_NE(slur->forceDirection(), force);
    EXPECT_EQ(s.undoer().recordAt(0).undoType(), 143);
    s.select({continuation});
    EXPECT_EQ(actions.flipSlurDirection(), 1) << "a continuation stands for its main slur";
    EXPECT_EQ(actions.clearSmartSlurs(), 1);

    auto annotation = test::undoCaseText(s);
    annotation->convertToAnnotation(true);
    auto plain = test::undoCaseText(s);
    s.select({annotation, plain, s.run[0]});
    EXPECT_EQ(actions.toggleTextAnnotation(), 2);
    EXPECT_FALSE(annotation->isAnnotation());
    EXPECT_TRUE(plain->isAnnotation());
    EXPECT_EQ(s.undoer().recordAt(0).undoType(), 140);

    s.select({});
    const int32_t records = s.undoer().recordCount();
    actions.alterNoteDuration(0.5f);
    EXPECT_EQ(s.undoer().recordCount(), records + 1);
    EXPECT_EQ(s.undoer().recordAt(0).undoType(), UndoKind::changePlaybackDuration);
    s.select({s.run[1], s.rest});
    actions.alterNoteDuration(0.25f);
    EXPECT_FLOAT_EQ(s.run[1]->fullDuration(), 0.25f);
}

// Feathers go to the first selected note that can start a run; clearing takes
// every feathered run of the selected beams in one step that undo gives back.
TEST(NotationActions, FeatheredBeamsAreMadeAndClearedInOneStep)
{
    MainSample s;
    auto& actions = s.actions();
    s.select({s.run[0], s.run[1], s.run[2]});
    ASSERT_TRUE(actions.createFeatheredBeams(2));
    const auto feathered = [&s] {
        int count = 0;
        for (const auto& run : s.beam->subBeams())
            count += run && run->featherType() == 2 ? 1 : 0;
        return count;
    };
    EXPECT_EQ(feathered(), 1) << "only the run of the first note";
    EXPECT_EQ(actions.clearAllFeatheredBeams(), 1) << "one beam, however many of its notes";
    EXPECT_EQ(feathered(), 0);
    s.undoer().undoLast();
    EXPECT_EQ(feathered(), 1);
}

TEST(NotationActions, FontSelectionsAndSwitches)
{
    MainSample s;
    auto& actions = s.actions();
    actions.selectLyricFont();
    EXPECT_EQ(s.fixture.controller.newFont(), 2);
    actions.setMNumFont();
    EXPECT_EQ(s.fixture.controller.newFont(), 4);
    actions.selectStaffFont();
    EXPECT_EQ(s.fixture.controller.newFont(), 1);

    const bool shown = s.score.shouldDrawButtons();
    EXPECT_EQ(actions.showHideButtons(), shown ? "Show All Buttons" : "Hide All Buttons");
    EXPECT_NE(s.score.shouldDrawButtons(), shown);
    EXPECT_FALSE(actions.controlPointsOn());
    EXPECT_EQ(actions.showHideCP(), "Hide Control Points");
    EXPECT_TRUE(actions.controlPointsOn());
    EXPECT_EQ(actions.showHideCP(), "Show Control Points");

    const Colour blue = Colour::calibratedRGB(0.0f, 0.0f, 1.0f, 1.0f);
    s.select({s.run[0]});
    actions.setImageColour(blue);
    EXPECT_EQ(actions.imageColour(), blue);
    actions.restoreImageColour();
    EXPECT_EQ(actions.imageColour(), Colour::black());
    EXPECT_EQ(s.run[0]->imageColor(), blue) << "the well alone goes back";
}

// Header texts a selection rectangle meets go back to page texts; the others,
// and a rectangle that is empty, leave the headers alone.
TEST(NotationActions, RemovingHeadersTakesThoseTheRectanglesMeet)
{
    MainSample s;
    auto high = test::undoCaseText(s);
    high->setFrame(Rect {30.0, 140.0, 200.0, 20.0});
    auto low = test::undoCaseText(s);
    low->setFrame(Rect {30.0, 600.0, 200.0, 20.0});
    s.select({high, low});
    ASSERT_EQ(s.actions().makeHeader(), 2);
    ASSERT_EQ(s.score.headerList().size(), 2u);
    const std::size_t titles = s.score.titleList().size();
    const Rect nothing[] = {Rect {0.0, 0.0, 0.0, 700.0}};
    EXPECT_EQ(s.actions().removeHeader(nothing), 0);
    // Overlapping the upper header's right end is enough; sharing an edge is not.
    const Rect edge[] = {Rect {230.0, 150.0, 50.0, 50.0}};
    EXPECT_EQ(s.actions().removeHeader(edge), 0);
    const Rect sweep[] = {Rect {400.0, 400.0, 10.0, 10.0}, Rect {220.0, 150.0, 50.0, 50.0}};
    EXPECT_EQ(s.actions().removeHeader(sweep), 1);
    ASSERT_EQ(s.score.headerList().size(), 1u);
    EXPECT_DOUBLE_EQ(s.score.headerList()[0]->bounds().y, 600.0);
    EXPECT_EQ(s.score.titleList().size(), titles + 1) << "a page text again";
    EXPECT_EQ(s.actions().removeHeader({}), 0);
}

// A header text the page view's last rectangle meets is centred with the
// selection, though it was not selected itself.
TEST(NotationActions, CentringTakesTheHeadersTheLastRectangleMeets)
{
    MainSample s;
    s.page->setSize(600.0f, 800.0f);
    auto text = test::undoCaseText(s);
    text->setFrame(Rect {30.0, 140.0, 200.0, 20.0});
    s.select({text});
    ASSERT_EQ(s.actions().makeHeader(), 1);
    const std::shared_ptr<LMText> header = s.score.headerList().front();
    s.select({s.run[0]});
    PageDisplay display(s.score);
    EXPECT_EQ(s.actions().centreTextOnPage(&display), 0) << "no rectangle swept yet";
    SelectionDisplay& sweep = display.selectionDisplay();
    ASSERT_TRUE(sweep.beginEditRect(Point {100.0, 130.0}, 0));
    sweep.drawEditRect(Point {150.0, 170.0});
    sweep.endEditRect();
    EXPECT_EQ(s.actions().centreTextOnPage(&display), 1);
    EXPECT_FLOAT_EQ(static_cast<float>(header->bounds().x), 200.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(header->bounds().y), 140.0f);
    EXPECT_EQ(s.actions().centreTextOnPage(&display), 1) << "a header joins the selection once";
}

// Every articulation plays from the entry velocity, accent or not.
TEST(NotationActions, ArticulationsTakeTheEntryVelocity)
{
    MainSample s;
    s.fixture.controller.getPreferences().setCurrentVel(93);
    for (const int32_t code : {0, 1, 35, 121, 125, 500, -1})
        EXPECT_EQ(s.actions().getVelocityOfArtic(code), 93) << code;
}

// A new music font loads its glyphs and redraws the main score; the font in
// use changes nothing and redraws nothing.
TEST(NotationActions, DefaultFontLoadsItsGlyphsAndRedrawsWhenItChanges)
{
    MainSample s;
    Drawer& drawer = s.fixture.controller.drawer();
    FontFinder fonts {FontManager::shared()};
    const auto clefOf = [&fonts](int font) {
        Drawer other {fonts};
        other.newLoadFontGlyphs(font);
        return other.CGTrebleClef();
    };
    ASSERT_NE(clefOf(MusicFontIndex::Veyrand), clefOf(MusicFontIndex::Bravura)) << "the fonts must be told apart";
    s.fixture.controller.notationActions().setDefaultFont(MusicFontIndex::Veyrand);
    struct Step {
        int font;
        bool changes;
    };
    const Step steps[] = {
        {MusicFontIndex::Bravura, true}, {MusicFontIndex::Bravura, false}, {MusicFontIndex::Veyrand, true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.font);
        s.score.takePendingRedraw();
        drawer.setPrevSize(0.0f);
        EXPECT_EQ(s.actions().setDefaultFont(step.font), step.changes);
        EXPECT_EQ(drawer.musicFont(), step.font);
        EXPECT_EQ(drawer.CGTrebleClef(), clefOf(step.font));
        EXPECT_EQ(!s.score.takePendingRedraw().isEmpty(), step.changes);
        EXPECT_FLOAT_EQ(drawer.prevSize(), step.changes ? 30.0f : 0.0f);
    }
}

// The inspector comes to the front when hidden and goes when shown.
TEST(NotationActions, TheInspectorIsShownAndHiddenInTurn)
{
    MainSample s;
    EXPECT_FALSE(s.actions().showInspectorPanel()) << "no window side yet";
    bool visible = false;
    int shown = 0;
    s.actions().setInspectorHooks({[&visible] { return visible; },
        [&] {
            visible = true;
            ++shown;
        },
        [&visible] { visible = false; }});
    for (const bool expected : {true, false, true}) {
        EXPECT_TRUE(s.actions().showInspectorPanel());
        EXPECT_EQ(visible, expected);
    }
    EXPECT_EQ(shown, 2);
}

// The Edit menu's items run under their activity code; afterwards it is 0,
// whatever it was before.
TEST(NotationActions, AfterAnExactPasteTheActivityCodeIsZero)
{
    test::MemoryPasteboard board;
    test::ClipboardScore on {board};
    PageDisplay display {on.score};
    EditCommands commands {on.score, display, on.chooser, board};
    Controller& controller = on.controller;
    controller.setMainWindowScore(&on.score);
    auto note = on.enter(1, 0.0f);
    on.select({note});
    NotationActions& actions = controller.notationActions();
    actions.runClipboard(commands, EditCommands::Item::Copy);
    EXPECT_EQ(controller.activity(), 0);
    controller.setActivity(Controller::ReadingScore);
    const EditorPaste::Outcome outcome = actions.runClipboard(commands, EditCommands::Item::ExactPaste);
    EXPECT_TRUE(outcome.pasted);
    EXPECT_EQ(controller.activity(), 0);
}

// Copy All writes the forms the controller's copy types name, whatever the
// window's commands held.
TEST(NotationActions, CopyAllWritesTheFormsOfTheControllersCopyTypes)
{
    test::MemoryPasteboard board;
    test::ClipboardScore on {board};
    PageDisplay display {on.score};
    EditCommands commands {on.score, display, on.chooser, board};
    Controller& controller = on.controller;
    controller.setMainWindowScore(&on.score);
    on.select({on.enter(1, 0.0f)});
    NotationActions& actions = controller.notationActions();
    for (const int32_t tag : {0, 1, 2})
        EXPECT_TRUE(actions.copyTypeAt(tag)) << tag;
    EXPECT_FALSE(actions.copyTypeAt(8));
    actions.setCopyType(0, false);
    actions.setCopyType(99, true);
    actions.runClipboard(commands, EditCommands::Item::CopyAll);
    EXPECT_FALSE(board.dataForType(Pasteboard::TessarelPboardType)) << "our own form switched off";
    actions.setCopyType(0, true);
    actions.runClipboard(commands, EditCommands::Item::CopyAll);
    EXPECT_TRUE(board.dataForType(Pasteboard::TessarelPboardType));
    EXPECT_EQ(commands.copyTypes(), actions.copyTypes());
}

}  // namespace notation_actions_test
}  // namespace
}  // namespace tessarel
