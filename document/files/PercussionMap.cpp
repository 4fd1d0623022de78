#include "document/files/PercussionMap.h"

namespace tessarel {

int32_t PercussionMap::checkPercussionMap(int32_t pitch, int32_t playedChannel, int32_t playedBank) const
{
    if (active == 0 || playedChannel % 16 != channel || playedBank != bank)
        return pitch;
    for (std::size_t k = 0; k < whiteKeys.size(); ++k) {
        if (whiteKeys[k] == pitch)
            return data[k];
    }
    return pitch;
}

}  // namespace tessarel
