#pragma once

#include <cstdint>
#include <memory>

#include "platform/archive/Archivable.h"

namespace tessarel {

template <class Owner>
class FieldTable;

class ClassRegistry;

// The key of one staff in one measure: -7 (seven flats) to 7 (seven sharps);
// 8 and 9 select the score's custom key signatures.
class KeySigType : public Archivable {
public:
    KeySigType() = default;
    explicit KeySigType(int32_t key) : m_kType(key) {}

    int32_t kType() const { return m_kType; }
    void setKeySigType(int32_t key) { m_kType = key; }
    std::shared_ptr<KeySigType> copyWithZone() const { return std::make_shared<KeySigType>(m_kType); }

    std::string_view archiveClassName() const override { return "KeySigType"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    // The archived fields, listed once for both archive forms and copying.
    static const FieldTable<KeySigType>& archiveFields();
    static void registerClass(ClassRegistry& registry);

private:
    int32_t m_kType = 0;
};

}  // namespace tessarel
