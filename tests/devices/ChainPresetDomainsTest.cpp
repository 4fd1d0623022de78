/*
 * Checks how preset saving and listing work over two places, the user's folder and the computer's.
 * A preset domain kept in a DefaultsStore decides which folder a save goes to, and that folder is
 * made only when needed; listing merges both, with the computer's file winning over the user's of
 * the same name. Both folders also stand apart from the plugin's factory presets, even when a
 * world searches them. Loading through the open panel is held to presets of the manager's own
 * plugin. Tests needing DX10 skip when it is not installed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "devices/AUPresetManager.h"
#include "platform/DefaultsStore.h"
#include "platform/lv2/Lv2Instance.h"
#include "platform/lv2/Lv2World.h"
#include "tests/support/PrivateFolder.h"

namespace tessarel {
namespace {
namespace chain_preset_domains_test {

constexpr const char* domainsDx10 = "http://drobilla.net/plugins/mda/DX10";

// The user's and the computer's preset folders of one test, in a folder of its
// own removed when it ends.
struct DomainFolders {
    DomainFolders() : base(folder.path()) {}
    test::PrivateFolder folder {"chain-domains"};
    // Gives a path only and creates nothing, so a test can check whether saving made the folder,
    // or put a file in its place first.
    std::string user() const { return (base / "user").string(); }
    std::string computer() const { return (base / "computer").string(); }
    std::filesystem::path base;
};

// DX10 with its presets in the test's two folders.
struct Dx10Domains {
    explicit Dx10Domains(const std::string& paths = {}) : world(paths)
    {
        unit = world.instantiate(domainsDx10, 44100.0);
        if (unit != nullptr)
            manager = AUPresetManager::initWithAudioUnit(world, unit.get(), folders.user(), folders.computer(), &defaults);
    }
    // Declared in this order so that the manager goes first at the end: it was handed the unit,
    // the world and the address of defaults.
    DomainFolders folders;
    DefaultsStore defaults;
    Lv2World world;
    std::unique_ptr<Lv2Instance> unit;
    std::unique_ptr<AUPresetManager> manager;
};

TEST(ChainPresetDomains, AMissingFolderIsMadeOpenToTheGroupAndAFileInItsPlaceRefuses)
{
    namespace fs = std::filesystem;
    DomainFolders folders;
    const std::string made = (folders.base / "a" / "b").string();
    ASSERT_EQ(AUPresetManager::ensurePresetDirectoryExistsWithLibraryPath(made), made);
    EXPECT_TRUE(fs::is_directory(made));
    // Masking with perms::all leaves the nine permission bits. The exact 0775 is demanded although
    // a common umask of 022 would cut a newly made folder to 0755.
    EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, static_cast<fs::perms>(0775));
    // A folder that stands is answered as it is.
    EXPECT_EQ(AUPresetManager::ensurePresetDirectoryExistsWithLibraryPath(made), made);
    const std::string file = (folders.base / "file").string();
    std::ofstream(file) << "not a folder";
    // Three paths that cannot serve: a file at the path itself, a file where a parent folder
    // should be, and an empty path. Each answers with no value instead of throwing.
    EXPECT_FALSE(AUPresetManager::ensurePresetDirectoryExistsWithLibraryPath(file).has_value());
    EXPECT_FALSE(AUPresetManager::ensurePresetDirectoryExistsWithLibraryPath((folders.base / "file" / "below").string()).has_value());
    EXPECT_FALSE(AUPresetManager::ensurePresetDirectoryExistsWithLibraryPath("").has_value());
}

TEST(ChainPresetDomains, TheChosenDomainIsKeptAndItsFolderTakesTheSave)
{
    Dx10Domains dx;
    if (dx.manager == nullptr)
        GTEST_SKIP() << "mda-lv2 is not installed";
    // Nothing stored: the user's own folder.
    EXPECT_EQ(dx.manager->domainPreference(), AUPresetManager::userDomain);
    int asked = 0;
    // The prompt is offered the current domain and answers with the other one, so what follows
    // shows that the answer decides the folder and becomes the stored choice.
    dx.manager->setNamePrompt([&asked](const AUPresetManager::PresetNameChoice& current) {
        ++asked;
        EXPECT_EQ(current.domain, AUPresetManager::userDomain);
        return std::optional<AUPresetManager::PresetNameChoice>({"Shared", AUPresetManager::computerDomain});
    });
    dx.manager->savePreset();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(dx.defaults.integerForKey("AUPresetDomain"), AUPresetManager::computerDomain);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dx.manager->presetBundleFor("Shared", dx.folders.computer())) / "Shared.ttl"));
    EXPECT_FALSE(std::filesystem::exists(dx.folders.user()));
    // A manager made later starts on the stored domain.
    auto later = AUPresetManager::initWithAudioUnit(dx.world, dx.unit.get(), dx.folders.user(), dx.folders.computer(), &dx.defaults);
    EXPECT_EQ(later->domainPreference(), AUPresetManager::computerDomain);
    EXPECT_EQ(dx.manager->defaultSaveDirectoryWithDomain(AUPresetManager::userDomain), dx.folders.user());
    EXPECT_EQ(dx.manager->defaultSaveDirectoryWithDomain(7), dx.folders.computer());
}

TEST(ChainPresetDomains, TheSamePresetInBothFoldersIsListedOnceWithTheComputersFile)
{
    Dx10Domains dx;
    if (dx.manager == nullptr)
        GTEST_SKIP() << "mda-lv2 is not installed";
    dx.manager->selectPresetDomain(AUPresetManager::userDomain);
    ASSERT_TRUE(dx.manager->ok("Same")) << dx.manager->lastError();
    ASSERT_TRUE(dx.manager->ok("Mine Only")) << dx.manager->lastError();
    dx.manager->selectPresetDomain(AUPresetManager::computerDomain);
    ASSERT_TRUE(dx.manager->ok("Same")) << dx.manager->lastError();
    const std::vector<std::string> listed = dx.manager->userPresets();
    // Three saves give two entries, because Same counts once; Mine Only shows that a preset found
    // only in the user's folder is still listed.
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(std::filesystem::path(listed[0]).filename(), "Mine Only.ttl");
    EXPECT_EQ(listed[0].rfind(dx.folders.user(), 0), 0u);
    EXPECT_EQ(std::filesystem::path(listed[1]).filename(), "Same.ttl");
    EXPECT_EQ(listed[1].rfind(dx.folders.computer(), 0), 0u);
}

TEST(ChainPresetDomains, PresetsSavedInEitherFolderAreNotThePluginsOwn)
{
    DomainFolders folders;
    std::size_t factoryCount = 0;
    {
        Lv2World world;
        std::unique_ptr<Lv2Instance> unit = world.instantiate(domainsDx10, 44100.0);
        if (unit == nullptr)
            GTEST_SKIP() << "mda-lv2 is not installed";
        auto manager = AUPresetManager::initWithAudioUnit(world, unit.get(), folders.user(), folders.computer(), nullptr);
        // Counted before anything is saved, as the figure the second world must match. The block
        // ends this world, so the next one has to learn of the saved presets from disk.
        factoryCount = manager->factoryPresets().size();
        manager->selectPresetDomain(AUPresetManager::computerDomain);
        ASSERT_TRUE(manager->ok("Everyone")) << manager->lastError();
        manager->selectPresetDomain(AUPresetManager::userDomain);
        ASSERT_TRUE(manager->ok("Me")) << manager->lastError();
    }
    // The next start finds both folders on its search path.
    Lv2World world("/usr/lib/lv2:" + folders.user() + ":" + folders.computer());
    std::unique_ptr<Lv2Instance> unit = world.instantiate(domainsDx10, 44100.0);
    ASSERT_NE(unit, nullptr);
    auto manager = AUPresetManager::initWithAudioUnit(world, unit.get(), folders.user(), folders.computer(), nullptr);
    // This world's search path holds both preset folders, so Everyone and Me are within its reach
    // as presets of DX10; the manager must still keep them out of the factory list, or the count
    // would be two higher.
    EXPECT_EQ(manager->factoryPresets().size(), factoryCount);
    EXPECT_EQ(manager->presetNumberForFactoryPresetWithName("Everyone"), -1);
    EXPECT_EQ(manager->presetNumberForFactoryPresetWithName("Me"), -1);
    EXPECT_EQ(manager->userPresets().size(), 2u);
}

TEST(ChainPresetDomains, AFolderThatCannotBeMadeFailsTheSaveAndSaysWhy)
{
    Dx10Domains dx;
    if (dx.manager == nullptr)
        GTEST_SKIP() << "mda-lv2 is not installed";
    std::ofstream(dx.folders.computer()) << "a file where the folder should be";
    dx.manager->selectPresetDomain(AUPresetManager::computerDomain);
    EXPECT_FALSE(dx.manager->ok("Lost"));
    EXPECT_NE(dx.manager->lastError().find(dx.folders.computer()), std::string::npos) << dx.manager->lastError();
    EXPECT_TRUE(dx.manager->userPresets().empty());
}

TEST(ChainPresetDomains, TheOpenPanelShowsFoldersAndOnlyThisPluginsPresets)
{
    Dx10Domains dx;
    if (dx.manager == nullptr)
        GTEST_SKIP() << "mda-lv2 is not installed";
    ASSERT_TRUE(dx.manager->ok("Own")) << dx.manager->lastError();
    std::unique_ptr<Lv2Instance> other = dx.world.instantiate("http://drobilla.net/plugins/mda/Overdrive", 44100.0);
    ASSERT_NE(other, nullptr);
    auto otherManager = AUPresetManager::initWithAudioUnit(dx.world, other.get(), dx.folders.user(), dx.folders.computer(), nullptr);
    ASSERT_TRUE(otherManager->ok("Theirs"));
    const std::string own = dx.manager->userPresets().at(0);
    const std::string theirs = otherManager->userPresets().at(0);
    // Folders are shown so that the user can walk through them; files only if they hold a preset
    // of this manager's plugin, which leaves out the Overdrive one beside it.
    EXPECT_TRUE(dx.manager->panelShouldShowFilename(dx.folders.user()));
    EXPECT_TRUE(dx.manager->panelShouldShowFilename(own));
    EXPECT_FALSE(dx.manager->panelShouldShowFilename(theirs));
    EXPECT_FALSE(dx.manager->panelShouldShowFilename((dx.folders.base / "missing.ttl").string()));

    // The panel is shown for this manager; another plugin's file chosen anyway loads nothing.
    std::string chosen = theirs;
    const AUPresetManager* shownFor = nullptr;
    dx.manager->setOpenPathPrompt([&chosen, &shownFor](const AUPresetManager& manager) {
        shownFor = &manager;
        return std::optional<std::string>(chosen);
    });
    // Saving left the name at Own, so a different one is set first; otherwise neither the refused
    // load nor the good one would show in the name.
    dx.manager->setPresetName("Before");
    dx.manager->loadPreset();
    EXPECT_EQ(shownFor, dx.manager.get());
    EXPECT_EQ(dx.manager->presetName(), "Before");
    chosen = own;
    dx.manager->loadPreset();
    EXPECT_EQ(dx.manager->presetName(), "Own");
}

}  // namespace chain_preset_domains_test
}  // namespace
}  // namespace tessarel
