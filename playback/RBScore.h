#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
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
    // Inserts the part at the index (held to the end), taking it out of any
    // score that held it.
    void insertPartAtIndex(const std::shared_ptr<RBPart>& part, std::size_t index);
    void removePart(const RBPart* part);
    void removeAllParts();
    // Replaces the part at an index below partCount(); neither part's score
    // changes. Other indexes do nothing.
    void replacePartAtWith(std::size_t index, const std::shared_ptr<RBPart>& part);
    std::size_t partCount() const { return m_parts.size(); }
    const PartList& parts() const { return m_parts; }
    // Replaces the list as it is; the parts' back references are not changed.
    void setParts(PartList parts) { m_parts = std::move(parts); }
    // Kept for the callers that release a performance's events; the parts own them.
    void releaseNotes() {}
    // ---- The merged list the conductor walks ----
    // The events of every part, in part order, appended to the merged list and
    // the whole list sorted (stable, by time then order-tag magnitude), so at
    // one time and tag magnitude an earlier part comes first. The list is not
    // emptied first: callers start from removeNoteList(). Events are shared
    // with the parts.
    void buildNoteList();
    // The recorder's track switches: the same, but part 0 always, part i
    // (1-17) only when flag i-1 is set, and never a part from index 18 on.
    static constexpr std::size_t trackSwitches = 17;
    void buildNoteListWith(const std::array<std::uint8_t, trackSwitches>& flags);
    void removeNoteList() { m_noteList.clear(); }
    const RBPart::NoteList& noteList() const { return m_noteList; }
    void setNoteList(RBPart::NoteList list) { m_noteList = std::move(list); }

    const std::shared_ptr<RBNote>& infoNote() const { return m_infoNote; }
    void setInfoNote(std::shared_ptr<RBNote> note) { m_infoNote = std::move(note); }

    // Appends the performance as a Standard MIDI File (format 1, 1024 ticks
    // per quarter note, one track per part that has events).
    void writeMidifileStream(std::vector<std::uint8_t>& data);
    // The same file written to the path (with the extension "mid" added
    // unless it ends in it) in one atomic write; false, with *error set when
    // asked, for an empty path or a file that cannot be written.
    bool writeMidifile(const std::filesystem::path& path, std::string* error = nullptr);
    const RBMidiFileWriter* midiFileWriter() const { return m_midiFileWriter.get(); }

private:
    std::shared_ptr<RBNote> m_infoNote;
    std::unique_ptr<RBMidiFileWriter> m_midiFileWriter;
    PartList m_parts;
    RBPart::NoteList m_noteList;
};

}  // namespace tessarel
