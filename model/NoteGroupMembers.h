#pragma once

#include <algorithm>
#include <vector>

#include "model/ModelFwd.h"

namespace tessarel {

// The member list of a beam group or tuplet with its start and end note: both
// kinds keep and replace their members alike.
inline void addGroupMember(std::vector<LMImage*>& list, LMImage*& start, LMImage*& end, LMImage* note)
{
    list.push_back(note);
    if (start == nullptr)
        start = note;
    end = note;
}

inline void replaceGroupMember(
    std::vector<LMImage*>& list, LMImage*& start, LMImage*& end, const LMImage* oldNote, LMImage* newNote)
{
    if (start == oldNote)
        start = newNote;
    if (end == oldNote)
        end = newNote;
    std::replace_if(list.begin(), list.end(), [oldNote](const LMImage* member) { return member == oldNote; }, newNote);
}

}  // namespace tessarel
