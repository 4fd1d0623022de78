#include "model/notes/LMLumoraNote.h"

#include "model/core/Utilities.h"

namespace tessarel {

std::shared_ptr<LMLumoraNote> LMLumoraNote::create(int32_t routineCode)
{
    auto note = std::make_shared<LMLumoraNote>();
    note->setRoutineCode(isALumoraNote(routineCode) ? routineCode : plainNoteCode);
    return note;
}

LMLumoraNote::LMLumoraNote()
{
    setRoutineCode(plainNoteCode);
}

}  // namespace tessarel
