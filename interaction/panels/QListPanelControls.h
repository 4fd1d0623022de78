#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "interchange/Converter.h"

namespace tessarel {

class Preferences;

// The qlist panel without the toolkit: which kinds of object the Max texts
// take (ten check boxes, one per category), the time unit (tag 0
// milliseconds, any other seconds), and the switches for the score's tempo,
// the delays and the explode text on the pasteboard. The time unit and the
// tempo switch are the preferences' own, so every writer reads them alike;
// the rest is held here. Save To and Copy read what it holds.
class QListPanelControls {
public:
    static constexpr std::size_t rows = Converter::categoryCount;
    // The check boxes' titles, by category.
    static constexpr std::array<std::string_view, rows> categoryTitles {"Max Texts", "Notes and Chords",
        "Dynamics", "Hairpins", "Lyrics and Texts", "Articulations", "Rests", "Ornaments, Lines and Signs",
        "Time Signatures", "Graphics"};
    enum TimeTag : int32_t { Milliseconds = 0, Seconds = 1 };

    explicit QListPanelControls(Preferences& preferences);

    // Row i of the check-box matrix (column 0) is category i; a row outside
    // the matrix is off and cannot be set.
    bool qlistWhatOutlet(std::size_t row) const;
    void setQlistWhatOutlet(std::size_t row, bool on);
    int32_t qlistTimeOutlet() const;
    void setQlistTimeOutlet(int32_t tag);
    bool useScoreTempo() const;
    void setUseScoreTempo(bool on);
    bool includeQListDelta() const { return m_settings.includeQListDelta; }
    void setIncludeQListDelta(bool on) { m_settings.includeQListDelta = on; }
    bool shouldGenerateExplode() const { return m_settings.shouldGenerateExplode; }
    void setShouldGenerateExplode(bool on) { m_settings.shouldGenerateExplode = on; }

    // What an export or a copy reads at its start.
    const Converter::QListSettings& settings() const { return m_settings; }

private:
    Preferences& m_preferences;
    Converter::QListSettings m_settings;
};

}  // namespace tessarel
