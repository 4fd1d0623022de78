#include "platform/DecodeBudget.h"

#include <algorithm>
#include <limits>

namespace tessarel {

DecodeBudget::DecodeBudget(std::uint64_t inputBytes)
    : m_inputBytes(inputBytes)
{
    const std::uint64_t proportional = inputBytes > ceilingBytes / sizeMultiple ? ceilingBytes
                                                                                : inputBytes * sizeMultiple;
    m_limit = std::clamp(proportional, floorBytes, ceilingBytes);
}

DecodeBudget DecodeBudget::forDocument(std::uint64_t inputBytes)
{
    DecodeBudget budget(inputBytes);
    const std::uint64_t proportional = inputBytes > documentCeilingBytes / documentMultiple
                                           ? documentCeilingBytes
                                           : inputBytes * documentMultiple;
    budget.m_limit = std::max(budget.m_limit, proportional);
    return budget;
}

bool DecodeBudget::charge(std::uint64_t count, std::uint64_t bytesEach)
{
    const std::uint64_t left = m_limit - m_spent;
    if (bytesEach != 0 && count > left / bytesEach)
        return false;
    m_spent += count * bytesEach;
    m_peak = std::max(m_peak, m_spent);
    return true;
}

std::string DecodeBudget::refusal(std::string_view what) const
{
    return std::string(what) + " would take the decoded size past " + std::to_string(m_limit) +
           " bytes, the most a file of " + std::to_string(m_inputBytes) + " bytes may decode to";
}

}  // namespace tessarel
