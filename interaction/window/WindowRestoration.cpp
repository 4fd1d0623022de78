/*
 * Saves the place of each open score window in the user defaults and puts a score back there
 * later. recordOf takes a snapshot from a score and its display, write stores a list of snapshots
 * as text under numbered keys, read turns that text back into records, and apply moves a newly
 * opened score to the recorded place. Stored text is checked twice: read drops what does not
 * parse, and apply skips what the score or display cannot take. The frame travels as text and is
 * not used by apply, so the caller has to place the window itself.
 */
#include "interaction/window/WindowRestoration.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <type_traits>

#include "platform/DefaultsStore.h"
#include "interaction/display/PageDisplay.h"
#include "document/score/ScoreView.h"
#include "model/staves/StaffData.h"

namespace tessarel {

namespace {

// The trailing slash belongs to the prefix: clear matches on it, so a key such as "ScoreWindowX"
// is left alone.
constexpr const char* windowRestorationPrefix = "ScoreWindow/";

// Index 2 and name "pNum" give "ScoreWindow/2/pNum"; write and read both build their keys here, so
// the two stay in step.
std::string windowRestorationKey(int32_t index, const char* name)
{
    return windowRestorationPrefix + std::to_string(index) + "/" + name;
}

// The whole text must be the number: "12" reads as 12, while "12x", " 12", an empty text and a
// value too large for the type give nothing. from_chars ignores the locale, so a decimal comma is
// never accepted.
template <class Number>
std::optional<Number> windowRestorationNumber(const std::optional<std::string>& text)
{
    if (!text)
        return std::nullopt;
    Number value {};
    const char* first = text->data();
    const char* last = first + text->size();
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last)
        return std::nullopt;
    // from_chars also reads "inf" and "nan" for floating types, which would otherwise reach the
    // beat position or the page scale.
    if constexpr (std::is_floating_point_v<Number>) {
        if (!std::isfinite(value))
            return std::nullopt;
    }
    return value;
}

std::optional<bool> windowRestorationBool(const std::optional<std::string>& text)
{
    if (!text)
        return std::nullopt;
    if (*text == "1" || *text == "true")
        return true;
    if (*text == "0" || *text == "false")
        return false;
    return std::nullopt;
}

// to_chars writes the shortest text that reads back to the same float, so beat and scale survive
// the round trip exactly. It adds no terminating null, hence the string built from the two
// pointers.
std::string windowRestorationFloat(float value)
{
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string("0");
}

}  // namespace

RestorationRecord WindowRestoration::recordOf(const ScoreView& score, const PageDisplay& display, const Rect& frame)
{
    RestorationRecord record;
    record.scoreName = score.scoreName();
    // An empty frame stays unset, since parseFrame would refuse a frame without width or height
    // anyway.
    if (!frame.isEmpty())
        record.frameStr = frameString(frame);
    record.pNum = score.cPage();
    record.mNum = score.cMeasure();
    record.gStaffNum = score.gStaffNumber();
    record.beatPos = score.fields().beatCounter;
    record.multiPage = display.multiPageDisplay();
    record.pageScale = display.pageScale();
    return record;
}

void WindowRestoration::write(DefaultsStore& store, const std::vector<RestorationRecord>& records)
{
    // Clearing first matters in two cases: fewer records than last time would leave old ones
    // behind, and an unset optional would otherwise keep the value an earlier record stored under
    // the same index.
    clear(store);
    int32_t count = 0;
    for (const RestorationRecord& record : records) {
        if (count == maxRecords)
            break;
        const int32_t k = count++;
        store.setValue(windowRestorationKey(k, "scoreName"), record.scoreName);
        if (record.frameStr)
            store.setValue(windowRestorationKey(k, "frameStr"), *record.frameStr);
        if (record.pNum)
            store.setValue(windowRestorationKey(k, "pNum"), std::to_string(*record.pNum));
        if (record.mNum)
            store.setValue(windowRestorationKey(k, "mNum"), std::to_string(*record.mNum));
        if (record.gStaffNum)
            store.setValue(windowRestorationKey(k, "gStaffNum"), std::to_string(*record.gStaffNum));
        if (record.beatPos)
            store.setValue(windowRestorationKey(k, "beatPos"), windowRestorationFloat(*record.beatPos));
        if (record.multiPage)
            store.setValue(windowRestorationKey(k, "multiPage"), *record.multiPage ? "1" : "0");
        if (record.pageScale)
            store.setValue(windowRestorationKey(k, "pageScale"), windowRestorationFloat(*record.pageScale));
    }
    // The count is what was really written: 70 records store 64 and a count of 64.
    store.setValue(std::string(windowRestorationPrefix) + "count", std::to_string(count));
    store.sync();
}

std::vector<RestorationRecord> WindowRestoration::read(const DefaultsStore& store)
{
    std::vector<RestorationRecord> records;
    const auto count = windowRestorationNumber<int32_t>(store.value(std::string(windowRestorationPrefix) + "count"));
    if (!count || *count <= 0)
        return records;
    // The stored count is only text in a settings file, so it is held to maxRecords before it
    // drives the loop.
    const int32_t bounded = std::min(*count, maxRecords);
    for (int32_t k = 0; k < bounded; ++k) {
        RestorationRecord record;
        const auto name = store.value(windowRestorationKey(k, "scoreName"));
        // The index is skipped, not the rest of the list, so the result can be shorter than the
        // stored count.
        if (!name || name->empty())
            continue;
        record.scoreName = *name;
        if (const auto frame = store.value(windowRestorationKey(k, "frameStr")); frame && parseFrame(*frame))
            record.frameStr = *frame;
        record.pNum = windowRestorationNumber<int32_t>(store.value(windowRestorationKey(k, "pNum")));
        record.mNum = windowRestorationNumber<int32_t>(store.value(windowRestorationKey(k, "mNum")));
        record.gStaffNum = windowRestorationNumber<int32_t>(store.value(windowRestorationKey(k, "gStaffNum")));
        record.beatPos = windowRestorationNumber<float>(store.value(windowRestorationKey(k, "beatPos")));
        record.multiPage = windowRestorationBool(store.value(windowRestorationKey(k, "multiPage")));
        record.pageScale = windowRestorationNumber<float>(store.value(windowRestorationKey(k, "pageScale")));
        records.push_back(std::move(record));
    }
    return records;
}

void WindowRestoration::clear(DefaultsStore& store)
{
    store.removeWithPrefix(windowRestorationPrefix);
}

namespace {

bool windowRestorationHasStaff(const ScoreView& score, int32_t globalNumber)
{
    for (const auto& data : score.staffDataList()) {
        if (data && data->globalNum() == globalNumber)
            return true;
    }
    return false;
}

}  // namespace

// Each value is tested on its own, and one that does not fit is skipped rather than clamped: page
// 7 of a score that now has 5 pages leaves the page as it is, while the measure may still be
// applied.
void WindowRestoration::apply(const RestorationRecord& record, ScoreView& score, PageDisplay& display)
{
    if (record.pNum && *record.pNum >= 0 && *record.pNum < display.pageCount())
        display.jumpPage(*record.pNum);
    if (record.mNum && *record.mNum >= 0 && *record.mNum < static_cast<int32_t>(score.mInfoList().size()))
        score.setCMeasure(*record.mNum);
    // A staff the score no longer has would leave the cursor on no staff.
    if (record.gStaffNum && windowRestorationHasStaff(score, *record.gStaffNum))
        score.setGStaffNumber(*record.gStaffNum);
    if (record.beatPos && *record.beatPos >= 0.0f)
        score.fields().beatCounter = *record.beatPos;
    if (record.multiPage && *record.multiPage != display.multiPageDisplay()) {
        if (*record.multiPage)
            display.makeMultiPageDisplay();
        else
            display.makeSinglePageDisplay();
    }
    if (record.pageScale)
        display.newScale(*record.pageScale);
}

// %g keeps six significant digits, so 1234.5678 is stored as 1234.57.
std::string WindowRestoration::frameString(const Rect& frame)
{
    char text[128];
    std::snprintf(text, sizeof text, "{{%g, %g}, {%g, %g}}", frame.x, frame.y, frame.width, frame.height);
    return text;
}

// Walks a pattern in which n stands for a number and other characters must match. Spaces are
// optional around the punctuation, so "{{10,20},{300,200}}" reads too, but a space between an
// opening brace and its number is refused.
std::optional<Rect> WindowRestoration::parseFrame(const std::string& text)
{
    // Numbers in order, between the braces and commas of the form.
    double values[4] {};
    int32_t found = 0;
    std::size_t at = 0;
    const std::string shape = "{{n, n}, {n, n}}";
    for (const char expected : shape) {
        if (expected != 'n') {
            while (at < text.size() && text[at] == ' ' && expected != ' ')
                ++at;
            if (expected == ' ') {
                while (at < text.size() && text[at] == ' ')
                    ++at;
                continue;
            }
            if (at >= text.size() || text[at] != expected)
                return std::nullopt;
            ++at;
            continue;
        }
        const char* first = text.data() + at;
        const auto [end, error] = std::from_chars(first, text.data() + text.size(), values[found]);
        // Coordinates beyond a million either way are refused along with infinities and text that
        // is no number.
        if (error != std::errc() || !std::isfinite(values[found]) || std::fabs(values[found]) > 1.0e6)
            return std::nullopt;
        at = static_cast<std::size_t>(end - text.data());
        ++found;
    }
    while (at < text.size() && text[at] == ' ')
        ++at;
    // Trailing text makes the frame invalid, and so does a width or height that is not above zero.
    if (at != text.size() || !(values[2] > 0.0) || !(values[3] > 0.0))
        return std::nullopt;
    return Rect {values[0], values[1], values[2], values[3]};
}

}  // namespace tessarel
