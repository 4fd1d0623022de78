/*
 * Keeps settings as text in a sorted map and interprets them on each read. The typed getters and
 * setters go through the virtual value() and setValue(), so a subclass overriding those redirects
 * the typed calls too. Numeric reads share parseNumber, and each getter adds its own range check
 * before narrowing.
 */
#include "platform/DefaultsStore.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace tessarel {

DefaultsStore::~DefaultsStore() = default;

std::optional<std::string> DefaultsStore::value(const std::string& key) const
{
    const auto found = m_values.find(key);
    if (found == m_values.end())
        return std::nullopt;
    return found->second;
}

void DefaultsStore::setValue(const std::string& key, const std::string& value)
{
    m_values[key] = value;
}

void DefaultsStore::remove(const std::string& key)
{
    m_values.erase(key);
}

void DefaultsStore::removeWithPrefix(const std::string& prefix)
{
    // Keys sharing a prefix lie side by side in the sorted map, so the loop starts at the first
    // candidate and stops at the first mismatch. erase returns the next entry, which is why the
    // loop has no step of its own. An empty prefix clears the whole map.
    for (auto it = m_values.lower_bound(prefix); it != m_values.end() && it->first.starts_with(prefix);)
        it = m_values.erase(it);
}

std::vector<std::string> DefaultsStore::keys() const
{
    std::vector<std::string> held;
    held.reserve(m_values.size());
    for (const auto& entry : m_values)
        held.push_back(entry.first);
    return held;
}

std::optional<double> DefaultsStore::parseNumber(const std::string& text)
{
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    // from_chars does not accept a leading plus sign, so it is skipped here.
    if (start < text.size() && text[start] == '+')
        ++start;
    double number = 0.0;
    const char* first = text.data() + start;
    // from_chars ignores the locale, so the decimal mark is a point everywhere. It stops at the
    // first character that does not fit: "12pt" gives 12. It accepts "inf" and "nan", which the
    // isfinite test then turns away.
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), number);
    if (error != std::errc() || end == first || !std::isfinite(number))
        return std::nullopt;
    return number;
}

float DefaultsStore::floatForKey(const std::string& key) const
{
    const std::optional<std::string> held = value(key);
    if (!held)
        return 0.0f;
    const std::optional<double> number = parseNumber(*held);
    // Checked before the cast, since converting a double outside float's range is undefined.
    if (!number || std::fabs(*number) > static_cast<double>(std::numeric_limits<float>::max()))
        return 0.0f;
    return static_cast<float>(*number);
}

int32_t DefaultsStore::integerForKey(const std::string& key) const
{
    const std::optional<std::string> held = value(key);
    if (!held)
        return 0;
    const std::optional<double> number = parseNumber(*held);
    // Out of range is as unreadable as text: a wrapped number would be a
    // setting nobody chose.
    if (!number || *number >= 2147483648.0 || *number < -2147483648.0)
        return 0;
    // Drops the fraction toward zero: 2.7 gives 2 and -2.7 gives -2.
    return static_cast<int32_t>(std::trunc(*number));
}

bool DefaultsStore::boolForKey(const std::string& key) const
{
    const std::optional<std::string> held = value(key);
    if (!held)
        return false;
    std::string word;
    for (const char c : *held) {
        if (c != ' ' && c != '\t')
            word.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    }
    // The word has lost its blanks and capitals by now, so " YES " matches.
    if (word == "yes" || word == "true")
        return true;
    // Other text counts as on only if it reads as a nonzero number: "0.5" is true, while "no" and
    // "false" do not parse and give false.
    const std::optional<double> number = parseNumber(*held);
    return number.has_value() && *number != 0.0;
}

void DefaultsStore::setFloat(const std::string& key, float number)
{
    // The shortest text that reads back as the same float.
    char buffer[32];
    // to_chars writes no terminating zero, so the string is cut at the returned end.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    setValue(key, std::string(buffer, result.ptr));
}

void DefaultsStore::setInteger(const std::string& key, int32_t number)
{
    setValue(key, std::to_string(number));
}

void DefaultsStore::setBool(const std::string& key, bool on)
{
    setValue(key, on ? "true" : "false");
}

}  // namespace tessarel
