// What a numbered-notation note asks of its neighbours when it draws or plays:
// its beam group, its tuplet group and the extender dashes after it. Nothing is
// kept: every answer is read from the measure's list as it stands.
#include <algorithm>
#include <cmath>

#include "document/score/ScoreView.h"
#include "model/measures/Measure.h"
#include "model/notes/LMCypher.h"

namespace tessarel {

namespace {

// A quintuplet note this long beams over two beats.
constexpr float scoreViewCyphersLongQuintuplet = 0.4f;
// A tuplet note this long groups over four beats.
constexpr float scoreViewCyphersLongTuplet = 0.8f;

const Measure* scoreViewCyphersMeasure(const ScoreView& score, int32_t voice, int32_t measure)
{
    const auto& voices = score.voices();
    if (voice < 0 || static_cast<std::size_t>(voice) >= voices.size())
        return nullptr;
    const auto& measures = voices[static_cast<std::size_t>(voice)];
    if (measure < 0 || static_cast<std::size_t>(measure) >= measures.size())
        return nullptr;
    return measures[static_cast<std::size_t>(measure)].get();
}

LMCypher* scoreViewCyphersNote(const std::shared_ptr<LMImage>& image)
{
    if (!image || image->routineCode() != LMCypher::cypherCode)
        return nullptr;
    return dynamic_cast<LMCypher*>(image.get());
}

// [start, start + width) from the whole beat, aligned to the width.
struct ScoreViewCyphersWindow {
    float start = 0.0f;
    float end = 0.0f;
    bool holds(float beat) const { return beat >= start && beat < end; }
};

ScoreViewCyphersWindow scoreViewCyphersWindow(float beat, float width)
{
    const float whole = std::trunc(beat);
    const float start = width * std::floor(whole / width);
    return {start, start + width};
}

}  // namespace

void ScoreView::collectCyphersIncluding(
    std::vector<LMCypher*>& list, int32_t measure, int32_t voice, float beat, const LMCypher& note) const
{
    // The caller's beat is where it draws; the group is the note's own beat.
    (void)beat;
    const Measure* bar = scoreViewCyphersMeasure(*this, voice, measure);
    if (bar == nullptr)
        return;
    const bool wide = note.tupletValue() == 5 && note.noteDuration() >= scoreViewCyphersLongQuintuplet;
    const ScoreViewCyphersWindow window = scoreViewCyphersWindow(note.beatPos(), wide ? 2.0f : 1.0f);
    for (const auto& image : bar->noteList()) {
        if (!image)
            continue;
        if (image->beatPos() >= window.end)
            break;
        LMCypher* other = scoreViewCyphersNote(image);
        if (other == nullptr || other->steps() != note.steps() || !window.holds(other->beatPos()))
            continue;
        const CypherStruct* descriptor = other->cypher();
        if (descriptor != nullptr && other->beamsFromType(descriptor->noteType()) > 0)
            list.push_back(other);
    }
}

void ScoreView::findTupletsIncluding(int32_t tupletValue, std::vector<LMCypher*>& list, const LMCypher& note) const
{
    list.clear();
    const Measure* bar = scoreViewCyphersMeasure(*this, note.voiceNum(), note.measureNum());
    if (bar == nullptr)
        return;
    const float duration = note.noteDuration();
    const float width = duration >= scoreViewCyphersLongTuplet ? 4.0f
        : duration >= scoreViewCyphersLongQuintuplet             ? 2.0f
                                                                 : 1.0f;
    const ScoreViewCyphersWindow window = scoreViewCyphersWindow(note.beatPos(), width);
    const auto holdsNote = [&] { return std::find(list.begin(), list.end(), &note) != list.end(); };
    for (const auto& image : bar->noteList()) {
        LMCypher* other = scoreViewCyphersNote(image);
        if (other == nullptr)
            continue;
        if (other->tupletValue() == tupletValue && window.holds(other->beatPos())) {
            if (other->steps() == note.steps())
                list.push_back(other);
            continue;
        }
        if (list.empty())
            continue;
        // Something else ends a run: it was the note's group, or another one.
        if (holdsNote())
            return;
        list.clear();
    }
    if (!holdsNote())
        list.clear();
}

float ScoreView::checkForExtensionsPast(const LMCypher& note) const
{
    if (note.pitch() < 1)
        return 0.0f;
    const Measure* bar = scoreViewCyphersMeasure(*this, note.voiceNum(), note.measureNum());
    if (bar == nullptr)
        return 0.0f;
    const float start = note.beatPos();
    const float duration = note.noteDuration();
    float sum = 0.0f;
    for (const auto& image : bar->noteList()) {
        const LMCypher* other = scoreViewCyphersNote(image);
        if (other == nullptr || other->beatPos() <= start)
            continue;
        // Only a gap ends the run; marks of other lines and other notes do not.
        if (other->beatPos() > start + duration + sum)
            break;
        const CypherStruct* descriptor = other->cypher();
        if (descriptor != nullptr && descriptor->scaleDegree() == CypherStruct::extenderDegree
            && other->steps() == note.steps())
            sum += other->noteDuration();
    }
    return sum;
}

}  // namespace tessarel
