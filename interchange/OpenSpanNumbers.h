#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <unordered_map>

namespace tessarel {

class LMImage;

// Numbers of the ties or slides that one export run has opened and not yet
// closed, keyed by the object that opened them. A new span takes the lowest
// number not held by another open span, so numbers are reused only once their
// span has closed and never collide however many spans are open at once.
class OpenSpanNumbers {
public:
    // firstNumber: the lowest number handed out (0 for GMN, 1 for MusicXML).
    explicit OpenSpanNumbers(int32_t firstNumber) : m_firstNumber(firstNumber) {}

    // The number of the span that `opener` opens; an opener that already holds
    // an open span keeps its number.
    int32_t open(const LMImage* opener);
    // Closes the span `opener` opened and answers its number; nothing when it
    // opened none (or it was closed already).
    std::optional<int32_t> close(const LMImage* opener);
    bool isOpen(const LMImage* opener) const { return m_numbers.contains(opener); }
    std::size_t openCount() const { return m_numbers.size(); }
    void clear();

private:
    int32_t m_firstNumber;
    std::unordered_map<const LMImage*, int32_t> m_numbers;
    std::set<int32_t> m_inUse;
};

}  // namespace tessarel
