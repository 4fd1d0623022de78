#pragma once

#include <cstdint>

namespace tessarel {

// The Lumora staff tools on the selected legacy notes: accidentals and their
// place, ledger lines, and the legacy staff each note belongs to. The
// application answers it.
class NotationLumoraTools {
public:
    virtual ~NotationLumoraTools() = default;

    // Tag 8 hides the accidental; any other becomes the accidental, shown.
    virtual void doLMAccidental(int32_t tag) = 0;
    virtual void doLMAccPos(int32_t tag) = 0;
    virtual void addLMLedgers() = 0;
    virtual void removeLMLedgers() = 0;
    virtual void nextLMStaff() = 0;
    virtual void previousLMStaff() = 0;
    virtual void findClosestLMStaff() = 0;
};

}  // namespace tessarel
