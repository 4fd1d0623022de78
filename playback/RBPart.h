#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "playback/RBNote.h"

namespace tessarel {

class RBScore;

// The events of one voice (or of the score-wide part 0) of a performance, in
// the order they were added until sorted.
class RBPart {
public:
    using NoteList = std::vector<std::shared_ptr<RBNote>>;

    RBPart() { m_notes.reserve(32); }

    // Tags the event with the part's next order tag (cut to 16 bits, so a part
    // past 32767 events hands out negative tags) and appends it.
    void addNote(std::shared_ptr<RBNote> note);
    // Sorts the events by time (equal times by order-tag magnitude) when they
    // may be out of order; answers whether it sorted.
    bool sort();

    // A part of copies of the events, re-tagged 0, 1, 2 ... in list order, with
    // a copy of the information event; it belongs to no score.
    std::shared_ptr<RBPart> copy() const;
    // Removes every event and the information event; the next order tag stays.
    void emptyPart();
    // Removes the pause hooks (the recorder's metronome markers), logging the
    // event count before and after.
    void removeHooks();
    // One line per event (order tag, type, time) to the system log.
    void printPart() const;

    // ---- Quantization of a recorded take (note-ons and note-offs only) ----
    // Snaps note starts and lengths to the grid (quarter notes) and lets a note
    // swallow a following rest up to `swallow`; then sorts and sets durations.
    void quantizeWith(float grid, float swallow);
    // Each note-on with a matching note-off gets their distance as duration.
    void setDurations();
    // The first note-off after the index in list order with the note's key
    // and channel.
    std::shared_ptr<RBNote> findNoteOff(const RBNote& note, std::size_t index) const;
    // Moves that note-off by delta beats; nothing when there is none.
    void adjustAssociatedNoteOffBy(const RBNote& note, std::size_t index, double delta);
    // From the note-off at the index to the first later note-on (in list
    // order) that does not start before it; -1 when there is none.
    double findRestAfter(const RBNote& noteOff, std::size_t index) const;

    bool isSorted() const { return m_isSorted; }
    int32_t highestOrderTag() const { return m_highestOrderTag; }
    std::size_t noteCount() const { return m_notes.size(); }
    bool isEmpty() const { return m_notes.empty(); }
    const NoteList& notes() const { return m_notes; }
    // Replaces the events as they are (their tags kept); the part counts as unsorted.
    void setNotes(NoteList notes);
    const std::shared_ptr<RBNote>& infoNote() const { return m_infoNote; }
    void setInfoNote(std::shared_ptr<RBNote> note) { m_infoNote = std::move(note); }
    RBScore* score() const { return m_score; }
    // Moves the part out of the score that held it first.
    void setScore(RBScore* score);
    void unsetScore() { m_score = nullptr; }
    // Asks the score to add this part (which must be held by a shared pointer there).
    static void addToScore(const std::shared_ptr<RBPart>& part, RBScore& score);

private:
    bool m_isSorted = true;
    int32_t m_highestOrderTag = 0;
    std::shared_ptr<RBNote> m_infoNote;
    RBScore* m_score = nullptr;
    NoteList m_notes;
};

}  // namespace tessarel
