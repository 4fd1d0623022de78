#pragma once

#include <cstdint>
#include <memory>

#include "model/notes/LMNote.h"

namespace tessarel {

// A note read from a Lumora file, kept in its legacy record type (a routine
// code the Lumora note set holds, 538 for the plain note). It is drawn and
// edited as a note; the Lumora tools set its accidental and ledger lines and
// attach it to another of the page's legacy staves without moving it.
class LMLumoraNote : public LMNote {
public:
    static constexpr int32_t plainNoteCode = 538;

    // A note of a Lumora note code; another code gives the plain note's.
    static std::shared_ptr<LMLumoraNote> create(int32_t routineCode = plainNoteCode);
    LMLumoraNote();
};

}  // namespace tessarel
