/*
 * Measures signed time in quarter notes between score positions, and builds tuplets from imported
 * ratio data. Time queries read each end's meter from its measure and take the measures in between
 * from a running timeline, refreshed from the score passed in. The plain and nested tuplet entry
 * points share one builder, which gathers distinct events, writes the ratio into them and then
 * links them to a new tuplet.
 */
#include "editing/commands/Editor.h"

#include <algorithm>
#include <vector>

#include "model/beams/LMTuplet.h"
#include "model/beams/TupletData.h"
#include "model/beams/TupletMember.h"
#include "model/core/LMImage.h"
#include "model/core/Score.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"

namespace tessarel {

float Editor::calcDurFromToInScore(int32_t m1, float b1, int32_t m2, float b2, const Score& score)
{
    const MeasureInfo* first = score.measureInfo(m1);
    const MeasureInfo* last = score.measureInfo(m2);
    if (first == nullptr || last == nullptr)
        return 0.0f;
    if (m1 == m2)
        return first->realBeat(b2 - b1);
    // Swapping the ends makes m1 the smaller, so this recurses once at most; if the forward
    // distance is 6 quarters, the backward one is -6.
    if (m2 < m1)
        return -calcDurFromToInScore(m2, b2, m1, b1, score);
    // The timeline may still hold another score's totals, so it is refreshed before its count or
    // lengths are read.
    m_timeline.refresh(score.measureMaster());
    if (m2 > m_timeline.measureCount())
        return 0.0f;
    // In 4/4, from measure 1 beat 3 to measure 3 beat 1: 1 quarter left, 4 for measure 2 and 1
    // into measure 3 give 6.
    const double restOfFirst = static_cast<double>(first->fullMeasureDur()) - first->realBeat(b1);
    const double between = m_timeline.lengthBetween(m1 + 1, m2);
    return static_cast<float>(restOfFirst + between + static_cast<double>(last->realBeat(b2)));
}

float Editor::countDurFromToInScore(int32_t measure, float beat, const LMImage& event, const Score& score)
{
    return calcDurFromToInScore(measure, beat, event.measureNum(), event.beatPos(), score);
}

std::shared_ptr<LMTuplet> Editor::forceTupletDataOn(const TupletData& data, std::span<LMImage* const> events)
{
    return buildTupletFromData(data, events, false);
}

std::shared_ptr<LMTuplet> Editor::forceNestedTupletDataOn(const TupletData& data, std::span<LMImage* const> events)
{
    return buildTupletFromData(data, events, true);
}

std::shared_ptr<LMTuplet> Editor::buildTupletFromData(
    const TupletData& data, std::span<LMImage* const> events, bool nested)
{
    // A ratio below 1 means nothing; the durations would count it as 1:1.
    if (data.tupletValue() < 1 || data.inTimeOf() < 1)
        return nullptr;
    std::vector<LMImage*> list;
    for (LMImage* event : events) {
        if (event == nullptr)
            continue;
        LMImage* owner = event;
        if (auto* note = dynamic_cast<LMNote*>(event); note != nullptr && note->chord() != nullptr)
            owner = note->chord();
        // Two notes of one chord resolve to the same owner, which is listed once; a lone chord
        // therefore fails the size test below, before any event has been changed.
        if (TupletMember(owner).isUsable() && std::find(list.begin(), list.end(), owner) == list.end())
            list.push_back(owner);
    }
    if (list.size() < 2)
        return nullptr;
    auto tuplet = std::make_shared<LMTuplet>();
    tuplet->setIsNested(nested);
    LMImage* first = list.front();
    tuplet->setPointSize(first->pointSize());
    for (LMImage* event : list) {
        const TupletMember member(event);
        if (member.note() != nullptr) {
            // The nested form writes only the second pair of fields, so an outer ratio already on
            // the note stays.
            if (nested) {
                member.note()->setTupletValue2(data.tupletValue());
                member.note()->setInTimeOf2(data.inTimeOf());
            } else {
                member.note()->setTupletValue(data.tupletValue());
                member.note()->setInTimeOf(data.inTimeOf());
            }
            member.note()->recalcDuration();
        } else if (member.rest() != nullptr) {
            if (nested) {
                member.rest()->setTuplet2(data.tupletValue());
                member.rest()->setInTimeOf2(data.inTimeOf());
            } else {
                member.rest()->setTupletValue(data.tupletValue());
                member.rest()->setInTimeOf(data.inTimeOf());
            }
            member.rest()->recalcDuration();
        }
        tuplet->insertNoteInList(event);
    }
    // The ends follow the order of the tuplet's own list, while voice, measure, beat and staff
    // come from the first usable event passed in.
    tuplet->setStartNote(tuplet->noteList().front());
    tuplet->setEndNote(tuplet->noteList().back());
    tuplet->setTupletValues(data.tupletValue(), data.inTimeOf());
    tuplet->takeLookOf(data);
    tuplet->setVoiceNum(first->voiceNum());
    tuplet->setMeasureNum(first->measureNum());
    tuplet->setBeatPos(first->beatPos());
    tuplet->setStaffAssoc(first->staffAssoc());
    tuplet->setQVScore(first->score());
    tuplet->reinstateTuplet();
    // The outer tuplet, if the first member has one, adjusts only once the inner one is complete.
    if (nested) {
        const TupletMember head(tuplet->noteList().front());
        if (const auto& outer = head.tupletImage(1); outer)
            outer->adjustForNestedTuplets();
    }
    return tuplet;
}

}  // namespace tessarel
