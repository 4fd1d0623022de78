// The meter, key and staff previews and the custom key-signature and custom
// staff editors as widgets under the offscreen platform: the meters each kind
// of time-signature view shares, the key views over a score's custom keys,
// installing a custom key or staff as one undo step, the custom staff
// editor's refresh timer, and a sheet of every preview.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QToolButton>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <filesystem>
#include <tuple>
#include <memory>
#include <string>
#include <vector>

#include "app/AppSignatureHost.h"
#include "app/AppStaffHost.h"
#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "editing/undo/Undoer.h"
#include "interaction/panels/CustomKeySigEditor.h"
#include "interaction/panels/CustomStaffEditor.h"
#include "interaction/panels/PercussionMapStaff.h"
#include "interaction/panels/SpatialTimeFields.h"
#include "interaction/panels/TimeSigViewModels.h"
#include "model/measures/CustomKeySig.h"
#include "model/staves/CustomStaff.h"
#include "platform/archive/TypedStreamWriter.h"
#include "tests/document/DocumentScore.h"
#include "views/panels/CustomKeySigPanel.h"
#include "views/panels/CustomStaffPanel.h"
#include "views/panels/KeySigCustomView.h"
#include "views/panels/KeySigView.h"
#include "views/panels/MTSView.h"
#include "views/panels/SpatialTimeSettingsView.h"
#include "views/panels/StaffCustomView.h"
#include "views/panels/StaffView.h"
#include "views/panels/StaffView2.h"
#include "views/panels/TS2View.h"
#include "views/panels/TSView.h"

namespace tessarel {
namespace {
namespace meter_key_staff_views_test {

// Making a folder that already exists is no error, so each test can call this without caring which
// ran first. The refused key file is written here too.
std::filesystem::path pictureFolder()
{
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "panels";
    std::filesystem::create_directories(folder);
    return folder;
}

// The events are run after showing so that the layout is settled when the picture is taken.
void keepPicture(QWidget& widget, const std::string& file)
{
    widget.show();
    QApplication::processEvents();
    EXPECT_TRUE(widget.grab().save(QString::fromStdString((pictureFolder() / file).string()))) << file;
}

// A score made main, as the panels find it.
struct MainScore {
    // Holds the score and its controller together, so the main score can't go away while a panel
    // made later in the test still uses it.
    test::DocumentScore document;
    MainScore() { document.controller.setMainWindowScore(&document.score); }
    Controller& controller() { return document.controller; }
    ScoreView& score() { return document.score; }
};

// Fills the key from place 0 upwards in the order given. Each entry is the accidental type and
// then its step: {3, 8} is a sharp at step 8.
std::shared_ptr<CustomKeySig> keyOf(std::initializer_list<CustomKeySig::Entry> entries)
{
    auto key = std::make_shared<CustomKeySig>();
    int32_t index = 0;
    for (const CustomKeySig::Entry& entry : entries)
        key->setAccArrayAt(index++, entry.accType, entry.accPitch);
    return key;
}

TEST(MeterViews, EachKindSharesOneMeterAndTheKindsShareNothing)
{
    Controller controller;
    TimeSigViewModels& models = controller.timeSigViews();
    // The same models must come back on each call, or views made from separate calls would not
    // share a meter.
    EXPECT_EQ(&models, &controller.timeSigViews());
    TSView first(controller.drawer(), models);
    TSView second(controller.drawer(), models);
    TS2View irrational(controller.drawer(), models);
    int redraws = 0;
    // Only this view has a redraw callback, so the count below shows that drawing through another
    // view doesn't run it.
    TSView withSetup(controller.drawer(), models, [&redraws] { ++redraws; });

    // A denominator control at 3 is eighths, in every ordinary view.
    first.drawTS(3, 3);
    // The control gives an exponent: 3 stands for 2^3 = 8.
    EXPECT_EQ(first.denominator(), 8);
    EXPECT_EQ(second.numerator(), 3);
    EXPECT_EQ(second.denominator(), 8);
    // The irrational view keeps its own meter, still 4/4 after the ordinary one changed.
    EXPECT_EQ(irrational.numerator(), 4);
    EXPECT_EQ(irrational.denominator(), 4);
    // Exponents are held to 0-6.
    withSetup.drawTS(4, 31);
    // 31 is held to 6, and 2^6 = 64. The -3 below is held to 0, which gives 1.
    EXPECT_EQ(first.denominator(), 64);
    EXPECT_EQ(redraws, 1);
    withSetup.drawTS(4, -3);
    EXPECT_EQ(first.denominator(), 1);

    // The controls show the exponent of the denominator given.
    std::vector<std::pair<int, int>> shown;
    QObject::connect(&first, &TSView::controlsChanged, [&shown](int n, int d) { shown.emplace_back(n, d); });
    // Here the denominator is the real number, and the signal carries the exponent for the
    // controls: 8 goes out as 3.
    first.setInitialValues(3, 8);
    first.setInitialValues(5, 12);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], (std::pair {3, 3}));
    EXPECT_EQ(shown[1], (std::pair {5, 2}));
    EXPECT_EQ(second.denominator(), 12);

    // 34 is the common-time sign to the ordinary views and a number to the irrational ones.
    first.drawTS(34, 2);
    EXPECT_EQ(second.numerator(), 34);
    irrational.drawTS(34, 6);
    EXPECT_EQ(irrational.numerator(), 34);
    // The irrational view takes the denominator as it stands: 6 stays 6 and is not read as 2^6 =
    // 64.
    EXPECT_EQ(irrational.denominator(), 6);
    std::vector<std::pair<int, int>> irrationalShown;
    QObject::connect(&irrational, &TSView::controlsChanged,
        [&irrationalShown](int n, int d) { irrationalShown.emplace_back(n, d); });
    irrational.setInitialValues(5, 12);
    ASSERT_EQ(irrationalShown.size(), 1u);
    // For the same reason its controls receive 12 unchanged, where the ordinary view sent an
    // exponent.
    EXPECT_EQ(irrationalShown[0], (std::pair {5, 12}));
    EXPECT_EQ(first.numerator(), 34);
}

TEST(MeterViews, TheAdditiveViewUnpacksAndAnswersThePackedCodes)
{
    Controller controller;
    MTSView view(controller.drawer(), controller.timeSigViews());
    MTSView other(controller.drawer(), controller.timeSigViews());
    int changes = 0;
    QObject::connect(&view, &MTSView::partsChanged, [&changes] { ++changes; });
    // Up to three parts are packed in base 40: 4883 = 3 + 40 * 2 + 1600 * 3 and 13128 = 8 + 40 * 8
    // + 1600 * 8, which gives 3/8 + 2/8 + 3/8.
    view.setInitialValues(4883, 13128);
    EXPECT_EQ(changes, 1);
    // Read through the second view, which was never set itself: the parts live in the shared
    // model.
    EXPECT_TRUE(other.partOn(1));
    EXPECT_TRUE(other.partOn(2));
    EXPECT_EQ(other.part(0), (TimeSigChoices::Meter {3, 8}));
    EXPECT_EQ(other.part(1), (TimeSigChoices::Meter {2, 8}));
    EXPECT_EQ(other.part(2), (TimeSigChoices::Meter {3, 8}));
    EXPECT_EQ(other.numerator(), 4883);
    EXPECT_EQ(other.denominator(), 13128);
    keepPicture(view, "mts-view-three-parts.png");

    view.setInitialValues(7, 8);
    // 7 and 8 are both below 40, so nothing is left over for a second part.
    EXPECT_FALSE(view.partOn(1));
    view.setCheck(1, true);
    view.setCheck(1, false);
    // Switching a part on and off again must leave the plain meter, with no packed remainder in
    // either number.
    EXPECT_EQ(view.numerator(), 7);
    EXPECT_EQ(view.denominator(), 8);
    // A third part needs a second.
    view.setCheck(2, true);
    EXPECT_FALSE(view.partOn(2));
    // The controls' parts, denominators as exponents.
    view.setCheck(1, true);
    view.drawParts({3, 2, 1}, {3, 2, 9});
    // The third pair is ignored because that part is off. The exponents 3 and 2 give eighths and
    // quarters, so the codes are 83 and 168.
    EXPECT_EQ(view.numerator(), 3 + 40 * 2);
    EXPECT_EQ(view.denominator(), 8 + 40 * 4);
}

TEST(KeyViews, TheKeyViewDrawsTheScoresCustomKeys)
{
    MainScore main;
    main.score().setCustomKeySig(1, keyOf({{3, 8}, {3, 5}}));
    main.score().setCustomKeySig(2, keyOf({{1, 4}, {1, 7}, {1, 3}}));
    int redraws = 0;
    // The view gets a function that returns the score, so it asks for the score when it needs it
    // and doesn't keep one of its own.
    KeySigView view(
        main.controller().drawer(), [&main] { return &main.score(); }, [&redraws] { ++redraws; });
    EXPECT_EQ(view.keySig(), 0);
    view.setKeyTo(-3);
    // setKeyTo changes the key without the redraw callback, while drawKeySig calls it once for
    // each change.
    EXPECT_EQ(redraws, 0);
    keepPicture(view, "key-view-three-flats.png");
    // Standard signatures end at seven sharps, so 8 is free to stand for the score's first custom
    // key.
    view.drawKeySig(8);
    EXPECT_EQ(view.keySig(), 8);
    EXPECT_EQ(redraws, 1);
    keepPicture(view, "key-view-custom-1.png");
    view.drawKeySig(10);
    keepPicture(view, "key-view-custom-2.png");
}

TEST(KeyViews, InstallingACustomKeyIsOneUndoStepAndAFileRefusedChangesNothing)
{
    MainScore main;
    // Kept to compare the pointer after undoing: undo has to put back this very object, or null if
    // there was none.
    const std::shared_ptr<CustomKeySig> before = main.score().customKeySig(1);
    AppSignatureHost signatures(main.controller());
    CustomKeySigPanel panel(signatures, main.controller().drawer());
    panel.show();
    // Sharps at steps 8 and 5, then a flat pending at the third place.
    for (const auto& [entry, type, step] : std::vector<std::tuple<int, int, int>> {{0, 3, 8}, {1, 3, 5}}) {
        panel.positionOutlet()->button(entry)->click();
        panel.whichAccOutlet()->button(type)->click();
        panel.pitchSliderOutlet()->setValue(step);
        // Commits the chosen accidental to its place. Until this call the type and step are only
        // pending.
        panel.setThisKeySig();
    }
    panel.positionOutlet()->button(2)->click();
    // Places count from zero inside and from one in the text.
    EXPECT_EQ(panel.textDisplay()->text(), QStringLiteral("editing accidental 3"));
    panel.whichAccOutlet()->button(1)->click();
    panel.pitchSliderOutlet()->setValue(9);
    keepPicture(panel, "custom-key-signature-panel.png");

    // The button is found by its object name. A renamed button would give null here and end the
    // test in a crash.
    panel.findChild<QPushButton*>(QStringLiteral("setInScore1"))->click();
    ASSERT_NE(main.score().customKeySig(1), nullptr);
    // The width is 2, not 3: the flat chosen for the third place was never committed, so it isn't
    // installed.
    EXPECT_EQ(main.score().customKeySig(1)->keySigWidth(), 2);
    Undoer& undo = main.score().undoer();
    EXPECT_EQ(undo.undoDisplayText(), "Set Custom Key Signature");
    undo.undoLast();
    // A single undo brings back the earlier key, so the install is one step however many
    // accidentals it holds.
    EXPECT_EQ(main.score().customKeySig(1), before);
    undo.redoLast();
    EXPECT_EQ(main.score().customKeySig(1)->keySigWidth(), 2);

    // A refused file (entry 0 of type 40, beyond the accidentals' table):
    // the alert, and the signature being edited as it was.
    const std::filesystem::path bad = pictureFolder() / "refused.qks";
    {
        TypedStreamWriter writer;
        // The right tag opens the file, so the refusal must come from the bad entry and not from
        // the header.
        writer.encodeValueOfObjCType("i", CustomKeySigEditor::fileTag);
        // Every place is written, the step first and then the type, the reverse of the order in
        // keyOf. Unused places hold -1 and the empty type.
        for (int32_t entry = 0; entry < CustomKeySig::entryCount; ++entry) {
            writer.encodeValueOfObjCType("i", entry == 0 ? 5 : -1);
            writer.encodeValueOfObjCType("i", entry == 0 ? 40 : CustomKeySig::emptyType);
        }
        const std::vector<uint8_t> bytes = writer.takeData();
        std::FILE* out = std::fopen(bad.string().c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        // The file is closed before the panel reads it, as buffered bytes may not have reached the
        // disk until then.
        std::fclose(out);
    }
    bool alerted = false;
    // Queued before the read, because the alert is modal and runs its own event loop inside
    // readKeySig. The timer fires in that loop and closes the alert; queued afterwards it would
    // never run, and the test would hang.
    QTimer::singleShot(0, [&alerted] {
        if (QWidget* alert = QApplication::activeModalWidget()) {
            alerted = true;
            alert->close();
        }
    });
    EXPECT_FALSE(panel.readKeySig(QString::fromStdString(bad.string())));
    EXPECT_TRUE(alerted);
    // Still the two sharps committed above, so the bad file was turned away before it touched the
    // edited key.
    EXPECT_EQ(panel.editor().customKeySig().keySigWidth(), 2);
}

TEST(StaffViews, TheCustomStaffEditorRefreshesFromActivationToClosingAndInstallsAsOneStep)
{
    MainScore main;
    AppStaffHost staves(main.controller());
    CustomStaffPanel panel(staves, main.controller().drawer());
    StaffCustomView* view = panel.staffCustomView();
    ASSERT_NE(view, nullptr);
    // Building the panel starts no timer; it comes with activation.
    EXPECT_EQ(view->updateTimer(), nullptr);
    panel.show();
    // The activation is sent by hand, so the result doesn't depend on the platform bringing the
    // window to the front.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&panel, &activate);
    QTimer* timer = view->updateTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), StaffCustomView::refreshMilliseconds);
    // Losing and gaining the front again makes no second timer.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&panel, &deactivate);
    QApplication::sendEvent(&panel, &activate);
    // The same pointer means that the first timer was kept and not replaced.
    EXPECT_EQ(view->updateTimer(), timer);

    // Cleared first, so that the clicks leave lines at rows 5, 7, 9, 11 and 13 and nowhere else.
    panel.clearDisplay();
    for (const int row : {5, 7, 9, 11, 13})
        panel.staffLineButton(row)->click();
    panel.setLineColor(Colour::calibratedRGB(0.1f, 0.2f, 0.7f, 1.0f));
    panel.setBackgroundColor(Colour::calibratedRGB(0.95f, 0.9f, 0.7f, 1.0f));
    keepPicture(panel, "custom-staff-editor.png");

    // The button tags count from zero and the staves from one, so tag 3 installs staff 4.
    const std::shared_ptr<CustomStaff> before = main.score().customStaff(4);
    panel.setInScore(3);
    ASSERT_NE(main.score().customStaff(4), nullptr);
    // Compared with the earlier pointer as well, since a staff that was already there would pass
    // the null check without any install.
    EXPECT_NE(main.score().customStaff(4), before);
    EXPECT_EQ(main.score().undoer().undoDisplayText(), "Set Custom Staff");
    main.score().undoer().undoLast();
    EXPECT_EQ(main.score().customStaff(4), before);
    // Tag 7 loads the first staff, as any tag outside 1-3 does.
    main.score().undoer().redoLast();
    // Puts the edited staff in as staff 1, then empties the editor. A line at row 9 can then only
    // have come from loading.
    panel.setInScore(0);
    panel.clearDisplay();
    panel.loadFromScore(7);
    EXPECT_TRUE(panel.editor().row(9));
    // The text is built from the tag as given, 7 + 1 = 8, although the staff loaded is the first.
    EXPECT_EQ(panel.textDisplay()->text(), QStringLiteral("loading Custom Staff #8"));

    panel.close();
    // Closing the panel removes the timer altogether, so the view is back to its state before
    // activation.
    EXPECT_EQ(view->updateTimer(), nullptr);
}

// Every preview at once, as the panels show them, in one picture to look at.
TEST(PreviewSheet, EveryPreviewDrawsAsMusic)
{
    MainScore main;
    main.score().setCustomKeySig(1, keyOf({{3, 8}, {3, 5}, {3, 9}}));
    auto staff = std::make_shared<CustomStaff>();
    // An editor used without its panel: the staff is shaped in the model and made straight from
    // it.
    CustomStaffEditor shape;
    shape.clearDisplay();
    for (const int row : {3, 7, 11, 15})
        shape.setRow(row, true);
    shape.setLineColor(Colour::calibratedRGB(0.6f, 0.1f, 0.1f, 1.0f));
    shape.setBackgroundColor(Colour::calibratedRGB(1.0f, 0.95f, 0.75f, 1.0f));
    main.score().setCustomStaff(1, shape.makeStaff());
    Drawer& drawer = main.controller().drawer();

    QWidget sheet;
    sheet.setStyleSheet(QStringLiteral("background: #e8e8e8;"));
    auto* grid = new QGridLayout(&sheet);
    int cell = 0;
    // Puts a titled preview in the next free cell, four to a row: the sixth one, cell 5, lands in
    // row 1, column 1.
    const auto add = [&](QWidget* view, const QString& title) {
        auto* box = new QWidget(&sheet);
        auto* column = new QVBoxLayout(box);
        column->addWidget(new QLabel(title, box));
        // The view belongs to its box and the box to the sheet, so the sheet deletes the views
        // made with plain new.
        view->setParent(box);
        column->addWidget(view);
        grid->addWidget(box, cell / 4, cell % 4, Qt::AlignTop | Qt::AlignLeft);
        ++cell;
    };
    // Each ordinary view below shows a meter of its own: separate models.
    TimeSigViewModels eighths;
    TimeSigViewModels common;
    TimeSigViewModels irrational;
    auto* threeEighths = new TSView(drawer, eighths);
    threeEighths->drawTS(3, 3);
    add(threeEighths, QStringLiteral("TSView 3/8"));
    auto* commonTime = new TSView(drawer, common);
    // The exponent 2 gives a denominator of 4 beside the common-time code. The cut sign below uses
    // 1, for 2.
    commonTime->drawTS(34, 2);
    add(commonTime, QStringLiteral("TSView 34 (common)"));
    auto* cut = new TSView(drawer, irrational);
    cut->drawTS(33, 1);
    add(cut, QStringLiteral("TSView 33 (cut)"));
    // Shares its models with the cut view above. Both keep their own meter, because ordinary and
    // irrational views are stored apart, so 34 over 6 doesn't disturb the cut sign.
    auto* figures = new TS2View(drawer, irrational);
    figures->drawTS(34, 6);
    add(figures, QStringLiteral("TS2View 34/6"));
    auto* additive = new MTSView(drawer, main.controller().timeSigViews());
    additive->setInitialValues(4883, 13128);
    add(additive, QStringLiteral("MTSView 3/8+2/8+3/8"));
    SpatialTimeFields fields;
    fields.offsetXOutlet = 0;
    fields.offsetYOutlet = 0;
    fields.barlineOutlet = 0;
    auto* spatial = new SpatialTimeSettingsView(fields, drawer);
    // The view writes into the fields it was given, so the results are read from the fields. The
    // offset goes back to 0 before the position is checked.
    spatial->updateOffsetY(2);
    EXPECT_EQ(fields.stepsAbove(), 8);
    spatial->updateOffsetY(0);
    spatial->updateFontSize(24);
    EXPECT_EQ(fields.stepsAbove(), 4);
    EXPECT_EQ(fields.timeSignatureAt(), (Point {160.0, 36.0}));
    add(spatial, QStringLiteral("Spatial 0, 0, 0"));
    // One lookup serves the key and staff previews. It holds a reference to the main score, which
    // outlives the sheet.
    const auto scoreOf = [&main] { return static_cast<const ScoreView*>(&main.score()); };
    auto* flats = new KeySigView(drawer, scoreOf);
    flats->setKeyTo(-3);
    add(flats, QStringLiteral("KeySigView -3"));
    auto* sharps = new KeySigView(drawer, scoreOf);
    sharps->setKeyTo(5);
    add(sharps, QStringLiteral("KeySigView 5"));
    auto* custom = new KeySigView(drawer, scoreOf);
    // Custom key 1 was set at the top of the test, so this preview has three sharps to draw.
    custom->setKeyTo(8);
    add(custom, QStringLiteral("KeySigView 8 (custom 1)"));
    CustomKeySigEditor editor;
    // The two sharps are committed, as in the panel test. The flat after them is chosen but not
    // committed, so the preview has a pending accidental to show in red.
    for (const auto& [entry, step] : std::vector<std::pair<int, int>> {{0, 8}, {1, 5}}) {
        editor.selectEntry(entry);
        editor.selectType(3);
        editor.movePitch(step);
        editor.setThisKeySig();
    }
    editor.selectEntry(2);
    editor.selectType(1);
    editor.movePitch(6);
    add(new KeySigCustomView(drawer, editor), QStringLiteral("KeySigCustomView (pending red)"));
    for (const int kind : {1, 6, 17, 18, 19, 23, 24}) {
        auto* view = new StaffView(drawer, scoreOf);
        view->setStaff(kind);
        add(view, QStringLiteral("StaffView %1").arg(kind));
    }
    PercussionMapStaff percussion;
    percussion.changePitch(3);
    add(new StaffView2(drawer, percussion), QStringLiteral("StaffView2 (row 3)"));
    // Not cleared, unlike the editor at the top, so it shows the lines a new editor starts with.
    CustomStaffEditor staffEditor;
    add(new StaffCustomView(drawer, staffEditor), QStringLiteral("StaffCustomView 5-13"));
    // Taken last, when every preview is in the grid; one added after this would be missing from
    // the picture.
    keepPicture(sheet, "meters-keys-staves-sheet.png");
}

}  // namespace meter_key_staff_views_test
}  // namespace
}  // namespace tessarel
