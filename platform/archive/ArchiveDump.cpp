/*
 * Turns an archive's bytes into indented text for inspection. dumpArchive picks the format by the
 * first eight bytes; dumpWith then opens the matching reader, walks it with a Printer and answers
 * whether the end was reached without an ArchiveError. Objects are read without the caller's
 * registry, which serves only to put names to the fields. The Printer numbers objects as it meets
 * them, so one that is shared or part of a cycle is written out once and referred to by number
 * afterwards.
 */
#include "platform/archive/ArchiveDump.h"

#include "platform/PrintableText.h"

#include "platform/archive/ArchivedData.h"
#include "platform/archive/ArchivedString.h"
#include "platform/archive/ArchivedValue.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/GenericObject.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/archive/TypedStreamReader.h"

#include <charconv>
#include <unordered_map>

namespace tessarel {

namespace {

constexpr std::size_t bytesShown = 64;
// Bounds lists written on one line only; blockValue writes a list that holds an object in full.
constexpr std::size_t itemsShown = 32;

std::string formatReal(double value)
{
    // The shortest text that reads back as the same double takes at most 24 characters, as in
    // -2.2250738585072014e-308, so the buffer cannot run out and the result's error code needs no
    // test.
    char text[32];
    // Values read from "f" are floats; show them at float precision.
    auto single = static_cast<float>(value);
    // The float nearest 0.1 is 0.10000000149011612 as a double. It survives the trip through float
    // and so prints as 0.1, without the digits that widening added. A NaN equals nothing, itself
    // included, and takes the double branch.
    auto result = static_cast<double>(single) == value ? std::to_chars(text, text + sizeof text, single)
                                                       : std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string quoted(std::string_view bytes)
{
    return quotedText(bytes, bytesShown);
}

// Walks from the class up to its root, giving for example "B v2 : A v1"; null gives an empty text.
std::string chainText(const ClassDescription* description)
{
    std::string text;
    for (; description; description = description->superclass.get()) {
        if (!text.empty())
            text += " : ";
        text += printableLine(description->name) + " v" + std::to_string(description->version);
    }
    return text;
}

class Printer {
public:
    Printer(std::string& out, const ClassRegistry* known) : m_out(out), m_known(known) {}

    bool printed(const Archivable* object) const { return m_numbers.contains(object); }

    // names: one per value, or null when the group's fields are not known.
    void group(const ValueGroup& group, int indent, const std::vector<std::string>* names = nullptr)
    {
        line(indent) += quoted(group.types);
        // Names may be fewer than the values; those left over are written without one.
        const auto nameOf = [&](std::size_t i) {
            return names != nullptr && i < names->size() ? (*names)[i] + "=" : std::string();
        };
        // One object anywhere among the values, even deep in a list, moves the whole group from a
        // single line to one indented block per value.
        bool nested = false;
        for (const ArchiveValue& value : group.values)
            nested = nested || holdsObject(value);
        if (!nested) {
            for (std::size_t i = 0; i < group.values.size(); ++i)
                m_out.append(1, ' ').append(nameOf(i)).append(inlineValue(group.values[i]));
            m_out += "\n";
            return;
        }
        if (names != nullptr && group.values.size() == 1)
            m_out.append(1, ' ').append((*names)[0]);
        m_out += "\n";
        for (const ArchiveValue& value : group.values)
            blockValue(value, indent + 1);
    }

    void object(const ArchivablePtr& object, int indent)
    {
        if (!object) {
            line(indent) += "nil\n";
            return;
        }
        if (auto found = m_numbers.find(object.get()); found != m_numbers.end()) {
            line(indent) += "-> #" + std::to_string(found->second) + " " + std::string(object->archiveClassName()) +
                            "\n";
            return;
        }
        int number = static_cast<int>(m_numbers.size());
        // Entered before the contents are written: a member that leads back to this object then
        // finds its number and prints "-> #0", say, where it would otherwise recurse without end.
        // Numbers run from 0 in the order of first meeting, a holder before its members.
        m_numbers.emplace(object.get(), number);
        // This is m_out itself, not a copy, so text added through either name lands in the same
        // place. The header line must be ended before anything nested is written.
        std::string& header = line(indent);
        header.append(1, '#').append(std::to_string(number)).append(1, ' ');
        if (const auto* generic = dynamic_cast<const GenericObject*>(object.get())) {
            header += chainText(generic->classDescription().get()) + "\n";
            const FieldLayout layout = layoutOf(generic->classDescription().get());
            // Carried from group to group through the whole object, so the groups have to be
            // passed in the order they were stored.
            std::size_t next = 0;
            for (const ValueGroup& group : generic->groups())
                this->group(group, indent + 1, namesFor(layout, next, group.types));
            for (const auto& [key, value] : generic->keyedValues()) {
                line(indent + 1) += printableLine(key) + ":";
                if (holdsObject(value)) {
                    m_out += "\n";
                    blockValue(value, indent + 2);
                } else {
                    m_out.append(1, ' ').append(inlineValue(value)).append(1, '\n');
                }
            }
        } else if (const auto* text = dynamic_cast<const ArchivedString*>(object.get())) {
            header += std::string(text->archiveClassName()) + " " + quoted(text->string()) + "\n";
        } else if (const auto* data = dynamic_cast<const ArchivedData*>(object.get())) {
            header += std::string(data->archiveClassName()) + " " +
                      quoted(std::string_view(reinterpret_cast<const char*>(data->bytes().data()), data->bytes().size())) +
                      "\n";
        } else if (const auto* number = dynamic_cast<const ArchivedValue*>(object.get())) {
            header += std::string(number->archiveClassName()) + " \"" + number->objCType() + "\"";
            for (const ArchiveValue& value : number->value().values)
                m_out.append(1, ' ').append(inlineValue(value));
            m_out += "\n";
        } else {
            header += std::string(object->archiveClassName()) + "\n";
        }
    }

private:
    // The groups of the whole class chain, root class first; empty as soon as a
    // class of the chain has no known layout (the groups could not be told apart).
    FieldLayout layoutOf(const ClassDescription* description) const
    {
        std::vector<const FieldLayout*> parts;
        // Without a registry the loop does not run; the layout stays empty and every group goes
        // unnamed.
        for (; description != nullptr && m_known != nullptr; description = description->superclass.get()) {
            if (description->superclass == nullptr)
                break; // the root class writes nothing
            const FieldLayout* part = m_known->fieldLayout(description->name);
            if (part == nullptr)
                return {};
            parts.push_back(part);
        }
        FieldLayout layout;
        // The parts were gathered from the class upwards, so for a chain C : B : root they are C,
        // B. Going backwards puts B's groups before C's.
        for (auto part = parts.rbegin(); part != parts.rend(); ++part)
            layout.insert(layout.end(), (*part)->begin(), (*part)->end());
        return layout;
    }

    // The names of the group of the given types at the next place in the layout,
    // passing over groups a record may lack; null once the record and the layout
    // part ways.
    static const std::vector<std::string>* namesFor(const FieldLayout& layout, std::size_t& next, const std::string& types)
    {
        // With a layout of "i", an optional "f" and "@", a record holding just "i" and "@" matches
        // the first, passes over "f" and takes the names of "@".
        while (next < layout.size()) {
            const FieldLayoutGroup& expected = layout[next];
            // A required group with empty types matches whatever is stored: it uses up one place
            // in the layout and gives no names.
            if (expected.types == types || (expected.types.empty() && !expected.optional)) {
                ++next;
                return expected.types.empty() ? nullptr : &expected.names;
            }
            if (!expected.optional)
                break;
            ++next;
        }
        // Moving to the end makes the parting last: later groups of this object get no names
        // either, rather than names from a place that no longer fits.
        next = layout.size();
        return nullptr;
    }

    std::string& line(int indent)
    {
        m_out.append(static_cast<std::size_t>(indent) * 2, ' ');
        return m_out;
    }

    // Only the kind counts, so a null object also makes its holder a block, in which object()
    // writes "nil".
    static bool holdsObject(const ArchiveValue& value)
    {
        if (value.kind == ArchiveValue::Kind::Object)
            return true;
        for (const ArchiveValue& item : value.items)
            if (holdsObject(item))
                return true;
        return false;
    }

    // Works in turn with object(), which comes back here for the members it holds, each level
    // indented one step further. Inside a block, an item that holds no object still takes a single
    // line.
    void blockValue(const ArchiveValue& value, int indent)
    {
        if (value.kind == ArchiveValue::Kind::Object) {
            object(value.object, indent);
        } else if (holdsObject(value)) {
            line(indent) += value.kind == ArchiveValue::Kind::Dictionary ? "{\n" : "[\n";
            for (const ArchiveValue& item : value.items)
                blockValue(item, indent + 1);
            line(indent) += value.kind == ArchiveValue::Kind::Dictionary ? "}\n" : "]\n";
        } else {
            line(indent) += inlineValue(value) + "\n";
        }
    }

    static std::string inlineValue(const ArchiveValue& value)
    {
        using Kind = ArchiveValue::Kind;
        switch (value.kind) {
        case Kind::Nil:
            return "nil";
        case Kind::Integer:
            return std::to_string(value.integer);
        case Kind::Real:
            return formatReal(value.real);
        case Kind::Boolean:
            return value.integer ? "YES" : "NO";
        case Kind::Bytes:
            return quoted(value.text);
        case Kind::CString:
            return std::string(1, '*').append(quoted(value.text));
        case Kind::Symbol:
            return quoted(value.text);
        case Kind::Class:
            return "class " + chainText(value.classDescription.get());
        case Kind::Skipped:
            return "(skipped)";
        // The other callers test holdsObject first; the values of an ArchivedValue come here
        // untested, and an object among them shows as this word alone.
        case Kind::Object:
            return "object";
        case Kind::List:
        case Kind::Dictionary: {
            std::string text = value.kind == Kind::List ? "[" : "{";
            // A list of 40 shows its first 32 items and then ", ... (40 values)".
            for (std::size_t i = 0; i < value.items.size() && i < itemsShown; ++i)
                text += (i ? ", " : "") + inlineValue(value.items[i]);
            if (value.items.size() > itemsShown)
                text += ", ... (" + std::to_string(value.items.size()) + " values)";
            return text + (value.kind == Kind::List ? "]" : "}");
        }
        }
        return {};
    }

    // The same string the dump functions add to, so their lines and the printer's stay in order.
    std::string& m_out;
    const ClassRegistry* m_known;
    // Keyed by address, so the objects must stay alive as long as the printer is in use: a new
    // object at a freed address would pass for one already written.
    std::unordered_map<const Archivable*, int> m_numbers;
};

// Reading through a registry that knows no class keeps every object's groups
// exactly as stored, which is what an inspection wants to see.
const ClassRegistry& bareRegistry()
{
    static const ClassRegistry registry = ClassRegistry::rootClassOnly();
    return registry;
}

void finishWithPartial(Printer& printer, const std::vector<ArchivablePtr>& decoded, std::string& text)
{
    // Stops at the first object not yet written, since printing it brings along those it refers
    // to. If all were written, nothing is added.
    for (const ArchivablePtr& object : decoded) {
        if (!printer.printed(object.get())) {
            text += "incomplete object:\n";
            printer.object(object, 1);
            return;
        }
    }
}

// Runs walk over the reader that make opens; a fault ends the text with what was
// being read and the error line.
template <class Reader, class Make, class Walk>
bool dumpWith(std::string& text, const ClassRegistry* known, Make make, Walk walk)
{
    // Declared outside the try so that the handler can reach it. It is still null when opening
    // itself failed, and then only the error line is added.
    std::unique_ptr<Reader> reader;
    Printer printer(text, known);
    bool complete = true;
    try {
        reader = make();
        walk(*reader, printer);
    } catch (const ArchiveError& error) {
        if (reader)
            finishWithPartial(printer, reader->decodedObjects(), text);
        text += std::string("error: ") + error.what() + "\n";
        complete = false;
    }
    // Comes after the handler because finishWithPartial still reads the decoded objects.
    if (reader)
        reader->releaseDecodedObjects();
    return complete;
}

bool dumpTypedStream(std::span<const std::uint8_t> data, std::string& text, const ClassRegistry* known)
{
    return dumpWith<TypedStreamReader>(
        text, known, [&] { return std::make_unique<TypedStreamReader>(data, bareRegistry()); },
        [&](TypedStreamReader& reader, Printer& printer) {
            text += "typed stream, streamer version " + std::to_string(reader.streamerVersion()) +
                    ", system version " + std::to_string(reader.systemVersion()) +
                    (reader.isBigEndian() ? ", big-endian\n" : ", little-endian\n");
            // Each group is written as soon as it is decoded, so a later fault leaves the earlier
            // ones in the text.
            while (!reader.atEnd())
                printer.group(reader.decodeGroup(), 0);
        });
}

bool dumpKeyedArchive(std::span<const std::uint8_t> data, std::string& text, const ClassRegistry* known)
{
    return dumpWith<KeyedUnarchiver>(
        text, known, [&] { return std::make_unique<KeyedUnarchiver>(data, bareRegistry()); },
        [&](KeyedUnarchiver& unarchiver, Printer& printer) {
            text += "keyed archive (NSKeyedArchiver 100000)\n";
            // One printer serves all the keys: an object already written under one key appears
            // under the next as a reference.
            for (const std::string& key : unarchiver.allKeys()) {
                text += printableLine(key) + ":\n";
                printer.object(unarchiver.decodeObjectForKey(key), 1);
            }
        });
}

} // namespace

bool dumpArchive(std::span<const std::uint8_t> data, std::string& text, const ClassRegistry* known)
{
    // The size is tested first so that the comparison never reads past the end. Data of any other
    // beginning, empty data included, goes to the typed stream reader.
    if (data.size() >= 8 && std::string_view(reinterpret_cast<const char*>(data.data()), 8) == "bplist00")
        return dumpKeyedArchive(data, text, known);
    return dumpTypedStream(data, text, known);
}

} // namespace tessarel
