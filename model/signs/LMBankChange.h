/*
 * Sets a bank change apart from LMPatchChange by routine code, archive name, qlistWord and drawing
 * alone. It declares no data members, so its state is the inherited one.
 */
#pragma once

#include <memory>
#include <string_view>

#include "model/signs/LMPatchChange.h"
#include "platform/RoutineCodes.h"

namespace tessarel {

// A MIDI bank change: the bank number in a box.
class LMBankChange : public LMPatchChange {
public:
    static constexpr int32_t bankChangeCode = RoutineCode::BankChange;

    LMBankChange() { setRoutineCode(bankChangeCode); }

    // (drawing/score/LMBankChangeDrawing.cpp)
    void drawImage(const DrawContext& context) override;
    // The same string goes to registerClass; change both together.
    std::string_view archiveClassName() const override { return "LMBankChange"; }
    std::shared_ptr<LMImage> copyWithZone() const override;
    static void registerClass(ClassRegistry& registry);

protected:
    std::string_view qlistWord() const override { return "bankChange"; }
};

}  // namespace tessarel
