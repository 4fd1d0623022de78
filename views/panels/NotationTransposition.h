#pragma once

#include <cstdint>

namespace tessarel {

class Transposer;

// The transposition the transposition panel sets and runs: the transposer
// keeps the interval, direction and keys; the choosers set them and the
// selection is transposed by them. The application answers it.
class NotationTransposition {
public:
    virtual ~NotationTransposition() = default;

    virtual const Transposer& transposer() const = 0;
    // The interval chooser (0-24).
    virtual void calcIntervalString(int32_t index) = 0;
    // The key choosers (0-14): tag 0 the key from, any other the key to.
    virtual void intervalFromKey(int32_t key, int32_t tag) = 0;
    // 1 up, -1 down.
    virtual void setTransposeDir(int32_t direction) = 0;
    virtual void doTranspose() = 0;
};

}  // namespace tessarel
