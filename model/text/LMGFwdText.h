#pragma once

#include <memory>
#include <string_view>

#include "model/text/LMFwdText.h"

namespace tessarel {

// A group action text (routine code 474): the name of an entry of the score's
// action library. Once locked (Return in its tool mode) its duration comes
// from outside the text; unlocked it keeps the one it has.
class LMGFwdText : public LMFwdText {
public:
    LMGFwdText();

    bool isLocked() const { return m_isLocked; }
    void setIsLocked(bool locked) { m_isLocked = locked; }

    // Unlocked: nothing changes. Locked: the bar follows the duration.
    void calcFWDDuration() override;

    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;

    std::string_view archiveClassName() const override { return "LMGFwdText"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<LMGFwdText>& archiveFields();

private:
    bool m_isLocked = false;
};

}  // namespace tessarel
