// The archive layouts of clefs, key and time signatures across file versions,
// read from records written group by group as files of each version hold them.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/signs/LMClef.h"
#include "model/signs/LMKeySig.h"
#include "model/signs/LMMoveableKeySig.h"
#include "model/signs/LMMoveableTimeSig.h"
#include "model/signs/LMTimeSig.h"
#include "platform/SystemLog.h"
#include "platform/archive/ArchiveGeometry.h"
#include "platform/archive/Coder.h"
#include "tests/support/ArchiveTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;
using Bytes = std::vector<uint8_t>;

// A signature record as a file of some version holds it: the base groups of
// that version (the colour flag from 125, the bounds from 180), then the class's
// own groups, each spelled out by its type string.
class HandWritten : public Archivable {
public:
    HandWritten(std::string className, int32_t routineCode, int32_t version, std::function<void(Coder&)> groups)
        : m_className(std::move(className)), m_routineCode(routineCode), m_version(version), m_groups(std::move(groups))
    {
    }
    std::string_view archiveClassName() const override { return m_className; }
    void initWithCoder(Coder&) override {}
    void encodeWithCoder(Coder& coder) override
    {
        coder.encodeValuesOfObjCTypes("iiiiiiii", m_routineCode, int32_t {2}, int32_t {0}, int32_t {0}, int32_t {1},
            int32_t {1}, int32_t {-1}, int32_t {0});
        coder.encodeValuesOfObjCTypes("ffffffff", 10.0f, 10.0f, 50.0f, 50.0f, 20.0f, 0.0f, 0.0f, 0.0f);
        if (m_version >= 125) {
            coder.encodeValuesOfObjCTypes("c", true);
        }
        if (m_version >= 180) {
            coder.encodeRect(ArchiveRect {{5.0f, 30.0f}, {20.0f, 40.0f}});
        }
        m_groups(coder);
    }

private:
    std::string m_className;
    int32_t m_routineCode;
    int32_t m_version;
    std::function<void(Coder&)> m_groups;
};

// Key signature: "iic" keySig, clefType, visible; from version 121 "cf"
// useNaturals, width. Free-standing: then "i" previousKey from version 298.
// Time signature: "ii" num, type, "iif" up to version 51; codes 33/3300 and
// 34/3400 of version 292 and older are cut and common time.
TEST(SignatureArchiveVersions, GatesReadWhatEachVersionHolds)
{
    struct Case {
        const char* what;
        int32_t version;
        std::function<void(Coder&)> groups;
        std::string className;
        std::function<void(const LMImage&)> check;
    };
    const auto keyGroups = [](bool withNaturals) {
        return [withNaturals](Coder& coder) {
            coder.encodeValuesOfObjCTypes("iic", int32_t {-3}, int32_t {11}, true);
            if (withNaturals) {
                coder.encodeValuesOfObjCTypes("cf", true, 4.5f);
            }
        };
    };
    const auto keyIs = [](int32_t key, int32_t clef, bool visible, bool naturals, float width) {
        return [=](const LMImage& image) {
            const auto& signature = dynamic_cast<const LMKeySig&>(image);
            EXPECT_EQ(signature.keySig(), key);
            EXPECT_EQ(signature.clefType(), clef);
            EXPECT_EQ(signature.visible(), visible);
            EXPECT_EQ(signature.useNaturals(), naturals);
            EXPECT_FLOAT_EQ(signature.width(), width);
        };
    };
    const auto movingKeyGroups = [keyGroups](bool withPrevious) {
        return [keyGroups, withPrevious](Coder& coder) {
            keyGroups(true)(coder);
            if (withPrevious) {
                coder.encodeValuesOfObjCTypes("i", int32_t {-2});
            }
        };
    };
    const auto previousIs = [](int32_t previous) {
        return [=](const LMImage& image) {
            EXPECT_EQ(dynamic_cast<const LMMoveableKeySig&>(image).previousKey(), previous);
            EXPECT_EQ(dynamic_cast<const LMMoveableKeySig&>(image).keySig(), -3);
        };
    };
    const auto timeGroups = [](int32_t num, int32_t type, bool withFloat) {
        return [=](Coder& coder) {
            if (withFloat) {
                coder.encodeValuesOfObjCTypes("iif", num, type, 2.5f);
            } else {
                coder.encodeValuesOfObjCTypes("ii", num, type);
            }
        };
    };
    const auto meterIs = [](int32_t num, int32_t type) {
        return [=](const LMImage& image) {
            EXPECT_EQ(dynamic_cast<const LMTimeSig&>(image).num(), num);
            EXPECT_EQ(dynamic_cast<const LMTimeSig&>(image).timeSigType(), type);
        };
    };
    // Without use-naturals in the file the width is the key's own: 3 x 0.3 x 20.
    const std::vector<Case> cases = {
        {"key 120", 120, keyGroups(false), "LMKeySig", keyIs(-3, 11, true, false, 18.0f)},
        {"key 121", 121, keyGroups(true), "LMKeySig", keyIs(-3, 11, true, true, 4.5f)},
        {"moving key 297", 297, movingKeyGroups(false), "LMMoveableKeySig", previousIs(0)},
        {"moving key 298", 298, movingKeyGroups(true), "LMMoveableKeySig", previousIs(-2)},
        {"time 51", 51, timeGroups(3, 4, true), "LMTimeSig", meterIs(3, 4)},
        {"time 52", 52, timeGroups(6, 8, false), "LMTimeSig", meterIs(6, 8)},
        {"common 51", 51, timeGroups(34, 4, true), "LMTimeSig", meterIs(-34, 4)},
        {"common 3400 at 292", 292, timeGroups(3400, 4, false), "LMTimeSig", meterIs(-34, 4)},
        {"cut 3300 at 292", 292, timeGroups(3300, 2, false), "LMTimeSig", meterIs(-33, 2)},
        {"cut 33 at 200", 200, timeGroups(33, 2, false), "LMMoveableTimeSig", meterIs(-33, 2)},
        {"34 over 8 at 293", 293, timeGroups(34, 8, false), "LMTimeSig", meterIs(34, 8)},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        int32_t tag = 0;
        const int32_t code = row.className == "LMKeySig" ? 3 : row.className == "LMTimeSig" ? 2 : row.className == "LMMoveableKeySig" ? 106 : 105;
        const auto read = readOlder<LMImage>(
            std::make_shared<HandWritten>(row.className, code, row.version, row.groups), row.version, tag);
        EXPECT_EQ(tag, 77);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->archiveClassName(), row.className);
        row.check(*read);
    }
}

TEST(SignatureArchiveVersions, OldMeterCodesAreLogged)
{
    std::vector<std::string> logged;
    const auto previous = setSystemLogSink([&logged](std::string_view line) { logged.emplace_back(line); });
    int32_t tag = 0;
    for (const int32_t num : {3400, 33}) {
        const auto groups = [num](Coder& coder) { coder.encodeValuesOfObjCTypes("ii", num, int32_t {4}); };
        readOlder<LMTimeSig>(std::make_shared<HandWritten>("LMTimeSig", 2, 292, groups), 292, tag);
    }
    setSystemLogSink(previous);
    EXPECT_EQ(logged, (std::vector<std::string> {"TS updated Common Code\n", "TS updated Cut Code\n"}));
}

// The bytes the writer ends a key signature with, spelled out: the new type
// string "iic" with the key, the clef and the visibility, the new type string
// "cf" with use-naturals and a width of 4.5 as a real, then the end of the object.
TEST(SignatureArchiveVersions, KeySignatureGroupsEndTheRecord)
{
    auto signature = std::make_shared<LMKeySig>();
    signature->setKeySig(-3);
    signature->setKSClefType(11);
    signature->setVisible(false);
    signature->setUseNaturals(true);
    signature->setWidth(4.5f);
    const Bytes bytes = typedArchive(signature, saving);
    const Bytes tail = {0x84, 0x03, 'i', 'i', 'c', 0xfd, 0x0b, 0x00, 0x84, 0x02, 'c', 'f', 0x01, 0x83, 0x00, 0x00,
        0x90, 0x40, 0x86};
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_EQ(Bytes(bytes.end() - static_cast<std::ptrdiff_t>(tail.size()), bytes.end()), tail);
}

TEST(SignatureArchive, BothFormsKeepTheFieldsAndCopiesDropUseNaturals)
{
    auto signature = std::make_shared<LMMoveableKeySig>();
    signature->setKeySig(9);
    signature->setKSClefType(13);
    signature->setVisible(false);
    signature->setUseNaturals(true);
    signature->setWidth(7.25f);
    signature->setPreviousKey(-4);
    for (const auto& read : {typedRoundTrip(signature), keyedRoundTrip(signature)}) {
        ASSERT_TRUE(read);
        EXPECT_EQ(read->keySig(), 9);
        EXPECT_EQ(read->clefType(), 13);
        EXPECT_FALSE(read->visible());
        EXPECT_TRUE(read->useNaturals());
        EXPECT_FLOAT_EQ(read->width(), 7.25f);
        EXPECT_EQ(read->previousKey(), -4);
    }
    const auto copy = std::dynamic_pointer_cast<LMMoveableKeySig>(signature->copyWithZone());
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->useNaturals());
    EXPECT_EQ(copy->previousKey(), -4);
    EXPECT_FLOAT_EQ(copy->width(), 7.25f);
    EXPECT_FALSE(copy->visible());

    auto time = std::make_shared<LMTimeSig>();
    time->setNum(83);
    time->setTSType(328);
    for (const auto& read : {typedRoundTrip(time), keyedRoundTrip(time)}) {
        ASSERT_TRUE(read);
        EXPECT_EQ(read->num(), 83);
        EXPECT_EQ(read->timeSigType(), 328);
    }
}

}  // namespace
}  // namespace tessarel
