#pragma once

#include <cstdint>
#include <string>

namespace tessarel {

class DLSAudioSystem;

// The instrument table of one sampler module in the track set-up: a row per
// instrument of its bank; columns "number" (program + 1), "MSB" (bits 8-15
// of the id) and "Name".
class InstrumentsDataSource {
public:
    explicit InstrumentsDataSource(DLSAudioSystem* audioSystem)
        : m_audioSystem(audioSystem)
    {
    }
    void replaceAudioSystem(DLSAudioSystem* audioSystem) { m_audioSystem = audioSystem; }
    DLSAudioSystem* audioSystem() const { return m_audioSystem; }

    int32_t numberOfRows() const;
    // Whole numbers as text; any other column gives "".
    std::string objectValue(const std::string& column, int32_t row) const;
    // The first row whose program number (1-based) is `patch`; 0 when none.
    int32_t findPatchNumber(int32_t patch) const;

private:
    DLSAudioSystem* m_audioSystem;
};

}  // namespace tessarel
