#pragma once

#include "document/files/PrintRecord.h"
#include "platform/archive/Archivable.h"

namespace tessarel {

class ClassRegistry;

// The platform's print settings object (NSPrintInfo) as score files hold it: a
// dictionary of attributes. Reading is generic: whatever groups the object
// holds are walked, and the paper size, orientation and scaling factor are
// taken from the first dictionary that has them; what is missing keeps the
// defaults. Written back with the attributes this program uses.
class ArchivedPrintInfo final : public Archivable {
public:
    ArchivedPrintInfo() = default;
    explicit ArchivedPrintInfo(const PrintRecord& record) : m_record(record) {}

    const PrintRecord& record() const { return m_record; }

    std::string_view archiveClassName() const override { return "NSPrintInfo"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);

private:
    PrintRecord m_record;
};

}  // namespace tessarel
