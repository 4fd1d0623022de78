#include "tests/fuzz/HostileShapes.h"

#include "tests/fuzz/BinaryPropertyListBuilder.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace tessarel::hostile {

namespace {

using Bytes = std::vector<std::uint8_t>;

void append(Bytes& bytes, std::string_view text)
{
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// A typed-stream integer in its shortest form (little-endian).
void appendInteger(Bytes& bytes, std::int64_t value)
{
    if (value >= -110 && value <= 127) {
        bytes.push_back(static_cast<std::uint8_t>(value));
        return;
    }
    const bool wide = value < -32768 || value > 32767;
    bytes.push_back(wide ? 0x82 : 0x81);
    for (int i = 0; i < (wide ? 4 : 2); ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A shared string new to the table.
void appendNewString(Bytes& bytes, std::string_view text)
{
    bytes.push_back(0x84);
    appendInteger(bytes, static_cast<std::int64_t>(text.size()));
    append(bytes, text);
}

// The reference to entry index of a table.
std::uint8_t reference(int index)
{
    return static_cast<std::uint8_t>(index - 110);
}

// The header, then the root group "@" (string 0) opening an object of the unknown
// class "Hostile" (string 1), whose groups the caller adds from string 2 on.
Bytes hostileObject()
{
    Bytes bytes = {0x04, 0x0b};
    append(bytes, "streamtyped");
    appendInteger(bytes, 1000);
    appendNewString(bytes, "@");
    bytes.insert(bytes.end(), {0x84, 0x84});
    appendNewString(bytes, "Hostile");
    bytes.insert(bytes.end(), {0x00, 0x85});
    return bytes;
}

void padTo(Bytes& bytes, std::size_t size)
{
    if (bytes.size() < size)
        bytes.resize(size, 0);
}

}  // namespace

std::vector<Shape> typedStreamShapes(std::size_t fileSize)
{
    std::vector<Shape> shapes;
    const std::size_t count = fileSize - fileSize / 8;
    const std::string n = std::to_string(count);

    // Arrays of values that take no bytes: each costs a value in memory.
    for (const auto& [name, element] : {std::pair {"nested-empty-arrays", "!"}, std::pair {"nested-empty-structs", "{}"}}) {
        Bytes bytes = hostileObject();
        appendNewString(bytes, "[" + n + "[" + n + element + "]]");
        padTo(bytes, fileSize);
        shapes.push_back({name, std::move(bytes), "would take the decoded size past"});
    }

    // One long shared string, then a one-byte reference to it for every value.
    {
        const std::size_t length = fileSize / 2;
        const std::size_t values = fileSize / 2 - 64;
        Bytes bytes = hostileObject();
        appendNewString(bytes, "[" + std::to_string(values) + "%]");
        appendNewString(bytes, std::string(length, 's'));
        bytes.insert(bytes.end(), values - 1, reference(3));
        bytes.push_back(0x86);
        shapes.push_back({"shared-string-copies", std::move(bytes), "would take the decoded size past"});
    }

    // One long type string, then a one-byte group naming it again and again.
    {
        Bytes bytes = hostileObject();
        appendNewString(bytes, "{" + std::string(fileSize / 2, 'a') + "=}");
        bytes.insert(bytes.end(), fileSize / 2 - 64, reference(2));
        bytes.push_back(0x86);
        shapes.push_back({"repeated-long-type-string", std::move(bytes), "would take the decoded size past"});
    }

    // The root group's object given as a 64-bit back reference at the top of the range.
    {
        Bytes bytes = {0x04, 0x0b};
        append(bytes, "streamtyped");
        appendInteger(bytes, 1000);
        appendNewString(bytes, "@");
        bytes.push_back(0x87);
        bytes.insert(bytes.end(), {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f});
        shapes.push_back({"64-bit-reference", std::move(bytes), "points past the 0 entries of the object table"});
    }
    return shapes;
}

std::vector<Shape> keyedArchiveShapes(std::size_t fileSize)
{
    std::vector<Shape> shapes;

    // Arrays each holding the next.
    {
        const std::size_t levels = fileSize / 20;
        BinaryPropertyListBuilder list(4);
        for (std::size_t i = 0; i < levels; ++i)
            list.addContainer(0xa, {i + 1});
        list.add({0x10, 0x00});
        shapes.push_back({"deep-nesting", list.bytes(0), "nested deeper than"});
    }

    // A top array naming one small array a million times: each reference is a copy.
    {
        BinaryPropertyListBuilder list(1);
        const std::size_t references = fileSize - 64;
        Bytes top = BinaryPropertyListBuilder::marker(0xa, references);
        top.insert(top.end(), references, 1);
        list.add(std::move(top));
        list.addContainer(0xa, {2, 2, 2, 2, 2, 2});
        list.add({0x10, 0x07});
        shapes.push_back({"shared-containers", list.bytes(0), "expands far beyond its size"});
    }

    // A keyed archive whose one object, of an unknown class, has a hundred thousand
    // keys: read key by key, each lookup once searched them all.
    {
        const std::size_t keys = fileSize / 24;
        BinaryPropertyListBuilder list(4);
        auto string = [&](std::string_view text) {
            Bytes bytes = BinaryPropertyListBuilder::marker(0x5, text.size());
            append(bytes, text);
            return list.add(std::move(bytes));
        };
        const std::size_t value = list.add({0x10, 0x07});
        const std::size_t classKey = string("$class");
        const std::size_t description = list.addContainer(0xd, {string("$classname"), string("Wide")});
        std::vector<std::uint64_t> keyReferences = {classKey};
        std::vector<std::uint64_t> valueReferences = {list.add({0x80, 0x02})};
        for (std::size_t k = 0; k < keys; ++k) {
            keyReferences.push_back(string("key" + std::to_string(k)));
            valueReferences.push_back(value);
        }
        keyReferences.insert(keyReferences.end(), valueReferences.begin(), valueReferences.end());
        const std::size_t object = list.addContainer(0xd, keyReferences);
        const std::size_t objects = list.addContainer(0xa, {string("$null"), object, description});
        const std::size_t top = list.addContainer(0xd, {string("root"), list.add({0x80, 0x01})});
        Bytes version = {0x12};
        BinaryPropertyListBuilder::appendBigEndian(version, 100000, 4);
        const std::size_t root = list.addContainer(0xd, {string("$archiver"), string("$version"), string("$top"),
            string("$objects"), string("NSKeyedArchiver"), list.add(std::move(version)), top, objects});
        shapes.push_back({"many-keys", list.bytes(root), ""});
    }

    // A dictionary claiming a thousand million entries.
    {
        BinaryPropertyListBuilder list(1);
        Bytes top = {0xdf, 0x12, 0x3b, 0x9a, 0xca, 0x00, 0x01, 0x01};
        list.add(std::move(top));
        list.add({0x51, 'k'});
        shapes.push_back({"claimed-entries", list.bytes(0), "dictionary (object 0) claims 1000000000 entries"});
    }
    return shapes;
}

namespace {

// A keyed archive put together object by object: each archived object a
// dictionary of keys naming values of the property list, its class given by name.
class KeyedArchiveDraft {
public:
    using Entries = std::vector<std::pair<std::string, std::size_t>>;

    KeyedArchiveDraft() { m_objects.push_back(string("$null")); }

    // Each value is written once and named wherever it recurs, as the archiver does.
    std::size_t string(std::string_view text)
    {
        Bytes bytes = BinaryPropertyListBuilder::marker(0x5, text.size());
        append(bytes, text);
        return once(std::move(bytes));
    }
    std::size_t integer(std::uint32_t value)
    {
        Bytes bytes = {0x12};
        BinaryPropertyListBuilder::appendBigEndian(bytes, value, 4);
        return once(std::move(bytes));
    }
    // The reference to archived object number uid.
    std::size_t uid(std::uint64_t uid)
    {
        Bytes bytes = {0x83};
        BinaryPropertyListBuilder::appendBigEndian(bytes, uid, 4);
        return once(std::move(bytes));
    }
    // Reserves the next archived object's number, set later by define.
    std::uint64_t reserve()
    {
        m_objects.push_back(0);
        return m_objects.size() - 1;
    }
    void define(std::uint64_t object, std::string_view className, const Entries& entries)
    {
        std::vector<std::uint64_t> keys;
        std::vector<std::uint64_t> values;
        for (const auto& [key, value] : entries) {
            keys.push_back(string(key));
            values.push_back(value);
        }
        keys.push_back(string("$class"));
        values.push_back(classOf(className));
        keys.insert(keys.end(), values.begin(), values.end());
        m_objects[object] = m_list.addContainer(0xd, keys);
    }
    // An NSMutableArray of the archived objects the references name.
    void defineArray(std::uint64_t object, const std::vector<std::uint64_t>& references)
    {
        define(object, "NSMutableArray", {{"NS.objects", m_list.addContainer(0xa, references)}});
    }
    Bytes bytes(std::uint64_t rootObject)
    {
        const std::size_t top = m_list.addContainer(0xd, {string("root"), uid(rootObject)});
        const std::size_t objects = m_list.addContainer(0xa, m_objects);
        const std::size_t root = m_list.addContainer(0xd, {string("$archiver"), string("$version"), string("$top"),
            string("$objects"), string("NSKeyedArchiver"), integer(100000), top, objects});
        return m_list.bytes(root);
    }

private:
    std::size_t classOf(std::string_view className)
    {
        const std::uint64_t description = reserve();
        m_objects[description] = m_list.addContainer(0xd, {string("$classname"), string(className)});
        return uid(description);
    }

    std::size_t once(Bytes bytes)
    {
        const auto [at, added] = m_written.try_emplace(bytes, 0);
        if (added)
            at->second = m_list.add(std::move(bytes));
        return at->second;
    }

    BinaryPropertyListBuilder m_list {4};
    std::vector<std::uint64_t> m_objects;
    std::map<Bytes, std::size_t> m_written;
};

// A score of the current file version whose one field is the measure store:
// infoPlaces references to its measure infos (the first infos of them distinct),
// one voice of the infos' measures (and of the first info past them, which is no
// measure), then voices - 1 references to one empty voice.
Bytes scoreWithStore(std::size_t infos, std::size_t infoPlaces, std::size_t voices)
{
    KeyedArchiveDraft draft;
    const std::uint64_t score = draft.reserve();
    const std::uint64_t store = draft.reserve();
    const std::uint64_t infoList = draft.reserve();
    const std::uint64_t voiceList = draft.reserve();
    const std::uint64_t firstVoice = draft.reserve();
    const std::uint64_t emptyVoice = draft.reserve();
    draft.define(score, "ScoreView", {{"version", draft.integer(353)}, {"mM", draft.uid(store)}});
    draft.define(store, "MeasureMaster", {{"measureInfoList", draft.uid(infoList)}, {"voiceList", draft.uid(voiceList)}});
    const std::size_t four = draft.integer(4);
    std::vector<std::uint64_t> infoReferences;
    std::vector<std::uint64_t> measureReferences;
    for (std::size_t m = 0; m < infos; ++m) {
        const std::uint64_t info = draft.reserve();
        draft.define(info, "MeasureInfo", {{"numBeats", four}, {"typeBeats", four}, {"realDenom", four}});
        infoReferences.push_back(draft.uid(info));
        const std::uint64_t measure = draft.reserve();
        draft.define(measure, "Measure", {});
        measureReferences.push_back(draft.uid(measure));
    }
    // The first info again at the places past them, and the first voice holding
    // it there too, where a measure (rebuilt when the store is linked) belongs.
    const std::size_t firstInfo = infoReferences.front();
    infoReferences.resize(infoPlaces, firstInfo);
    measureReferences.resize(infoPlaces, firstInfo);
    draft.defineArray(infoList, infoReferences);
    draft.defineArray(firstVoice, measureReferences);
    draft.defineArray(emptyVoice, {});
    std::vector<std::uint64_t> voiceReferences(voices, draft.uid(emptyVoice));
    voiceReferences.front() = draft.uid(firstVoice);
    draft.defineArray(voiceList, voiceReferences);
    return draft.bytes(score);
}

}  // namespace

std::vector<Shape> measureStoreShapes(std::size_t fileSize)
{
    // Each reference to an archived object takes four bytes in its array.
    const std::size_t references = fileSize / 4;
    return {
        {"shared-measure-info", scoreWithStore(1, references, 1), "is measure info 0 again"},
        {"shared-empty-voice", scoreWithStore(1, 1, references), "voices, more than the 240"},
        // As many voices as a score holds, all but the first rebuilt when the
        // store is linked, for as many measures as the file holds: more than it
        // may decode to...
        {"rebuilt-voices", scoreWithStore(references / 40, references / 40, 240), "measures to rebuild"},
        // ...or a few, which are read.
        {"most-voices", scoreWithStore(4, 4, 240), ""},
    };
}

std::vector<Shape> rtfShapes(std::size_t fileSize)
{
    const auto bytesOf = [](const std::string& text) { return std::vector<std::uint8_t>(text.begin(), text.end()); };
    std::vector<Shape> shapes;
    const std::size_t depth = fileSize / 2;
    shapes.push_back({"rtf-deep-groups", bytesOf("{\\rtf1 " + std::string(depth, '{') + std::string(depth, '}')),
        "nested deeper"});
    std::string fonts = "{\\rtf1 {\\fonttbl";
    for (std::size_t number = 0; fonts.size() < fileSize; ++number)
        fonts += "\\f" + std::to_string(number) + " F;";
    shapes.push_back({"rtf-font-table", bytesOf(fonts + "}}"), "fonts"});
    // One font name after the file's worth of spaces: read in one pass.
    shapes.push_back(
        {"rtf-padded-font-name", bytesOf("{\\rtf1{\\fonttbl{\\f0" + std::string(fileSize, ' ') + "F;}}\\f0 x}"), ""});
    std::string paragraphs = "{\\rtf1 ";
    while (paragraphs.size() < fileSize)
        paragraphs += "\\par";
    shapes.push_back({"rtf-paragraphs", bytesOf(paragraphs + "}"), ""});
    // The same empty lines before a word: each is as high as the first style.
    shapes.push_back({"rtf-empty-lines-then-text", bytesOf(paragraphs + " x}"), ""});
    std::vector<std::uint8_t> package {'r', 't', 'f', 'd', 0, 0, 0, 0, 0, 1, 0, 0};
    for (int i = 0; i < 4; ++i)
        package.push_back(0xFF);
    package.resize(fileSize, 0);
    shapes.push_back({"rtfd-claims", package, "entries"});
    return shapes;
}

}  // namespace tessarel::hostile
