#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "devices/AUPresetManager.h"
#include "devices/DLSController.h"
#include "platform/DefaultsStore.h"
#include "platform/SystemLog.h"
#include "platform/audio/AudioGraph.h"
#include "platform/lv2/Lv2Instance.h"
#include "platform/lv2/Lv2World.h"
#include "platform/lv2/TurtleBounds.h"
#include "tests/support/PrivateFolder.h"

namespace tessarel {
namespace {
namespace lv2_preset_bounds_test {

namespace fs = std::filesystem;

constexpr const char* boundsOverdrive = "http://drobilla.net/plugins/mda/Overdrive";

// The log lines written while it stands.
struct LogWatch {
    LogWatch()
    {
        previous = setSystemLogSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~LogWatch() { setSystemLogSink(previous); }
    bool saw(const std::string& part) const
    {
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> lines;
    SystemLogSink previous;
};

// A preset of the overdrive in Turtle as lilv writes one: `ports` port values,
// a property whose value nests `depth` blank nodes deep, and a label holding
// `labelBrackets` opening parentheses.
std::string presetText(std::size_t ports, std::size_t depth, std::size_t labelBrackets = 1)
{
    std::string text = "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                       "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                       "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                       "<> a pset:Preset ;\n"
                       "    lv2:appliesTo <";
    text += boundsOverdrive;
    text += "> ;\n    rdfs:label \"Generated " + std::string(labelBrackets, '(') + "\" ";
    for (std::size_t port = 0; port < ports; ++port)
        text += ";\n    lv2:port [ lv2:symbol \"p" + std::to_string(port) + "\" ; pset:value 0.5 ] ";
    if (depth > 0) {
        text += ";\n    <urn:test:nest> ";
        for (std::size_t level = 1; level < depth; ++level)
            text += "[ <urn:test:nest> ";
        text += "[ <urn:test:end> 1 ";
        text += std::string(depth, ']');
    }
    text += " .\n";
    return text;
}

void writeFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A preset bundle as a crashed run may leave it: its manifest names the preset file.
void writeBundle(const fs::path& bundle, const std::string& preset)
{
    writeFile(bundle / "manifest.ttl",
        "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
        "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
        "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
        "<preset.ttl> a pset:Preset ;\n"
        "    lv2:appliesTo <"
            + std::string(boundsOverdrive) + "> ;\n    rdfs:seeAlso <preset.ttl> .\n");
    writeFile(bundle / "preset.ttl", preset);
}

TEST(TurtleBounds, NestingPortsAndStatementsAreCountedOutsideStringsIrisAndComments)
{
    struct Case {
        const char* text;
        std::size_t depth;
        std::size_t ports;
        std::size_t statements;
    };
    const std::vector<Case> cases {
        {"<a> <b> [ <c> [ <d> ( 1 2 ) ] ] .", 3, 0, 4},
        {"<a> <b> \"[[[(((\" , '[[[' .", 0, 0, 2},
        {"<a> <b> \"\"\"[[[\n[[[\n\"\"\" .", 0, 0, 1},
        {"<a> <b> \"\\\"[[\" .", 0, 0, 1},
        {"# [[[[ ( ( (\n<a> <b> <c#[[[> .", 0, 0, 1},
        {"<a> lv2:port [ <s> 1 ] , [ <s> 2 ] , [ <s> 3 ] ; <b> [ <c> 4 ] , [ <c> 5 ] .", 1, 3, 10},
        {"<a> <http://lv2plug.in/ns/lv2core#port> <p1>, <p2> .", 0, 2, 2},
        {"<a> <b> 0.5 , 1.25 ; <c> x:y.z .", 0, 0, 3},
        // A short string ends at its line and a bad escape gives up the line:
        // what follows is read again, as the parser does.
        {"<a> <b> \"open\n[ [ [ <c> 1 ] ] ] .", 3, 0, 4},
        {"<a> <b> \"\"\"bad \\q escape [[\n[ [ <c> 1 ] ] .\n", 2, 0, 3},
        {"<a> <b> <bad\"iri [[\n[ <c> 1 ] .", 1, 0, 2},
        // An escaped '#' belongs to the name; a quote in a long string takes the next byte.
        {"<a> ex:p\\#x [ [ <c> 1 ] ] .", 2, 0, 3},
        {"<a> <b> \"\"\"x\"\\q [[ \"\"\" .", 0, 0, 1},
    };
    for (const Case& one : cases) {
        const TurtleBounds::Shape shape = TurtleBounds::measure(one.text);
        EXPECT_EQ(shape.depth, one.depth) << one.text;
        EXPECT_EQ(shape.ports, one.ports) << one.text;
        EXPECT_EQ(shape.statements, one.statements) << one.text;
    }
    // Every bracket counts toward the backstop, strings or not, and those in
    // strings toward their own.
    EXPECT_EQ(TurtleBounds::measure("<a> <b> \"[[(\" . # [").brackets, 4u);
    EXPECT_EQ(TurtleBounds::measure("<a> <b> \"[[(\" , \"\"\"(\n[\"\"\" . # [").stringBrackets, 5u);
}

TEST(TurtleBounds, APresetJustWithinEveryBoundIsReadAndOnePastOneIsRefusedWithOneLogLine)
{
    const test::PrivateFolder folder("lv2-bounds");
    Lv2World world(folder.string());
    struct Case {
        std::string name;
        std::string text;
        const char* why;  // null: read
    };
    const std::string atBounds = presetText(TurtleBounds::maxPorts, TurtleBounds::maxDepth, TurtleBounds::maxStringBrackets);
    const std::vector<Case> cases {
        {"at-bounds", atBounds, nullptr},
        {"one-level-deeper", presetText(4, TurtleBounds::maxDepth + 1), "nests 33"},
        {"one-port-more", presetText(TurtleBounds::maxPorts + 1, 0), "ports 4097"},
        // The size bound holds a file whose other counts are small.
        {"just-too-large", presetText(1, 0) + "#" + std::string(TurtleBounds::maxBytes - presetText(1, 0).size(), 'x'),
            "size is 4194305"},
        {"nul", presetText(1, 0) + std::string(1, '\0'), "NUL"},
        {"strings-of-brackets", presetText(1, 0, TurtleBounds::maxStringBrackets + 1), "open brackets 1025"},
        {"brackets-in-a-comment", presetText(1, 0) + "#" + std::string(TurtleBounds::maxBrackets - 1, '['),
            "opens brackets 8193"},
    };
    for (const Case& one : cases) {
        const fs::path file = folder.path() / (one.name + ".ttl");
        writeFile(file, one.text);
        LogWatch log;
        const std::optional<std::string> plugin = world.presetFilePlugin(file.string());
        if (one.why == nullptr) {
            EXPECT_EQ(plugin, std::optional<std::string>(boundsOverdrive)) << one.name;
            EXPECT_TRUE(log.lines.empty()) << one.name;
        } else {
            EXPECT_FALSE(plugin.has_value()) << one.name;
            EXPECT_FALSE(world.presetFileLabel(file.string()).has_value()) << one.name;
            ASSERT_EQ(log.lines.size(), 2u) << one.name;
            EXPECT_NE(log.lines[0].find(one.why), std::string::npos) << log.lines[0];
            EXPECT_NE(log.lines[0].find(file.string()), std::string::npos) << log.lines[0];
        }
    }
}

// The two files that brought the program down: 100,000 levels of nesting
// (lilv's parser overflowed the stack) and 100,000 ports (minutes of reading).
TEST(TurtleBounds, HugelyNestedAndHugelyPortedPresetsAreRefusedBeforeLilvReadsThem)
{
    const test::PrivateFolder folder("lv2-hostile");
    Lv2World world("/usr/lib/lv2:" + folder.string());
    std::unique_ptr<Lv2Instance> effect = world.instantiate(boundsOverdrive, 44100.0);
    const std::vector<std::pair<std::string, std::string>> hostile {
        {"nested.ttl", presetText(1, 100000)}, {"ported.ttl", presetText(100000, 0)}};
    for (const auto& [name, text] : hostile) {
        const fs::path file = folder.path() / name;
        writeFile(file, text);
        LogWatch log;
        EXPECT_FALSE(world.presetFilePlugin(file.string()).has_value()) << name;
        EXPECT_FALSE(world.presetFileLabel(file.string()).has_value()) << name;
        if (effect != nullptr) {
            EXPECT_FALSE(world.loadPresetFile(*effect, file.string())) << name;
        }
        EXPECT_TRUE(log.saw(name)) << name;
    }
}

// A bundle a crashed fuzz run left in a preset folder: the folder is searched
// at start, listed by the preset manager and read by the sound controller's
// chains; all of it goes on without the bundle.
TEST(TurtleBounds, AHostileBundleLeftInAPresetFolderIsPassedOver)
{
    const test::PrivateFolder domain("lv2-domain");
    const fs::path leftNested = domain.path() / "lv2-preset-fuzz-4242.preset.lv2";
    const fs::path leftPorted = domain.path() / "lv2-preset-fuzz-4343.preset.lv2";
    writeBundle(leftNested, presetText(1, 100000));
    writeBundle(leftPorted, presetText(100000, 0));
    // A bundle whose manifest itself is too deep, and one within bounds beside them.
    writeFile(domain.path() / "deep-manifest.lv2" / "manifest.ttl", presetText(1, 50000));
    writeBundle(domain.path() / "fine.preset.lv2", presetText(2, 2));

    LogWatch log;
    Lv2World world("/usr/lib/lv2:" + domain.string());
    EXPECT_TRUE(log.saw((leftNested / "preset.ttl").string()));
    EXPECT_TRUE(log.saw((leftPorted / "preset.ttl").string()));
    EXPECT_TRUE(log.saw((domain.path() / "deep-manifest.lv2" / "manifest.ttl").string()));
    std::unique_ptr<Lv2Instance> unit = world.instantiate(boundsOverdrive, 44100.0);
    if (unit == nullptr)
        GTEST_SKIP() << "mda-lv2 is not installed";
    const test::PrivateFolder computer("lv2-computer-domain");
    auto manager = AUPresetManager::initWithAudioUnit(world, unit.get(), domain.string(), computer.string(), nullptr);
    ASSERT_NE(manager, nullptr);
    const std::vector<std::string> listed = manager->userPresets();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0], (domain.path() / "fine.preset.lv2" / "preset.ttl").string());
    EXPECT_TRUE(manager->loadPresetWithPath(listed[0]));
    EXPECT_FALSE(manager->loadPresetWithPath((leftNested / "preset.ttl").string()));
    EXPECT_FALSE(manager->loadPresetWithPath((leftPorted / "preset.ttl").string()));

    AudioGraph graph;
    DefaultsStore defaults;
    DLSController sound(&graph, nullptr);
    sound.setupAudioUnitChains(&world, &defaults, domain.string());
    EXPECT_NE(sound.audioSystemAt(0), nullptr);
}

// A bundle within the bounds may still name, as a plugin's or a preset's
// description, a Turtle file outside it: that file is measured when lilv would
// first read it.
TEST(TurtleBounds, AFileNamedFromAManifestIsMeasuredBeforeLilvFollowsIt)
{
    const test::PrivateFolder folder("lv2-see-also");
    writeFile(folder.path() / "elsewhere" / "deep.ttl", presetText(1, 100000));
    const std::string prefixes = "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                                 "@prefix owl: <http://www.w3.org/2002/07/owl#> .\n"
                                 "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                                 "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n";
    writeFile(folder.path() / "bundles" / "sneaky-plugin.lv2" / "manifest.ttl",
        prefixes + "<urn:test:sneaky-plugin> a lv2:Plugin ; lv2:binary <nothing.so> ;\n"
                   "    rdfs:seeAlso <../../elsewhere/deep.ttl> .\n");
    writeFile(folder.path() / "bundles" / "sneaky-preset.lv2" / "manifest.ttl",
        prefixes + "<urn:test:sneaky-preset> a pset:Preset ; lv2:appliesTo <" + boundsOverdrive
            + "> ;\n    rdfs:seeAlso <../../elsewhere/deep.ttl> .\n");

    writeFile(folder.path() / "bundles" / "sneaky-ontology.lv2" / "manifest.ttl",
        prefixes + "<urn:test:sneaky-ontology> a owl:Ontology ;\n    rdfs:seeAlso <../../elsewhere/deep.ttl> .\n");

    LogWatch log;
    Lv2World world("/usr/lib/lv2:" + (folder.path() / "bundles").string());
    EXPECT_EQ(world.plugin("urn:test:sneaky-plugin"), nullptr);
    EXPECT_TRUE(log.saw("deep.ttl"));
    std::unique_ptr<Lv2Instance> unit = world.instantiate(boundsOverdrive, 44100.0);
    if (unit == nullptr)
        GTEST_SKIP() << "mda-lv2 is not installed";
    for (const Lv2PresetInfo& preset : world.factoryPresets(boundsOverdrive, folder.string()))
        EXPECT_NE(preset.uri, "urn:test:sneaky-preset");
    EXPECT_FALSE(world.loadPreset(*unit, "urn:test:sneaky-preset"));
}

TEST(TurtleBounds, TheSystemsOwnBundlesAreAllWithinTheBounds)
{
    std::error_code error;
    std::size_t files = 0;
    for (fs::recursive_directory_iterator it("/usr/lib/lv2", error), end; !error && it != end; it.increment(error)) {
        if (it->path().extension() != ".ttl")
            continue;
        ++files;
        EXPECT_EQ(TurtleBounds::refusal(it->path()), "") << it->path();
    }
    if (files == 0)
        GTEST_SKIP() << "no LV2 bundles are installed in /usr/lib/lv2";
}

}  // namespace lv2_preset_bounds_test
}  // namespace
}  // namespace tessarel
