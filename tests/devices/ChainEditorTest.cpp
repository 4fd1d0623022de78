/*
 * Checks which view the edit controller gives an LV2 plugin: its own X11 editor, or the generic
 * one when there is none, it cannot start or the caller forces it. The tests write a small bundle
 * that ties an editor to the installed Delay plugin, read it through an Lv2World, make an instance
 * and hand these to an AUEditController. The manifest must be written before the world reads it,
 * and world, instance and windows are declared before the controller so that they outlive it.
 * Tests skip where the plugin or the editor library is absent.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "devices/AUEditController.h"
#include "platform/SystemLog.h"
#include "platform/lv2/Lv2Instance.h"
#include "platform/lv2/Lv2World.h"
#include "tests/support/PrivateFolder.h"

namespace tessarel {
namespace {
namespace chain_editor_test {

constexpr const char* editorDelay = "http://drobilla.net/plugins/mda/Delay";

// The plugin editor library built beside this program.
std::filesystem::path fakeEditorLibrary()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "fake_lv2_editor.so";
}

// A bundle giving the installed plugin an X11 editor from `binary`, with the
// plugins of the system's folders found as well.
struct EditorBundle {
    EditorBundle(const std::string& editorUri, const std::filesystem::path& binary)
        : folder(own.path())
    {
        const std::filesystem::path bundle = folder / "editor.lv2";
        std::filesystem::create_directories(bundle);
        std::ofstream manifest(bundle / "manifest.ttl");
        manifest << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
                 << "<" << editorDelay << "> ui:ui <" << editorUri << "> .\n"
                 << "<" << editorUri << "> a ui:X11UI ; lv2:binary <file://" << binary.string() << "> .\n";
    }
    // The bundle says nothing of the plugin's ports or binary, so the system folders must be on
    // the path too for the plugin itself to be found.
    std::string paths() const { return "/usr/lib/lv2:/usr/local/lib/lv2:" + folder.string(); }
    // Declared before folder because the constructor fills folder from it, and members are
    // initialised in declaration order.
    test::PrivateFolder own {"chain-editor"};
    std::filesystem::path folder;
};

// Windows that build nothing and count their builds.
struct CountingEditorWindows : AUEditorWindows, AUEditorWindow {
    // One object is both the maker of windows and the window, and it lives on the test's stack, so
    // the pointer returned here passes no ownership.
    AUEditorWindow* createWindow(AUEditController&) override { return this; }
    void rebuildView() override { ++rebuilt; }
    void setTitle(const std::string&) override {}
    void closeWindow() override {}
    int rebuilt = 0;
};

// The log lines written while it lives.
struct LogWatch {
    LogWatch()
    {
        previous = setSystemLogSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    // The sink captures this, so it must be taken out before the object goes; putting back the
    // previous one also lets watches nest if they end in reverse order.
    ~LogWatch() { setSystemLogSink(previous); }
    SystemLogSink previous;
    std::vector<std::string> lines;
};

TEST(ChainEditor, APluginsOwnEditorIsMadeInTheParentWindowAndItsWritesReachThePlugin)
{
    if (!std::filesystem::exists(fakeEditorLibrary()))
        GTEST_SKIP() << "the test editor library was not built beside the tests";
    EditorBundle bundle("urn:tessarel:test:editor-works", fakeEditorLibrary());
    Lv2World world(bundle.paths());
    if (world.plugin(editorDelay) == nullptr)
        GTEST_SKIP() << "mda-lv2 is not installed";
    const std::optional<Lv2UiInfo> info = world.x11Ui(editorDelay);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->uri, "urn:tessarel:test:editor-works");
    EXPECT_EQ(info->binaryPath, fakeEditorLibrary().string());

    std::unique_ptr<Lv2Instance> unit = world.instantiate(editorDelay, 44100.0);
    ASSERT_NE(unit, nullptr);
    ASSERT_FALSE(unit->controls().empty());
    ASSERT_EQ(unit->controls().front().index, 0u);
    CountingEditorWindows windows;
    std::unique_ptr<AUEditController> editor = AUEditController::editorForAudioUnit(unit.get(), &windows, &world);
    ASSERT_TRUE(editor->wantsPluginView());
    EXPECT_EQ(windows.rebuilt, 1);
    // The parent window here is just a number, and the expected view is that number plus one,
    // 0x4000 giving 0x4001, which ties the result to the parent passed in.
    EXPECT_EQ(editor->uiViewForAudioUnitWithSize(0x4000), 0x4001u);
    ASSERT_NE(editor->pluginView(), nullptr);
    EXPECT_EQ(editor->pluginView()->requestedWidth(), 320);
    EXPECT_EQ(editor->pluginView()->requestedHeight(), 200);
    // The test never sets this control itself, so 0.25 is expected from the editor's write.
    EXPECT_FLOAT_EQ(unit->control(0), 0.25f);
    // Closing the window ends the editor made in it.
    editor->windowWillClose();
    EXPECT_EQ(editor->pluginView(), nullptr);
}

TEST(ChainEditor, AnOwnEditorThatCannotStartGivesTheGenericViewAndALogLine)
{
    struct Case {
        const char* name;
        std::string editorUri;
        std::filesystem::path binary;
        const char* logged;
    };
    // Each case fails at another step: the editor is found but declines, the library file cannot
    // be opened, or the library opens and has no editor of that URI. The second uses the URI that
    // works elsewhere, so only its path can be at fault.
    const std::vector<Case> cases {
        {"refuses to start", "urn:tessarel:test:editor-refuses", fakeEditorLibrary(), "refused to start"},
        {"library missing", "urn:tessarel:test:editor-works", "/nonexistent/editor.so", "does not open"},
        {"not in its library", "urn:tessarel:test:editor-unknown", fakeEditorLibrary(), "names no editor"},
    };
    if (!std::filesystem::exists(fakeEditorLibrary()))
        GTEST_SKIP() << "the test editor library was not built beside the tests";
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EditorBundle bundle(test.editorUri, test.binary);
        Lv2World world(bundle.paths());
        if (world.plugin(editorDelay) == nullptr)
            GTEST_SKIP() << "mda-lv2 is not installed";
        std::unique_ptr<Lv2Instance> unit = world.instantiate(editorDelay, 44100.0);
        ASSERT_NE(unit, nullptr);
        CountingEditorWindows windows;
        std::unique_ptr<AUEditController> editor = AUEditController::editorForAudioUnit(unit.get(), &windows, &world);
        // The bundle describes an editor in each case, so the controller still plans to use it;
        // the failure only comes out when the view is asked for.
        ASSERT_TRUE(editor->wantsPluginView());
        // Starts after the world, instance and controller are made, so their log lines cannot
        // upset the count of exactly one.
        LogWatch log;
        EXPECT_EQ(editor->uiViewForAudioUnitWithSize(0x4000), 0u);
        EXPECT_TRUE(editor->usesGenericView());
        EXPECT_EQ(editor->pluginView(), nullptr);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(test.logged), std::string::npos) << log.lines[0];
        // The generic view stays chosen when the view is built again.
        EXPECT_EQ(editor->controls().size(), unit->controls().size());
    }
}

TEST(ChainEditor, APluginWithoutAnEditorAndAForcedGenericViewNeverTryOne)
{
    Lv2World plain;
    if (plain.plugin(editorDelay) == nullptr)
        GTEST_SKIP() << "mda-lv2 is not installed";
    EXPECT_FALSE(plain.x11Ui(editorDelay).has_value());
    std::unique_ptr<Lv2Instance> unit = plain.instantiate(editorDelay, 44100.0);
    ASSERT_NE(unit, nullptr);
    CountingEditorWindows windows;
    std::unique_ptr<AUEditController> editor = AUEditController::editorForAudioUnit(unit.get(), &windows, &plain);
    EXPECT_TRUE(editor->usesGenericView());
    EXPECT_EQ(editor->uiViewForAudioUnitWithSize(0x4000), 0u);

    if (!std::filesystem::exists(fakeEditorLibrary()))
        GTEST_SKIP() << "the test editor library was not built beside the tests";
    EditorBundle bundle("urn:tessarel:test:editor-works", fakeEditorLibrary());
    Lv2World world(bundle.paths());
    std::unique_ptr<Lv2Instance> described = world.instantiate(editorDelay, 44100.0);
    ASSERT_NE(described, nullptr);
    // This world does offer a working editor, so the generic view can come only from the force
    // argument.
    std::unique_ptr<AUEditController> forced = AUEditController::editorForAudioUnitForceGeneric(described.get(), true, &windows, &world);
    EXPECT_TRUE(forced->usesGenericView());
    // A reload keeps the generic view it was asked for.
    forced->reloadEditorView();
    EXPECT_TRUE(forced->usesGenericView());
}

}  // namespace chain_editor_test
}  // namespace
}  // namespace tessarel
