#include "devices/InstrumentsDataSource.h"

#include "devices/DLSAudioSystem.h"

namespace tessarel {

int32_t InstrumentsDataSource::numberOfRows() const
{
    return m_audioSystem != nullptr ? m_audioSystem->instrumentCount() : 0;
}

std::string InstrumentsDataSource::objectValue(const std::string& column, int32_t row) const
{
    if (m_audioSystem == nullptr)
        return {};
    const uint32_t id = m_audioSystem->instrumentIDAtIndex(row);
    if (column == "number")
        return std::to_string((id & 0x7F) + 1);
    if (column == "MSB")
        return std::to_string((id >> 8) & 0xFF);
    if (column == "Name")
        return m_audioSystem->nameOfInstrument(id);
    return {};
}

int32_t InstrumentsDataSource::findPatchNumber(int32_t patch) const
{
    if (m_audioSystem == nullptr)
        return 0;
    const int32_t rows = m_audioSystem->instrumentCount();
    for (int32_t row = 0; row < rows; ++row)
        if (static_cast<int32_t>(m_audioSystem->instrumentIDAtIndex(row) & 0x7F) + 1 == patch)
            return row;
    return 0;
}

}  // namespace tessarel
