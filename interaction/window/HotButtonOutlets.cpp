/*
 * Translates between button outlet names and numeric codes, and keeps the connected buttons by
 * name. One table of name ranges decides which codes exist; parsing, the compile-time check, the
 * lookups and the count all rest on it. Connecting goes through the same name check, so only known
 * outlets are ever stored.
 */
#include "interaction/window/HotButtonOutlets.h"

#include <array>

#include "interaction/window/HotButtons.h"

namespace tessarel {

namespace {

constexpr std::string_view outletPrefix = "hotButton";

// The number after the prefix, or -1 when the name is not "hotButton<n>"
// written without leading zeros.
constexpr int32_t numberOf(std::string_view name)
{
    if (!name.starts_with(outletPrefix))
        return -1;
    const std::string_view digits = name.substr(outletPrefix.size());
    // "hotButton0" passes but "hotButton07" does not, so each code has one numbered spelling.
    // Three digits at most keep the number at 999 or below, far from overflow.
    if (digits.empty() || (digits.size() > 1 && digits.front() == '0') || digits.size() > 3)
        return -1;
    int32_t number = 0;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9')
            return -1;
        number = number * 10 + (digit - '0');
    }
    return number;
}

struct OutletRange {
    std::string_view first;
    std::string_view last;
};

// The numbered outlets by their first and last names; the codes between
// the ranges are other panels' buttons (12 and 13 the keyboard's) or none.
constexpr std::array<OutletRange, 8> outletRanges {{
    {"hotButton0", "hotButton11"},
    {"hotButton14", "hotButton21"},
    {"hotButton25", "hotButton29"},
    {"hotButton34", "hotButton134"},
    {"hotButton239", "hotButton239"},
    {"hotButton320", "hotButton323"},
    {"hotButton400", "hotButton402"},
    {"hotButton405", "hotButton405"},
}};

// Requires ranges that ascend without overlapping, so that no code is counted twice. A misspelt
// name in the table parses as -1 and fails here too, which stops the build.
constexpr bool rangesAreOrdered()
{
    int32_t previous = -1;
    for (const OutletRange& range : outletRanges) {
        const int32_t first = numberOf(range.first);
        const int32_t last = numberOf(range.last);
        if (first <= previous || last < first || last >= HotButtons::codeCount)
            return false;
        previous = last;
    }
    return true;
}
static_assert(rangesAreOrdered());

bool isNumberedOutlet(int32_t code)
{
    for (const OutletRange& range : outletRanges) {
        if (code >= numberOf(range.first) && code <= numberOf(range.last))
            return true;
    }
    return false;
}

}  // namespace

std::optional<int32_t> HotButtonOutlets::codeOfOutlet(std::string_view name)
{
    // Code 0 has two names, this one and "hotButton0"; going back from 0, outletName gives the
    // numbered one.
    if (name == slurOutlet)
        return 0;
    const int32_t code = numberOf(name);
    if (code < 0 || !isNumberedOutlet(code))
        return std::nullopt;
    return code;
}

std::optional<std::string> HotButtonOutlets::outletName(int32_t code)
{
    if (!isNumberedOutlet(code))
        return std::nullopt;
    return std::string(outletPrefix) + std::to_string(code);
}

int32_t HotButtonOutlets::outletCount()
{
    // Starts at 1 for the slur outlet, which is in no range. The ranges add 12 + 8 + 5 + 101 + 1 +
    // 4 + 3 + 1 = 135, making 136.
    int32_t count = 1;
    for (const OutletRange& range : outletRanges)
        count += numberOf(range.last) - numberOf(range.first) + 1;
    return count;
}

bool HotButtonOutlets::connect(std::string_view name, std::shared_ptr<HotButtonLight> button)
{
    if (!codeOfOutlet(name))
        return false;
    // Connecting a name again replaces its earlier button.
    m_outlets.insert_or_assign(std::string(name), std::move(button));
    return true;
}

std::shared_ptr<HotButtonLight> HotButtonOutlets::outlet(std::string_view name) const
{
    const auto found = m_outlets.find(name);
    return found == m_outlets.end() ? nullptr : found->second;
}

}  // namespace tessarel
