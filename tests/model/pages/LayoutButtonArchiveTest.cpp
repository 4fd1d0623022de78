// The two archive forms of a layout button, pinned by bytes written by hand:
// the typed form is one rectangle and nothing else, the keyed form the centre,
// read back as the kind's standard rectangle around it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/pages/LayoutButton.h"
#include "platform/archive/BinaryPropertyListWriter.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/archive/PropertyListNode.h"
#include "tests/support/ArchiveTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;
using Bytes = std::vector<std::uint8_t>;
using Kind = LayoutButton::Kind;

void appendBytes(Bytes& bytes, std::initializer_list<std::uint8_t> more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
}

void appendLiteral(Bytes& bytes, const std::string& text)
{
    bytes.push_back(0x84);
    bytes.push_back(static_cast<std::uint8_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// A typed stream whose root is one button object: the class chain given (each
// class at version 0 but the platform's view classes at 41), then the
// rectangle (100.5, 40, 14, 7).
Bytes layoutButtonStream(const std::vector<std::string>& classChain)
{
    Bytes bytes {0x04, 0x0b, 's', 't', 'r', 'e', 'a', 'm', 't', 'y', 'p', 'e', 'd', 0x81, 0xe8, 0x03};
    appendBytes(bytes, {0x84, 0x01, '@', 0x84});
    for (const std::string& name : classChain) {
        bytes.push_back(0x84);
        appendLiteral(bytes, name);
        bytes.push_back(name == "NSControl" || name == "NSView" ? 41 : 0);
    }
    bytes.push_back(0x85);
    appendLiteral(bytes, "{_NSRect={_NSPoint=ff}{_NSSize=ff}}");
    // 100.5 as a float; the whole numbers in their short integer form.
    appendBytes(bytes, {0x83, 0x00, 0x00, 0xc9, 0x42, 40, 14, 7, 0x86});
    return bytes;
}

TEST(LayoutButtonArchive, TheTypedFormIsOneRectangleAndNothingElse)
{
    // Neither tag, nor state, nor owner reaches the stream.
    auto button = std::make_shared<LayoutButton>(Kind::Staff, 100.5f, 40.0f, 14.0f, 7.0f, 9);
    button->setOn(true);
    button->setSelected(true);
    EXPECT_EQ(typedArchive(button, saving), layoutButtonStream({"StaffButton", "NSObject"}));
}

TEST(LayoutButtonArchive, AScoreFileButtonIsReadAsItsRectangleWithNoOwner)
{
    // As score files hold it: the platform button's classes above it, none of
    // which wrote anything.
    const Bytes stream = layoutButtonStream(
        {"LyricButton", "SystemButton", "NSButton", "NSControl", "NSView", "NSResponder", "NSObject"});
    const auto read = std::dynamic_pointer_cast<LayoutButton>(readTypedArchive(stream, readingScore(353)));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->kind(), Kind::Lyric);
    EXPECT_FLOAT_EQ(read->x(), 100.5f);
    EXPECT_FLOAT_EQ(read->y(), 40.0f);
    EXPECT_FLOAT_EQ(read->width(), 14.0f);
    EXPECT_FLOAT_EQ(read->height(), 7.0f);
    EXPECT_EQ(read->system(), nullptr);
    EXPECT_EQ(read->theStaff(), nullptr);
    EXPECT_EQ(read->tag(), 0);
    EXPECT_FALSE(read->isOn());
}

// Reads back whatever keys the keyed form of a button holds.
class KeyedButtonProbe : public Archivable {
public:
    std::string_view archiveClassName() const override { return "SoloButton"; }
    void encodeWithCoder(Coder&) override {}
    void initWithCoder(Coder& coder) override
    {
        keys = coder.allKeys();
        midX = coder.decodeFloatForKey("buttonMidX");
        midY = coder.decodeFloatForKey("buttonMidY");
    }
    std::vector<std::string> keys;
    float midX = 0;
    float midY = 0;
};

TEST(LayoutButtonArchive, TheKeyedFormIsTheCentreAlone)
{
    // An odd size on purpose: the centre is what is written, not the origin.
    auto button = std::make_shared<LayoutButton>(Kind::Solo, 10.0f, 20.0f, 3.0f, 5.0f, 4);
    button->setOn(true);
    ClassRegistry probes;
    probes.registerClass<KeyedButtonProbe>("SoloButton", 0, "NSObject");
    const auto probe = std::dynamic_pointer_cast<KeyedButtonProbe>(
        KeyedUnarchiver::unarchiveObjectWithData(keyedArchive(button), probes));
    ASSERT_NE(probe, nullptr);
    std::vector<std::string> keys;
    for (const std::string& key : probe->keys)
        if (key != "$class")
            keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string> {"buttonMidX", "buttonMidY"}));
    EXPECT_FLOAT_EQ(probe->midX, 11.5f);
    EXPECT_FLOAT_EQ(probe->midY, 22.5f);
}

// A keyed archive, as the exchange format holds it, of one button of the class
// whose centre is (midX, midY).
Bytes keyedButtonArchive(const std::string& className, double midX, double midY)
{
    PropertyListNode root = PropertyListNode::dictionary();
    root.set("$archiver", PropertyListNode::string("NSKeyedArchiver"));
    root.set("$version", PropertyListNode::integer(100000));
    PropertyListNode top = PropertyListNode::dictionary();
    top.set("root", PropertyListNode::uid(1));
    root.set("$top", top);
    PropertyListNode objects = PropertyListNode::array();
    objects.append(PropertyListNode::string("$null"));
    PropertyListNode button = PropertyListNode::dictionary();
    button.set("$class", PropertyListNode::uid(2));
    button.set("buttonMidX", PropertyListNode::realNumber(midX));
    button.set("buttonMidY", PropertyListNode::realNumber(midY));
    objects.append(button);
    PropertyListNode klass = PropertyListNode::dictionary();
    klass.set("$classname", PropertyListNode::string(className));
    PropertyListNode chain = PropertyListNode::array();
    for (const char* name : {className.c_str(), "NSButton", "NSControl", "NSView", "NSResponder", "NSObject"})
        chain.append(PropertyListNode::string(name));
    klass.set("$classes", chain);
    objects.append(klass);
    root.set("$objects", objects);
    return BinaryPropertyListWriter::write(root);
}

TEST(LayoutButtonArchive, AKeyedButtonIsReadAsItsKindsRectangleAroundTheCentre)
{
    struct Case {
        const char* className;
        Kind kind;
        float x, y, width, height;
    };
    // Centre (100, 50) throughout; the offsets are not always half the size.
    const Case cases[] = {
        {"SpineButton", Kind::Spine, 97.5f, 44.0f, 5, 12},
        {"BarlineButton", Kind::Barline, 97.5f, 42.0f, 5, 16},
        {"PageButtonV", Kind::PageV, 92.0f, 44.5f, 16, 11},
        {"PageButtonH", Kind::PageH, 94.5f, 42.0f, 11, 16},
        {"SystemButtonV", Kind::SystemV, 92.0f, 44.5f, 16, 11},
        {"SystemButtonH", Kind::SystemH, 94.5f, 42.0f, 11, 16},
        {"SysLabelButton", Kind::SysLabel, 94.5f, 42.0f, 11, 16},
        {"StaffButton", Kind::Staff, 93.0f, 46.5f, 14, 7},
        {"LyricButton", Kind::Lyric, 93.0f, 46.5f, 14, 7},
        {"SystemShiftButton", Kind::SystemShift, 91.0f, 46.5f, 18, 7},
        {"FormatSystemButton", Kind::FormatSystem, 87.0f, 45.0f, 26, 11},
        {"LockButton", Kind::Lock, 85.0f, 35.0f, 30, 30},
        {"MuteButton", Kind::Mute, 93.5f, 45.5f, 13, 9},
        {"SoloButton", Kind::Solo, 93.5f, 45.5f, 13, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        const auto read = std::dynamic_pointer_cast<LayoutButton>(
            readKeyedArchive(keyedButtonArchive(c.className, 100.0, 50.0)));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->kind(), c.kind);
        EXPECT_FLOAT_EQ(read->x(), c.x);
        EXPECT_FLOAT_EQ(read->y(), c.y);
        EXPECT_FLOAT_EQ(read->width(), c.width);
        EXPECT_FLOAT_EQ(read->height(), c.height);
        EXPECT_EQ(read->system(), nullptr);
    }
}

TEST(LayoutButtonArchive, PositionsUseTheKindsOffsetsNotHalfTheSize)
{
    struct Case {
        Kind kind;
        float xAt, yAt;  // where setXPos(100) and setYPos(50) put the origin
    };
    const Case cases[] = {
        {Kind::Spine, 97.5f, 43.0f},
        {Kind::Barline, 97.5f, 43.0f},
        {Kind::SystemShift, 91.0f, 47.0f},
        {Kind::FormatSystem, 87.0f, 45.0f},
        {Kind::Staff, 93.0f, 46.5f},
        {Kind::Lock, 85.0f, 35.0f},
        {Kind::PageV, 92.0f, 44.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const LayoutButton::Geometry& size = LayoutButton::geometryOf(c.kind);
        LayoutButton button(c.kind, 0, 0, size.width, size.height);
        button.setXPos(100.0f);
        button.setYPos(50.0f);
        EXPECT_FLOAT_EQ(button.x(), c.xAt);
        EXPECT_FLOAT_EQ(button.y(), c.yAt);
        EXPECT_FLOAT_EQ(button.width(), size.width);
        EXPECT_FLOAT_EQ(button.height(), size.height);
    }
}

}  // namespace
}  // namespace tessarel
