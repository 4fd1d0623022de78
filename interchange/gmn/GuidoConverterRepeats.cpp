// Repeats, endings and jumps: where the text writes them, gathered in the
// object pass, and the performance map they give the new score, so that it
// plays its measures in the order the text writes them in.
#include "interchange/gmn/GuidoConverter.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "document/score/ScoreView.h"
#include "model/measures/MeasureInfo.h"
#include "platform/SystemLog.h"
#include "playback/PerformanceMap.h"
#include "playback/RepeatPlan.h"

namespace tessarel {

namespace {

using RepeatMark = GuidoImportState::RepeatMark;

// The name a jump or its target goes by: "id" (the MusicXML converter's),
// else the first whole number given.
int32_t guidoMarkName(const GuidoTag& tag)
{
    for (int32_t i = 0; i < tag.numArgs(); ++i)
        if (tag.getTagNameAt(i) == "id")
            return tag.getArgTypeAt(i) == 'i' ? tag.getIntAt(i) : std::atoi(tag.getStringAt(i).c_str());
    for (int32_t i = 0; i < tag.numArgs(); ++i)
        if (tag.getArgTypeAt(i) == 'i')
            return tag.getIntAt(i);
    return 0;
}

// The passes an ending is numbered for: every whole number of its first
// argument ("1", "1, 2", "1.-3." lists 1, 2 and 3 only where a dash joins them).
std::vector<int32_t> guidoEndingPasses(const GuidoTag& tag)
{
    std::vector<int32_t> passes;
    if (tag.getArgTypeAt(0) == 'i') {
        passes.push_back(tag.getIntAt(0));
        return passes;
    }
    const std::string& text = tag.getStringAt(0);
    bool range = false;
    for (std::size_t i = 0; i < text.size();) {
        if (std::isdigit(static_cast<unsigned char>(text[i])) == 0) {
            if (text[i] == '-' && !passes.empty())
                range = true;
            else if (text[i] != '.' && text[i] != ' ')
                range = false;
            ++i;
            continue;
        }
        int32_t number = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0 && number < 1000)
            number = number * 10 + (text[i++] - '0');
        if (range)
            for (int32_t between = passes.back() + 1; between < number && passes.size() < 100; ++between)
                passes.push_back(between);
        passes.push_back(number);
        range = false;
    }
    passes.erase(std::remove_if(passes.begin(), passes.end(), [](int32_t pass) { return pass < 1 || pass > 100; }),
        passes.end());
    return passes;
}

// Where each measure of the score starts, in quarter notes, and where the last ends.
std::vector<double> guidoMeasureStarts(const ScoreView& score)
{
    std::vector<double> starts;
    double at = 0.0;
    for (const auto& info : score.mInfoList()) {
        starts.push_back(at);
        if (info != nullptr)
            at += static_cast<double>(info->numBeats()) * static_cast<double>(info->beatMultiplier());
    }
    starts.push_back(at);
    return starts;
}

// The measure a place lies in: a place on a barline counts for the measure
// after it, or, leaning back, for the one before it.
int32_t guidoMeasureAt(const std::vector<double>& starts, double position, bool leaningBack)
{
    constexpr double slack = 1.0 / 32.0;
    const double probe = leaningBack ? position - slack : position + slack;
    const auto after = std::upper_bound(starts.begin(), starts.end(), probe);
    const auto index = static_cast<int32_t>(after - starts.begin()) - 1;
    return std::clamp(index, 0, std::max(0, static_cast<int32_t>(starts.size()) - 2));
}

}  // namespace

void GuidoConverter::loadJump(GuidoTag& tag, RepeatMark::Kind kind)
{
    GuidoImportState& state = *m_state;
    if (state.guidoPass != 3 || state.guidoType)
        return;
    RepeatMark mark;
    mark.kind = kind;
    mark.position = static_cast<double>(tag.durPos()) + static_cast<double>(state.masterBeatAdjuster);
    mark.afterBarline = state.lastBarlineAt >= 0.0f && tag.durPos() == state.lastBarlineAt;
    mark.value = guidoMarkName(tag);
    state.repeatMarks.push_back(std::move(mark));
}

void GuidoConverter::noteRepeatBarline(GuidoTag& tag, int32_t code)
{
    GuidoImportState& state = *m_state;
    // Repeat begin 26, end 27, both 29; the measures' own voice says them.
    if (state.guidoType || (code != 26 && code != 27 && code != 29) || !measureVoice())
        return;
    const double position = static_cast<double>(tag.durPos()) + static_cast<double>(state.masterBeatAdjuster);
    if (code != 26) {
        RepeatMark end;
        end.kind = RepeatMark::EndRepeat;
        end.position = position;
        end.value = 2;
        for (int32_t i = 0; i < tag.numArgs(); ++i)
            if (tag.getTagNameAt(i) == "times")
                end.value = tag.getArgTypeAt(i) == 'i' ? tag.getIntAt(i) : std::atoi(tag.getStringAt(i).c_str());
        state.repeatMarks.push_back(std::move(end));
    }
    if (code != 27) {
        RepeatMark start;
        start.kind = RepeatMark::StartRepeat;
        start.position = position;
        state.repeatMarks.push_back(std::move(start));
    }
}

void GuidoConverter::noteRepeatBegin(GuidoTag& tag)
{
    GuidoImportState& state = *m_state;
    if (state.guidoPass != 3 || state.guidoType || !measureVoice())
        return;
    RepeatMark start;
    start.kind = RepeatMark::StartRepeat;
    start.position = static_cast<double>(tag.durPos()) + static_cast<double>(state.masterBeatAdjuster);
    state.repeatMarks.push_back(std::move(start));
}

void GuidoConverter::noteEnding(GuidoTag& tag)
{
    GuidoImportState& state = *m_state;
    if (state.guidoPass != 3 || state.guidoType)
        return;
    RepeatMark ending;
    ending.kind = RepeatMark::Ending;
    ending.position = static_cast<double>(tag.durPos()) + static_cast<double>(state.masterBeatAdjuster);
    ending.end = static_cast<double>(tag.durPos2()) + static_cast<double>(state.masterBeatAdjuster);
    ending.passes = guidoEndingPasses(tag);
    state.repeatMarks.push_back(std::move(ending));
}

void GuidoConverter::applyWrittenRepeats(const GuidoImportState& state, ScoreView& score)
{
    if (state.repeatMarks.empty())
        return;
    const std::vector<double> starts = guidoMeasureStarts(score);
    RepeatPlan plan(static_cast<int32_t>(score.mInfoList().size()));
    for (const RepeatMark& mark : state.repeatMarks) {
        // A jump, a fine and a to coda follow the music they end: on a
        // barline they belong to the measure before it, unless the text
        // writes them after that barline, at the next measure's start.
        const int32_t before = guidoMeasureAt(starts, mark.position, !mark.afterBarline);
        const int32_t at = guidoMeasureAt(starts, mark.position, false);
        switch (mark.kind) {
        case RepeatMark::StartRepeat: plan.setStartsRepeat(at); break;
        case RepeatMark::EndRepeat: plan.setEndsRepeat(guidoMeasureAt(starts, mark.position, true), mark.value); break;
        case RepeatMark::Ending:
            plan.addEnding(at, guidoMeasureAt(starts, std::max(mark.end, mark.position), true), mark.passes);
            break;
        case RepeatMark::Segno: plan.addSegno(at, mark.value); break;
        case RepeatMark::Coda: plan.addCoda(at, mark.value); break;
        case RepeatMark::Fine: plan.setFine(before); break;
        case RepeatMark::DaCapo: plan.setDaCapo(before); break;
        case RepeatMark::DalSegno: plan.setDalSegno(before, mark.value); break;
        case RepeatMark::ToCoda: plan.setToCoda(before, mark.value); break;
        }
    }
    PerformanceMap map;
    bool fitted = true;
    if (!plan.fillMap(map, &fitted))
        return;
    if (!fitted)
        systemLog("import: the repeats take more than the performance map's "
            + std::to_string(PerformanceMap::rowCount) + " rows; the last row plays on to the end");
    score.fields().perfControl = map.control();
    score.fields().perfMapOn = map.shouldUsePerfMap();
}

}  // namespace tessarel
