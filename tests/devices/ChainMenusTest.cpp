/*
 * Checks the menus, presets and editors of the effect chain. A bundle of effects that exist only
 * as descriptions feeds the component menus, while the installed DX10 plugin serves the preset and
 * editor tests, which skip when it is absent. Presets go from an AUPresetManager into bundles
 * below a private folder and come back through its listing; AudioSystem turns the same manager's
 * state into a preset menu and reuses an editor that is already open. Menus are fetched again
 * after a change, since their entries and selection follow the manager.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <strings.h>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "devices/AUEditController.h"
#include "devices/AUPresetManager.h"
#include "devices/AudioSystem.h"
#include "platform/lv2/Lv2Instance.h"
#include "platform/lv2/Lv2World.h"
#include "tests/support/PrivateFolder.h"

namespace tessarel {
namespace {
namespace chain_menus_test {

constexpr const char* menusDx10 = "http://drobilla.net/plugins/mda/DX10";

// A folder of the test's own, removed when the test ends.
struct TempFolder {
    explicit TempFolder(const std::string& name) : folder(name), path(folder.path()) {}
    test::PrivateFolder folder;
    std::filesystem::path path;
};

// A bundle of effects described only (no binary is loaded to list them).
void writeEffectsBundle(const std::filesystem::path& folder, const std::vector<std::pair<std::string, std::string>>& plugins)
{
    const std::filesystem::path bundle = folder / "listed.lv2";
    std::filesystem::create_directories(bundle);
    std::ofstream manifest(bundle / "manifest.ttl");
    manifest << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
                "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n";
    // The running number gives each entry its own URI even where author and name repeat: the two
    // Acme Echo entries of the grouping test become effect1 and effect5.
    int index = 0;
    for (const auto& [author, name] : plugins) {
        manifest << "<urn:test:effect" << index++ << "> a lv2:Plugin, lv2:EffectPlugin ; lv2:binary <none.so> ;\n"
                 << "  doap:name \"" << name << "\" ; doap:maintainer [ foaf:name \"" << author << "\" ] ;\n"
                 << "  lv2:port [ a lv2:InputPort, lv2:AudioPort ; lv2:index 0 ; lv2:symbol \"in\" ; lv2:name \"In\" ] ,\n"
                 << "    [ a lv2:OutputPort, lv2:AudioPort ; lv2:index 1 ; lv2:symbol \"out\" ; lv2:name \"Out\" ] .\n";
    }
}

// Keeps the menu's order, so that a position in the result can serve as an index into menu.groups.
std::vector<std::string> groupTitles(const ComponentMenu& menu)
{
    std::vector<std::string> titles;
    for (const ComponentMenuGroup& group : menu.groups)
        titles.push_back(group.title);
    return titles;
}

TEST(ChainMenus, InsertionIndexSortsWithoutRegardToCaseAndRefusesEqualTitles)
{
    struct Case {
        std::string title;
        std::vector<std::string> titles;
        int32_t index;
    };
    // Ordering ignores case but equality does not: beta falls between Acme and Zeta and gives 1,
    // acme goes after its twin Acme and also gives 1, while the exact title Acme is refused with
    // -1. An empty menu gives 0, and ZZZ after both entries gives 2.
    for (const Case& test : {Case {"beta", {"Acme", "Zeta"}, 1}, Case {"acme", {"Acme", "Zeta"}, 1},
             Case {"Acme", {"Acme", "Zeta"}, -1}, Case {"zz", {}, 0}, Case {"ZZZ", {"alpha", "Beta"}, 2}})
        EXPECT_EQ(AudioSystem::indexToInsertItemWithTitleSortedInMenu(test.title, test.titles), test.index) << test.title;
    EXPECT_TRUE(AudioSystem::doesMenuItemExistIn("Acme", {"Acme"}));
    EXPECT_FALSE(AudioSystem::doesMenuItemExistIn("acme", {"Acme"}));
}

TEST(ChainMenus, PluginsAreGroupedByAuthorAndAuthorsDifferingInCaseSitSideBySide)
{
    TempFolder folder("chain-menus");
    writeEffectsBundle(folder.path,
        {{"Zeta", "Flanger"}, {"Acme", "Echo"}, {"beta", "Gate"}, {"acme", "Chorus"}, {"Acme", "Reverb"}, {"Acme", "Echo"}});
    // Only the test's folder is searched, so installed plugins cannot add groups or names.
    Lv2World world(folder.path.string());
    AudioSystem chain(0, &world, 44100.0, nullptr, nullptr);
    chain.updateMenus();
    const ComponentMenu& menu = chain.componentMenu(AudioSystem::effectSlot);
    EXPECT_EQ(menu.title, "Select AU Effect");
    EXPECT_EQ(chain.componentMenu(AudioSystem::synthSlot).title, "Select AU Synthesizer");
    EXPECT_TRUE(chain.componentMenu(AudioSystem::synthSlot).groups.empty());
    const std::vector<std::string> titles = groupTitles(menu);
    ASSERT_EQ(titles.size(), 4u);
    const auto upper = std::find(titles.begin(), titles.end(), "Acme");
    const auto lower = std::find(titles.begin(), titles.end(), "acme");
    ASSERT_NE(upper, titles.end());
    ASSERT_NE(lower, titles.end());
    // Which spelling comes first is left open, so the test does not lean on the order in which
    // plugins are found; the two need only be neighbours, which puts them at 0 and 1, before beta
    // and Zeta.
    EXPECT_EQ(std::abs(upper - lower), 1);
    EXPECT_EQ(titles[2], "beta");
    EXPECT_EQ(titles[3], "Zeta");
    // One author's plugins share a group, in lilv's order, each name once.
    const ComponentMenuGroup& acme = menu.groups[static_cast<std::size_t>(upper - titles.begin())];
    // Acme has three entries in the bundle, Echo twice and Reverb once, so the repeated name is
    // dropped and two items remain.
    ASSERT_EQ(acme.items.size(), 2u);
    EXPECT_EQ(acme.items[0].title, "Echo");
    EXPECT_EQ(acme.items[1].title, "Reverb");
    EXPECT_EQ(acme.items[0].uri.rfind("urn:test:effect", 0), 0u);
    EXPECT_EQ(chain.nameComponentsForComponentWithDescription(acme.items[1].uri), (std::vector<std::string> {"Acme", "Reverb"}));
    EXPECT_TRUE(chain.nameComponentsForComponentWithDescription("urn:none").empty());
}

// DX10 with its presets saved below a folder of the test's own.
struct Dx10Presets {
    // manager stays null when the plugin cannot be instantiated, which the tests take as the sign
    // to skip.
    Dx10Presets()
    {
        unit = world.instantiate(menusDx10, 44100.0);
        if (unit != nullptr)
            manager = AUPresetManager::initWithAudioUnit(world, unit.get(), folder.path.string());
    }
    // Members are destroyed in reverse order: manager, unit, world, then the folder. The manager
    // was given the unit and the world, and the unit came from the world, so neither may go
    // earlier.
    TempFolder folder {"chain-presets"};
    Lv2World world;
    std::unique_ptr<Lv2Instance> unit;
    std::unique_ptr<AUPresetManager> manager;
};

TEST(ChainPresets, FactoryPresetsAreThePluginsOwnAndUnknownOnesRefuse)
{
    Dx10Presets dx;
    if (dx.manager == nullptr)
        GTEST_SKIP() << "mda-lv2 is not installed";
    const auto names = dx.manager->factoryPresetNames();
    ASSERT_TRUE(names.has_value());
    EXPECT_EQ(names->size(), 32u);
    EXPECT_TRUE(std::is_sorted(names->begin(), names->end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    }));
    // The number -1 marks a state that is no factory preset, and loading by that number is refused
    // below; the failed loads leave the name Untitled as it was.
    EXPECT_EQ(dx.manager->currentPreset().number, -1);
    EXPECT_EQ(dx.manager->presetName(), "Untitled");
    EXPECT_FALSE(dx.manager->loadFactoryPresetWithName("No Such Preset"));
    EXPECT_FALSE(dx.manager->loadFactoryPresetWithNumber(-1));
    EXPECT_EQ(dx.manager->presetName(), "Untitled");
    float before = 0.0f;
    // The control is read before and after the load to show that the preset reaches the plugin and
    // not just the manager's name.
    ASSERT_TRUE(dx.unit->controlBySymbol("mod_init", before));
    ASSERT_TRUE(dx.manager->loadFactoryPresetWithName("Sine Bass"));
    EXPECT_TRUE(dx.manager->currentPresetIsFactory());
    EXPECT_EQ(dx.manager->presetName(), "Sine Bass");
    float after = 0.0f;
    dx.unit->controlBySymbol("mod_init", after);
    EXPECT_NE(before, after);
}

TEST(ChainPresets, SavedNamesAreCutAndSlashesReplacedInTheFileOnly)
{
    Dx10Presets dx;
    if (dx.manager == nullptr)
        GTEST_SKIP() << "mda-lv2 is not installed";
    struct Case {
        std::string name;
        std::string file;
    };
    const std::string long130(130, 'x');
    const std::string long118(118, 'y');
    // A name of 118 characters is kept whole, while 130 is cut to 117, as is the 119 checked after
    // the loop, so a cut name ends up shorter than the longest one kept. The slash becomes an
    // underscore because in a path it would start a subfolder.
    for (const Case& test : {Case {long130, std::string(117, 'x')}, Case {long118, long118}, Case {"Brass/Soft", "Brass_Soft"}}) {
        ASSERT_TRUE(dx.manager->ok(test.name)) << dx.manager->lastError();
        EXPECT_EQ(dx.manager->presetName(), test.name);
        const std::string bundle = dx.manager->presetBundleFor(test.file);
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(bundle) / (test.file + ".ttl"))) << bundle;
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(bundle) / "manifest.ttl"));
    }
    EXPECT_EQ(AUPresetManager::presetFileName(std::string(119, 'z')), std::string(117, 'z'));
    EXPECT_EQ(dx.manager->userPresets().size(), 3u);
}

TEST(ChainPresets, AUserPresetComesBackAndAnotherPluginsIsNotListed)
{
    Dx10Presets dx;
    if (dx.manager == nullptr)
        GTEST_SKIP() << "mda-lv2 is not installed";
    dx.unit->setControlBySymbol("attack", 0.75f);
    ASSERT_TRUE(dx.manager->ok("Slow Start"));
    // Another plugin's preset in the same folder.
    std::unique_ptr<Lv2Instance> other = dx.world.instantiate("http://drobilla.net/plugins/mda/Overdrive", 44100.0);
    ASSERT_NE(other, nullptr);
    auto otherManager = AUPresetManager::initWithAudioUnit(dx.world, other.get(), dx.folder.path.string());
    ASSERT_TRUE(otherManager->ok("Crunch"));
    const std::vector<std::string> listed = dx.manager->userPresets();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(std::filesystem::path(listed[0]).filename(), "Slow Start.ttl");
    // Both files lie in the same folder, so ownership has to be decided by the plugin a preset
    // belongs to; a path with no file behind it is not owned either.
    EXPECT_FALSE(dx.manager->ownsPresetFileWithPath(otherManager->userPresets().at(0)));
    EXPECT_FALSE(dx.manager->ownsPresetFileWithPath((dx.folder.path / "nothing.ttl").string()));

    // Moves the control away from the saved 0.75, so that reading 0.75 afterwards can only come
    // from the file.
    dx.unit->setControlBySymbol("attack", 0.1f);
    ASSERT_TRUE(dx.manager->loadPresetWithPath(listed[0]));
    float attack = 0.0f;
    dx.unit->controlBySymbol("attack", attack);
    EXPECT_FLOAT_EQ(attack, 0.75f);
    EXPECT_EQ(dx.manager->presetName(), "Slow Start");
    EXPECT_FALSE(dx.manager->currentPresetIsFactory());
}

TEST(ChainPresets, WithAFactoryPresetCurrentSavingAsksNothingButForceSaveAsks)
{
    Dx10Presets dx;
    if (dx.manager == nullptr)
        GTEST_SKIP() << "mda-lv2 is not installed";
    int asked = 0;
    int pathsAsked = 0;
    dx.manager->setNamePrompt([&asked](const AUPresetManager::PresetNameChoice& current) {
        ++asked;
        EXPECT_EQ(current.name, "Harp");
        return std::optional<AUPresetManager::PresetNameChoice>({"My Harp", current.domain});
    });
    dx.manager->setSavePathPrompt([&pathsAsked]() { ++pathsAsked; return std::optional<std::string>(); });
    ASSERT_TRUE(dx.manager->loadFactoryPresetWithName("Harp"));
    // With a factory preset current, this call and the next one return without asking and without
    // writing a file.
    dx.manager->savePreset();
    dx.manager->savePresetAnywhere();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(pathsAsked, 0);
    EXPECT_TRUE(dx.manager->userPresets().empty());
    // forceSave does ask despite the factory preset: the prompt is offered the name Harp, and the
    // answer My Harp becomes both the current name and the one saved preset.
    dx.manager->forceSave();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(dx.manager->presetName(), "My Harp");
    EXPECT_EQ(dx.manager->userPresets().size(), 1u);
}

TEST(ChainPresets, ThePresetMenuPutsAnUnlistedCurrentPresetOnTopAndSelectsIt)
{
    TempFolder folder("chain-preset-menu");
    Lv2World world;
    if (world.plugin(menusDx10) == nullptr)
        GTEST_SKIP() << "mda-lv2 is not installed";
    AudioSystem chain(0, &world, 44100.0, nullptr, nullptr, folder.path.string());
    chain.awakeFromNib();
    chain.synthComponentSelected(menusDx10);
    const PresetMenu& fresh = chain.presetMenu(AudioSystem::synthSlot);
    // One entry for the current preset, one separator, 32 factory presets and no saved ones, 34 in
    // all.
    ASSERT_EQ(fresh.items.size(), 1u + 1u + 32u + 0u);
    EXPECT_EQ(fresh.items[0].title, "Untitled");
    EXPECT_EQ(fresh.items[1].kind, PresetMenuItem::Kind::separator);
    EXPECT_EQ(fresh.selected, 0);

    AUPresetManager* manager = chain.presetManager(AudioSystem::synthSlot);
    manager->setPresetName("Work In Progress");
    const PresetMenu& named = chain.presetMenu(AudioSystem::synthSlot);
    EXPECT_EQ(named.items[0].title, "Work In Progress");
    EXPECT_EQ(named.items[1].kind, PresetMenuItem::Kind::separator);
    EXPECT_EQ(named.selected, 0);

    // Choosing a factory item loads it; a saved preset joins the menu as a user item.
    int32_t harp = -1;
    // presetSelected takes a position in the whole menu, with the top entry and the separator
    // counted, so the search runs over items and not over preset numbers.
    for (std::size_t index = 0; index < named.items.size(); ++index)
        if (named.items[index].title == "Harp")
            harp = static_cast<int32_t>(index);
    ASSERT_GE(harp, 0);
    chain.presetSelected(AudioSystem::synthSlot, harp);
    EXPECT_EQ(manager->presetName(), "Harp");
    EXPECT_EQ(chain.presetMenu(AudioSystem::synthSlot).items[static_cast<std::size_t>(chain.presetMenu(AudioSystem::synthSlot).selected)].title,
        "Harp");
    // Saved through the manager and not through the chain, yet the next presetMenu call lists it
    // after the factory presets and selects it.
    manager->ok("Mine");
    const PresetMenu& saved = chain.presetMenu(AudioSystem::synthSlot);
    EXPECT_EQ(saved.items.back().kind, PresetMenuItem::Kind::user);
    EXPECT_EQ(saved.items.back().title, "Mine");
    EXPECT_EQ(saved.items[static_cast<std::size_t>(saved.selected)].title, "Mine");
}

// Windows that only count what they are asked.
struct CountingWindows : AUEditorWindows, AUEditorWindow {
    AUEditorWindow* createWindow(AUEditController& controller) override
    {
        ++made;
        shown = &controller;
        return this;
    }
    void rebuildView() override { ++rebuilt; }
    void setTitle(const std::string& text) override { title = text; }
    void closeWindow() override {}
    int made = 0;
    int rebuilt = 0;
    std::string title;
    AUEditController* shown = nullptr;
};

TEST(ChainEditors, AnOpenEditorIsNotOpenedTwiceAndAClosedOneOpensAnew)
{
    Lv2World world;
    if (world.plugin(menusDx10) == nullptr)
        GTEST_SKIP() << "mda-lv2 is not installed";
    CountingWindows windows;
    AudioSystem chain(0, &world, 44100.0, nullptr, nullptr);
    chain.setEditorWindows(&windows);
    chain.awakeFromNib();
    chain.synthComponentSelected(menusDx10);
    int closedInstrument = 0;
    chain.setInstrumentEditorClosedHandler([&closedInstrument] { ++closedInstrument; });
    AUEditController* editor = chain.editClicked(AudioSystem::synthSlot);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(windows.made, 1);
    EXPECT_EQ(windows.title, "MDA DX10");
    EXPECT_EQ(chain.editClicked(AudioSystem::synthSlot), editor);
    EXPECT_EQ(windows.made, 1);
    // A preset loaded while the editor shows rebuilds its view.
    const int rebuilt = windows.rebuilt;
    const PresetMenu& menu = chain.presetMenu(AudioSystem::synthSlot);
    chain.presetSelected(AudioSystem::synthSlot, static_cast<int32_t>(menu.items.size()) - 1);
    // Compared with the count just before, because opening the editor may already have built the
    // view.
    EXPECT_EQ(windows.rebuilt, rebuilt + 1);
    // closeWindow does nothing in these windows, so the test reports the closing itself; the
    // handler must then run once, and the next editClicked must make a second window instead of
    // handing back the closed editor.
    editor->windowWillClose();
    EXPECT_EQ(closedInstrument, 1);
    chain.editClicked(AudioSystem::synthSlot);
    EXPECT_EQ(windows.made, 2);
    // A new unit in the slot moves the open editor to it.
    chain.synthComponentSelected("http://drobilla.net/plugins/mda/JX10");
    // The open editor has to follow the slot: otherwise it would go on editing the DX10 unit that
    // JX10 replaced.
    EXPECT_EQ(chain.editor(AudioSystem::synthSlot)->audioUnit(), chain.getAUSynth());
}

}  // namespace chain_menus_test
}  // namespace
}  // namespace tessarel
