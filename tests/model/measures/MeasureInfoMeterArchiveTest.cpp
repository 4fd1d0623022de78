/*
 * Checks that a stored measure is rejected on reading when its meter cannot be counted, and
 * accepted otherwise. A stand-alone record writes the meter a test asks for under the class name
 * MeasureInfo, which gets values into an archive that the measure's own setters refuse. Each row
 * is written in the typed and the keyed form with a special registry, then read back as a real
 * MeasureInfo.
 */
#include "model/measures/MeasureInfo.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "model/core/ModelClasses.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/Coder.h"
#include "tests/support/ArchiveTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// A measure-info record of the current version with a meter chosen by the test,
// in either archive form.
class MeterRecord : public Archivable {
public:
    MeterRecord() = default;
    MeterRecord(int32_t numBeats, int32_t typeBeats, int32_t realDenom)
        : m_numBeats(numBeats)
        , m_typeBeats(typeBeats)
        , m_realDenom(realDenom)
    {
    }

    // The name stored in the archive makes the reader create a MeasureInfo from this record. Since
    // the record itself is only written, its initWithCoder stays empty.
    std::string_view archiveClassName() const override { return "MeasureInfo"; }
    void initWithCoder(Coder&) override {}
    void encodeWithCoder(Coder& coder) override
    {
        // Keyed values are found by name, so it is enough to write the ones that concern the
        // meter.
        if (coder.allowsKeyedCoding()) {
            coder.encodeIntForKey(m_numBeats, "numBeats");
            coder.encodeIntForKey(m_typeBeats, "typeBeats");
            coder.encodeIntForKey(m_numBeats, "tSBeats");
            coder.encodeIntForKey(m_numBeats, "encodeNum");
            coder.encodeIntForKey(m_typeBeats, "encodeDenom");
            coder.encodeIntForKey(m_realDenom, "realDenom");
            return;
        }
        // The typed form has no names: values are read back by order and type. Everything around
        // the meter must therefore be written too, with matching widths such as int8_t for c and
        // int16_t for s, or the reader loses its place.
        coder.encodeRect({{0.0f, 0.0f}, {10.0f, 10.0f}});
        coder.encodeValuesOfObjCTypes("iiiii", m_numBeats, m_typeBeats, m_numBeats, 0, 1);
        coder.encodeValuesOfObjCTypes("ccc", int8_t {1}, int8_t {0}, int8_t {0});
        coder.encodeValueOfObjCType("i", int32_t {-1000});
        for (int i = 0; i < 5; ++i)
            coder.encodeObject(nullptr);
        coder.encodeValuesOfObjCTypes("ii", m_numBeats, m_typeBeats);
        coder.encodeArrayOfObjCType<int16_t>("s", std::array<int16_t, 32> {});
        coder.encodeValueOfObjCType("i", m_realDenom);
    }

private:
    int32_t m_numBeats = 4;
    int32_t m_typeBeats = 4;
    int32_t m_realDenom = 4;
};

// Used for writing only; the reads below do not pass it. It is built once, on first use, with the
// record registered under its borrowed name after the model classes.
ClassRegistry& recordRegistry()
{
    static ClassRegistry registry = [] {
        ClassRegistry made;
        registerModelClasses(made);
        made.registerClass<MeterRecord>("MeasureInfo", 0, "NSObject");
        return made;
    }();
    return registry;
}

// Every beat computation divides by the meter, so a file whose meter has no
// beats is a damaged record in both forms, never a measure that divides by 0.
TEST(MeasureInfoMeterArchive, MetersWithoutBeatsAreDamagedRecords)
{
    struct Row {
        const char* what;
        int32_t numBeats;
        int32_t typeBeats;
        int32_t realDenom;
        bool sound;
    };
    // Each refused row spoils a single value, so a failure points at one check. The second row
    // shows that the beat type and the real denominator may differ.
    const Row rows[] {
        {"three four", 3, 4, 4, true},
        {"irrational denominator", 3, 8, 6, true},
        {"no beats", 0, 4, 4, false},
        {"negative beats", -3, 4, 4, false},
        {"no beat type", 3, 0, 4, false},
        {"no real denominator", 3, 4, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto record = std::make_shared<MeterRecord>(row.numBeats, row.typeBeats, row.realDenom);
        const auto typed = typedArchive(record, saving, recordRegistry());
        const auto keyed = keyedArchive(record, recordRegistry());
        if (row.sound) {
            // The cast gives null for an object of another class, which the assertion catches
            // before the meter is read.
            for (const auto& read : {std::dynamic_pointer_cast<MeasureInfo>(readTypedArchive(typed, readingScore(353))),
                     std::dynamic_pointer_cast<MeasureInfo>(readKeyedArchive(keyed))}) {
                ASSERT_TRUE(read);
                EXPECT_EQ(read->numBeats(), row.numBeats);
                EXPECT_EQ(read->typeBeats(), row.typeBeats);
            }
        } else {
            EXPECT_THROW(readTypedArchive(typed, readingScore(353)), ArchiveError);
            EXPECT_THROW(readKeyedArchive(keyed), ArchiveError);
        }
    }
}

}  // namespace
}  // namespace tessarel
