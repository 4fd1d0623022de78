#pragma once

#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"

#include <type_traits>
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

// An object as a kind that no plain note is (a chord, a slur, a rest), or null.
// A plain note is told by its exact class and not asked for its type: a large
// import or paste passes tens of thousands of them by such a test, and asking
// each one walks the class tree to fail.
template <class Kind>
Kind* kindCast(LMImage* image)
{
    static_assert(!std::is_base_of_v<Kind, LMNote>, "a plain note is of this kind");
    if (image == nullptr || typeid(*image) == typeid(LMNote))
        return nullptr;
    return dynamic_cast<Kind*>(image);
}

template <class Kind>
const Kind* kindCast(const LMImage* image)
{
    static_assert(!std::is_base_of_v<Kind, LMNote>, "a plain note is of this kind");
    if (image == nullptr || typeid(*image) == typeid(LMNote))
        return nullptr;
    return dynamic_cast<const Kind*>(image);
}

}  // namespace tessarel
