#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace tessarel {

class DefaultsStore;
class PageDisplay;
class ScoreView;

// What a score window leaves behind when the program quits, so that the score
// opens again where it was: its file, its frame, its page, the cursor's
// measure, staff and beat, the display mode and the scale. Each value is
// optional: a record applies only what it holds.
struct RestorationRecord {
    std::string scoreName;
    std::optional<std::string> frameStr;
    std::optional<int32_t> pNum;
    std::optional<int32_t> mNum;
    std::optional<int32_t> gStaffNum;
    std::optional<float> beatPos;
    std::optional<bool> multiPage;
    std::optional<float> pageScale;
};

// Window restoration through the user defaults: one record per score window
// open at quit, under "ScoreWindow/<n>/<key>".
class WindowRestoration {
public:
    static constexpr const char* identifier = "ScoreWindow";
    // A settings file cannot make the program open more windows than this.
    static constexpr int32_t maxRecords = 64;

    // The record of a score shown in a window of the given frame.
    static RestorationRecord recordOf(const ScoreView& score, const PageDisplay& display, const Rect& frame);

    // Replaces every stored record.
    static void write(DefaultsStore& store, const std::vector<RestorationRecord>& records);
    // The stored records; values that do not read as their kind are left out,
    // and a record without a file name is dropped.
    static std::vector<RestorationRecord> read(const DefaultsStore& store);
    // Forgets the records (they are read once, at start).
    static void clear(DefaultsStore& store);

    // The record's place in a score just opened from its file: page and
    // measure when the score has them, staff, beat, display mode, scale.
    static void apply(const RestorationRecord& record, ScoreView& score, PageDisplay& display);

    // A frame in the rectangle form "{{x, y}, {w, h}}" and back; nothing for
    // text that is not one, or a frame without width or height.
    static std::string frameString(const Rect& frame);
    static std::optional<Rect> parseFrame(const std::string& text);
};

}  // namespace tessarel
