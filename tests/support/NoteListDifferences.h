#pragma once

// The lines of two note lists that the other lacks, both ways, as text: the
// report of the tests that hold an imported score's notes against another
// reading of the same file.

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace tessarel::test {

// Each missing line on its own row, labelled with the list that has it
// ("theirs" first); past `shown` rows per side, a count of all.
inline std::string noteListDifferences(std::vector<std::string> ours, std::vector<std::string> theirs,
    const std::string& ourLabel, const std::string& theirLabel, std::size_t shown = std::numeric_limits<std::size_t>::max())
{
    std::sort(ours.begin(), ours.end());
    std::sort(theirs.begin(), theirs.end());
    std::vector<std::string> onlyOurs;
    std::vector<std::string> onlyTheirs;
    std::set_difference(ours.begin(), ours.end(), theirs.begin(), theirs.end(), std::back_inserter(onlyOurs));
    std::set_difference(theirs.begin(), theirs.end(), ours.begin(), ours.end(), std::back_inserter(onlyTheirs));
    std::string text;
    for (std::size_t k = 0; k < onlyTheirs.size() && k < shown; ++k)
        text += "    " + theirLabel + onlyTheirs[k] + "\n";
    for (std::size_t k = 0; k < onlyOurs.size() && k < shown; ++k)
        text += "    " + ourLabel + onlyOurs[k] + "\n";
    if (onlyTheirs.size() > shown || onlyOurs.size() > shown)
        text += "    (" + std::to_string(onlyTheirs.size()) + " and " + std::to_string(onlyOurs.size()) +
                " differing notes in all)\n";
    return text;
}

} // namespace tessarel::test
