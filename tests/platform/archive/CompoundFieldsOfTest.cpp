/*
 * Checks the compound field kinds of a field table (rectangles, object lists, fixed text) by
 * archiving one small record and comparing bytes and values. Shaped lists its members once in a
 * table, and its encoding, decoding, copying and layout all go through that table. HandWritten,
 * WithList and a class local to one test archive themselves under Shaped's class name: the first
 * to compare its bytes with the table's, the others to have hand-made records decoded by a Shaped
 * that the registry supplies.
 */
#include "platform/archive/CompoundFieldsOf.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/archive/ArchivedArray.h"
#include "platform/archive/ArchivedString.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/archive/TypedStreamReader.h"
#include "platform/archive/TypedStreamWriter.h"

namespace tessarel {
namespace {

// An aggregate that sample() fills by position, so reordering these members would silently change
// which number is the width.
struct Box {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// Puts the box one level further down, so the rectangle field has to follow two member pointers:
// Shaped::frame, then Frame::box.
struct Frame {
    Box box;
};

// Every compound kind, a rectangle both as loose floats and as a member of a
// member, between plain fields so the groups around them stay apart.
class Shaped : public Archivable {
public:
    int32_t tag = 0;
    float left = 0.0f;
    float bottom = 0.0f;
    float wide = 0.0f;
    float high = 0.0f;
    Frame frame;
    std::vector<std::shared_ptr<ArchivedString>> names;
    // The terminator counts among the four bytes, so at most three characters survive decoding: a
    // stored "abcd" comes back as "abc".
    std::array<char, 4> label {};
    bool shown = false;

    static const FieldTable<Shaped>& fields()
    {
        using C = CompoundFieldsOf<Shaped>;
        // The order of the entries is the order of the values in a typed stream, which has no
        // keys, so it has to match the unkeyed writes in HandWritten and WithList. In a keyed
        // archive a rectangle becomes four floats under its name plus a suffix, such as
        // "bounds.x", "bounds.y", "bounds.w" and "bounds.h".
        static const FieldTable<Shaped> table {"shaped",
            {
                C::integer<&Shaped::tag>(0, "tag"),
                C::rectOf<"bounds", &Shaped::left, &Shaped::bottom, &Shaped::wide, &Shaped::high>(0),
                C::rect<"frame", &Shaped::frame, &Frame::box>(0),
                C::list<&Shaped::names>(0, "names"),
                C::fixedText<"label", &Shaped::label>(0),
                C::flag<&Shaped::shown>(0, "shown"),
            }};
        return table;
    }

    std::string_view archiveClassName() const override { return "Shaped"; }
    void encodeWithCoder(Coder& coder) override { fields().encode(*this, coder); }
    void initWithCoder(Coder& coder) override { fields().decode(*this, coder); }
};

// The same record written value by value, as classes wrote it before tables.
class HandWritten : public Archivable {
public:
    explicit HandWritten(const Shaped& from) : m_from(from) {}
    std::string_view archiveClassName() const override { return "Shaped"; }
    void encodeWithCoder(Coder& coder) override
    {
        const Shaped& s = m_from;
        const Box& b = s.frame.box;
        // The range constructor converts each string pointer to an ArchivablePtr, since a vector
        // of one pointer type does not convert to a vector of another. The array class name given
        // here has to agree with what the table's list field writes, or the byte comparison fails.
        const ArchivablePtr names = std::make_shared<ArchivedArray>(
            std::vector<ArchivablePtr>(s.names.begin(), s.names.end()), "NSMutableArray");
        if (coder.allowsKeyedCoding()) {
            coder.encodeIntForKey(s.tag, "tag");
            coder.encodeFloatForKey(s.left, "bounds.x");
            coder.encodeFloatForKey(s.bottom, "bounds.y");
            coder.encodeFloatForKey(s.wide, "bounds.w");
            coder.encodeFloatForKey(s.high, "bounds.h");
            coder.encodeFloatForKey(b.x, "frame.x");
            coder.encodeFloatForKey(b.y, "frame.y");
            coder.encodeFloatForKey(b.width, "frame.w");
            coder.encodeFloatForKey(b.height, "frame.h");
            coder.encodeObjectForKey(names, "names");
            // The size is that of the whole array, not of the text: the sample's "12" is written
            // as four bytes, its two zeros included.
            coder.encodeBytesForKey({reinterpret_cast<const std::uint8_t*>(s.label.data()), s.label.size()}, "label");
            coder.encodeBoolForKey(s.shown, "shown");
            return;
        }
        // Without keys only position tells the values apart, so these calls follow the table entry
        // by entry.
        coder.encodeValueOfObjCType("i", s.tag);
        coder.encodeRect(ArchiveRect {{s.left, s.bottom}, {s.wide, s.high}});
        coder.encodeRect(ArchiveRect {{b.x, b.y}, {b.width, b.height}});
        coder.encodeObject(names);
        coder.encodeArrayOfObjCType("c", std::span<const char>(s.label));
        coder.encodeValueOfObjCType("c", s.shown);
    }
    // Empty because these objects are only written; the registry creates a Shaped for the class
    // name they use.
    void initWithCoder(Coder&) override {}

private:
    // A reference, not a copy: the Shaped passed in has to outlive this object and stay unchanged
    // while it is archived.
    const Shaped& m_from;
};

// Writes a list record whose list is whatever it is given.
class WithList : public Archivable {
public:
    explicit WithList(ArchivablePtr list) : m_list(std::move(list)) {}
    std::string_view archiveClassName() const override { return "Shaped"; }
    // Has no keyed branch, so it belongs with TypedStreamWriter. Everything but the list is fixed
    // and valid in type and order, which leaves the list as the only possible reason for a
    // refusal.
    void encodeWithCoder(Coder& coder) override
    {
        coder.encodeValueOfObjCType("i", int32_t {1});
        coder.encodeRect({});
        coder.encodeRect({});
        coder.encodeObject(m_list);
        // The count of 4 leaves out the literal's own terminator, so the stored text has no zero
        // byte at all. The fixed text test depends on that.
        coder.encodeArrayOfObjCType("c", std::span<const char>("abcd", 4));
        coder.encodeValueOfObjCType("c", true);
    }
    void initWithCoder(Coder&) override {}

private:
    ArchivablePtr m_list;
};

// One registry shared by all the tests, built on first use. Only Shaped is registered, so records
// from the other writers also come back as a Shaped.
ClassRegistry& registry()
{
    static ClassRegistry made = [] {
        ClassRegistry r;
        r.registerClass<Shaped>("Shaped", 0, "NSObject");
        return r;
    }();
    return made;
}

// Makes a new object on each call, so tests cannot disturb one another. The fractions (1.5, 12.25)
// are exact in binary, which lets the tests compare floats with plain equality.
std::shared_ptr<Shaped> sample()
{
    auto s = std::make_shared<Shaped>();
    s->tag = 7;
    s->left = 1.5f;
    s->bottom = -2.0f;
    s->wide = 30.0f;
    s->high = 12.25f;
    s->frame.box = {4.0f, 5.0f, 600.0f, 90.0f};
    s->names = {std::make_shared<ArchivedString>("upper"), std::make_shared<ArchivedString>("lower")};
    s->label = {'1', '2', '\0', '\0'};
    s->shown = true;
    return s;
}

// Gives null when the root is some other class, so callers check the result before using it. An
// ArchiveError from the reader passes through to the test.
std::shared_ptr<Shaped> typedRead(const std::vector<std::uint8_t>& bytes)
{
    return std::dynamic_pointer_cast<Shaped>(TypedStreamReader::unarchiveObjectWithData(bytes, registry()));
}

std::shared_ptr<Shaped> keyedRead(const std::vector<std::uint8_t>& bytes)
{
    return std::dynamic_pointer_cast<Shaped>(KeyedUnarchiver::unarchiveObjectWithData(bytes, registry()));
}

TEST(CompoundFields, BothFormsWriteWhatHandWrittenRecordsWrote)
{
    const auto shaped = sample();
    const auto hand = std::make_shared<HandWritten>(*shaped);
    // Whole archives are compared, so class name, field order, keys and list class must all agree,
    // not just the values.
    EXPECT_EQ(TypedStreamWriter::archivedDataWithRootObject(shaped, registry()),
        TypedStreamWriter::archivedDataWithRootObject(hand, registry()));
    EXPECT_EQ(KeyedArchiver::archivedDataWithRootObject(shaped, registry()),
        KeyedArchiver::archivedDataWithRootObject(hand, registry()));
}

TEST(CompoundFields, BothFormsReadBackWhatWasWritten)
{
    const auto written = sample();
    for (const bool keyed : {false, true}) {
        SCOPED_TRACE(keyed ? "keyed" : "typed");
        const auto read = keyed ? keyedRead(KeyedArchiver::archivedDataWithRootObject(written, registry()))
                                : typedRead(TypedStreamWriter::archivedDataWithRootObject(written, registry()));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->left, 1.5f);
        EXPECT_EQ(read->bottom, -2.0f);
        EXPECT_EQ(read->wide, 30.0f);
        EXPECT_EQ(read->high, 12.25f);
        EXPECT_EQ(read->frame.box.y, 5.0f);
        EXPECT_EQ(read->frame.box.height, 90.0f);
        ASSERT_EQ(read->names.size(), 2u);
        // The second entry is checked because it also shows that the order of the list was kept.
        EXPECT_EQ(read->names[1]->string(), "lower");
        // Building a string from the pointer stops at the first zero byte, so {'1', '2', 0, 0}
        // gives "12".
        EXPECT_EQ(std::string(read->label.data()), "12");
        EXPECT_TRUE(read->shown);
    }
}

TEST(CompoundFields, ListsReadNilAsEmptyAndRefuseOtherObjects)
{
    const auto nilList = typedRead(TypedStreamWriter::archivedDataWithRootObject(
        std::make_shared<WithList>(nullptr), registry()));
    ASSERT_NE(nilList, nullptr);
    EXPECT_TRUE(nilList->names.empty());

    // The first is an object that is no list at all. The second is a list whose first entry is a
    // proper string and whose second is an array, so it is refused only if entries after the first
    // are checked too.
    const ArchivablePtr damaged[] = {
        std::make_shared<ArchivedString>("not a list"),
        std::make_shared<ArchivedArray>(std::vector<ArchivablePtr> {std::make_shared<ArchivedString>("x"),
            std::make_shared<ArchivedArray>()}),
    };
    for (const ArchivablePtr& list : damaged) {
        SCOPED_TRACE(list->archiveClassName());
        // Written outside the EXPECT_THROW, so an error from the writer cannot pass for the
        // expected refusal by the reader.
        const auto bytes = TypedStreamWriter::archivedDataWithRootObject(std::make_shared<WithList>(list), registry());
        EXPECT_THROW(typedRead(bytes), ArchiveError);
    }
}

TEST(CompoundFields, FixedTextIsAlwaysTerminated)
{
    // Typed: the stored text filled every byte.
    const auto full = typedRead(TypedStreamWriter::archivedDataWithRootObject(
        std::make_shared<WithList>(nullptr), registry()));
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(std::string(full->label.data()), "abc");

    // Keyed: longer text is cut, shorter text leaves zeros behind it.
    struct Row {
        std::string stored;
        std::array<char, 4> expected;
    };
    for (const Row& row : {Row {"123456", {'1', '2', '3', '\0'}}, Row {"9", {'9', '\0', '\0', '\0'}}}) {
        SCOPED_TRACE(row.stored);
        // Writes nothing but the "label" key, so the read also relies on the table accepting a
        // record whose other keys are absent.
        class Keyed : public Archivable {
        public:
            explicit Keyed(std::string text) : m_text(std::move(text)) {}
            std::string_view archiveClassName() const override { return "Shaped"; }
            void encodeWithCoder(Coder& coder) override
            {
                coder.encodeBytesForKey({reinterpret_cast<const std::uint8_t*>(m_text.data()), m_text.size()}, "label");
            }
            void initWithCoder(Coder&) override {}

        private:
            std::string m_text;
        };
        const auto bytes = KeyedArchiver::archivedDataWithRootObject(std::make_shared<Keyed>(row.stored), registry());
        const auto read = keyedRead(bytes);
        ASSERT_NE(read, nullptr);
        // Compares all four bytes rather than a string, which would stop at the first zero and
        // miss leftovers behind it.
        EXPECT_EQ(read->label, row.expected);
    }
}

TEST(CompoundFields, CopyingTakesRectanglesTextAndTheSameListEntries)
{
    const auto from = sample();
    Shaped to;
    Shaped::fields().copy(*from, to);
    EXPECT_EQ(to.wide, 30.0f);
    EXPECT_EQ(to.frame.box.width, 600.0f);
    EXPECT_EQ(to.label, from->label);
    ASSERT_EQ(to.names.size(), 2u);
    // Compares pointers, not text: the copy shares the string objects with its source instead of
    // cloning them.
    EXPECT_EQ(to.names[0], from->names[0]);
}

TEST(CompoundFields, TheLayoutNamesEachCompoundValueOnce)
{
    const FieldLayout layout = Shaped::fields().layout();
    // One entry for each table line: a rectangle counts once although it covers four floats, so
    // the indexes below follow the order of the table.
    ASSERT_EQ(layout.size(), 6u);
    EXPECT_EQ(layout[1].names, std::vector<std::string> {"bounds"});
    EXPECT_EQ(layout[2].names, std::vector<std::string> {"frame"});
    EXPECT_EQ(layout[3].types, "@");
    EXPECT_EQ(layout[4].names, std::vector<std::string> {"label"});
}

}  // namespace
}  // namespace tessarel
