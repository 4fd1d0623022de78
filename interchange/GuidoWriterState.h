#pragma once

#include "interchange/OpenSpanNumbers.h"

namespace tessarel {

// What one GMN export run remembers between the objects it writes: the ties
// whose start has been written and whose end has not, numbered from 1 (the
// reader takes 0 for 1) and keyed by the note each tie starts at, and the
// hairpins likewise, numbered from 1 and keyed by the hairpin. A run starts from reset(), so a tie
// left open by an earlier export never shifts the numbers of a later one.
class GuidoWriterState {
public:
    void reset()
    {
        m_ties.clear();
        m_hairpins.clear();
    }
    OpenSpanNumbers& ties() { return m_ties; }
    const OpenSpanNumbers& ties() const { return m_ties; }
    OpenSpanNumbers& hairpins() { return m_hairpins; }

private:
    OpenSpanNumbers m_ties {1};
    OpenSpanNumbers m_hairpins {1};
};

}  // namespace tessarel
