#pragma once

#include <cstdint>

namespace tessarel {

class LMImage;

// Where a score object that builds its own playback events sends them: one
// note on at a time (quarter notes from the performance's start) and its note
// off after the duration, in the object's voice. The performance builder of
// the document answers it with the player and the score being performed.
class NoteEventSink {
public:
    virtual ~NoteEventSink() = default;
    virtual void addANoteAtInVoice(
        const LMImage& note, int32_t key, int32_t velocity, float duration, float time, int32_t voice) = 0;

protected:
    NoteEventSink() = default;
    NoteEventSink(const NoteEventSink&) = default;
    NoteEventSink& operator=(const NoteEventSink&) = default;
};

}  // namespace tessarel
