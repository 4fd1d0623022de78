#pragma once

#include <map>

#include "interchange/musicxml/GuidoElement.h"

namespace tessarel {

// The post-pass over a converted score: in every voice, the first clef, key,
// meter and repeat-begin tags met before the voice's first note or chord are
// brought together, in that order, where the first of them stood; later tags
// of those kinds before that note are dropped; everything else keeps its
// order. Tags inside other tags are not looked at, but a note inside one is
// the voice's first note.
class GuidoChecker {
public:
    // Applies the check to each sequence of the score chord.
    void check(const GuidoElementPtr& scoreChord);
    void checkSequence(GuidoElement& sequence);

private:
    void scan(const GuidoElementPtr& element);

    bool m_stop = false;
    int m_order = 0;
    std::map<const GuidoElement*, int> m_orderMap;
    std::map<int, GuidoElementPtr> m_firstTags;
};

} // namespace tessarel
