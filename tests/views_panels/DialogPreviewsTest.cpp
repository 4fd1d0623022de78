// The meter, key, clef and image-size previews inside the dialogs and panes
// that hold them: the set-up dialog's meter and key previews and its entry
// size, the staff pane's clef sample, the preferences' measure-number
// sliders and the percussion panel's test-sound controls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "app/AppPlaybackPercussion.h"
#include "app/AppSetupHost.h"
#include "app/AppStaffHost.h"
#include "app/Controller.h"
#include "app/ShellHost.h"
#include "document/score/ScoreView.h"
#include "interaction/panels/TimeSigViewModels.h"
#include "platform/DefaultsStore.h"
#include "settings/Preferences.h"
#include "views/SetupDialog.h"
#include "views/panels/ClefView.h"
#include "views/panels/ImageView.h"
#include "views/panels/KeySigView.h"
#include "views/panels/MidiSetupPanel.h"
#include "views/panels/PrefMNumView.h"
#include "views/panels/PreferencesPanel.h"
#include "views/panels/StaffPane.h"
#include "views/panels/TSView.h"

namespace tessarel {
namespace {
namespace dialog_previews_test {

// Puts the set-up dialog, staff pane, preferences panel and percussion panel on top of a real
// Controller and checks that each preview follows its controls. Program supplies the application,
// controller, host and main score, and has to exist before the widgets. Changes are tried from the
// control to the preview and, for the meter, key and measure-number distance, also from the stored
// or typed value back to the control. The host counts window activations, and two pictures are
// kept for viewing.
void dialogsApplication()
{
    // QApplication keeps references to argc and argv for as long as it lives, so these are static
    // rather than locals.
    static int argc = 1;
    static char name[] = "tessarelpro";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> own;
    // Qt allows one application object at a time, so an existing one is used and a new one is made
    // only when there is none.
    if (QApplication::instance() == nullptr)
        own = std::make_unique<QApplication>(argc, argv);
}

// Counts how often the main window is activated and does nothing for the other requests.
struct CountingHost : ShellHost {
    int activations = 0;
    void showInfoPanel() override {}
    void showLoadingText(std::string_view) override {}
    void orderOutInfoPanel() override {}
    void activateMainWindow() override { ++activations; }
};

struct Program {
    // Members are initialised in the order they are declared, so this comma expression, whose
    // value is just true, makes the application before the controller is built.
    bool applicationMade = (dialogsApplication(), true);
    Controller controller;
    CountingHost host;
    ScoreView score {&controller};
    Program()
    {
        controller.setShellHost(&host);
        controller.setMainWindowScore(&score);
    }
    // The host is destroyed before the controller, because members go in reverse order. Taking it
    // out here keeps the controller from holding a dangling pointer meanwhile.
    ~Program() { controller.setShellHost(nullptr); }
};

// Shows the widget and lets pending events run, so that layout is settled before the picture is
// taken. The file name is added to the message if saving fails.
void keepPicture(QWidget& widget, const char* file)
{
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "panels";
    std::filesystem::create_directories(folder);
    widget.show();
    QApplication::processEvents();
    EXPECT_TRUE(widget.grab().save(QString::fromStdString((folder / file).string()))) << file;
}

TEST(SetupDialogPreviews, TheMeterControlsDrawTheSharedOrdinaryMeterAndTheSetUpKeepsIt)
{
    Program p;
    AppSetupHost host(p.controller);
    SetupDialog setup(p.controller.drawer(), &host);
    TSView* view = setup.timeSigViewOutlet();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(setup.findChild<TSView*>(QStringLiteral("timeSigViewOutlet")), nullptr);
    // The preview works on the dialog's own controls, not on copies, so moving a control reaches
    // both.
    EXPECT_EQ(view->numSlider1(), setup.numeratorOutlet());
    EXPECT_EQ(view->denomSlider1(), setup.denominatorOutlet());
    // The menu's index is the power of two of the denominator: item 3 gives 8, item 4 gives 16 and
    // item 0 gives 1.
    struct Case {
        int numerator;
        int denominatorItem;  // the exponent
        int denominator;
    };
    const Case cases[] = {{6, 3, 8}, {34, 2, 4}, {33, 1, 2}, {5, 4, 16}, {3, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numerator);
        setup.numeratorOutlet()->setValue(c.numerator);
        setup.denominatorOutlet()->setCurrentIndex(c.denominatorItem);
        EXPECT_EQ(setup.setup().typedNumerator(), c.numerator);
        EXPECT_EQ(setup.setup().denominatorIndex(), c.denominatorItem);
        EXPECT_EQ(view->numerator(), c.numerator);
        EXPECT_EQ(view->denominator(), c.denominator);
        // Every ordinary meter view answers the same meter.
        EXPECT_EQ(p.controller.timeSigViews().ordinary, (TimeSigChoices::Meter {c.numerator, c.denominator}));
    }

    // The set-up's own meter goes to the preview, which shows it in the controls.
    setup.setup().setMeter(7, 16);
    // setMeter changes only the set-up's values; showValues carries them to the preview and the
    // controls. For 7/16 the menu must stand at item 4, as 2 to the 4th is 16.
    setup.showValues();
    EXPECT_EQ(view->numerator(), 7);
    EXPECT_EQ(view->denominator(), 16);
    EXPECT_EQ(setup.numeratorOutlet()->value(), 7);
    EXPECT_EQ(setup.denominatorOutlet()->currentIndex(), 4);
    EXPECT_EQ(setup.setup().typedNumerator(), 7) << "showing the meter edits nothing";
}

TEST(SetupDialogPreviews, TheKeyStepperDrawsTheKeyPreviewOverTheMainScoresCustomKeys)
{
    Program p;
    AppSetupHost host(p.controller);
    SetupDialog setup(p.controller.drawer(), &host);
    KeySigView* key = setup.keySigViewOutlet();
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->keySigOutlet(), setup.keySigScrollOutlet());
    // 8 and 9 lie past the seven accidentals of an ordinary key signature, and the stepper,
    // preview and set-up must all keep them unchanged.
    for (const int chosen : {-3, 0, 7, 8, 9}) {
        setup.keySigScrollOutlet()->setValue(chosen);
        EXPECT_EQ(key->keySig(), chosen);
        EXPECT_EQ(setup.setup().keySignature(), chosen);
    }
    // The other direction: the value is set in the set-up, and showValues moves both the stepper
    // and the preview to it.
    setup.setup().setKeySignature(-5);
    setup.showValues();
    EXPECT_EQ(key->keySig(), -5);
    EXPECT_EQ(setup.keySigScrollOutlet()->value(), -5);
}

TEST(SetupDialogPreviews, TheEntrySizeBesideThePageIsToldToTheListener)
{
    Program p;
    AppSetupHost host(p.controller);
    SetupDialog setup(p.controller.drawer(), &host);
    ImageView* image = setup.imageView();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pSize(), 24);
    std::vector<int> told;
    // The listener is told the view itself and reads the size from it. The single step from 24 to
    // 20 must give exactly one entry.
    setup.setImageSizeListener([&told](ImageView& view) { told.push_back(view.pSize()); });
    auto* field = setup.findChild<QSpinBox*>(QStringLiteral("pointSizeOutlet"));
    ASSERT_NE(field, nullptr);
    field->setValue(20);
    EXPECT_EQ(image->pSize(), 20);
    EXPECT_EQ(told, (std::vector<int> {20}));
    // Gives the kept picture a meter of 6/8 and a key of -3.
    setup.setup().setMeter(6, 8);
    setup.setup().setKeySignature(-3);
    setup.showValues();
    keepPicture(setup, "setup-dialog-previews.png");
}

TEST(SetupDialogPreviews, WithoutAControllerTheDialogKeepsAMeterOfItsOwn)
{
    Program p;
    // No host is passed, so the dialog has no way to the controller's shared meter. Program is
    // still needed for the application and the drawer.
    SetupDialog setup(p.controller.drawer());
    setup.numeratorOutlet()->setValue(5);
    EXPECT_EQ(setup.timeSigViewOutlet()->numerator(), 5);
    // The numerator typed above is 5, so a 4 here shows that the change stayed inside the dialog.
    EXPECT_EQ(p.controller.timeSigViews().ordinary.numerator, 4) << "the controller's meter is not touched";
    setup.keySigScrollOutlet()->setValue(8);
    EXPECT_EQ(setup.keySigViewOutlet()->keySig(), 8);
}

TEST(StaffPanePreviews, TheClefMenuDrawsItsClefAndGivesTheMainWindowTheKeyboard)
{
    Program p;
    AppStaffHost staves(p.controller);
    StaffPane pane(staves, p.controller.drawer(), [] {});
    ClefView* clef = pane.clefView();
    ASSERT_NE(clef, nullptr);
    QComboBox* menu = pane.clefTypeOutlet();
    // The clef type is stored as the item's data, which need not equal its position. findData
    // gives -1 when no item has it, hence the check before the index is used.
    const int bass = menu->findData(3);
    ASSERT_GE(bass, 0);
    // Taken after the pane is built, so activations during construction do not count; choosing a
    // clef must add exactly one.
    const int before = p.host.activations;
    menu->setCurrentIndex(bass);
    EXPECT_EQ(clef->clefType(), 3);
    EXPECT_EQ(p.host.activations, before + 1);
    const int percussion = menu->findData(7);
    ASSERT_GE(percussion, 0);
    menu->setCurrentIndex(percussion);
    EXPECT_EQ(clef->clefType(), 7);
    keepPicture(*clef, "staff-pane-clef.png");
}

TEST(PreferencesPreviews, TheDistanceAndOffsetSlidersFillTheirFieldsAndRedrawTheNumber)
{
    Program p;
    DefaultsStore store;
    Preferences preferences(store);
    PreferencesPanel panel(preferences, [](const FontSpec&) { return true; }, nullptr);
    panel.setDrawer(p.controller.drawer());
    ASSERT_NE(panel.prefMNDistSlider(), nullptr);
    ASSERT_NE(panel.prefMNHorSlider(), nullptr);
    // control() finds a field by its preference name, and the cast gives null if that field is not
    // a spin box.
    auto* distance = qobject_cast<QSpinBox*>(panel.control("prefMNDist"));
    auto* offset = qobject_cast<QSpinBox*>(panel.control("prefMNHorOff"));
    ASSERT_NE(distance, nullptr);
    ASSERT_NE(offset, nullptr);
    panel.prefMNDistSlider()->setValue(7);
    EXPECT_EQ(distance->value(), 7);
    EXPECT_EQ(panel.prefMNView()->values().distance, 7);
    // The horizontal offset may be negative, and -5 must reach both the field and the preview.
    panel.prefMNHorSlider()->setValue(-5);
    EXPECT_EQ(offset->value(), -5);
    EXPECT_EQ(panel.prefMNView()->values().hOffset, -5);
    // The sliders follow a typed value without calling back.
    distance->setValue(12);
    EXPECT_EQ(panel.prefMNDistSlider()->value(), 12);
    EXPECT_EQ(panel.prefMNView()->values().distance, 12);
}

TEST(PercussionPanelControls, TheTestSoundTakesTheBankChannelAndDeviceShown)
{
    Program p;
    AppPlaybackPercussion percussion(p.controller);
    MidiSetupPanel panel(percussion, p.controller.drawer());
    std::vector<std::vector<int>> sounded;
    QObject::connect(&panel, &MidiSetupPanel::percussionSounded,
        [&sounded](int key, int bank, int channel, int code) { sounded.push_back({key, bank, channel, code}); });
    // Bank, channel and device are set first, because the sound takes whatever they show when the
    // slider moves.
    panel.bankMatrix()->setValue(2);
    panel.channelOutlet()->setValue(10);
    panel.deviceOutlet()->setCurrentIndex(0);
    panel.percussionSlider()->setValue(38);
    panel.deviceOutlet()->setCurrentIndex(1);
    // The slider already stands at 38, so nothing changes and no sound is sent, although the
    // device is now another one. The move to 40 sends the second sound.
    panel.percussionSlider()->setValue(38);
    panel.percussionSlider()->setValue(40);
    ASSERT_EQ(sounded.size(), 2u) << "the same key again sounds nothing";
    EXPECT_EQ(sounded[0], (std::vector<int> {38, 2, 10, 0}));
    // Device item 1 is reported as code 2, so the code is not the menu index.
    EXPECT_EQ(sounded[1], (std::vector<int> {40, 2, 10, 2})) << "the first sampler module";
    // The display follows the last key: 40 is the Electric Snare in the General MIDI percussion
    // map.
    EXPECT_EQ(panel.patchDisplay()->text(), QStringLiteral("Electric Snare"));
}

}  // namespace dialog_previews_test
}  // namespace
}  // namespace tessarel
