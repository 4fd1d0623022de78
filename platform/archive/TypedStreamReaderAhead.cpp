#include "platform/archive/TypedStreamReaderAhead.h"

#include "platform/LargePageHeap.h"
#include "platform/archive/ObjCType.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <iterator>
#include <limits>
#include <system_error>

namespace tessarel {

namespace {

std::atomic<std::uint64_t> typedAheadObjects {TypedStreamReader::defaultAheadThreshold};
std::atomic<std::size_t> typedAheadItemBytes {TypedStreamReader::defaultAheadItemBytes};
// As for an exchange file (see KeyedUnarchiver): past eight workers a large
// score file's open waits for the memory, not the processor.
constexpr unsigned mostAheadWorkers = 8;
// What the objects of an item take for each of its bytes, about.
constexpr std::size_t aheadObjectBytesPerByte = 6;
// The most steps a type string's values are scanned in (a struct or array
// flattened); a longer one ends the scan.
constexpr std::size_t mostScanSteps = std::size_t {1} << 16;
// The most items one scan hands out (a large score's voices and measure
// infos are some 500); the scan ends at the next.
constexpr std::size_t mostAheadParts = 4096;
// Whether the decoding thread waits at each item for the scan and a worker.
std::atomic<bool> typedAheadWaits {false};
// A class whose first object takes more steps than this gets no template.
constexpr std::size_t mostTemplateSteps = 4096;

// How many threads decode items beside the decoding thread and the scan, a
// processor each: none on a machine of two, where they would take turns with
// the decoding thread.
unsigned typedAheadWorkers()
{
    const unsigned processors = std::thread::hardware_concurrency();
    return std::min(processors > 2 ? processors - 2 : 0, mostAheadWorkers);
}

} // namespace

std::uint64_t TypedStreamReader::aheadThreshold()
{
    return typedAheadObjects.load(std::memory_order_relaxed);
}

void TypedStreamReader::setAheadThreshold(std::uint64_t objects)
{
    typedAheadObjects.store(objects, std::memory_order_relaxed);
}

void TypedStreamReader::setAheadItemBytes(std::size_t bytes)
{
    typedAheadItemBytes.store(bytes, std::memory_order_relaxed);
}

void TypedStreamReader::setAheadWaitsForWorkers(bool waits)
{
    typedAheadWaits.store(waits, std::memory_order_relaxed);
}

// A pass over an object's bytes that builds nothing: each group's values are
// skipped as its type string says, the strings, classes and entries the stream
// numbers counted as the reader numbers them, and the objects at the depth asked
// published as parts with the tables at their starts. Anything the reader would
// refuse, or the scan does not know, ends it (ScanStopped); the parts published
// until then stand.
class TypedStreamReader::Scan {
public:
    Scan(const TypedStreamReader& reader, Ahead& ahead, std::size_t depth, std::size_t itemBytes)
        : m_data(reader.m_data.data()), m_size(reader.m_data.size()), m_at(reader.m_position),
          m_swapped(reader.m_bigEndian != (std::endian::native == std::endian::big)), m_registry(reader.m_registry),
          m_ahead(ahead), m_depth(depth), m_itemBytes(itemBytes)
    {
        m_tables.strings = reader.m_strings;
        m_tables.classes = reader.m_classes;
        for (ClassEntry& known : m_tables.classes) {
            if (!known.factoryKnown) {
                known.factory = m_registry.factory(known.description->name);
                known.factoryKnown = true;
            }
        }
        for (std::size_t i = 0; i < reader.m_entries.size(); ++i) {
            const Entry& entry = reader.m_entries[i];
            if (entry.kind != EntryKind::Object) {
                m_tables.namedAt.push_back(static_cast<std::uint32_t>(i));
                m_tables.named.push_back({entry.index, entry.kind});
            }
        }
        m_entries = reader.m_entries.size();
    }

    // The "@" group at the reader's place.
    void run()
    {
        const std::int32_t types = sharedStringAfter(head());
        if (types < 0 || m_tables.strings[static_cast<std::size_t>(types)] != "@")
            stopPart();
        object(0);
    }

private:
    enum class Op : std::uint8_t {
        Byte,
        Integer,
        Float,
        Double,
        Unshared,
        CString,
        Shared,
        Object,
        Class,
        Bytes,
        None,
        // A template's own byte (a group's reference, the end tag), in count.
        Fixed
    };
    struct Step {
        Op op;
        std::uint32_t count;
    };
    // The groups of a class's object as its first object's were: each group's
    // one-byte reference and its values' steps, then the end tag. A step is
    // checked eight at a time where the references and the end are to be the
    // bytes noted, and the numbers no tag.
    struct Template {
        std::vector<Step> steps;
        // Each step's row of scalarBytes, 5 for a byte of its own, 0 for the rest.
        std::vector<std::uint8_t> kinds;
        std::vector<std::uint8_t> runs;
        std::vector<std::uint64_t> expected;
        std::vector<std::uint64_t> fixed;
        std::vector<std::uint64_t> numbers;

        void add(const Step& step)
        {
            steps.push_back(step);
            kinds.push_back(step.op == Op::Fixed     ? 5
                            : step.op == Op::Byte    ? 1
                            : step.op == Op::Integer ? 2
                            : step.op == Op::Float   ? 3
                            : step.op == Op::Double  ? 4
                                                     : 0);
        }
        void finish()
        {
            const std::size_t count = steps.size();
            runs.assign(count, 0);
            expected.assign(count, 0);
            fixed.assign(count, 0);
            numbers.assign(count, 0);
            for (std::size_t i = 0; i < count; ++i) {
                std::size_t run = 0;
                for (; run < 8 && i + run < count && kinds[i + run] != 0; ++run) {
                    const std::uint8_t kind = kinds[i + run];
                    if (kind == 5) {
                        expected[i] |= std::uint64_t {steps[i + run].count} << (8 * run);
                        fixed[i] |= std::uint64_t {0xff} << (8 * run);
                    } else if (kind != 1) {
                        numbers[i] |= std::uint64_t {0x80} << (8 * run);
                    }
                }
                runs[i] = static_cast<std::uint8_t>(run);
            }
        }
    };
    // Passes an object's groups by the template: true when it took them all
    // and the end, false at the start of a group it does not have.
    bool followTemplate(const Template& known, std::size_t level)
    {
        constexpr std::uint64_t low = 0x7f7f7f7f7f7f7f7f;
        const std::size_t count = known.steps.size();
        const std::uint8_t* const data = m_data;
        const std::size_t size = m_size;
        std::size_t at = m_at;
        std::size_t i = 0;
        while (i < count) {
            if (known.runs[i] != 0 && size - at >= 8) {
                std::uint64_t bytes;
                std::memcpy(&bytes, data + at, sizeof bytes);
                if constexpr (std::endian::native == std::endian::big)
                    bytes = __builtin_bswap64(bytes);
                // Bytes other than those noted, flagged by their top bit.
                const std::uint64_t other = (bytes ^ known.expected[i]) & known.fixed[i];
                const std::uint64_t flagged =
                    ((((other & low) + low) | other) & ~low) | (taggedBytes(bytes) & known.numbers[i]);
                if (flagged == 0) {
                    at += known.runs[i];
                    i += known.runs[i];
                    continue;
                }
                const auto single = static_cast<std::size_t>(__builtin_ctzll(flagged)) / 8;
                at += single;
                i += single;
            }
            const std::uint8_t kind = known.kinds[i];
            if (kind == 5) {
                if (at >= size || data[at] != known.steps[i].count) {
                    m_at = at;
                    return false;
                }
                ++at;
                ++i;
                continue;
            }
            passStep(known.steps[i], kind, at, level);
            ++i;
        }
        m_at = at;
        return true;
    }
    // A type string's steps, and for each its row of scalarBytes (0 for
    // the steps that are no scalar), how many scalars follow from it (up to
    // eight), and which of their heads, if each is one byte, must be no tag.
    struct Program {
        std::vector<Step> steps;
        std::vector<std::uint8_t> kinds;
        std::vector<std::uint8_t> runs;
        std::vector<std::uint64_t> checked;
    };

    std::int8_t head()
    {
        if (m_at >= m_size)
            stopPart();
        return static_cast<std::int8_t>(m_data[m_at++]);
    }
    void skip(std::size_t count)
    {
        if (count > m_size - m_at)
            stopPart();
        m_at += count;
    }
    std::int64_t integerAfter(std::int8_t value)
    {
        if (!isTag(value))
            return value;
        const std::size_t at = m_at;
        switch (value) {
        case tagInt2:
            skip(2);
            return static_cast<std::int16_t>(raw16(m_data + at, m_swapped));
        case tagInt4:
            skip(4);
            return static_cast<std::int32_t>(raw32(m_data + at, m_swapped));
        case tagInt8:
            skip(8);
            return static_cast<std::int64_t>(raw64(m_data + at, m_swapped));
        default:
            stopPart();
        }
    }
    std::size_t reference(std::int8_t value, std::size_t size)
    {
        const std::int64_t number = integerAfter(value);
        if (number < -110 || static_cast<std::uint64_t>(number + 110) >= size)
            stopPart();
        return static_cast<std::size_t>(number + 110);
    }
    // The kind of the entry a reference names.
    EntryKind entryKind(std::int8_t value)
    {
        const std::size_t index = reference(value, m_entries);
        const auto named = std::lower_bound(m_tables.namedAt.begin(), m_tables.namedAt.end(), index);
        if (named == m_tables.namedAt.end() || *named != index)
            return EntryKind::Object;
        return m_tables.named[static_cast<std::size_t>(named - m_tables.namedAt.begin())].kind;
    }
    void addNamed(std::int32_t index, EntryKind kind)
    {
        m_tables.namedAt.push_back(static_cast<std::uint32_t>(m_entries++));
        m_tables.named.push_back({index, kind});
        m_grown = true;
    }
    std::int32_t sharedStringAfter(std::int8_t value)
    {
        if (value == tagNil)
            return -1;
        if (value == tagNew) {
            const std::int64_t length = integerAfter(head());
            if (length < 0 || static_cast<std::uint64_t>(length) > m_size - m_at)
                stopPart();
            m_tables.strings.emplace_back(reinterpret_cast<const char*>(m_data + m_at), static_cast<std::size_t>(length));
            m_at += static_cast<std::size_t>(length);
            m_grown = true;
            return static_cast<std::int32_t>(m_tables.strings.size() - 1);
        }
        return static_cast<std::int32_t>(reference(value, m_tables.strings.size()));
    }
    // A class value (its head read): nil, a class read before, or new ones.
    // Answers the class's index (-1 for nil).
    std::int32_t classAfter(std::int8_t value)
    {
        if (value == tagNil)
            return -1;
        if (value != tagNew) {
            const std::size_t index = reference(value, m_entries);
            // Every object names its class, most by one of a few references.
            KnownClass& known = m_knownClasses[index % m_knownClasses.size()];
            if (known.entry == index)
                return known.index;
            const auto named = std::lower_bound(m_tables.namedAt.begin(), m_tables.namedAt.end(), index);
            if (named == m_tables.namedAt.end() || *named != index)
                stopPart();
            const ShadowEntry& entry = m_tables.named[static_cast<std::size_t>(named - m_tables.namedAt.begin())];
            if (entry.kind != EntryKind::Class)
                stopPart();
            known = {index, entry.index};
            return entry.index;
        }
        const std::size_t firstNew = m_entries;
        std::vector<std::size_t> chain;
        while (value == tagNew) {
            const std::int32_t name = sharedStringAfter(head());
            if (name < 0 || m_tables.strings[static_cast<std::size_t>(name)].empty())
                stopPart();
            const std::int64_t version = integerAfter(head());
            auto description = std::make_shared<ClassDescription>();
            description->name = m_tables.strings[static_cast<std::size_t>(name)];
            description->version = static_cast<std::int32_t>(version);
            ClassEntry known;
            known.description = description;
            known.factory = m_registry.factory(description->name);
            known.factoryKnown = true;
            addNamed(static_cast<std::int32_t>(m_tables.classes.size()), EntryKind::Class);
            m_tables.classes.push_back(std::move(known));
            chain.push_back(m_tables.classes.size() - 1);
            if (chain.size() > static_cast<std::size_t>(maximumClassDepth))
                stopPart();
            value = head();
        }
        ClassDescriptionPtr superclass;
        int depth = 0;
        if (value != tagNil) {
            const std::size_t index = reference(value, m_entries);
            const auto named = std::lower_bound(m_tables.namedAt.begin(), m_tables.namedAt.end(), index);
            if (index >= firstNew || named == m_tables.namedAt.end() || *named != index)
                stopPart();
            const ShadowEntry& entry = m_tables.named[static_cast<std::size_t>(named - m_tables.namedAt.begin())];
            if (entry.kind != EntryKind::Class)
                stopPart();
            const ClassEntry& known = m_tables.classes[static_cast<std::size_t>(entry.index)];
            superclass = known.description;
            depth = known.depth;
        }
        for (auto link = chain.rbegin(); link != chain.rend(); ++link) {
            if (++depth > maximumClassDepth)
                stopPart();
            ClassEntry& known = m_tables.classes[*link];
            std::const_pointer_cast<ClassDescription>(known.description)->superclass = superclass;
            known.depth = depth;
            superclass = known.description;
        }
        return static_cast<std::int32_t>(chain.front());
    }
    void object(std::size_t level)
    {
        const std::size_t start = m_at;
        const std::int8_t value = head();
        if (value == tagNil)
            return;
        if (value != tagNew) {
            if (entryKind(value) != EntryKind::Object)
                stopPart();
            return;
        }
        if (level >= static_cast<std::size_t>(maximumDepth))
            stopPart();
        if (level <= m_depth + 1 && m_ahead.stopAll.load(std::memory_order_relaxed))
            stopPart();
        const std::size_t entries = m_entries;
        const std::size_t strings = m_tables.strings.size();
        const std::size_t classes = m_tables.classes.size();
        ++m_entries;
        const std::int8_t classHead = head();
        if (classHead == tagNil)
            stopPart();
        const auto classIndex = static_cast<std::size_t>(classAfter(classHead));
        if (classIndex >= m_templates.size())
            m_templates.resize(classIndex + 1);
        // An object of a class met before is passed by its first object's
        // template, up to a group the template does not have; the first is
        // read group by group, and its groups noted as the template.
        const Template* known = m_templates[classIndex].get();
        if (known == nullptr || !followTemplate(*known, level + 1)) {
            std::unique_ptr<Template> learning;
            if (known == nullptr)
                learning = std::make_unique<Template>();
            while (true) {
                if (m_at >= m_size)
                    stopPart();
                const auto reference = static_cast<std::int8_t>(m_data[m_at]);
                if (reference == tagEnd) {
                    ++m_at;
                    if (learning) {
                        learning->add({Op::Fixed, static_cast<std::uint8_t>(tagEnd)});
                        learning->finish();
                        m_templates[classIndex] = std::move(learning);
                    }
                    break;
                }
                // Most groups name a string met before by a one-byte reference.
                const auto index = static_cast<std::size_t>(reference + 110);
                const Program* types = nullptr;
                if (!isTag(reference) && index < m_programs.size() && m_programs[index]) {
                    ++m_at;
                    types = m_programs[index].get();
                } else {
                    const std::int32_t read = sharedStringAfter(head());
                    if (read < 0 || m_tables.strings[static_cast<std::size_t>(read)].empty())
                        stopPart();
                    types = &program(static_cast<std::size_t>(read));
                    // Only groups named by one byte are followed by a template.
                    if (isTag(reference))
                        learning.reset();
                }
                if (learning) {
                    learning->add({Op::Fixed, static_cast<std::uint8_t>(reference)});
                    for (const Step& step : types->steps)
                        learning->add(step);
                    if (learning->steps.size() > mostTemplateSteps)
                        learning.reset();
                }
                values(*types, level + 1);
            }
        }
        if (level == m_depth && m_at - start >= m_itemBytes && m_tables.strings.size() == strings &&
            m_tables.classes.size() == classes && start >= m_ahead.readAt.load(std::memory_order_relaxed))
            publish(start, entries);
    }
    void publish(std::size_t start, std::size_t entries)
    {
        const std::size_t count = m_ahead.published.load(std::memory_order_relaxed);
        if (count >= m_ahead.parts.size())
            stopPart();
        // The tables as they stand at the item's start, which it left as they were.
        if (m_grown || !m_snapshot) {
            m_snapshot = std::make_shared<const Tables>(m_tables);
            m_grown = false;
        }
        AheadPart& part = m_ahead.parts[count];
        part.start = start;
        part.end = m_at;
        part.entries = entries;
        part.endEntries = m_entries;
        part.tables = m_snapshot;
        m_ahead.published.store(count + 1, std::memory_order_release);
        m_ahead.published.notify_all();
    }
    // A scalar's bytes by its head, for a byte code, an integer, a float and
    // a double (0: the step's own reading, which also meets the faults): a
    // record's values are passed by a look-up each, with no branch on the
    // heads' tags, which a record's reals and wide integers make unforeseeable.
    static constexpr std::array<std::array<std::uint8_t, 256>, 5> scalarBytes = [] {
        std::array<std::array<std::uint8_t, 256>, 5> table {};
        for (unsigned byte = 0; byte < 256; ++byte) {
            const auto head = static_cast<std::int8_t>(byte);
            table[1][byte] = 1;
            for (std::size_t kind = 2; kind < 5; ++kind) {
                std::uint8_t bytes = isTag(head) ? 0 : 1;
                if (head == tagInt2)
                    bytes = 3;
                else if (head == tagInt4)
                    bytes = 5;
                else if (head == tagInt8)
                    bytes = 9;
                else if (head == tagReal && kind == 3)
                    bytes = 5;
                else if (head == tagReal && kind == 4)
                    bytes = 9;
                table[kind][byte] = bytes;
            }
        }
        return table;
    }();
    // Eight heads at a time: the bytes of the steps that are numbers (not a
    // byte code's, which may be anything) are tested for tags together, and
    // the values up to the first tagged one passed at once.
    static std::uint64_t taggedBytes(std::uint64_t bytes)
    {
        // A tag is 0x80 to 0x91: flipped, under 0x12. The lowest byte flagged
        // is exact (a borrow only flags bytes above a true one).
        constexpr std::uint64_t ones = 0x0101010101010101;
        const std::uint64_t flipped = bytes ^ (ones * 0x80);
        return (flipped - ones * 0x12) & ~flipped & (ones * 0x80);
    }
    // One step at `at`: a scalar whose head gives its width is passed here,
    // anything else by step().
    void passStep(const Step& one, std::uint8_t kind, std::size_t& at, std::size_t level)
    {
        if (kind != 0 && at < m_size) {
            const std::uint8_t bytes = scalarBytes[kind][m_data[at]];
            if (bytes != 0 && bytes <= m_size - at) {
                at += bytes;
                return;
            }
        }
        m_at = at;
        step(one, level);
        at = m_at;
    }
    void values(const Program& program, std::size_t level)
    {
        const std::size_t count = program.steps.size();
        const std::uint8_t* const kinds = program.kinds.data();
        const std::uint8_t* const runs = program.runs.data();
        const std::uint64_t* const checked = program.checked.data();
        const std::uint8_t* const data = m_data;
        const std::size_t size = m_size;
        std::size_t at = m_at;
        std::size_t i = 0;
        while (i < count) {
            if (runs[i] != 0 && size - at >= 8) {
                std::uint64_t bytes;
                std::memcpy(&bytes, data + at, sizeof bytes);
                if constexpr (std::endian::native == std::endian::big)
                    bytes = __builtin_bswap64(bytes);
                const std::uint64_t tagged = taggedBytes(bytes) & checked[i];
                const std::size_t single = tagged == 0 ? runs[i] : static_cast<std::size_t>(__builtin_ctzll(tagged)) / 8;
                at += single;
                i += single;
                if (tagged == 0)
                    continue;
            }
            const std::uint8_t kind = kinds[i];
            passStep(program.steps[i], kind, at, level);
            ++i;
        }
        m_at = at;
    }
    void step(const Step& one, std::size_t level)
    {
        switch (one.op) {
        case Op::Byte:
            skip(1);
            break;
        case Op::Integer:
            integerAfter(head());
            break;
        case Op::Float:
        case Op::Double:
            if (const std::int8_t value = head(); value == tagReal)
                skip(one.op == Op::Float ? 4 : 8);
            else
                integerAfter(value);
            break;
        case Op::Unshared:
            if (const std::int8_t value = head(); value != tagNil) {
                const std::int64_t length = integerAfter(value);
                if (length < 0)
                    stopPart();
                skip(static_cast<std::size_t>(length));
            }
            break;
        case Op::CString:
            if (const std::int8_t value = head(); value == tagNew) {
                const std::int32_t text = sharedStringAfter(head());
                if (text < 0)
                    stopPart();
                addNamed(text, EntryKind::CString);
            } else if (value != tagNil) {
                if (entryKind(value) != EntryKind::CString)
                    stopPart();
            }
            break;
        case Op::Shared:
            sharedStringAfter(head());
            break;
        case Op::Object:
            object(level);
            break;
        case Op::Class:
            classAfter(head());
            break;
        case Op::Bytes:
            skip(one.count);
            break;
        case Op::None:
        case Op::Fixed:
            break;
        }
    }
    // The steps of a type string, parsed once.
    const Program& program(std::size_t index)
    {
        if (index >= m_programs.size())
            m_programs.resize(index + 1);
        std::unique_ptr<Program>& known = m_programs[index];
        if (!known) {
            auto made = std::make_unique<Program>();
            try {
                const std::string types = m_tables.strings[index];
                for (const ObjCTypeNode& node : parseObjCTypes(types))
                    flatten(node, made->steps);
            } catch (const ArchiveError&) {
                stopPart();
            }
            for (const Step& step : made->steps)
                made->kinds.push_back(step.op == Op::Byte      ? 1
                                      : step.op == Op::Integer ? 2
                                      : step.op == Op::Float   ? 3
                                      : step.op == Op::Double  ? 4
                                                               : 0);
            const std::size_t count = made->kinds.size();
            made->runs.assign(count, 0);
            made->checked.assign(count, 0);
            for (std::size_t i = 0; i < count; ++i) {
                std::size_t run = 0;
                while (run < 8 && i + run < count && made->kinds[i + run] != 0) {
                    if (made->kinds[i + run] != 1)
                        made->checked[i] |= std::uint64_t {0x80} << (8 * run);
                    ++run;
                }
                made->runs[i] = static_cast<std::uint8_t>(run);
            }
            known = std::move(made);
        }
        return *known;
    }
    void flatten(const ObjCTypeNode& node, std::vector<Step>& steps)
    {
        if (steps.size() >= mostScanSteps)
            stopPart();
        const char code = node.code;
        if (isObjCByteCode(code)) {
            steps.push_back({Op::Byte, 0});
        } else if (objCIntegerWidth(code) != 0) {
            steps.push_back({Op::Integer, 0});
        } else if (code == 'f' || code == 'd') {
            steps.push_back({code == 'f' ? Op::Float : Op::Double, 0});
        } else if (code == '+') {
            steps.push_back({Op::Unshared, 0});
        } else if (code == '*') {
            steps.push_back({Op::CString, 0});
        } else if (code == '%' || code == ':') {
            steps.push_back({Op::Shared, 0});
        } else if (code == '@') {
            steps.push_back({Op::Object, 0});
        } else if (code == '#') {
            steps.push_back({Op::Class, 0});
        } else if (code == '!') {
            steps.push_back({Op::None, 0});
        } else if (code == '[') {
            const ObjCTypeNode& element = node.members.front();
            if (element.code == 'c' || element.code == 'C') {
                if (node.count > std::numeric_limits<std::uint32_t>::max())
                    stopPart();
                steps.push_back({Op::Bytes, static_cast<std::uint32_t>(node.count)});
            } else {
                for (std::size_t i = 0; i < node.count; ++i)
                    flatten(element, steps);
            }
        } else if (code == '{') {
            for (const ObjCTypeNode& member : node.members)
                flatten(member, steps);
        } else {
            stopPart();
        }
    }

    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at;
    bool m_swapped;
    const ClassRegistry& m_registry;
    Ahead& m_ahead;
    std::size_t m_depth;
    std::size_t m_itemBytes;
    Tables m_tables;
    std::size_t m_entries = 0;
    bool m_grown = false;
    std::shared_ptr<const Tables> m_snapshot;
    // By string index; a step list stays where it is as the list grows.
    std::vector<std::unique_ptr<Program>> m_programs;
    // By class index.
    std::vector<std::unique_ptr<Template>> m_templates;
    // Class entries met before (an entry's kind never changes), by their places.
    struct KnownClass {
        std::size_t entry = std::numeric_limits<std::size_t>::max();
        std::int32_t index = -1;
    };
    std::array<KnownClass, 64> m_knownClasses {};
};

void TypedStreamReader::Ahead::work(const TypedStreamReader& owner)
{
    try {
        LargePageHeap::prepareThreadHeap(heapShare);
        TypedStreamReader worker(owner, budget, WorkerTag {});
        while (!stopAll.load(std::memory_order_relaxed)) {
            const std::size_t index = next.fetch_add(1, std::memory_order_relaxed);
            std::size_t known = published.load(std::memory_order_acquire);
            while (index >= (known & ~scanOver) && (known & scanOver) == 0) {
                published.wait(known, std::memory_order_acquire);
                known = published.load(std::memory_order_acquire);
            }
            if (index >= (known & ~scanOver))
                break;
            AheadPart& part = parts[index];
            // One the decoding thread has passed is not wanted.
            if (part.start < readAt.load(std::memory_order_relaxed))
                continue;
            std::uint8_t waiting = AheadPart::Waiting;
            if (!part.state.compare_exchange_strong(waiting, AheadPart::Taken, std::memory_order_acquire))
                continue;
            bool whole = false;
            try {
                whole = worker.decodePart(part);
            } catch (...) {
                // No memory for its results: it is decoded in its place.
            }
            part.state.store(whole ? AheadPart::Done : AheadPart::Stopped, std::memory_order_release);
            part.state.notify_all();
        }
    } catch (...) {
        // No memory for a worker: the parts left are decoded in their places.
    }
}

void TypedStreamReader::Ahead::scan(Scan& pass)
{
    try {
        pass.run();
    } catch (...) {
        // Only advice: the parts published are decoded ahead, the rest in their places.
    }
    published.store(published.load(std::memory_order_relaxed) | scanOver, std::memory_order_release);
    published.notify_all();
}

TypedStreamReader::TypedStreamReader(const TypedStreamReader& owner, const DecodeBudget& budget, WorkerTag)
    : m_data(owner.m_data), m_registry(owner.m_registry), m_streamerVersion(owner.m_streamerVersion),
      m_systemVersion(owner.m_systemVersion), m_bigEndian(owner.m_bigEndian), m_budget(budget)
{
    m_worker = true;
}

TypedStreamReader::~TypedStreamReader()
{
    finishAhead();
}

bool TypedStreamReader::mayDecodeAhead() const
{
    return !m_worker && mayDecodeAheadFor(m_data.size());
}

bool TypedStreamReader::mayDecodeAheadFor(std::size_t bytes)
{
    return bytes / bytesPerObjectEstimate >= aheadThreshold() && typedAheadWorkers() > 0;
}

void TypedStreamReader::decodeNestedItemsAhead(std::size_t depth, const DecodingScope& within,
                                               const std::function<bool()>& asRead)
{
    if (!mayDecodeAhead())
        return;
    // One scan at a time: a later one once the reading has passed all the
    // earlier one published.
    if (m_ahead) {
        const std::size_t known = m_ahead->published.load(std::memory_order_acquire);
        if ((known & Ahead::scanOver) == 0 || m_aheadNext < (known & ~Ahead::scanOver))
            return;
        finishAhead();
    }
    const unsigned workers = typedAheadWorkers();
    // Every object takes three bytes or more.
    const std::size_t itemBytes = std::max<std::size_t>(typedAheadItemBytes.load(std::memory_order_relaxed), 3);
    auto ahead = std::make_unique<Ahead>(std::min(remaining() / itemBytes + 1, mostAheadParts), m_budget);
    // The scan's tables are copied now, on this thread.
    auto pass = std::make_shared<Scan>(*this, *ahead, depth, itemBytes);
    // What each worker is likely to build, about.
    ahead->heapShare = remaining() / workers * aheadObjectBytesPerByte;
    ahead->asRead = asRead;
    m_ahead = std::move(ahead);
    m_aheadNext = 0;
    Ahead& started = *m_ahead;
    try {
        started.scanner = std::thread([&started, pass] { started.scan(*pass); });
    } catch (const std::system_error&) {
        m_ahead.reset();
        return;
    }
    for (unsigned i = 0; i < workers; ++i) {
        try {
            started.threads.emplace_back([this, &started, within] { within([this, &started] { started.work(*this); }); });
        } catch (const std::system_error&) {
            break;
        }
    }
    // Waiting needs a worker to wait for.
    started.waits = typedAheadWaits.load(std::memory_order_relaxed) && !started.threads.empty();
}

const TypedStreamReader::ShadowEntry& TypedStreamReader::shadowEntry(std::size_t index)
{
    const auto named = std::lower_bound(m_tables->namedAt.begin(), m_tables->namedAt.end(), index);
    // An object before the item is the decoding thread's.
    if (named == m_tables->namedAt.end() || *named != index)
        stopPart();
    if (m_consulted.empty() || m_consulted.back() != index)
        m_consulted.push_back(static_cast<std::uint32_t>(index));
    return m_tables->named[static_cast<std::size_t>(named - m_tables->namedAt.begin())];
}

bool TypedStreamReader::decodePart(AheadPart& part)
{
    // Each part starts with nothing spent (its charges are added where it is
    // taken) and the tables as they stand at its start.
    m_budget.refund(m_budget.spent());
    const Tables& tables = *part.tables;
    if (m_tables != &tables) {
        if (m_strings.size() != tables.strings.size()) {
            m_strings = tables.strings;
            m_matchedTypes.clear();
            m_parsedTypes.clear();
            m_groupRunPlans.clear();
        }
        if (m_classes.size() != tables.classes.size()) {
            m_classes = tables.classes;
            m_classVersions.clear();
            for (const ClassEntry& known : m_classes)
                m_classVersions[known.description->name] = known.description->version;
        }
        m_tables = &tables;
    }
    m_entryBase = part.entries;
    m_entries.clear();
    m_entries.reserve(part.endEntries - part.entries);
    m_consulted.clear();
    m_deepest = 0;
    m_depth = 0;
    m_position = part.start;
    m_groupStart = AheadPart::noGroupStart;
    bool whole = false;
    try {
        whole = getObject() != nullptr;
    } catch (...) {
        // A fault of the file is raised again where the decoding thread meets it.
    }
    whole = whole && m_position == part.end && m_entryBase + m_entries.size() == part.endEntries &&
            m_strings.size() == tables.strings.size() && m_classes.size() == tables.classes.size();
    if (!whole) {
        for (const Entry& entry : m_entries)
            if (entry.kind == EntryKind::Object && entry.object)
                entry.object->releaseReferences();
        m_entries.clear();
        return false;
    }
    part.made = std::move(m_entries);
    m_entries = {};
    part.spent = m_budget.spent();
    part.deepest = m_deepest;
    part.groupStart = m_groupStart;
    std::sort(m_consulted.begin(), m_consulted.end());
    m_consulted.erase(std::unique(m_consulted.begin(), m_consulted.end()), m_consulted.end());
    part.consulted = std::move(m_consulted);
    m_consulted = {};
    return true;
}

ArchivablePtr TypedStreamReader::takeAhead(std::size_t at)
{
    Ahead& ahead = *m_ahead;
    std::vector<AheadPart>& parts = ahead.parts;
    ahead.readAt.store(at, std::memory_order_relaxed);
    std::size_t known = ahead.published.load(std::memory_order_acquire);
    if (ahead.waits) {
        // Until the scan has passed this place.
        while ((known & Ahead::scanOver) == 0 && (known == 0 || parts[known - 1].start < at)) {
            ahead.published.wait(known, std::memory_order_acquire);
            known = ahead.published.load(std::memory_order_acquire);
        }
    }
    const std::size_t published = known & ~Ahead::scanOver;
    // Items passed by without being reached at their starts are not what the
    // reading made of their bytes.
    while (m_aheadNext < published && parts[m_aheadNext].start < at)
        dropPart(parts[m_aheadNext++]);
    // One the scan has not reached yet is read here.
    if (m_aheadNext >= published || parts[m_aheadNext].start != at)
        return nullptr;
    AheadPart& part = parts[m_aheadNext++];
    const Tables& tables = *part.tables;
    // The tables stand as the scan found them here, the strings and classes it
    // read before the decoding thread did the same as that thread's.
    bool same = !ahead.diverged && m_entries.size() == part.entries && m_strings.size() == tables.strings.size() &&
                m_classes.size() == tables.classes.size();
    while (same && ahead.checkedStrings < m_strings.size()) {
        same = m_strings[ahead.checkedStrings] == tables.strings[ahead.checkedStrings];
        ++ahead.checkedStrings;
    }
    while (same && ahead.checkedClasses < m_classes.size()) {
        const ClassDescription* mine = m_classes[ahead.checkedClasses].description.get();
        const ClassDescription* scanned = tables.classes[ahead.checkedClasses].description.get();
        same = m_classes[ahead.checkedClasses].depth == tables.classes[ahead.checkedClasses].depth;
        while (same && mine != nullptr && scanned != nullptr) {
            same = mine->name == scanned->name && mine->version == scanned->version;
            mine = mine->superclass.get();
            scanned = scanned->superclass.get();
        }
        same = same && mine == nullptr && scanned == nullptr;
        ++ahead.checkedClasses;
    }
    // Once the reading and the scan part, no later item is taken.
    if (!same) {
        ahead.diverged = true;
        dropPart(part);
        return nullptr;
    }
    std::uint8_t state = AheadPart::Waiting;
    if (ahead.waits) {
        while ((state = part.state.load(std::memory_order_acquire)) == AheadPart::Waiting)
            part.state.wait(AheadPart::Waiting, std::memory_order_acquire);
    } else if (part.state.compare_exchange_strong(state, AheadPart::Dropped, std::memory_order_acquire)) {
        // No worker has taken it yet: decoded here.
        part.settled = true;
        return nullptr;
    }
    while ((state = part.state.load(std::memory_order_acquire)) == AheadPart::Taken)
        part.state.wait(AheadPart::Taken, std::memory_order_acquire);
    same = state == AheadPart::Done && m_depth + part.deepest < maximumDepth && (!ahead.asRead || ahead.asRead());
    for (std::size_t i = 0; same && i < part.consulted.size(); ++i) {
        const Entry& mine = m_entries[part.consulted[i]];
        const auto named = std::lower_bound(tables.namedAt.begin(), tables.namedAt.end(), part.consulted[i]);
        const ShadowEntry& scanned = tables.named[static_cast<std::size_t>(named - tables.namedAt.begin())];
        same = mine.kind == scanned.kind && mine.index == scanned.index && mine.complete;
    }
    // Charged last: the part's charges, added one by one, pass the limit
    // exactly when their sum does.
    if (!same || !m_budget.charge(part.spent)) {
        dropPart(part);
        return nullptr;
    }
    if (part.groupStart != AheadPart::noGroupStart)
        m_groupStart = part.groupStart;
    m_position = part.end;
    m_entries.insert(m_entries.end(), std::make_move_iterator(part.made.begin()),
                     std::make_move_iterator(part.made.end()));
    part.made = {};
    part.consulted = {};
    part.settled = true;
    ++m_itemsTaken;
    return m_entries[part.entries].object;
}

void TypedStreamReader::dropPart(AheadPart& part)
{
    std::uint8_t state = AheadPart::Waiting;
    if (part.state.compare_exchange_strong(state, AheadPart::Dropped, std::memory_order_acquire)) {
        part.settled = true;
        return;
    }
    // Still being decoded: let go of once its worker is done.
    if (state == AheadPart::Taken)
        return;
    // What the worker made is let go, cycles included, as a failed reading's is.
    for (const Entry& entry : part.made)
        if (entry.kind == EntryKind::Object && entry.object)
            entry.object->releaseReferences();
    part.made = {};
    part.consulted = {};
    part.settled = true;
}

void TypedStreamReader::finishAhead()
{
    if (!m_ahead)
        return;
    m_ahead->stopAndJoin();
    const std::size_t published = m_ahead->published.load(std::memory_order_acquire) & ~Ahead::scanOver;
    for (std::size_t i = 0; i < published; ++i)
        if (!m_ahead->parts[i].settled)
            dropPart(m_ahead->parts[i]);
    m_ahead.reset();
}

} // namespace tessarel
