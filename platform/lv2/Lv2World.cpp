/*
 * Finds the installed LV2 plugins through lilv, sorts them into instruments and effects, starts
 * them, and lists, restores and saves their presets. Turtle files are measured by TurtleBounds
 * before lilv is asked to parse them, both when bundles are loaded and when a plugin's or preset's
 * further files are wanted. The constructor does the scan and fills the feature list that later
 * calls hand to plugins; without lilv it returns early and those calls give an empty answer or a
 * failure. One URID table serves the features, the port callbacks and the instances, so a number
 * means the same type in all of them.
 */
#include "platform/lv2/Lv2World.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include "platform/SystemLog.h"
#include "platform/lv2/LilvCalls.h"
#include "platform/lv2/TurtleBounds.h"

namespace tessarel {

namespace {

// Loaded by the world's constructor; every other call is made only where a
// world of lilv's exists.
const LilvCalls& lv2Lilv()
{
    return LilvCalls::shared();
}

constexpr const char* lv2RdfsLabel = "http://www.w3.org/2000/01/rdf-schema#label";
constexpr const char* lv2RdfsSeeAlso = "http://www.w3.org/2000/01/rdf-schema#seeAlso";
constexpr const char* lv2RdfType = "http://www.w3.org/1999/02/22-rdf-syntax-ns#type";
constexpr const char* lv2OwlOntology = "http://www.w3.org/2002/07/owl#Ontology";

// lilv's own search path when LV2_PATH is not set (as Debian builds it).
#if defined(__x86_64__)
constexpr const char* lv2DefaultPath = "~/.lv2:/usr/lib/x86_64-linux-gnu/lv2:/usr/lib/lv2:/usr/local/lib/lv2";
#elif defined(__aarch64__)
constexpr const char* lv2DefaultPath = "~/.lv2:/usr/lib/aarch64-linux-gnu/lv2:/usr/lib/lv2:/usr/local/lib/lv2";
#else
constexpr const char* lv2DefaultPath = "~/.lv2:/usr/lib/lv2:/usr/local/lib/lv2";
#endif

// Bounded: a bundle holds a manifest, a description or two and its presets.
constexpr int lv2MaxBundleEntries = 4096;
constexpr int lv2MaxFolderEntries = 65536;

// A lilv node freed when it goes.
struct Lv2Node {
    // Takes ownership, so only nodes the caller has to free belong here, such as those from
    // lilv_new_uri, and not ones borrowed from a plugin or a collection.
    explicit Lv2Node(LilvNode* node) : node(node) {}
    ~Lv2Node() { lv2Lilv().lilv_node_free(node); }
    // A copy would free the same node twice.
    Lv2Node(const Lv2Node&) = delete;
    Lv2Node& operator=(const Lv2Node&) = delete;
    LilvNode* node;
};

// Copies a node's text, so the result outlives the node; empty for a null node or one without
// text.
std::string lv2TextOf(const LilvNode* node)
{
    return node != nullptr && lv2Lilv().lilv_node_as_string(node) != nullptr ? lv2Lilv().lilv_node_as_string(node)
                                                                             : std::string();
}

// The C entry point for urid:map. The handle has to be an Lv2UridMap, which is what the
// constructor stores beside this function.
LV2_URID lv2MapUri(LV2_URID_Map_Handle handle, const char* uri)
{
    return static_cast<Lv2UridMap*>(handle)->map(uri);
}

// The way back, for urid:unmap. The text belongs to the table, so a plugin must not free it.
const char* lv2UnmapUri(LV2_URID_Unmap_Handle handle, LV2_URID urid)
{
    return static_cast<Lv2UridMap*>(handle)->unmap(urid);
}

// Called by lilv for the plugin's ports while savePreset takes a state. The user pointer carries
// the instance and the already mapped id of the float type, so the answer can name its type
// without a lookup.
const void* lv2PortValue(const char* symbol, void* user, uint32_t* size, uint32_t* type)
{
    auto* context = static_cast<std::pair<Lv2Instance*, uint32_t>*>(user);
    // The caller gets a pointer, so the value must outlive this call. Each thread has its own, and
    // the next call on the same thread overwrites it.
    static thread_local float value = 0.0f;
    // A symbol the instance has no control for is reported as no value at all, not as zero.
    if (!context->first->controlBySymbol(symbol, value)) {
        *size = 0;
        *type = 0;
        return nullptr;
    }
    *size = sizeof(float);
    *type = context->second;
    return &value;
}

// What lv2SetPortValue needs, passed through lilv's single user pointer. It lives on the caller's
// stack, which is long enough because lilv calls back only during lilv_state_restore.
struct Lv2RestoreContext {
    Lv2Instance* instance;
    Lv2UridMap* urids;
};

// Called by lilv for the port values in a state being restored. Controls are floats here, while a
// preset may hold other number types, so each is converted: an Int 3 becomes 3.0 and a Bool 7
// becomes 1.0. A value of another type, or of the wrong size for its type, is ignored and the
// control keeps what it had.
void lv2SetPortValue(const char* symbol, void* user, const void* value, uint32_t size, uint32_t type)
{
    auto* context = static_cast<Lv2RestoreContext*>(user);
    float number = 0.0f;
    // The size is tested along with the type, before the cast, so that no more bytes are read than
    // the value has.
    if (type == context->urids->map(LV2_ATOM__Float) && size == sizeof(float))
        number = *static_cast<const float*>(value);
    else if (type == context->urids->map(LV2_ATOM__Double) && size == sizeof(double))
        number = static_cast<float>(*static_cast<const double*>(value));
    else if (type == context->urids->map(LV2_ATOM__Int) && size == sizeof(int32_t))
        number = static_cast<float>(*static_cast<const int32_t*>(value));
    else if (type == context->urids->map(LV2_ATOM__Bool) && size == sizeof(int32_t))
        number = *static_cast<const int32_t*>(value) != 0 ? 1.0f : 0.0f;
    else
        return;
    context->instance->setControlBySymbol(symbol, number);
}

// Splits a colon-separated path into folders, in the order given. An empty argument falls back to
// LV2_PATH, and an unset or empty LV2_PATH to the built-in default.
std::vector<std::filesystem::path> lv2SearchFolders(const std::string& paths)
{
    std::string list = paths;
    if (list.empty()) {
        const char* environment = std::getenv("LV2_PATH");
        list = environment != nullptr && *environment != '\0' ? environment : lv2DefaultPath;
    }
    std::vector<std::filesystem::path> folders;
    std::size_t start = 0;
    // For "/a:/b", five characters long, the first piece ends at 2 and the next starts at 3. No
    // further colon is found, so min turns npos into 5, and the start of 6 then ends the loop.
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(':', start), list.size());
        std::string folder = list.substr(start, end - start);
        // A shell would expand the tilde, but lilv and the filesystem calls here get plain paths.
        // With HOME at /home/u, "~/.lv2" becomes "/home/u/.lv2".
        if (folder.starts_with("~")) {
            const char* home = std::getenv("HOME");
            folder = std::string(home != nullptr ? home : "") + folder.substr(1);
        }
        // Two colons in a row, or one at the end, give an empty piece, which names no folder.
        if (!folder.empty())
            folders.emplace_back(folder);
        start = end + 1;
    }
    return folders;
}

// Every Turtle file of a bundle is within the bounds, so that lilv may read
// any of them, now or when a plugin or preset of it is first asked for (lilv
// reads no file of another extension). One file past them keeps the whole
// bundle out, with one log line.
bool lv2BundleAdmitted(const std::filesystem::path& bundle)
{
    namespace fs = std::filesystem;
    // Kept apart from the per-entry error below: this one ends the walk, while trouble with a
    // single entry's type must not.
    std::error_code error;
    int seen = 0;
    for (fs::recursive_directory_iterator it(bundle, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        // Folders count as well as files, at any depth: 4096 entries pass, and the 4097th rejects
        // the bundle.
        if (++seen > lv2MaxBundleEntries) {
            systemLog("LV2: " + bundle.string() + " is not loaded: it holds more than "
                + std::to_string(lv2MaxBundleEntries) + " files\n");
            return false;
        }
        const fs::path& path = it->path();
        std::error_code entryError;
        if (it->is_regular_file(entryError) && path.extension() == ".ttl" && !TurtleBounds::admits(path))
            return false;
    }
    // A walk that broke off has not seen every file, so the bundle counts as not admitted.
    return !error;
}

// The bundles of the search path (or lilv's default one) as lilv_world_load_all
// would find them, but only those whose files are within the bounds: lilv's
// parser overflows the stack on a deeply nested file and crawls over a huge one.
void lv2LoadBundles(LilvWorld* world, const std::string& paths)
{
    namespace fs = std::filesystem;
    // Each folder is gathered, sorted and loaded before the next, so the order of the search path
    // is kept. A folder that does not exist sets the error at once and adds no bundles.
    for (const fs::path& folder : lv2SearchFolders(paths)) {
        std::error_code error;
        std::vector<fs::path> bundles;
        // Counts every entry, hidden ones and plain files included, and stops the listing after
        // 65536; the bundles found up to then are still loaded.
        int seen = 0;
        for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
             !error && it != end && ++seen <= lv2MaxFolderEntries; it.increment(error)) {
            // Hidden folders are bundles being written or replaced.
            if (it->path().filename().string().starts_with("."))
                continue;
            // A folder is a bundle only when it has a manifest.ttl, the file lilv starts from.
            std::error_code entryError;
            if (it->is_directory(entryError) && fs::is_regular_file(it->path() / "manifest.ttl", entryError))
                bundles.push_back(it->path());
        }
        // A directory listing has no fixed order; sorting makes lilv meet the bundles in the same
        // order on each run.
        std::sort(bundles.begin(), bundles.end());
        for (const fs::path& bundle : bundles) {
            if (!lv2BundleAdmitted(bundle))
                continue;
            // lilv wants a bundle's URI to end in a slash, since the names in its manifest are
            // resolved against it. Without the slash the last folder name would be dropped from
            // them.
            Lv2Node bundleUri(lv2Lilv().lilv_new_file_uri(world, nullptr, (bundle.string() + "/").c_str()));
            lv2Lilv().lilv_world_load_bundle(world, bundleUri.node);
        }
    }
}

// The files lilv reads to learn about `subject` (its rdfs:seeAlso) are within
// the bounds; `admitted` remembers the files already measured.
bool lv2SeeAlsoAdmitted(LilvWorld* world, const LilvNode* subject, std::set<std::string>& admitted)
{
    Lv2Node seeAlso(lv2Lilv().lilv_new_uri(world, lv2RdfsSeeAlso));
    LilvNodes* files = lv2Lilv().lilv_world_find_nodes(world, subject, seeAlso.node, nullptr);
    // One file past the bounds is enough to refuse the subject, because lilv_world_load_resource
    // would follow all of its links.
    bool fine = true;
    TESSAREL_LILV_FOREACH(lv2Lilv(), nodes, iterator, files) {
        const LilvNode* file = lv2Lilv().lilv_nodes_get(files, iterator);
        // Links that are not URIs, and below those that are not local files, have no path to
        // measure and do not count against the subject.
        if (!lv2Lilv().lilv_node_is_uri(file))
            continue;
        char* path = lv2Lilv().lilv_file_uri_parse(lv2Lilv().lilv_node_as_uri(file), nullptr);
        if (path == nullptr)
            continue;
        // Copied so that lilv's string can be given back before the paths that leave this round
        // early.
        const std::string text = path;
        lv2Lilv().lilv_free(path);
        // lilv follows only Turtle files.
        if (!text.ends_with(".ttl") || admitted.contains(text))
            continue;
        if (!TurtleBounds::admits(text)) {
            fine = false;
            break;
        }
        // Only files that passed are remembered, so one shared by many subjects is measured once.
        // A refused file is measured again for the next subject that names it.
        admitted.insert(text);
    }
    lv2Lilv().lilv_nodes_free(files);
    return fine;
}

}  // namespace

// The feature list as plugins receive it. The list points to the features beside it, and two of
// those to map and unmap, so the object must keep its address while plugins may use it; the world
// holds it on the heap for that.
struct Lv2World::Features {
    LV2_URID_Map map {};
    LV2_URID_Unmap unmap {};
    LV2_Feature mapFeature {};
    LV2_Feature unmapFeature {};
    LV2_Feature boundedFeature {};
    const LV2_Feature* list[4] {};
};

Lv2World::Lv2World(const std::string& paths) : m_features(std::make_unique<Features>())
{
    // Without lilv the world has no plugins: chains keep their instruments'
    // places and play without them, as when a plugin is not installed.
    if (!lv2Lilv().error.empty()) {
        systemLog(lv2Lilv().error + "; no LV2 plugins are listed");
        return;
    }
    // The order matters from here: bundles first, since their manifests name the extensions; then
    // the extensions' files, which define the plugin classes; then the classes; and only then
    // questions about plugins.
    m_world = lv2Lilv().lilv_world_new();
    lv2LoadBundles(m_world, paths);
    // The LV2 extensions' and ontologies' own description files, as lilv's own
    // loader reads them, but each measured first: a manifest may name a file
    // outside its bundle.
    std::set<std::string> admitted;
    Lv2Node rdfType(lv2Lilv().lilv_new_uri(m_world, lv2RdfType));
    // An extension that is declared as both comes up in both rounds, but its files are measured
    // only once thanks to the shared set.
    for (const char* extensionClass : {LV2_CORE__Specification, lv2OwlOntology}) {
        Lv2Node classNode(lv2Lilv().lilv_new_uri(m_world, extensionClass));
        LilvNodes* extensions = lv2Lilv().lilv_world_find_nodes(m_world, nullptr, rdfType.node, classNode.node);
        TESSAREL_LILV_FOREACH(lv2Lilv(), nodes, iterator, extensions) {
            const LilvNode* extension = lv2Lilv().lilv_nodes_get(extensions, iterator);
            if (lv2SeeAlsoAdmitted(m_world, extension, admitted))
                lv2Lilv().lilv_world_load_resource(m_world, extension);
        }
        lv2Lilv().lilv_nodes_free(extensions);
    }
    lv2Lilv().lilv_world_load_plugin_classes(m_world);
    // The handles point to m_urids, a member of this world, so plugins that were given these
    // features must be gone before the world is.
    m_features->map = {&m_urids, lv2MapUri};
    m_features->unmap = {&m_urids, lv2UnmapUri};
    m_features->mapFeature = {LV2_URID__map, &m_features->map};
    m_features->unmapFeature = {LV2_URID__unmap, &m_features->unmap};
    // This feature carries no data; its presence in the list is the whole message.
    m_features->boundedFeature = {LV2_BUF_SIZE__boundedBlockLength, nullptr};
    m_features->list[0] = &m_features->mapFeature;
    m_features->list[1] = &m_features->unmapFeature;
    m_features->list[2] = &m_features->boundedFeature;
    // LV2 feature arrays have no length and end at a null pointer.
    m_features->list[3] = nullptr;

    Lv2Node instrumentClass(lv2Lilv().lilv_new_uri(m_world, LV2_CORE__InstrumentPlugin));
    Lv2Node audioPort(lv2Lilv().lilv_new_uri(m_world, LV2_CORE__AudioPort));
    Lv2Node inputPort(lv2Lilv().lilv_new_uri(m_world, LV2_CORE__InputPort));
    Lv2Node outputPort(lv2Lilv().lilv_new_uri(m_world, LV2_CORE__OutputPort));
    Lv2Node atomPort(lv2Lilv().lilv_new_uri(m_world, LV2_ATOM__AtomPort));
    Lv2Node midiEvent(lv2Lilv().lilv_new_uri(m_world, LV2_MIDI__MidiEvent));
    const LilvPlugins* all = lv2Lilv().lilv_world_get_all_plugins(m_world);
    TESSAREL_LILV_FOREACH(lv2Lilv(), plugins, iterator, all) {
        // A plugin whose files are refused here never gets into m_plugins, and instantiate turns
        // it away for that reason.
        const LilvPlugin* plugin = lv2Lilv().lilv_plugins_get(all, iterator);
        // Its description is read on the first question below.
        if (!lv2SeeAlsoAdmitted(m_world, lv2Lilv().lilv_plugin_get_uri(plugin), admitted))
            continue;
        // Three facts decide the kind: the number of audio inputs, the number of audio outputs,
        // and whether an atom input accepts MIDI.
        int audioIn = 0;
        int audioOut = 0;
        bool midiIn = false;
        for (uint32_t index = 0; index < lv2Lilv().lilv_plugin_get_num_ports(plugin); ++index) {
            const LilvPort* port = lv2Lilv().lilv_plugin_get_port_by_index(plugin, index);
            if (lv2Lilv().lilv_port_is_a(plugin, port, audioPort.node)) {
                if (lv2Lilv().lilv_port_is_a(plugin, port, inputPort.node))
                    ++audioIn;
                else if (lv2Lilv().lilv_port_is_a(plugin, port, outputPort.node))
                    ++audioOut;
            } else if (lv2Lilv().lilv_port_is_a(plugin, port, atomPort.node)
                && lv2Lilv().lilv_port_is_a(plugin, port, inputPort.node)
                && lv2Lilv().lilv_port_supports_event(plugin, port, midiEvent.node)) {
                midiIn = true;
            }
        }
        const LilvPluginClass* pluginClass = lv2Lilv().lilv_plugin_get_class(plugin);
        // The class is compared exactly, so a plugin in a subclass does not match here. It can
        // still count as an instrument below by taking MIDI and having no audio input.
        const bool instrumentByClass = pluginClass != nullptr
            && lv2Lilv().lilv_node_equals(lv2Lilv().lilv_plugin_class_get_uri(pluginClass), instrumentClass.node);
        // MIDI in, no audio in and two audio outs make an instrument whatever the class. MIDI in
        // with two audio ins and two outs is an instrument only if its class says so, and
        // otherwise an effect. A plugin with no audio output, or with more than two, is not
        // listed.
        Lv2PluginInfo info;
        info.uri = lv2TextOf(lv2Lilv().lilv_plugin_get_uri(plugin));
        if ((instrumentByClass || (midiIn && audioIn == 0)) && midiIn && audioOut >= 1 && audioOut <= 2)
            info.kind = Lv2PluginInfo::Kind::instrument;
        else if (audioIn >= 1 && audioIn <= 2 && audioOut >= 1 && audioOut <= 2)
            info.kind = Lv2PluginInfo::Kind::effect;
        else
            continue;
        // Unlike the URI, which the plugin keeps, the name and author are the caller's to free. A
        // plugin without an author gives a null node, which becomes an empty text.
        Lv2Node name(lv2Lilv().lilv_plugin_get_name(plugin));
        Lv2Node author(lv2Lilv().lilv_plugin_get_author_name(plugin));
        info.name = lv2TextOf(name.node);
        info.author = lv2TextOf(author.node);
        m_plugins.push_back(std::move(info));
    }
}

// m_world is null when lilv did not load, and then there is no lilv function to call either.
Lv2World::~Lv2World()
{
    if (m_world != nullptr)
        lv2Lilv().lilv_world_free(m_world);
}

// The pointer leads into m_plugins, so it must not be kept longer than the world. Null means not
// listed, which includes installed plugins that are neither kind.
const Lv2PluginInfo* Lv2World::plugin(const std::string& uri) const
{
    for (const Lv2PluginInfo& info : m_plugins)
        if (info.uri == uri)
            return &info;
    return nullptr;
}

// Starts the plugin, then sorts its ports by type and direction into the lists an Lv2Instance
// works from. Null with the reason in `error`, if the caller gave one, when lilv is absent, the
// plugin is not listed or it refuses to start.
std::unique_ptr<Lv2Instance> Lv2World::instantiate(const std::string& uri, double sampleRate, std::string* error)
{
    const auto fail = [error](const std::string& text) {
        if (error != nullptr)
            *error = text;
        return nullptr;
    };
    if (m_world == nullptr)
        return fail(lv2Lilv().error);
    // Asks our own list before lilv's, so that a plugin the constructor left out for its ports or
    // its files cannot be started by naming its URI.
    if (plugin(uri) == nullptr)
        return fail("no instrument or effect " + uri + " is installed");
    Lv2Node uriNode(lv2Lilv().lilv_new_uri(m_world, uri.c_str()));
    const LilvPlugin* found
        = lv2Lilv().lilv_plugins_get_by_uri(lv2Lilv().lilv_world_get_all_plugins(m_world), uriNode.node);
    if (found == nullptr)
        return fail("no plugin " + uri + " is installed");
    // The plugin gets the shared feature list, which the constructor completed; one that requires
    // a feature outside it does not start.
    LilvInstance* instance = lv2Lilv().lilv_plugin_instantiate(found, sampleRate, m_features->list);
    if (instance == nullptr)
        return fail("the plugin " + uri + " could not be started");

    Lv2Node audioPort(lv2Lilv().lilv_new_uri(m_world, LV2_CORE__AudioPort));
    Lv2Node controlPort(lv2Lilv().lilv_new_uri(m_world, LV2_CORE__ControlPort));
    Lv2Node inputPort(lv2Lilv().lilv_new_uri(m_world, LV2_CORE__InputPort));
    Lv2Node atomPort(lv2Lilv().lilv_new_uri(m_world, LV2_ATOM__AtomPort));
    Lv2Node midiEvent(lv2Lilv().lilv_new_uri(m_world, LV2_MIDI__MidiEvent));
    Lv2Node toggled(lv2Lilv().lilv_new_uri(m_world, LV2_CORE__toggled));
    Lv2Node integer(lv2Lilv().lilv_new_uri(m_world, LV2_CORE__integer));
    const uint32_t portCount = lv2Lilv().lilv_plugin_get_num_ports(found);
    // lilv fills these for all ports at once and by port index, so they need room for each port,
    // not just for controls. NaN marks a value the plugin does not state.
    std::vector<float> minimum(portCount), maximum(portCount), defaults(portCount);
    lv2Lilv().lilv_plugin_get_port_ranges_float(found, minimum.data(), maximum.data(), defaults.data());
    Lv2Instance::Ports ports;
    // Each index lands in exactly one list, and each list stays in port order. The first matching
    // type wins: audio, then control, then atom.
    for (uint32_t index = 0; index < portCount; ++index) {
        const LilvPort* port = lv2Lilv().lilv_plugin_get_port_by_index(found, index);
        const bool input = lv2Lilv().lilv_port_is_a(found, port, inputPort.node);
        if (lv2Lilv().lilv_port_is_a(found, port, audioPort.node)) {
            (input ? ports.audioIn : ports.audioOut).push_back(index);
        } else if (lv2Lilv().lilv_port_is_a(found, port, controlPort.node)) {
            // A control output has no range or default to set, so its index is enough.
            if (!input) {
                ports.controlOut.push_back(index);
                continue;
            }
            Lv2ControlPort control;
            control.index = index;
            control.symbol = lv2TextOf(lv2Lilv().lilv_port_get_symbol(found, port));
            Lv2Node name(lv2Lilv().lilv_port_get_name(found, port));
            control.name = lv2TextOf(name.node);
            // A range left out becomes 0 to 1, and a missing default becomes the minimum: with a
            // minimum of 20 and no default, the control starts at 20.
            control.minimum = std::isnan(minimum[index]) ? 0.0f : minimum[index];
            control.maximum = std::isnan(maximum[index]) ? 1.0f : maximum[index];
            control.defaultValue = std::isnan(defaults[index]) ? control.minimum : defaults[index];
            control.toggled = lv2Lilv().lilv_port_has_property(found, port, toggled.node);
            control.integer = lv2Lilv().lilv_port_has_property(found, port, integer.node);
            ports.controlIn.push_back(std::move(control));
        } else if (lv2Lilv().lilv_port_is_a(found, port, atomPort.node)) {
            if (input && lv2Lilv().lilv_port_supports_event(found, port, midiEvent.node))
                ports.midiIn.push_back(index);
            else if (input)
                // An atom input that takes no MIDI still gets an empty sequence.
                ports.midiIn.push_back(index);
            else
                ports.atomOut.push_back(index);
        } else {
            // Ports of other types, such as CV, are still recorded, so the instance knows of every
            // index the plugin has.
            ports.other.push_back(index);
        }
    }
    // These go to the instance as plain numbers, so it need not look up the texts while it runs.
    Lv2Instance::Urids urids;
    urids.atomSequence = m_urids.map(LV2_ATOM__Sequence);
    urids.atomChunk = m_urids.map(LV2_ATOM__Chunk);
    urids.midiEvent = m_urids.map(LV2_MIDI__MidiEvent);
    urids.atomFrameTime = m_urids.map(LV2_ATOM__frameTime);
    // Mapped now so that restoring a preset never adds to the table.
    m_urids.map(LV2_ATOM__Float);
    m_urids.map(LV2_ATOM__Double);
    m_urids.map(LV2_ATOM__Int);
    m_urids.map(LV2_ATOM__Bool);
    // The LilvInstance is handed over here and not freed in this method. No path returns between
    // starting the plugin and this line.
    return std::make_unique<Lv2Instance>(instance, uri, std::move(ports), urids);
}

// Lists the presets that bundles in the world offer for a plugin, leaving out those under
// userRoot. Although const, it makes lilv read the presets' files into the world, since a manifest
// often says no more than that a preset exists.
std::vector<Lv2PresetInfo> Lv2World::factoryPresets(const std::string& uri, const std::string& userRoot) const
{
    std::vector<Lv2PresetInfo> presets;
    if (m_world == nullptr)
        return presets;
    Lv2Node uriNode(lv2Lilv().lilv_new_uri(m_world, uri.c_str()));
    const LilvPlugin* found
        = lv2Lilv().lilv_plugins_get_by_uri(lv2Lilv().lilv_world_get_all_plugins(m_world), uriNode.node);
    if (found == nullptr)
        return presets;
    Lv2Node presetClass(lv2Lilv().lilv_new_uri(m_world, LV2_PRESETS__Preset));
    Lv2Node label(lv2Lilv().lilv_new_uri(m_world, lv2RdfsLabel));
    std::string userPrefix;
    if (!userRoot.empty()) {
        userPrefix = "file://" + std::filesystem::absolute(userRoot).lexically_normal().string();
    }
    // Shared by all presets of this call, since many of them may be described in one file.
    std::set<std::string> admitted;
    LilvNodes* related = lv2Lilv().lilv_plugin_get_related(found, presetClass.node);
    TESSAREL_LILV_FOREACH(lv2Lilv(), nodes, iterator, related) {
        const LilvNode* preset = lv2Lilv().lilv_nodes_get(related, iterator);
        const std::string presetUri = lv2TextOf(preset);
        if (!userPrefix.empty() && presetUri.rfind(userPrefix, 0) == 0)
            continue;
        if (!lv2SeeAlsoAdmitted(m_world, preset, admitted))
            continue;
        lv2Lilv().lilv_world_load_resource(m_world, preset);
        // The label can be asked for only after the load above, which brings it in. The first one
        // found is used, and a preset without any is dropped, having nothing to show.
        LilvNodes* labels = lv2Lilv().lilv_world_find_nodes(m_world, preset, label.node, nullptr);
        std::string text = labels != nullptr && lv2Lilv().lilv_nodes_size(labels) > 0
            ? lv2TextOf(lv2Lilv().lilv_nodes_get_first(labels))
            : std::string();
        // The text was copied out before this, because the label nodes go with their collection.
        lv2Lilv().lilv_nodes_free(labels);
        if (text.empty())
            continue;
        presets.push_back({presetUri, text});
    }
    lv2Lilv().lilv_nodes_free(related);
    return presets;
}

// Restores a preset that a bundle in the world describes, known by URI. False when its files are
// refused, it holds no state, or it belongs to another plugin; the instance is then left as it
// was.
bool Lv2World::loadPreset(Lv2Instance& instance, const std::string& presetUri)
{
    if (m_world == nullptr)
        return false;
    Lv2Node preset(lv2Lilv().lilv_new_uri(m_world, presetUri.c_str()));
    // Measured anew on each call, as the files may have changed since they were last read.
    std::set<std::string> admitted;
    if (!lv2SeeAlsoAdmitted(m_world, preset.node, admitted))
        return false;
    lv2Lilv().lilv_world_load_resource(m_world, preset.node);
    LilvState* state = lv2Lilv().lilv_state_new_from_world(m_world, &m_features->map, preset.node);
    if (state == nullptr)
        return false;
    // Port symbols such as "gain" recur across plugins, so a foreign preset could set unrelated
    // controls; the URIs must match first.
    const bool ours = lv2TextOf(lv2Lilv().lilv_state_get_plugin_uri(state)) == instance.uri();
    if (ours) {
        // lilv brings port values back through lv2SetPortValue, and hands any other saved
        // properties to the plugin's own state interface.
        Lv2RestoreContext context {&instance, &m_urids};
        lv2Lilv().lilv_state_restore(state, instance.lilvInstance(), lv2SetPortValue, &context, 0, m_features->list);
    }
    lv2Lilv().lilv_state_free(state);
    return ours;
}

// The one way in for preset files given by path. The tests run from cheap to costly, and the
// bounds come before lilv's parser sees the file. The null subject means the file describes
// itself. The caller must free the result with lilv_state_free; null covers every refusal.
LilvStateImpl* Lv2World::readStateFile(const std::string& path)
{
    std::error_code error;
    if (m_world == nullptr || !std::filesystem::is_regular_file(path, error) || !TurtleBounds::admits(path))
        return nullptr;
    return lv2Lilv().lilv_state_new_from_file(m_world, &m_features->map, nullptr, path.c_str());
}

// As loadPreset, but from a file that need not belong to any bundle lilv has loaded; its contents
// become a state without being added to the world.
bool Lv2World::loadPresetFile(Lv2Instance& instance, const std::string& path)
{
    LilvState* state = readStateFile(path);
    if (state == nullptr)
        return false;
    const bool ours = lv2TextOf(lv2Lilv().lilv_state_get_plugin_uri(state)) == instance.uri();
    if (ours) {
        Lv2RestoreContext context {&instance, &m_urids};
        lv2Lilv().lilv_state_restore(state, instance.lilvInstance(), lv2SetPortValue, &context, 0, m_features->list);
    }
    lv2Lilv().lilv_state_free(state);
    return ours;
}

// Tells which plugin a preset file is for, without needing an instance of it. No value when the
// file cannot be read or names no plugin.
std::optional<std::string> Lv2World::presetFilePlugin(const std::string& path)
{
    LilvState* state = readStateFile(path);
    if (state == nullptr)
        return std::nullopt;
    std::string plugin = lv2TextOf(lv2Lilv().lilv_state_get_plugin_uri(state));
    lv2Lilv().lilv_state_free(state);
    if (plugin.empty())
        return std::nullopt;
    return plugin;
}

// Here an empty text and no value differ: the first is a readable preset without a label, the
// second a file that gave no state.
std::optional<std::string> Lv2World::presetFileLabel(const std::string& path)
{
    LilvState* state = readStateFile(path);
    if (state == nullptr)
        return std::nullopt;
    const char* label = lv2Lilv().lilv_state_get_label(state);
    // The label belongs to the state, so it is copied before the state is freed.
    std::string text = label != nullptr ? label : "";
    lv2Lilv().lilv_state_free(state);
    return text;
}

// Saves the instance's present controls and state as a preset bundle, in three steps: write a
// staging folder, move any earlier bundle aside, move the new one in. The bundle is not loaded
// into this world here.
bool Lv2World::savePreset(Lv2Instance& instance, const std::string& label, const std::string& bundleDir,
    const std::string& fileName, std::string* error)
{
    const auto fail = [error](const std::string& text) {
        if (error != nullptr)
            *error = text;
        return false;
    };
    if (m_world == nullptr)
        return fail(lv2Lilv().error);
    Lv2Node uriNode(lv2Lilv().lilv_new_uri(m_world, instance.uri().c_str()));
    const LilvPlugin* found
        = lv2Lilv().lilv_plugins_get_by_uri(lv2Lilv().lilv_world_get_all_plugins(m_world), uriNode.node);
    if (found == nullptr)
        return fail("the plugin is no longer installed");
    // The bundle is written whole beside its place and then moved in, so a
    // save that fails leaves an earlier preset of that name as it was.
    namespace fs = std::filesystem;
    // For /p/Warm.lv2 the staging folder is /p/.Warm.lv2.saving. Having the same parent keeps the
    // later rename within one filesystem, and the leading dot keeps lv2LoadBundles from taking it
    // for a bundle. bundleDir should end in the bundle's name, without a slash, as both helper
    // names are built from it.
    const fs::path target = fs::path(bundleDir).lexically_normal();
    const fs::path staging = target.parent_path() / ("." + target.filename().string() + ".saving");
    std::error_code created;
    // Clears what an interrupted save may have left, so that no old file ends up in the new
    // bundle.
    fs::remove_all(staging, created);
    fs::create_directories(staging, created);
    if (created)
        return fail("cannot make " + staging.string() + ": " + created.message());
    // The float type's id is looked up once here, and lv2PortValue then gives it with each value.
    std::pair<Lv2Instance*, uint32_t> context {&instance, m_urids.map(LV2_ATOM__Float)};
    // The staging folder is the state's save directory, so files the plugin wants to keep with its
    // state go with the bundle. The flags ask the plugin for values that are plain data and mean
    // the same on another machine.
    LilvState* state = lv2Lilv().lilv_state_new_from_instance(found, instance.lilvInstance(), &m_features->map, nullptr,
        nullptr, nullptr, staging.c_str(), lv2PortValue, &context, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE,
        m_features->list);
    if (state == nullptr)
        return fail("the plugin's state cannot be read");
    lv2Lilv().lilv_state_set_label(state, label.c_str());
    // lilv writes the preset under fileName and adds it to the manifest.ttl in the same folder,
    // which makes the folder a bundle. Anything but 0 is a failure.
    const int result = lv2Lilv().lilv_state_save(
        m_world, &m_features->map, &m_features->unmap, state, nullptr, staging.c_str(), fileName.c_str());
    lv2Lilv().lilv_state_free(state);
    std::error_code moved;
    if (result != 0) {
        fs::remove_all(staging, moved);
        return fail("cannot write the preset in " + bundleDir);
    }
    // A folder cannot be renamed onto one that has files in it, so the earlier bundle first steps
    // aside, here to /p/.Warm.lv2.old.
    const fs::path earlier = target.parent_path() / ("." + target.filename().string() + ".old");
    fs::remove_all(earlier, moved);
    if (fs::exists(target, moved))
        fs::rename(target, earlier, moved);
    // Each of these calls resets `moved`, so the test below sees this rename alone. Had the
    // earlier bundle not moved aside, it would still fill the target and this rename would fail
    // too.
    fs::rename(staging, target, moved);
    if (moved) {
        // Undoes the swap: the staging folder goes, and the earlier bundle, if it had been moved,
        // gets its name back.
        fs::remove_all(staging, moved);
        if (fs::exists(earlier))
            fs::rename(earlier, target, moved);
        return fail("cannot put the preset in " + bundleDir);
    }
    // The earlier bundle is deleted only once the new one is in place. A failure here does not
    // matter to the save, as the next one clears the same folder.
    fs::remove_all(earlier, moved);
    return true;
}

// Finds what Lv2PluginUi needs to open the plugin's X11 editor. The first UI of that type with
// local paths for both its library and its bundle wins; other UI types are passed over.
std::optional<Lv2UiInfo> Lv2World::x11Ui(const std::string& uri) const
{
    if (m_world == nullptr)
        return std::nullopt;
    Lv2Node uriNode(lv2Lilv().lilv_new_uri(m_world, uri.c_str()));
    const LilvPlugin* found
        = lv2Lilv().lilv_plugins_get_by_uri(lv2Lilv().lilv_world_get_all_plugins(m_world), uriNode.node);
    if (found == nullptr)
        return std::nullopt;
    Lv2Node x11Class(lv2Lilv().lilv_new_uri(m_world, LV2_UI__X11UI));
    std::optional<Lv2UiInfo> result;
    LilvUIs* uis = lv2Lilv().lilv_plugin_get_uis(found);
    TESSAREL_LILV_FOREACH(lv2Lilv(), uis, iterator, uis) {
        const LilvUI* ui = lv2Lilv().lilv_uis_get(uis, iterator);
        if (!lv2Lilv().lilv_ui_is_a(ui, x11Class.node))
            continue;
        char* binary
            = lv2Lilv().lilv_file_uri_parse(lv2Lilv().lilv_node_as_uri(lv2Lilv().lilv_ui_get_binary_uri(ui)), nullptr);
        char* bundle
            = lv2Lilv().lilv_file_uri_parse(lv2Lilv().lilv_node_as_uri(lv2Lilv().lilv_ui_get_bundle_uri(ui)), nullptr);
        // A UI whose library or bundle is not a local file gives a null path and cannot be opened,
        // so the search goes on.
        if (binary != nullptr && bundle != nullptr) {
            // Ends in exactly one added slash when there was none, so that a file name can be put
            // straight after it.
            std::string bundlePath = bundle;
            if (!bundlePath.empty() && bundlePath.back() != '/')
                bundlePath += '/';
            result = Lv2UiInfo { lv2TextOf(lv2Lilv().lilv_ui_get_uri(ui)), binary, bundlePath };
        }
        // Both strings were allocated by lilv, and the result holds its own copies. They are freed
        // before the loop may end, whether or not this UI was taken.
        lv2Lilv().lilv_free(binary);
        lv2Lilv().lilv_free(bundle);
        if (result)
            break;
    }
    lv2Lilv().lilv_uis_free(uis);
    return result;
}

}  // namespace tessarel
