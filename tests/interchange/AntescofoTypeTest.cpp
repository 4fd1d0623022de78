// The follower event: its defaults, second list, ordering, end, copies and
// both archive forms, the typed one against bytes laid out by hand.
#include "interchange/AntescofoType.h"

#include <gtest/gtest.h>

#include "platform/archive/ClassRegistry.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/archive/TypedStreamReader.h"
#include "platform/archive/TypedStreamWriter.h"
#include "tests/support/HandStream.h"

namespace tessarel {
namespace {
namespace antescofo_type_test {

// Shared by every archive test here. The lambda runs once, on the first call, so the class is
// registered before any reader or writer gets the registry.
ClassRegistry& registry()
{
    static ClassRegistry classes = [] {
        ClassRegistry made;
        AntescofoType::registerClass(made);
        return made;
    }();
    return classes;
}

// Gives the kind, both lists, the message, the tuplet values and both flags something other than
// what a new event has, so a value lost in copying or archiving breaks equality. The typed stream
// test lays out these same values by hand, so a change here needs the same change there.
std::shared_ptr<AntescofoType> sampleEvent()
{
    auto event = std::make_shared<AntescofoType>();
    event->setASType(AntescofoType::TrillKind);
    event->addPitch(6000);
    event->addPitch(6400);
    event->addTrillInterval(6200);
    // 2.5, 0.75 and 120.5 are exact in binary floating point, so they can go through an archive
    // and still compare equal.
    event->setStartPos(2.5f);
    event->setDuration(0.75f);
    event->setHasFermata(true);
    event->setYPos(120.5f);
    event->setMultiTrill(true);
    event->setTupletValue(3);
    event->setInTimeOf(2);
    event->setMessage("group1");
    return event;
}

TEST(AntescofoType, ANewEventHasNoKindNoListsAndNoTuplet)
{
    const AntescofoType event;
    EXPECT_EQ(event.asType(), -1);
    EXPECT_EQ(event.pitchCount(), 0);
    EXPECT_EQ(event.trillCount(), 0);
    EXPECT_FALSE(event.message());
    EXPECT_EQ(event.tupletValue(), 1);
    EXPECT_EQ(event.inTimeOf(), 1);
    EXPECT_FALSE(event.hasFermata());
    EXPECT_FALSE(event.multiTrill());
}

TEST(AntescofoType, TheSecondListAppendsAndItsFirstEntryIsThePartner)
{
    AntescofoType event;
    EXPECT_EQ(event.trillInterval(), 0);
    // Setting the interval twice leaves two entries: the setter appends and does not replace, and
    // the getter goes on answering with the first, 6200.
    event.setTrillInterval(6200);
    event.setTrillInterval(6500);
    EXPECT_EQ(event.trillCount(), 2);
    EXPECT_EQ(event.trillInterval(), 6200);
    EXPECT_EQ(event.getTrillAt(1), 6500);
    // Reading outside a list gives 0, whether one past the end (index 2 of 2) or at a negative
    // index of an empty list.
    EXPECT_EQ(event.getTrillAt(2), 0);
    EXPECT_EQ(event.getPitchAt(-1), 0);
}

TEST(AntescofoType, EventsCompareByStart)
{
    const auto at = [](float start) {
        AntescofoType event;
        event.setStartPos(start);
        return event;
    };
    EXPECT_EQ(at(2.0f).compareWithObject(at(2.0f)), 0);
    EXPECT_EQ(at(2.0f).compareWithObject(at(2.5f)), -1);
    EXPECT_EQ(at(2.5f).compareWithObject(at(2.0f)), 1);
}

TEST(AntescofoType, TheEndIsRoundedToFiveDecimalsAndPushingLaterShortens)
{
    AntescofoType event;
    event.setStartPos(1.333333f);
    event.setDuration(0.666667f);
    // Compared exactly, not approximately, because the end is rounded: 1.333333 + 0.666667 must
    // give 2.0 itself.
    EXPECT_EQ(event.endPos(), 2.0f);
    // The push moves the start and takes the same amount off the duration, so the end stays put:
    // 1.666666 + 0.333334 is still 2.0.
    event.pushLater(0.333333f);
    EXPECT_FLOAT_EQ(event.startPos(), 1.666666f);
    EXPECT_FLOAT_EQ(event.duration(), 0.333334f);
}

TEST(AntescofoType, ACopyOwnsItsLists)
{
    const auto event = sampleEvent();
    const auto copied = event->copy();
    // Equality is checked before the copy is changed; after that only the original is looked at,
    // to show that nothing written to the copy reached it.
    EXPECT_EQ(*copied, *event);
    copied->addPitch(6700);
    copied->addTrillInterval(1);
    copied->setMessage("other");
    EXPECT_EQ(event->pitchCount(), 2);
    EXPECT_EQ(event->trillCount(), 1);
    EXPECT_EQ(event->message(), "group1");
}

TEST(AntescofoType, ReleasingEmptiesTheLists)
{
    const auto event = sampleEvent();
    event->releaseReferences();
    EXPECT_EQ(event->pitchCount(), 0);
    EXPECT_EQ(event->trillCount(), 0);
}

TEST(AntescofoType, BothArchiveFormsGiveTheEventBack)
{
    for (const bool keyed : {false, true}) {
        SCOPED_TRACE(keyed ? "keyed" : "typed");
        for (const bool withMessage : {true, false}) {
            auto event = sampleEvent();
            // An event without a message must come back without one, so both forms have to be able
            // to store its absence.
            if (!withMessage)
                event->setMessage(std::nullopt);
            const std::vector<uint8_t> bytes = keyed
                ? KeyedArchiver::archivedDataWithRootObject(event, registry())
                : TypedStreamWriter::archivedDataWithRootObject(event, registry());
            const ArchivablePtr read = keyed ? KeyedUnarchiver::unarchiveObjectWithData(bytes, registry())
                                             : TypedStreamReader::unarchiveObjectWithData(bytes, registry());
            const auto back = std::dynamic_pointer_cast<AntescofoType>(read);
            // The readers return a general archivable pointer. An empty result or another class
            // makes the cast null, and the assertion stops before the dereference below.
            ASSERT_TRUE(back);
            EXPECT_EQ(*back, *event);
        }
    }
}

// Writes one list as the typed stream holds it: the array, its count, then one number object per
// value. Pass true for the first list of the stream only, because a class chain is spelled out at
// its first use and later objects name just their own class.
void writeHandNumbers(test::HandStream& out, const std::vector<int32_t>& values, bool first)
{
    out.group("@");
    if (first)
        out.beginObject({{"NSMutableArray", 0}, {"NSArray", 0}, {"NSObject", 0}});
    else
        out.beginObject({{"NSMutableArray", 0}});
    out.group("i");
    out.integer(static_cast<int64_t>(values.size()));
    bool firstNumber = first;
    for (const int32_t value : values) {
        out.group("@");
        if (firstNumber)
            out.beginObject({{"NSNumber", 0}, {"NSValue", 0}, {"NSObject", 0}});
        else
            out.beginObject({{"NSNumber", 0}});
        // Counting from 0: event 0, its classes 1 and 2, array 3, its classes 4 and 5, number 6,
        // its classes 7 and 8. NSObject came with the event and gets no new number, so the type
        // string is 9. Another object written earlier would shift this.
        out.group("*");
        // The type's C string is written once and referred to after: it is
        // object 9 (the event, its two classes, the array, its two classes,
        // the number and its two classes come first).
        if (firstNumber && first)
            out.cString("i");
        else
            out.integer(9 - 110);
        firstNumber = false;
        out.group("i");
        out.integer(value);
        out.endObject();
    }
    out.endObject();
}

TEST(AntescofoType, TheTypedFormIsOneGroupOfEightValuesThenTheTwoListsAndTheMessage)
{
    test::HandStream out;
    out.group("@");
    out.beginObject({{"AntescofoType", 0}, {"NSObject", 0}});
    // One letter per value, in this order: kind, duration, start, fermata, vertical position,
    // multi trill, tuplet value, in time of. The duration goes before the start, and the two flags
    // are single raw bytes.
    out.group("iffcfcii");
    out.integer(AntescofoType::TrillKind);
    out.real(0.75f);
    out.real(2.5f);
    out.append({1});
    out.real(120.5f);
    out.append({1});
    out.integer(3);
    out.integer(2);
    // The pitches must come first: the second list refers back to the classes and the type string
    // that this call writes.
    writeHandNumbers(out, {6000, 6400}, true);
    writeHandNumbers(out, {6200}, false);
    out.group("@");
    out.beginObject({{"NSString", 1}, {"NSObject", 0}});
    out.group("+");
    // The byte length of "group1", which has to match the characters appended after it.
    out.integer(6);
    for (const char c : std::string("group1"))
        out.append({static_cast<uint8_t>(c)});
    out.endObject();
    out.endObject();

    // Reader and writer are each held against the hand-made bytes, since a mistake they share
    // would go unnoticed when one merely reads back what the other wrote.
    const auto read = std::dynamic_pointer_cast<AntescofoType>(
        TypedStreamReader::unarchiveObjectWithData(out.bytes(), registry()));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, *sampleEvent());
    const auto written = TypedStreamWriter::archivedDataWithRootObject(sampleEvent(), registry());
    // Counts the leading bytes that agree. Both sizes bound the loop, so the iterator in the
    // failure text stays inside the written data even when one stream is a prefix of the other.
    std::size_t same = 0;
    while (same < written.size() && same < out.bytes().size() && written[same] == out.bytes()[same])
        ++same;
    EXPECT_EQ(written, out.bytes()) << "first difference at byte " << same << ": "
        << ::testing::PrintToString(std::vector<uint8_t>(written.begin() + static_cast<long>(same), written.end()));
}

}  // namespace antescofo_type_test
}  // namespace
}  // namespace tessarel
