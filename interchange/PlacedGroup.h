#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

namespace tessarel {

class LMImage;

// The members of a group gathered while a text was read (a beam, a tuplet, a
// slur, a tremolo), as they stand after the paste: a note that joined a chord
// stands for its chord, once; what the paste left out drops away.
std::vector<std::shared_ptr<LMImage>> placedGroup(const std::vector<std::shared_ptr<LMImage>>& group,
    const std::unordered_map<const LMImage*, std::shared_ptr<LMImage>>& chords);

}  // namespace tessarel
