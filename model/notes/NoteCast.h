#pragma once

#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"

#include <typeinfo>

namespace tessarel {

// The note an object is, or null. A plain note is told by its exact class and
// not asked for its type: a select-all's walks ask it of every note, some of
// them several times.
inline const LMNote* noteCast(const LMImage& image)
{
    return typeid(image) == typeid(LMNote) ? static_cast<const LMNote*>(&image) : dynamic_cast<const LMNote*>(&image);
}

inline LMNote* noteCast(LMImage& image)
{
    return typeid(image) == typeid(LMNote) ? static_cast<LMNote*>(&image) : dynamic_cast<LMNote*>(&image);
}

// A note that is no chord: a plain note is none, only the other kinds are asked.
inline bool isLoneNote(const LMNote* note)
{
    return note != nullptr && (typeid(*note) == typeid(LMNote) || dynamic_cast<const LMChord*>(note) == nullptr);
}

}  // namespace tessarel
