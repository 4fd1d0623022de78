#pragma once

#include "platform/archive/Archivable.h"
#include "platform/archive/ArchiveGeometry.h"
#include "platform/archive/ArchiveValue.h"

#include <cstdint>
#include <string>

namespace tessarel {

// The platform's boxed values: NSNumber (a scalar) and NSValue (points, sizes,
// rectangles, ranges and other structs). The value keeps its Objective-C type
// string; the typed stream writes that string as a C string and then one group of
// that type.
class ArchivedValue : public Archivable {
public:
    ArchivedValue() = default;
    ArchivedValue(std::string objCType, ValueGroup value, std::string className);

    static std::shared_ptr<ArchivedValue> numberWithInt64(std::int64_t value);   // "q"
    static std::shared_ptr<ArchivedValue> numberWithInt(std::int32_t value);     // "i"
    static std::shared_ptr<ArchivedValue> numberWithDouble(double value);        // "d"
    static std::shared_ptr<ArchivedValue> numberWithFloat(float value);          // "f"
    static std::shared_ptr<ArchivedValue> numberWithBool(bool value);            // "c"
    static std::shared_ptr<ArchivedValue> valueWithPoint(double x, double y);    // {CGPoint=dd}
    static std::shared_ptr<ArchivedValue> valueWithSize(double width, double height);
    static std::shared_ptr<ArchivedValue> valueWithRect(double x, double y, double width, double height);

    std::string_view archiveClassName() const override { return m_className; }
    bool isArchivedValue() const override { return true; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    void releaseReferences() override { m_value.values.clear(); }

    const std::string& objCType() const { return m_value.types; }
    const ValueGroup& value() const { return m_value; }
    bool isNumber() const { return m_className == "NSNumber"; }

    // Numbers as C++ values (0 for non-scalar values).
    std::int64_t int64Value() const;
    double doubleValue() const;
    bool boolValue() const { return int64Value() != 0 || doubleValue() != 0.0; }
    bool isRealNumber() const;

private:
    std::string m_className = "NSNumber";
    ValueGroup m_value;
};

} // namespace tessarel
