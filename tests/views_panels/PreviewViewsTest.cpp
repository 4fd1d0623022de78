// The preview views as widgets: what their controls and the font panel do,
// the image-size view between the inspector and the main score, the font
// panels of the lyrics and set-up panels, and a sheet of every preview at
// two settings compared with its golden image.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QFontDialog>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppImageSizeChoice.h"
#include "app/AppLyricEntry.h"
#include "app/AppSetupHost.h"
#include "app/Controller.h"
#include "app/EntryStateActions.h"
#include "app/ShellHost.h"
#include "document/score/ScoreView.h"
#include "platform/DefaultsStore.h"
#include "settings/Preferences.h"
#include "tests/support/GoldenImage.h"
#include "views/SetupDialog.h"
#include "views/panels/ClefView.h"
#include "views/panels/DurView.h"
#include "views/panels/FontView.h"
#include "views/panels/ImageView.h"
#include "views/panels/ImageView2.h"
#include "views/panels/LineView.h"
#include "views/panels/LyricPanel.h"
#include "views/panels/MNumView.h"
#include "views/panels/PreferencesPanel.h"
#include "views/panels/QtFontPanel.h"
#include "views/panels/SlurView.h"
#include "views/panels/StaffSizeView.h"
#include "views/panels/TupletController.h"

namespace tessarel {
namespace {
namespace preview_views_test {

// The executable's application: another test file's environment makes it
// before the first test; made here (and kept to the end) only when none did.
void previewsApplication()
{
    // QApplication keeps references to argc and argv for as long as it lives, so these are static
    // and outlast the call.
    static int argc = 1;
    static char name[] = "tessarelpro";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> own;
    if (QApplication::instance() == nullptr)
        own = std::make_unique<QApplication>(argc, argv);
}

// ShellHost's other calls are overridden with empty bodies so that the type can be made; only the
// bringing forward of the main window matters to these tests.
struct CountingHost : ShellHost {
    int activations = 0;
    void showInfoPanel() override {}
    void showLoadingText(std::string_view) override {}
    void orderOutInfoPanel() override {}
    void activateMainWindow() override { ++activations; }
};

// A controller with a main score and a window side that counts how often
// the main window is brought forward.
struct Program {
    // The comma expression runs previewsApplication for its effect and stores true. As the first
    // member it is initialised first, so the application exists before the controller or any
    // widget a test makes after its Program.
    bool applicationMade = (previewsApplication(), true);
    Controller controller;
    CountingHost host;
    // The score takes the controller's address, so it has to stand after it; being destroyed in
    // reverse order, it also goes before it.
    ScoreView score {&controller};
    Program()
    {
        controller.setShellHost(&host);
        controller.setMainWindowScore(&score);
    }
    // The controller is destroyed after the host and the score, so both pointers are cleared here,
    // while what they point to still lives.
    ~Program()
    {
        controller.setMainWindowScore(nullptr);
        controller.setShellHost(nullptr);
    }
};

// The font panel's pick, as the user makes it in the dialog.
void pick(QtFontPanel& panel, const QFont& font)
{
    // A failed ASSERT leaves only this helper, not the test that called it; the test runs on and
    // its own checks on the font fail as well.
    ASSERT_NE(panel.dialog(), nullptr) << "the font panel is up";
    EXPECT_TRUE(panel.dialog()->isVisible());
    // Setting the current font stands for a choice in the dialog's lists. No OK is pressed, so
    // what the tests see afterwards is the live effect of the choice.
    panel.dialog()->setCurrentFont(font);
    QApplication::processEvents();
}

QFont serif(double size)
{
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPointSizeF(size);
    return font;
}

// The button sets the kind asked for, the dialog delivers a font, and the panel writes it to the
// field of that kind. Button numbers and field numbers differ: button 1 ends in field 5 and button
// 5 in field 6.
TEST(PreviewViews, AFontPickedInTheFontPanelBecomesThePreferencesFontOfTheKindAsked)
{
    Program p;
    DefaultsStore store;
    Preferences preferences(store);
    PreferencesPanel panel(preferences, [](const FontSpec&) { return true; }, nullptr);
    panel.setDrawer(p.controller.drawer());
    ASSERT_NE(panel.fontView(), nullptr);
    auto* staffNames = panel.findChild<QPushButton*>(QStringLiteral("chooseFont.1"));
    ASSERT_NE(staffNames, nullptr);
    staffNames->click();
    EXPECT_EQ(panel.fontView()->newFont(), 1);
    pick(panel.fontView()->fontPanel(), serif(17.0));
    // Field 5 holds the staff names; the text font stays.
    EXPECT_EQ(panel.controls().textPreferences(5), "Liberation Serif");
    EXPECT_FLOAT_EQ(panel.controls().textSizes(5), 17.0f);
    // The visible text has to follow the stored value, so the line edit is checked besides the
    // controls.
    EXPECT_EQ(panel.textPreferences(5)->text(), QStringLiteral("Liberation Serif"));
    EXPECT_NE(panel.controls().textPreferences(1), "Liberation Serif");
    // Tablature, the kind the font panel's edit numbers never reach.
    panel.findChild<QPushButton*>(QStringLiteral("chooseFont.5"))->click();
    // Weight travels in the font's name: the bold flag set here comes back as the suffix in
    // "Liberation Serif-Bold", while the size stays a separate number.
    QFont bold = serif(9.0);
    bold.setBold(true);
    pick(panel.fontView()->fontPanel(), bold);
    EXPECT_EQ(panel.controls().textPreferences(6), "Liberation Serif-Bold");
    EXPECT_FLOAT_EQ(panel.controls().textSizes(6), 9.0f);
}

// FontView knows no preferences: one function gives it the current font of a kind, the other takes
// each pick with its kind. Here the first answers the same font for every kind, and the second
// only records.
TEST(PreviewViews, TheFontPanelShowsTheFontBeingChangedWithoutChangingIt)
{
    Program p;
    std::vector<std::pair<int, FontSpec>> changes;
    FontView view(
        p.controller.drawer(), [](int) { return std::optional<FontSpec>(FontSpec {"Liberation Sans", 14.0f}); },
        [&changes](int kind, const FontSpec& font) { changes.emplace_back(kind, font); });
    view.chooseFont(3);
    ASSERT_NE(view.fontPanel().dialog(), nullptr);
    EXPECT_EQ(view.fontPanel().dialog()->currentFont().family(), QStringLiteral("Liberation Sans"));
    // Opening the dialog sets its font to the current one, which must not be taken for a pick, or
    // merely looking at a font would write it back.
    EXPECT_TRUE(changes.empty());
    pick(view.fontPanel(), serif(30.0));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].first, 3);
    EXPECT_EQ(changes[0].second, (FontSpec {"Liberation Serif", 30.0f}));
    // A kind outside the six opens nothing and changes nothing.
    view.chooseFont(9);
    // Kind 3 was asked for earlier, yet this font is not sent there: after the request for kind 9
    // there is no kind for it, so the list keeps its single entry.
    view.changeFont({"Liberation Mono", 8.0f});
    EXPECT_EQ(changes.size(), 1u);
}

// A font's style is written after a hyphen in its name. Italic turns into "-Italic" on the way
// out, and "-BoldItalic" is split into the family and two flags on the way back.
TEST(PreviewViews, FontNamesGoBothWays)
{
    QFont italic(QStringLiteral("Liberation Serif"));
    italic.setItalic(true);
    italic.setPointSizeF(11.0);
    EXPECT_EQ(QtFontPanel::choiceOf(italic), (FontSpec {"Liberation Serif-Italic", 11.0f}));
    const QFont back = QtFontPanel::fontOf({"Times-BoldItalic", 12.0f});
    EXPECT_EQ(back.family(), QStringLiteral("Times"));
    EXPECT_TRUE(back.bold());
    EXPECT_TRUE(back.italic());
    // A name without a hyphen is the family as it stands.
    EXPECT_EQ(QtFontPanel::fontOf({"Helvetica", 10.0f}).family(), QStringLiteral("Helvetica"));
}

// Both panels go through one controller, whose newFont number decides where a pick lands: 2 is the
// lyric font and 1 the staff font. The lyric font is picked first so that the later staff pick
// could be caught overwriting it.
TEST(PreviewViews, TheLyricAndSetUpPanelsHandTheirPicksToTheController)
{
    Program p;
    AppLyricEntry entry(p.controller);
    LyricPanel lyrics(entry);
    EXPECT_TRUE(lyrics.acceptsFirstResponder());
    lyrics.fontButton()->click();
    EXPECT_EQ(p.controller.newFont(), 2);
    pick(lyrics.fontPanel(), serif(13.0));
    EXPECT_EQ(p.controller.getPreferences().lyricFont(), (Preferences::FontChoice {"Liberation Serif", 13.0f}));

    AppSetupHost host(p.controller);
    SetupDialog setup(p.controller.drawer());
    setup.setHost(&host);
    EXPECT_TRUE(setup.acceptsFirstResponder());
    setup.findChild<QPushButton*>(QStringLiteral("setStaffFont"))->click();
    EXPECT_EQ(p.controller.newFont(), 1);
    pick(setup.fontPanel(), serif(15.0));
    EXPECT_EQ(p.controller.getPreferences().staffFont(), (Preferences::FontChoice {"Liberation Serif", 15.0f}));
    EXPECT_EQ(p.controller.getPreferences().lyricFont().size, 13.0f) << "the lyric font stays";
}

TEST(PreviewViews, TheLyricPanelsFieldsSetTheMainScoresVerseAndLeading)
{
    Program p;
    // The score gets its values before the panel is made, because the fields are expected to show
    // them as soon as it is built.
    p.score.fields().cVerse = 1;
    p.score.setVerseLeading(10.0f);
    AppLyricEntry entry(p.controller);
    LyricPanel lyrics(entry);
    EXPECT_EQ(lyrics.verseForm()->value(), 2) << "the field counts verses from 1";
    EXPECT_DOUBLE_EQ(lyrics.leadingForm()->value(), 10.0);
    lyrics.verseForm()->setValue(3);
    // The score counts verses from 0, so 3 in the field is stored as 2, just as the stored 1 was
    // shown as 2 above.
    EXPECT_EQ(p.score.fields().cVerse, 2);
    lyrics.leadingForm()->setValue(14.5);
    // Setting a spin box's value in code does not emit editingFinished, so the signal is sent by
    // hand, as when the user leaves the field. The leading is applied once: one activation for the
    // verse and one for the leading make two.
    emit lyrics.leadingForm()->editingFinished();
    EXPECT_FLOAT_EQ(p.score.verseLeading(), 14.5f);
    EXPECT_EQ(p.host.activations, 2) << "each change brings the score window forward";
}

// A size goes two ways. From the inspector's field it reaches the score and the main window; from
// the controller's setting it only updates what the inspector shows. If the second way called
// back, the two could set each other off.
TEST(PreviewViews, TheInspectorsImageSizeSetsTheMainScoreTheControllersSettingCallsNothingBack)
{
    Program p;
    AppImageSizeChoice choice(p.controller);
    ImageView2 view(p.controller.drawer(), choice);
    QSpinBox field;
    QSpinBox stepper;
    view.setPointSizeOutlet(&field);
    view.setPointSizeScrollOutlet(&stepper);
    // The callback holds a reference to the local view while the controller lives longer, which is
    // why the last line of the test replaces it with an empty one.
    p.controller.entryState().setImageSizeView([&view](int32_t size) { view.setImageSizeTo(size); });
    field.setValue(20);
    EXPECT_EQ(view.pSize(), 20);
    EXPECT_EQ(stepper.value(), 20);
    EXPECT_FLOAT_EQ(p.score.currentImageSize(), 20.0f);
    // The field and the stepper mirror each other, yet one change of the field brings the window
    // forward once, so the mirrored value is not handled as a second change.
    EXPECT_EQ(p.host.activations, 1);

    // This is the way back: the view and both spin boxes go to 30, while the score keeps the 20
    // that the inspector gave it.
    p.controller.entryState().setImageSize(30.0f);
    EXPECT_EQ(view.pSize(), 30);
    EXPECT_EQ(field.value(), 30);
    EXPECT_EQ(stepper.value(), 30);
    EXPECT_FLOAT_EQ(p.score.currentImageSize(), 20.0f) << "nothing called back";
    EXPECT_EQ(p.host.activations, 1);

    // The set-up dialog's view: its miniature page is fitted again and the
    // inspector's view follows.
    ImageView setupView(p.controller.drawer());
    int fitted = 0;
    setupView.setMiniPageOutlet([&fitted](ImageView&) { ++fitted; });
    // The changed view hands itself over, and the inspector's view reads the new size from it.
    setupView.setControllerOutlet([&view](ImageView& changed) { view.updateView(changed); });
    setupView.drawImage(28);
    EXPECT_EQ(fitted, 1);
    EXPECT_EQ(view.pSize(), 28);
    // Drawing in the set-up view ends at the inspector: its size is now 28, but the main window is
    // not called, so the count stays at 1 from the first step.
    EXPECT_EQ(p.host.activations, 1);
    p.controller.entryState().setImageSizeView({});
}

TEST(PreviewViews, TheClefLineAndSlurViewsShowWhatTheirControlsTake)
{
    Program p;
    ClefView clef(p.controller.drawer(), [&p] { p.controller.activateMainWindow(); });
    clef.drawClef(3);
    clef.drawClef(3);
    EXPECT_EQ(clef.clefType(), 3);
    // Drawing the same clef again still counts: the view calls its action on each request, not
    // just when the clef changes.
    EXPECT_EQ(p.host.activations, 2);

    LineView line(p.controller.drawer());
    QDoubleSpinBox thickness;
    line.setThicknessOutlet(&thickness);
    line.changeLineThickness(3, true);
    // The view turns the step 3 into a thickness of 0.75 and writes the same value to the spin
    // box.
    EXPECT_DOUBLE_EQ(thickness.value(), 0.75);
    EXPECT_FLOAT_EQ(line.lineThickness(), 0.75f);

    SlurView slur(p.controller.drawer());
    QDoubleSpinBox curve;
    QComboBox choices;
    QComboBox type;
    // A combo box can only select an index it has an item for, so both boxes are filled before the
    // slur view is given them and sets their positions.
    for (int choice = 0; choice < 6; ++choice)
        choices.addItem(QString::number(choice));
    type.addItems({QStringLiteral("Solid"), QStringLiteral("Dashed")});
    slur.setOutlets(&curve, &choices, &type);
    slur.setSlurThickness(0);
    // Positions in the box are not thickness indexes: index 0 is shown as entry 2, and choosing
    // entry 0 gives index 1. Code that mixes the two numberings would set the wrong thickness
    // without any error.
    EXPECT_EQ(choices.currentIndex(), 2);
    EXPECT_EQ(slur.slurThicknessIndex(), 0);
    choices.setCurrentIndex(0);
    EXPECT_EQ(slur.slurThicknessIndex(), 1);
    type.setCurrentIndex(1);
    EXPECT_EQ(slur.preview().type(), 1);
    // From here on the controls lead: changing the combo box or the spin box is enough for the
    // view to take the value, with no call to the view itself.
    curve.setValue(0.5);
    EXPECT_FLOAT_EQ(slur.slurCurve(), 0.5f);

    DurView duration(p.controller.drawer());
    duration.setNewDuration(512);
    EXPECT_EQ(duration.preview().currentNoteType(), 4);
    // 500 is not kept as given: the view goes on answering 512, the duration it held before.
    duration.setNewDuration(500);
    EXPECT_EQ(duration.currentDuration(), 512);
}

TEST(PreviewViews, TheTupletCalculatorDrawsItsNoteValues)
{
    Program p;
    TupletController panel([](const TupletCalculator::Tuplet&) {});
    panel.setDrawer(p.controller.drawer());
    ASSERT_NE(panel.durView(0), nullptr);
    EXPECT_EQ(panel.durView(0)->currentDuration(), 512);
    // Several buttons read "+", so the search keeps the first one found. That it belongs to the
    // first note value is shown by the result: one click doubles durView(0) from 512 to 1024.
    QPushButton* longer = nullptr;
    for (QPushButton* button : panel.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("+") && longer == nullptr)
            longer = button;
    ASSERT_NE(longer, nullptr);
    longer->click();
    EXPECT_EQ(panel.durView(0)->currentDuration(), 1024);
    // The panel is shown and its events are handled before the grab, so that it is laid out and
    // painted in the picture.
    panel.show();
    QApplication::processEvents();
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "panels";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(panel.grab().save(QString::fromStdString((folder / "tuplets-with-values.png").string())));
}

TEST(PreviewViews, EveryPreviewAtTwoSettingsMatchesTheGolden)
{
    Program p;
    Drawer& drawer = p.controller.drawer();
    struct Cell {
        std::unique_ptr<QWidget> view;
    };
    // The order in which the views are added fixes their cells on the sheet. Adding, removing or
    // moving one shifts those after it, and the golden image has to be made again.
    std::vector<std::unique_ptr<QWidget>> views;
    // The views are made without a parent, so nothing else would delete them; the vector takes
    // over each raw pointer.
    const auto add = [&views](QWidget* view) { views.emplace_back(view); };

    for (const int duration : {128, 2048}) {
        auto* view = new DurView(drawer);
        view->setNewDuration(duration);
        add(view);
    }
    for (const int kind : {1, 4}) {
        auto* view = new FontView(
            drawer, [](int shown) {
                // Kind 1 is given the italic serif and any other kind the bold sans, so the two
                // cells differ in family, style and size.
                return std::optional<FontSpec>(shown == 1 ? FontSpec {"Liberation Serif-Italic", 16.0f} : FontSpec {"Liberation Sans-Bold", 14.0f});
            },
            {});
        view->chooseFont(kind);
        // Choosing a font opens the dialog, which is not wanted here. It is hidden again and only
        // the preview goes on the sheet.
        if (QFontDialog* dialog = view->fontPanel().dialog())
            dialog->hide();
        add(view);
    }
    for (const int setting : {0, 1}) {
        auto* view = new SlurView(drawer);
        view->changeThickness(setting == 0 ? 5 : 1);
        view->changeType(setting);
        view->changeCurve(setting == 0 ? 0.8 : 0.5);
        add(view);
    }
    for (const int kind : {0, 4, 10, 19}) {
        auto* view = new ClefView(drawer, {});
        view->drawClef(kind);
        add(view);
    }
    for (const int menuIndex : {14, 27}) {
        auto* view = new LineView(drawer);
        view->setLineType(menuIndex);
        // The second view has a heavier step as well as another line type, 6 against 4, so the
        // cells show both settings at work.
        view->changeLineThickness(menuIndex == 14 ? 4 : 6, true);
        add(view);
    }
    for (const int size : {16, 24}) {
        auto* view = new ImageView(drawer);
        view->setPtSize(size);
        add(view);
    }
    // The two settings differ in every value: style 1, distance 3 and the first location row
    // against style 2, distance 1 and the second row.
    for (const int setting : {0, 1}) {
        auto* view = new MNumView(nullptr, &drawer);
        MNumView::Values values;
        values.style = setting == 0 ? 1 : 2;
        values.distance = setting == 0 ? 3 : 1;
        values.numberType = setting;
        values.locationRows[0] = setting == 0;
        values.locationRows[1] = setting == 1;
        view->drawMNumber(values, QtFontPanel::fontOf({"Liberation Sans-Italic", 10.0f}));
        add(view);
    }
    for (const float size : {16.0f, 24.0f}) {
        auto* view = new StaffSizeView(drawer);
        view->setPtSizeFloat(size);
        add(view);
    }

    // Two columns of cells, each preview at twice its size.
    constexpr int scale = 2;
    constexpr int cellWidth = 180;
    constexpr int cellHeight = 110;
    // An odd last view still needs a row, hence the added 1. The loops above make 18 views, so (18
    // + 1) / 2 gives 9 rows, and the sheet is 720 by 1980 pixels.
    const int rows = static_cast<int>((views.size() + 1) / 2);
    QImage sheet(2 * cellWidth * scale, rows * cellHeight * scale, QImage::Format_ARGB32);
    sheet.fill(QColor(230, 230, 230));
    QPainter painter(&sheet);
    // With the scale on the painter, the cell positions below stay in unscaled units. View 3 goes
    // to column 1, row 1, at (185, 115), which is pixel (370, 230) of the sheet.
    painter.scale(scale, scale);
    for (std::size_t index = 0; index < views.size(); ++index) {
        QWidget& view = *views[index];
        // These widgets are never shown, so no window or layout has styled or sized them; both are
        // done by hand before drawing.
        view.ensurePolished();
        view.resize(view.sizeHint());
        const QPoint at(static_cast<int>(index % 2) * cellWidth + 5, static_cast<int>(index / 2) * cellHeight + 5);
        // DrawChildren without the window background flag leaves out the widget's own background,
        // so the grey of the sheet shows around what the view paints.
        view.render(&painter, at, QRegion(), QWidget::DrawChildren);
    }
    // The painter has to let go of the image before the image is saved.
    painter.end();
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "panels";
    std::filesystem::create_directories(folder);
    const std::filesystem::path png = folder / "previews-sheet.png";
    // An ASSERT, because without the file there is nothing to compare, and a picture left from an
    // earlier run could be compared instead.
    ASSERT_TRUE(sheet.save(QString::fromStdString(png.string())));
    test::expectMatchesGolden(png, std::filesystem::path(TESSAREL_TEST_DIR) / "golden");
}

}  // namespace preview_views_test
}  // namespace
}  // namespace tessarel
