#include "model/CustomKeySig.h"

namespace tessarel {
namespace {

// Accidental codes of the panel's accidental indexes 0-8; 9-11 give none.
constexpr std::array<int32_t, 9> codeOfType {-2, -1, 0, 1, 2, 4, 5, 6, 7};
// Letters of the panel's position indexes 0-12.
constexpr std::array<int32_t, 13> letterOfPitch {1, 2, 3, 4, 5, 6, 0, 1, 2, 3, 4, 5, 0};

}  // namespace

void CustomKeySig::setAccArrayAt(int32_t index, int32_t accType, int32_t accPitch)
{
    if (index < 0 || index >= entryCount)
        return;
    m_accArray[index] = {accType, accPitch};
    // Positions and types outside the panel's tables name no letter or code.
    if (accType == emptyType || accPitch < 0 || accPitch >= static_cast<int32_t>(letterOfPitch.size()))
        return;
    const bool knownType = accType >= 0 && accType < static_cast<int32_t>(codeOfType.size());
    m_accTable[letterOfPitch[accPitch]] = knownType ? codeOfType[accType] : 0;
}

int32_t CustomKeySig::getAccidentalType(int32_t letter) const
{
    if (letter < 0 || letter >= entryCount)
        letter = 0;
    return m_accTable[letter];
}

}  // namespace tessarel
