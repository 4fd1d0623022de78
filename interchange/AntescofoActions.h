#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "interchange/AntescofoActionWriter.h"

namespace tessarel {

class GFWDController;
class LMNote;
class ScoreView;

// The follower score's actions as text: the action library's function and
// macro definitions, and each action event (plain, group, loop and stop texts
// and groups of action-data notes) as its line or braced block. Plain blocks
// are numbered from 0 in every export.
class AntescofoActions : public AntescofoActionWriter {
public:
    // The library the group and loop texts name; none writes no library code.
    explicit AntescofoActions(const GFWDController* library = nullptr) : m_library(library) {}

    void beginExport(const AntescofoExport& state) override;
    void loadMacros(int verbosity, std::string& text) override;
    void parseFWDMessage(const AntescofoType& action, int verbosity, float referenceStart, float lastActionStart,
        std::string& text) override;

    // The name of a group or stop text and the delay its first line leads
    // with (the offset keeps its value when there is none).
    static std::string stripGFWDName(std::string_view text, float& offset);
    // The loop name before the "*" and the period after it.
    static std::string stripLFWDName(std::string_view text, float& period);
    // The lines of the notes of a group, in time order: each note's non-empty
    // slots followed by a blank.
    void findGFWDNotesAtInList(std::string_view name, float start, const std::vector<const LMNote*>& notes,
        std::string& text) const;

    int32_t fwdCounter() const { return m_fwdCounter; }

private:
    const GFWDController* m_library = nullptr;
    const std::vector<const LMNote*>* m_notes = nullptr;
    const ScoreView* m_score = nullptr;
    int32_t m_fwdCounter = 0;
};

}  // namespace tessarel
