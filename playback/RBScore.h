#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "playback/RBPart.h"

namespace tessarel {

class RBMidiFileWriter;

// A performance: part 0 with the score-wide events, then one part per voice.
class RBScore {
public:
    using PartList = std::vector<std::shared_ptr<RBPart>>;

    RBScore();
    ~RBScore();
    RBScore(const RBScore&) = delete;
    RBScore& operator=(const RBScore&) = delete;

    // Appends the part, taking it out of any score that held it; a part stands
    // once in one score.
    void addPart(const std::shared_ptr<RBPart>& part);
    void removePart(const RBPart* part);
    std::size_t partCount() const { return m_parts.size(); }
    const PartList& parts() const { return m_parts; }
    const std::shared_ptr<RBNote>& infoNote() const { return m_infoNote; }
    void setInfoNote(std::shared_ptr<RBNote> note) { m_infoNote = std::move(note); }

    // Appends the performance as a Standard MIDI File (format 1, 1024 ticks
    // per quarter note, one track per part that has events).
    void writeMidifileStream(std::vector<std::uint8_t>& data);
    const RBMidiFileWriter* midiFileWriter() const { return m_midiFileWriter.get(); }

private:
    std::shared_ptr<RBNote> m_infoNote;
    std::unique_ptr<RBMidiFileWriter> m_midiFileWriter;
    PartList m_parts;
};

}  // namespace tessarel
