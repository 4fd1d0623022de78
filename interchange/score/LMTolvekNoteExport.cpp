// The Lumora records of the Tolvek grace note; the plain Tolvek note writes the
// note's.
#include "model/notes/LMTolvekNote.h"

#include <optional>

#include "interchange/LumoraRecordWriter.h"

namespace tessarel {
namespace {

// Places in the family, from its first code, of the values that carry flags.
constexpr int32_t quarterValue = 3;
constexpr int32_t eighthValue = 4;
constexpr int32_t sixtyFourthValue = 7;

}  // namespace

int32_t LMGraceTolvekNote::lMOrigNoteType() const
{
    const int32_t value = valueIndex();
    return (value >= eighthValue && value <= sixtyFourthValue) ? value - quarterValue : 0;
}

void LMGraceTolvekNote::writeLMImage(LumoraRecordWriter& out) const
{
    writeLumora(out, false);
}

void LMGraceTolvekNote::writeLMInChord(LumoraRecordWriter& out) const
{
    writeLumora(out, true);
}

void LMGraceTolvekNote::writeLumora(LumoraRecordWriter& out, bool asChordMember) const
{
    LumoraNoteRecord record = lumoraNoteRecord(out, asChordMember);
    if (isBeamed()) {
        record.type = lumoraBeamedGraceType;
        out.writeNote(record);
        return;
    }
    const std::optional<int16_t> type = lumoraTypeForValue(valueIndex());
    if (!type)
        return;
    record.type = *type;
    // The quarter writer's flag word is 0 for grace notes; the shorter values
    // carry their flag count.
    record.flagCount = lMOrigNoteType();
    out.writeNote(record);
    writeLMTieRecords(out);
}

}  // namespace tessarel
