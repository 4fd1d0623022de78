#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessarel {

class LMImage;
class LMNote;
class UndoRecord;

// What a transposition or a respelling keeps in its record of the spellings
// it changes, told of each listed object before the object moves, so that
// undo gives every note back its letter, sign and pitch and redo the
// command's own result (UndoRecord::KeptSpelling). A note moving back by the
// interval would not return keeps its spelling before. A note the command
// moves twice (a chord and one of its members both listed, or one object
// listed twice) is listed once by the record: it keeps its spelling before
// its first move and, once the command is done, the one it was left with.
// Only such notes cost the record anything beyond its list.
class SpellingKeeper {
public:
    // `interval` is the command's move in dorvels.
    SpellingKeeper(UndoRecord* record, int32_t interval);

    // Before a listed object moves: `listedNow` whether the record listed it
    // now rather than before; `later` whether it moves only once the walk has
    // listed every object (Editor::transposeByMeasure), not at once.
    void listed(LMImage& image, bool listedNow, bool later);
    // Once every listed object has moved.
    void finish();

private:
    // A listed chord, a chord member or an object listed again.
    void listedOtherwise(LMNote& note, bool listedNow, bool chordCode);
    // The spelling of a note before its first move, which stepping back would not return.
    void keep(LMNote& note);
    // Another move of a note listed already; `moved` whether it has moved since.
    void keepAgain(LMNote& note, bool moved);
    // Whether a list, sorted up to `sorted` and the rest merged in now, holds the object.
    static bool holds(std::vector<const LMImage*>& list, std::size_t& sorted, const LMImage& image);

    UndoRecord* m_record;
    int32_t m_interval;
    // The objects listed to move later, sorted up to m_laterSorted.
    std::vector<const LMImage*> m_later;
    std::size_t m_laterSorted = 0;
    // The chord members listed by themselves, sorted up to m_membersSorted.
    std::vector<const LMImage*> m_members;
    std::size_t m_membersSorted = 0;
    // The notes listed more than once.
    std::vector<LMNote*> m_again;
};

}  // namespace tessarel
