/*
 * Turns the tempi of a score into parallel lists of tempo and time. generateTempoList() fixes the
 * measure order and copies the tempo map; the walk then sums measure lengths, sets each measure's
 * factor on the copy and passes the measure on. A plain map entry becomes one pair, a gradual
 * change a run of pairs a quarter beat apart. Everything ends in addTempo(), which appends to
 * m_export, so the caller empties the tempo and measure lists first.
 */
#include <cmath>

#include "document/score/ScoreView.h"
#include "document/playback/PerformanceBuilder.h"
#include "interchange/AntescofoConverter.h"
#include "model/measures/MeasureInfo.h"
#include "playback/TempoMap.h"

namespace tessarel {

namespace {

// The last entry a map can hold; the walk of the entries of one measure
// stops there.
constexpr int32_t antescofoLastEntry = static_cast<int32_t>(TempoMap::fileRows) - 1;

}  // namespace

void AntescofoConverter::addTempo(float tempo, float time)
{
    m_export.tempoList.push_back(tempo);
    m_export.timeList.push_back(time);
}

void AntescofoConverter::generateTempoList()
{
    const ScoreView* score = m_export.tempScore;
    if (score == nullptr)
        return;
    const auto n = static_cast<int32_t>(score->mInfoList().size());
    // The walking order grows with the score: no cap on its measures.
    m_export.perfArray.clear();
    m_export.perfArray.reserve(static_cast<std::size_t>(n) + 1);
    for (int32_t m = 0; m < n; ++m)
        m_export.perfArray.push_back(m);
    // The -1 ends the walk; without measures it stands alone, and the walk leaves just the opening
    // 0 in measureList.
    m_export.perfArray.push_back(-1);
    // A copy of the map: the walk sets its tempo factor measure by measure,
    // which the score's own map, shared with playback, is not to keep.
    TempoMap map = score->tempoMap();
    const std::vector<MeasureBeats> measures = PerformanceBuilder::measureBeats(*score);
    const TempoFrame frame {measures, score->scoreTempo()};
    addModifiedTempoFromWithDelayInScore(0, n - 1, 0.0f, map, frame);
}

void AntescofoConverter::addModifiedTempoFromWithDelayInScore(
    int32_t first, int32_t last, float delay, TempoMap& map, const TempoFrame& frame)
{
    const ScoreView& score = *m_export.tempScore;
    map.setGlobalTempoMult(1.0f);
    m_export.measureList.push_back(0.0f);
    float lastMultiplier = 1.0f;
    float running = 0.0f;
    int32_t previous = first - 1;
    for (const int32_t m : m_export.perfArray) {
        if (m < 0 || m > last)
            break;
        const MeasureInfo* info = score.measureInfo(m);
        if (info == nullptr)
            break;
        const float beatLength = info->beatMultiplier();
        const float multiplier = info->tempoMultiplier();
        map.setGlobalTempoMult(multiplier);
        // A new factor changes the tempo even where the map has no entry. Comparison starts from
        // 1, so a first measure with factor 1 adds nothing here.
        if (multiplier != lastMultiplier) {
            lastMultiplier = multiplier;
            addTempo(map.getTempoAt(m, 0.0f, map.isOn(), frame), running);
        }
        sendTempoChangesInAtWithInScore(m, previous, running + delay, beatLength, map, frame);
        // Added after the measure is handled, which needs its start. Lengths 4, 4 and 3 give
        // measureList 0, 4, 8, 11.
        running += info->fullMeasureDur();
        m_export.measureList.push_back(running);
        previous = m;
    }
}

void AntescofoConverter::sendTempoChangesInAtWithInScore(
    int32_t measure, int32_t previous, float start, float beatLength, TempoMap& map, const TempoFrame& frame)
{
    const bool useMap = map.isOn();
    const int32_t ending = map.findTempoInterp(measure, 0.0f, useMap);
    int32_t entry = map.findTempoInMeasure(measure, useMap);
    if (ending >= 0) {
        createInterpolationAtWithStartingBeatInScore(ending, measure, start, beatLength, 0.0f, map, frame);
        if (entry >= 0)
            checkTempoSameMeasureInScore(measure, entry, beatLength, start, map, frame);
    } else if (entry >= 0) {
        checkNextTempoInScore(entry, start, measure, beatLength, map, frame);
        // Map entries number measures from 1, hence measure + 1. The loop goes on only past an
        // entry of type 0.
        while (entry < antescofoLastEntry && map.entry(entry + 1).measure == measure + 1
            && map.getMapType(entry) == 0) {
            checkNextTempoInScore(entry + 1, start, measure, beatLength, map, frame);
            ++entry;
        }
    } else if (measure != previous + 1) {
        // Needed only after a break in the order; a measure that follows its predecessor keeps the
        // tempo in force.
        addTempo(map.getTempoAt(measure, 0.0f, useMap, frame), start);
    }
}

void AntescofoConverter::checkNextTempoInScore(
    int32_t entry, float start, int32_t measure, float beatLength, TempoMap& map, const TempoFrame& frame)
{
    // Entries count beats from 1. Beat 3, with beatLength 0.5 in a measure starting at 8, is 2
    // here and lands at 2 * 0.5 + 8 = 9.
    const float beat = map.entry(entry).beat - 1.0f;
    const float tempo = map.getModifiedTempoTempo(entry) * map.globalTempoMult();
    // An interpolation is named by the entry it ends at, so entry + 1 must still lie inside the
    // map.
    if (entry < antescofoLastEntry && map.getMapType(entry) != 0 && beat != 0.0f) {
        createInterpolationAtWithStartingBeatInScore(entry + 1, measure, start, beatLength, beat, map, frame);
        return;
    }
    if (tempo != 0.0f)
        addTempo(tempo, beat * beatLength + start);
}

void AntescofoConverter::checkTempoSameMeasureInScore(
    int32_t measure, int32_t entry, float beatLength, float start, TempoMap& map, const TempoFrame& frame)
{
    for (int32_t j = entry + 1; j <= antescofoLastEntry; ++j) {
        if (map.entry(j).measure != measure + 1)
            break;
        checkNextTempoInScore(j, start, measure, beatLength, map, frame);
    }
}

void AntescofoConverter::createInterpolationAtWithStartingBeatInScore(int32_t entry, int32_t measure, float start,
    float beatLength, float startingBeat, TempoMap& map, const TempoFrame& frame)
{
    const MeasureInfo* info = m_export.tempScore->measureInfo(measure);
    const int32_t beats = info != nullptr ? info->numBeats() : 0;
    addTempo(map.interpolateBetweenAndWith(entry - 1, entry, measure, startingBeat, frame),
        startingBeat * beatLength + start);
    const bool useMap = map.isOn();
    // Starts at the first quarter beat after startingBeat, which already has its pair: from 1.5,
    // trunc(6) + 1 = 7, or beat 1.75. In a measure of four beats the last step is 15, or beat
    // 3.75.
    for (auto i = static_cast<int32_t>(std::trunc(startingBeat * 4.0f)) + 1; i < beats * 4; ++i) {
        const float v = static_cast<float>(i) * 0.25f;
        const float time = v * beatLength + start;
        const int32_t ending = map.findTempoInterp(measure, v, useMap);
        // The map is asked again at every step; once no gradual change covers the beat, one
        // settled tempo closes the run.
        if (ending < 0) {
            addTempo(map.getTempoAt(measure, v, useMap, frame), time);
            return;
        }
        addTempo(map.interpolateBetweenAndWith(ending - 1, ending, measure, v, frame), time);
    }
}

}  // namespace tessarel
