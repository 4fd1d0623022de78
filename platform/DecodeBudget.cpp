/*
 * Fixes a budget's limit from the input size at construction, and words the reason when a charge
 * is refused.
 */
#include "platform/DecodeBudget.h"

#include <algorithm>
#include <limits>

namespace tessarel {

DecodeBudget::DecodeBudget(std::uint64_t inputBytes)
    : m_inputBytes(inputBytes)
{
    // Comparing by division first keeps the product from overflowing: inputs above 524288 bytes go
    // straight to the ceiling.
    const std::uint64_t proportional = inputBytes > ceilingBytes / sizeMultiple ? ceilingBytes
                                                                                : inputBytes * sizeMultiple;
    // A 64-byte input gives 16384, which is raised to the floor of 1048576.
    m_limit = std::clamp(proportional, floorBytes, ceilingBytes);
}

DecodeBudget DecodeBudget::forDocument(std::uint64_t inputBytes)
{
    DecodeBudget budget(inputBytes);
    const std::uint64_t proportional = inputBytes > documentCeilingBytes / documentMultiple
                                           ? documentCeilingBytes
                                           : inputBytes * documentMultiple;
    // For a 4 MiB document the usual limit is 128 MiB and this one 512 MiB, so 512 MiB wins.
    budget.m_limit = std::max(budget.m_limit, proportional);
    return budget;
}

std::string DecodeBudget::refusal(std::string_view what) const
{
    return std::string(what) + " would take the decoded size past " + std::to_string(m_limit) +
           " bytes, the most a file of " + std::to_string(m_inputBytes) + " bytes may decode to";
}

}  // namespace tessarel
