#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace tessarel {

class Chooser;
class ScoreWindowControls;

// The tuplet calculator without the toolkit: a base tuplet holding a nested
// one, and the single tuplet with the same note length. A tuplet of a in the
// time of b with note value c is a notes of value c taking the time of b
// such notes; note values are durations 32 to 8192 (1024 a quarter note).
class TupletCalculator {
public:
    // The nine note values a duration view shows, shortest first.
    static constexpr std::array<int32_t, 9> noteValues {32, 64, 128, 256, 512, 1024, 2048, 4096, 8192};
    static bool isNoteValue(int32_t duration);

    struct Tuplet {
        int32_t count = 3;
        int32_t inTimeOf = 2;
        int32_t duration = 512;
        friend bool operator==(const Tuplet&, const Tuplet&) = default;
    };

    // Field and step-button tags of the panel.
    enum Tag : int32_t {
        nestedCountTag = 0,
        nestedInTimeOfTag = 1,
        nestedLongerTag = 2,
        nestedShorterTag = 3,
        baseCountTag = 4,
        baseInTimeOfTag = 5,
        baseLongerTag = 6,
        baseShorterTag = 7,
    };

    // Computes the total of the starting choices (the panel's awakeFromNib).
    TupletCalculator();

    const Tuplet& base() const { return m_base; }
    const Tuplet& nested() const { return m_nested; }
    // The total as shown: its duration view keeps its value when the computed
    // duration is no note value.
    const Tuplet& total() const { return m_total; }
    // The computed total duration, note value or not.
    int32_t computedTotalDuration() const { return m_computedDuration; }
    // Handing the total over is allowed only when the view shows what was
    // computed, so a stale duration never reaches the score.
    bool canTransferNested() const { return isNoteValue(m_computedDuration); }

    void setBase(const Tuplet& tuplet);
    void setNested(const Tuplet& tuplet);
    // A number control by its tag (nested count / in-time-of, base count /
    // in-time-of; other tags copy nothing), then the total.
    void receiveNumber(int32_t tag, int32_t value);
    // A step button by its tag (nested longer / shorter, base longer /
    // shorter; other tags step nothing), then the total. A view at either end
    // stays.
    void receiveDuration(int32_t tag);
    void doCalculation();

    // What transferBase: / transferNested: put into the score's tuplet entry;
    // none for the nested one while the hand-over is disabled.
    Tuplet baseHandOver() const { return m_base; }
    std::optional<Tuplet> nestedHandOver() const;
    // Writes a tuplet into the window's free tuplet (count and in-time-of
    // fields, the general tuplet button on) and selects its duration as the
    // note value for entry.
    static void handOver(const Tuplet& tuplet, ScoreWindowControls& window, Chooser& chooser);

private:
    static int32_t stepped(int32_t duration, bool longer);

    Tuplet m_base;
    Tuplet m_nested;
    Tuplet m_total;
    int32_t m_computedDuration = 512;
};

}  // namespace tessarel
