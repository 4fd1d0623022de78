#pragma once

// Reading the typed form writes a scalar kept in a member straight at the
// member's place (FieldTable's member stores). These check, field by field,
// that such a write changes what the field's setter changes and nothing else:
// every scalar of the record reads back alike from an object set either way.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel::test {

template <class Owner, class Make>
void expectMemberStoresMatchSetters(const FieldTable<Owner>& table, Make&& make)
{
    // Values that each width keeps differently: truncated, sign-extended, rounded.
    const std::int64_t integers[] = {1, -3, 200, 0x12345678, 0x7ffffffff0};
    const double reals[] = {2.5, -1.0e-50, 3.0e40, 1.0 / 3.0};
    std::size_t stored = 0;
    for (const auto& field : table.fields()) {
        if (field.memberStore == MemberStore::None)
            continue;
        ++stored;
        const bool real = field.type == FieldType::Float || field.type == FieldType::Double;
        for (std::size_t k = 0; k < (real ? std::size(reals) : std::size(integers)); ++k) {
            SCOPED_TRACE(std::string(field.key) + " value " + std::to_string(k));
            const auto setterObject = make();
            const auto storeObject = make();
            Owner& bySetter = *setterObject;
            Owner& byStore = *storeObject;
            Coder::ScalarValue value {};
            if (real) {
                value.real = reals[k];
                field.setReal(bySetter, value.real);
            } else {
                value.integer = integers[k];
                field.setInteger(bySetter, value.integer);
            }
            ASSERT_TRUE(field_detail::storeScalar(
                reinterpret_cast<unsigned char*>(&byStore) + field.memberOffset, field.memberStore, value));
            for (const auto& other : table.fields()) {
                if (other.getInteger != nullptr && other.type != FieldType::Float && other.type != FieldType::Double) {
                    EXPECT_EQ(other.getInteger(bySetter), other.getInteger(byStore)) << other.key;
                } else if (other.getReal != nullptr) {
                    EXPECT_EQ(other.getReal(bySetter), other.getReal(byStore)) << other.key;
                }
            }
        }
    }
    // A table whose members all fell back to setters would pass unchecked.
    EXPECT_GT(stored, 0u);
}

}  // namespace tessarel::test
