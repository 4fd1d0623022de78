// The Audio Unit panel over real LV2 plugins: a plugin chosen from a
// component menu takes its slot, the Edit button opens one generic editor
// whose sliders move the plugin's controls, the bypass boxes rewire the chain
// and a preset chosen from the menu loads.
#include "views/panels/AudioUnitPanel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>

#include "devices/AUEditController.h"
#include "devices/AUPresetManager.h"
#include "devices/AudioSystem.h"
#include "platform/DefaultsStore.h"
#include "platform/lv2/Lv2World.h"
#include "views/PluginEditorWindow.h"
#include "views/PluginEditorWindows.h"

namespace tessarel {
namespace {
namespace audio_unit_panel_test {

// An LV2 plugin is identified by its URI. It is only a lookup key here, and the tests that need
// the plugin skip themselves when the world does not find it.
constexpr const char* panelDx10 = "http://drobilla.net/plugins/mda/DX10";

// Leaves the widget shown after the grab, so callers that count or close windows have to reckon
// with it.
void keepShot(QWidget& widget, const char* name)
{
    widget.show();
    QApplication::processEvents();
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "panels";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(widget.grab().save(QString::fromStdString((folder / name).string())));
}

// Looks two levels deep: a submenu titled group, then an item titled title inside it. Top-level
// entries without a submenu are passed over, and null comes back when nothing matches.
QAction* findAction(QMenu* menu, const QString& group, const QString& title)
{
    for (QAction* action : menu->actions())
        if (action->menu() != nullptr && action->text() == group)
            for (QAction* item : action->menu()->actions())
                if (item->text() == title)
                    return item;
    return nullptr;
}

// Counts visible windows only, so an editor that was closed but not yet deleted does not appear in
// the list.
QList<PluginEditorWindow*> openEditors()
{
    QList<PluginEditorWindow*> open;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* editor = qobject_cast<PluginEditorWindow*>(widget); editor != nullptr && editor->isVisible())
            open.push_back(editor);
    return open;
}

TEST(AudioUnitPanel, ChoosingEditingBypassingAndPresets)
{
    Lv2World world;
    if (world.plugin(panelDx10) == nullptr)
        GTEST_SKIP() << "mda-lv2 is not installed";
    const std::filesystem::path presets = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "au-panel-presets";
    // The chain is handed plain pointers to the world and to these windows, so both are declared
    // before it and outlive it.
    PluginEditorWindows windows;
    AudioSystem chain(0, &world, 44100.0, nullptr, nullptr, presets.string());
    chain.setEditorWindows(&windows);
    chain.awakeFromNib(true, true);
    chain.setupAudioInMainGraph(nullptr);
    // Only chain 0 has a system. The panel accepts null for the other five, and the popup of chain
    // 1 is disabled as a result.
    AudioUnitPanel panel({&chain, nullptr, nullptr, nullptr, nullptr, nullptr});
    EXPECT_FALSE(panel.componentPopup(1, 0)->isEnabled());

    QMenu* instruments = panel.componentPopup(0, 0)->menu();
    ASSERT_FALSE(instruments->actions().isEmpty());
    // The first entry is the menu's prompt, not a plugin, so the plugin is searched for by maker
    // and name.
    EXPECT_EQ(instruments->actions().front()->text(), QStringLiteral("Select AU Synthesizer"));
    QAction* dx10 = findAction(instruments, QStringLiteral("David Robillard"), QStringLiteral("MDA DX10"));
    ASSERT_NE(dx10, nullptr);
    // Triggering the action follows the same path as a user's choice, so the checks below cover
    // both the chain's slot and the panel's name fields.
    dx10->trigger();
    EXPECT_EQ(chain.synthComponentDescription(), std::optional<std::string>(panelDx10));
    EXPECT_EQ(panel.nameField(0, 0)->text(), QStringLiteral("MDA DX10"));
    EXPECT_EQ(panel.mfgNameField(0, 0)->text(), QStringLiteral("David Robillard"));

    panel.editButton(0, 0)->click();
    QApplication::processEvents();
    ASSERT_EQ(openEditors().size(), 1);
    PluginEditorWindow* editor = openEditors().front();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("MDA DX10"));
    // The sliders carry the plugin's control symbol as object name, which is how one is found here
    // and then read back through controlBySymbol.
    auto* attack = editor->findChild<QSlider*>(QStringLiteral("attack"));
    ASSERT_NE(attack, nullptr);
    // The slider works in thousandths for this control: 700 arrives at the plugin as 0.7.
    attack->setValue(700);
    float value = 0.0f;
    chain.getAUSynth()->controlBySymbol("attack", value);
    EXPECT_NEAR(value, 0.7f, 1e-4f);
    keepShot(*editor, "au-editor-dx10.png");
    // A second click while the editor is open must not open another, so the count stays at 1.
    panel.editButton(0, 0)->click();
    QApplication::processEvents();
    EXPECT_EQ(openEditors().size(), 1);
    editor->close();
    QApplication::processEvents();
    // Closing has to clear the window held by the chain's editor, otherwise the next Edit click
    // would find a stale one. The local editor pointer is not used after this.
    EXPECT_EQ(chain.editor(AudioSystem::synthSlot)->window(), nullptr);
    panel.editButton(0, 0)->click();
    QApplication::processEvents();
    EXPECT_EQ(openEditors().size(), 1);

    // Both effects start bypassed; a click engages the first.
    EXPECT_TRUE(panel.bypassBox(0, 0)->isChecked());
    panel.bypassBox(0, 0)->click();
    EXPECT_FALSE(chain.effectIsBypassed());
    // With the first effect engaged and the second still bypassed the configuration is 1. The last
    // test starts its chains without bypass and reads 3.
    EXPECT_EQ(chain.getConfig(), 1);

    QComboBox* presetMenu = panel.presetPopup(0, 0);
    const int harp = presetMenu->findText(QStringLiteral("Harp"));
    // findText gives -1 when the plugin offers no such preset, and the test stops before using it
    // as an index.
    ASSERT_GE(harp, 0);
    presetMenu->setCurrentIndex(harp);
    // Qt emits activated only when the user picks an entry, not from setCurrentIndex, so the
    // signal is sent by hand.
    emit presetMenu->activated(harp);
    EXPECT_EQ(chain.presetManager(AudioSystem::synthSlot)->presetName(), "Harp");
    EXPECT_EQ(panel.presetPopup(0, 0)->currentText(), QStringLiteral("Harp"));
    keepShot(panel, "au-panel.png");
    // The editors are windows of their own and do not close with the panel. They are closed, and
    // the events run, while the chain and its plugin still exist.
    for (PluginEditorWindow* open : openEditors())
        open->close();
    QApplication::processEvents();
    std::filesystem::remove_all(presets);
}

TEST(AudioUnitPanel, ThePresetNamePanelSavesInTheChosenFolderAndKeepsTheChoice)
{
    Lv2World world;
    if (world.plugin(panelDx10) == nullptr)
        GTEST_SKIP() << "mda-lv2 is not installed";
    const std::filesystem::path folders = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "au-panel-domains";
    // Presets left by an earlier run would upset the count of exactly one at the end.
    std::filesystem::remove_all(folders);
    DefaultsStore defaults;
    AudioSystem chain(0, &world, 44100.0, &defaults, nullptr, (folders / "user").string());
    // Both preset roots point below the test's output folder, so a save for the whole computer
    // stays inside it.
    chain.setComputerPresetRoot((folders / "computer").string());
    chain.awakeFromNib(true, true);
    chain.synthComponentSelected(panelDx10);
    AudioUnitPanel panel({&chain, nullptr, nullptr, nullptr, nullptr, nullptr});
    int shown = 0;
    // The panel runs modally: fill it in once it is up.
    const auto answer = [&shown](const QString& name, int domainRow) {
        // The zero timer fires only once an event loop runs, which here is the dialog's own loop,
        // so answer must be called before the save. The name and row are captured by value because
        // the lambda runs after answer has returned.
        QTimer::singleShot(0, [&shown, name, domainRow] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            ASSERT_EQ(dialog->objectName(), QStringLiteral("presetNamePanel"));
            // A failed ASSERT leaves only the lambda, not the test. Counting after the checks lets
            // the test see from outside that the right dialog came up.
            ++shown;
            dialog->findChild<QLineEdit*>(QStringLiteral("presetNameField"))->setText(name);
            dialog->findChild<QComboBox*>(QStringLiteral("presetDomainPopup"))->setCurrentIndex(domainRow);
            dialog->accept();
        });
    };
    answer(QStringLiteral("For Everyone"), 1);
    chain.saveAsSynthPreset();
    EXPECT_EQ(shown, 1);
    // Row 1 of the popup is the computer's folder, and accepting the dialog stores that choice in
    // the defaults, where the second save finds it.
    EXPECT_EQ(defaults.integerForKey("AUPresetDomain"), AUPresetManager::computerDomain);
    const AUPresetManager* manager = chain.presetManager(AudioSystem::synthSlot);
    // The bundle is looked up under the computer root and not the user root, which shows that the
    // chosen folder was really used.
    EXPECT_TRUE(std::filesystem::exists(
        std::filesystem::path(manager->presetBundleFor("For Everyone", (folders / "computer").string())) / "For Everyone.ttl"));
    // The next save starts on the folder chosen last.
    QTimer::singleShot(0, [&shown] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ++shown;
        EXPECT_EQ(dialog->findChild<QComboBox*>(QStringLiteral("presetDomainPopup"))->currentIndex(), 1);
        // Cancelling must save nothing, so the preset count below stays at 1.
        dialog->reject();
    });
    chain.saveAsSynthPreset();
    EXPECT_EQ(shown, 2);
    // The list takes in presets of the computer's folder too, as the only one saved went there.
    EXPECT_EQ(manager->userPresets().size(), 1u);
    std::filesystem::remove_all(folders);
}

TEST(AudioUnitPanel, APresetThatCannotBeSavedIsReported)
{
    Lv2World world;
    if (world.plugin(panelDx10) == nullptr)
        GTEST_SKIP() << "mda-lv2 is not installed";
    const std::filesystem::path folders = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "au-panel-lost";
    std::filesystem::remove_all(folders);
    // The parent folder must exist before the stream below opens, since ofstream creates no
    // directories. With a plain file named "computer" in place, no folder can be made there and
    // the save has to fail.
    std::filesystem::create_directories(folders);
    // A file stands where the computer's preset folder should be.
    std::ofstream((folders / "computer").string()) << "not a folder";
    DefaultsStore defaults;
    // The stored choice preselects the computer's folder, so the answer below only has to type a
    // name.
    defaults.setInteger("AUPresetDomain", AUPresetManager::computerDomain);
    AudioSystem chain(0, &world, 44100.0, &defaults, nullptr, (folders / "user").string());
    chain.setComputerPresetRoot((folders / "computer").string());
    chain.awakeFromNib(true, true);
    chain.synthComponentSelected(panelDx10);
    AudioUnitPanel panel({&chain, nullptr, nullptr, nullptr, nullptr, nullptr});
    QPushButton* save = nullptr;
    // Searching by label may meet several Save buttons, so the first match is kept. The save has
    // to reach chain 0, the only chain given to this panel.
    for (QPushButton* button : panel.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Save") && save == nullptr)
            save = button;
    ASSERT_NE(save, nullptr);
    QString reported;
    // Two dialogs come up in turn. This timer fires in the loop of the name panel, and it queues
    // the second timer before accepting, so that one fires in the loop of the alert that follows.
    QTimer::singleShot(0, [&reported] {
        auto* names = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(names, nullptr);
        names->findChild<QLineEdit*>(QStringLiteral("presetNameField"))->setText(QStringLiteral("Lost"));
        QTimer::singleShot(0, [&reported] {
            auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(alert, nullptr);
            reported = alert->text();
            alert->accept();
        });
        names->accept();
    });
    // The click returns only after both dialogs are closed, so reported is already filled in on
    // the next line.
    save->click();
    EXPECT_TRUE(reported.contains(QStringLiteral("not saved"))) << reported.toStdString();
    EXPECT_TRUE(chain.presetManager(AudioSystem::synthSlot)->userPresets().empty());
    std::filesystem::remove_all(folders);
}

TEST(AudioUnitPanel, ResetAllPutsEveryChainBackAndScrollsItsRows)
{
    Lv2World world;
    // The first array owns the systems and the second lends plain pointers to the panel. Chains
    // that are not made stay null in both.
    std::array<std::unique_ptr<AudioSystem>, AudioUnitPanel::chains> made;
    std::array<AudioSystem*, AudioUnitPanel::chains> systems {};
    for (int chain = 0; chain < 2; ++chain) {
        made[static_cast<std::size_t>(chain)] = std::make_unique<AudioSystem>(chain, &world, 44100.0, nullptr, nullptr);
        // Starting with neither effect bypassed gives the reset something to change; the boxes
        // would otherwise be checked from the start.
        made[static_cast<std::size_t>(chain)]->awakeFromNib(false, false);
        made[static_cast<std::size_t>(chain)]->setupAudioInMainGraph(nullptr);
        systems[static_cast<std::size_t>(chain)] = made[static_cast<std::size_t>(chain)].get();
    }
    AudioUnitPanel panel(systems);
    EXPECT_FALSE(panel.bypassBox(1, 1)->isChecked());
    // The button is enabled only once setResetAudioUnits has supplied a callback, and Qt ignores
    // click() on a disabled button.
    EXPECT_FALSE(panel.resetButton()->isEnabled());
    panel.resetButton()->click();  // no reset given: nothing happens
    EXPECT_EQ(systems[1]->getConfig(), 3);

    int resets = 0;
    // The panel does not reset the chains itself but calls this function once per click. The null
    // check skips the four chains without a system.
    panel.setResetAudioUnits([&] {
        ++resets;
        for (AudioSystem* system : systems)
            if (system != nullptr)
                system->resetThisAudioUnit();
    });
    ASSERT_TRUE(panel.resetButton()->isEnabled());
    panel.resetButton()->click();
    EXPECT_EQ(resets, 1);
    for (int chain = 0; chain < 2; ++chain) {
        // The test never refreshes the panel, so these boxes show that it follows a reset made
        // directly on the chains.
        EXPECT_TRUE(panel.bypassBox(chain, 0)->isChecked()) << chain;
        EXPECT_TRUE(panel.bypassBox(chain, 1)->isChecked()) << chain;
    }

    // The six rows scroll inside the panel.
    ASSERT_NE(panel.auScrollView(), nullptr);
    // Chain 5 has no system, yet its row exists and lies inside the scroll area.
    EXPECT_TRUE(panel.auScrollView()->isAncestorOf(panel.bypassBox(5, 1)));
    panel.show();
    QApplication::processEvents();
    // At its smallest size the panel cannot show every row, so the viewport must be shorter than
    // the rows widget. Without the shrink a tall window might fit them all and prove nothing about
    // scrolling.
    panel.resize(panel.minimumSizeHint());
    keepShot(panel, "au-panel-scrolled.png");
    QWidget* rows = panel.auScrollView()->widget();
    EXPECT_LT(panel.auScrollView()->viewport()->height(), rows->height());
    // The rows keep at least their preferred width even in the smallest panel, so only the height
    // is given up to scrolling.
    EXPECT_GE(rows->width(), rows->sizeHint().width()) << "the rows are not squeezed";
}

}  // namespace audio_unit_panel_test
}  // namespace
}  // namespace tessarel
