#include "editing/undo/KeptSystemLayout.h"

#include <algorithm>

#include "model/beams/LMBeam.h"
#include "model/beams/LMSubBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/beams/TupletMember.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/lines/LMGraphics.h"
#include "model/lines/LMSmartSlur.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/SystemKeySig.h"
#include "model/pages/SystemTimeSig.h"
#include "model/signs/LMBarline.h"
#include "model/signs/LMKeySig.h"
#include "model/signs/LMTimeSig.h"
#include "model/text/LMText.h"

namespace tessarel {

KeptSystemLayout KeptSystemLayout::of(const Score& score, System* system)
{
    KeptSystemLayout kept;
    if (system == nullptr)
        return kept;
    kept.m_system = system;
    kept.m_layout = system->layout();
    for (const auto& spine : system->systemSpine())
        if (spine)
            kept.m_spines.push_back({spine, spine->spacing()});
    std::vector<std::shared_ptr<LMImage>> groups;
    std::vector<std::shared_ptr<LMImage>> events;
    std::vector<std::shared_ptr<LMImage>> members;
    std::vector<std::shared_ptr<LMImage>> brackets;
    // Barlines and signatures: what the spines and measure infos draw.
    std::vector<std::shared_ptr<LMImage>> signs;
    for (const auto& spine : system->systemSpine()) {
        if (!spine || !spine->barline())
            continue;
        signs.push_back(spine->barline());
        for (const auto& each : spine->barline()->barlineList())
            if (each)
                signs.push_back(each);
    }
    const auto once = [](std::vector<std::shared_ptr<LMImage>>& list, const std::shared_ptr<LMImage>& image) {
        if (image && std::find(list.begin(), list.end(), image) == list.end())
            list.push_back(image);
    };
    const MeasureMaster& store = score.measureMaster();
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice) {
        for (int32_t m = system->firstMeasure(); m <= system->lastMeasure(); ++m) {
            const Measure* measure = store.measureAt(voice, m);
            if (measure == nullptr)
                continue;
            for (const auto& entry : measure->noteList()) {
                if (!entry)
                    continue;
                events.push_back(entry);
                if (auto* chord = isAChord(entry->routineCode()) ? dynamic_cast<LMChord*>(entry.get()) : nullptr)
                    for (const auto& member : chord->noteList())
                        members.push_back(member);
                const TupletMember grouped(entry.get());
                if (!grouped.isUsable())
                    continue;
                if (grouped.beam())
                    once(groups, grouped.beam());
                for (int32_t level = 1; level <= 2; ++level)
                    once(brackets, grouped.tupletImage(level));
            }
        }
    }
    // A line standing in another measure whose end is in the system takes
    // that end from the system's spacing; so does one ending in the measure
    // after it, as a measure put into the system brings that measure's number
    // into it (a line's second end keeps its number).
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice) {
        for (int32_t m = 0; m < store.measureCount(); ++m) {
            if (m >= system->firstMeasure() && m <= system->lastMeasure())
                continue;
            const Measure* measure = store.measureAt(voice, m);
            if (measure == nullptr)
                continue;
            for (const auto& entry : measure->noteList()) {
                const auto* line = dynamic_cast<const LMGraphics*>(entry.get());
                if (line == nullptr || line->measureNum2() < system->firstMeasure()
                    || line->measureNum2() > system->lastMeasure() + 1)
                    continue;
                events.push_back(entry);
            }
        }
    }
    for (int32_t m = system->firstMeasure(); m <= system->lastMeasure() + 1; ++m) {
        const MeasureInfo* info = score.measureInfo(m);
        if (info == nullptr)
            continue;
        if (const auto& keys = info->keySigObj())
            for (const auto& each : keys->keySigList())
                if (each)
                    signs.push_back(each);
        if (const auto& times = info->timeSigObject())
            for (const auto& each : times->timeSigList())
                if (each)
                    signs.push_back(each);
    }
    for (const auto* list : {&groups, &events, &members, &brackets, &signs}) {
        for (const auto& image : *list) {
            const auto* text = dynamic_cast<const LMText*>(image.get());
            const auto* note = dynamic_cast<const LMNote*>(image.get());
            const auto* slur = note == nullptr ? dynamic_cast<const LMSmartSlur*>(image.get()) : nullptr;
            const auto* line = note == nullptr ? dynamic_cast<const LMGraphics*>(image.get()) : nullptr;
            kept.m_objects.push_back({image, image->x1(), image->y1(), image->x2(), image->y2(), image->imageBounds(),
                text != nullptr ? text->bounds() : Rect {}, note != nullptr && note->accOn(),
                note != nullptr ? note->accPos() : 0, note != nullptr ? note->xBarEnd() : 0.0f,
                note != nullptr ? note->yBarEnd() : 0.0f, note != nullptr ? note->direction() : 0,
                note != nullptr ? note->tieDirection() : 0, slur != nullptr ? slur->copyWithZone() : nullptr,
                line != nullptr ? line->crescMidY() : 0.0f, line != nullptr ? line->staffAssoc2() : nullptr});
        }
    }
    for (const auto& group : groups)
        if (const auto* beam = dynamic_cast<const LMBeam*>(group.get()))
            for (const auto& run : beam->subBeams())
                if (run)
                    kept.m_runs.push_back({run, run->x1(), run->y1(), run->x2(), run->y2()});
    const auto& infos = store.measureInfoList();
    for (std::size_t i = static_cast<std::size_t>(std::max(system->firstMeasure(), 0)); i < infos.size(); ++i) {
        const auto& info = infos[i];
        if (info)
            kept.m_infos.push_back({info, info->measureRect(), info->measureNumber(), info->keySigObj(),
                info->timeSigObject(), info->displayKeySig(), info->displayTimeSig()});
    }
    return kept;
}

void KeptSystemLayout::giveBack()
{
    if (m_system == nullptr)
        return;
    for (KeptSpine& kept : m_spines)
        kept.spine->reinstateSpacing(std::move(kept.spacing));
    m_system->layout() = m_layout;
    // Each end as it stood, not through a kind's setters, which move a
    // chord's members or a note's stem along.
    for (const KeptObject& kept : m_objects) {
        // The side first: a lone note's stem side comes with its tie side,
        // both set apart from its forcing; a chord member answers its chord's.
        if (auto* note = dynamic_cast<LMNote*>(kept.image.get()); note != nullptr && kept.stemSide != 0) {
            const bool member = note->chord() != nullptr && note->chord() != note;
            if (!member && note->direction() != kept.stemSide) {
                const int32_t force = note->forceDirection();
                note->setForceDirectionFromChord(0);
                note->setStemDirection(kept.stemSide);
                note->setForceDirectionFromChord(force);
            }
            note->setTieDirection(kept.tieSide);
        }
        kept.image->LMImage::setCoords(kept.x1, kept.y1, kept.x2, kept.y2);
        kept.image->setImageBounds(kept.bounds);
        if (auto* text = dynamic_cast<LMText*>(kept.image.get()))
            text->setFrame(kept.frame);
        if (auto* note = dynamic_cast<LMNote*>(kept.image.get())) {
            note->setAccOn(kept.accidentalShown);
            note->setAccPos(kept.accidentalColumn);
            note->setXBarEnd(kept.xBarEnd);
            note->setYBarEnd(kept.yBarEnd);
        }
        if (auto* line = dynamic_cast<LMGraphics*>(kept.image.get())) {
            line->setCrescMidY(kept.crescMidY);
            line->setStaffAssoc2(kept.secondStaff);
        }
        if (const auto* shape = dynamic_cast<const LMSmartSlur*>(kept.slurShape.get())) {
            static_cast<LMSmartSlur&>(*kept.image).takeShapeFrom(*shape);
            kept.image->setImageBounds(kept.bounds);
        }
    }
    for (const KeptRun& kept : m_runs)
        kept.run->setSBCoords(kept.x1, kept.y1, kept.x2, kept.y2);
    for (const KeptInfo& kept : m_infos) {
        kept.info->setMeasureRect(kept.measureRect);
        kept.info->setMeasureNumber(kept.number);
        kept.info->setKeySigObj(kept.keySignatures);
        kept.info->setTimeSigObject(kept.timeSignatures);
        kept.info->setDisplayKeySig(kept.showsKeySignature);
        kept.info->setDisplayTimeSig(kept.showsTimeSignature);
    }
    m_spines.clear();
    m_objects.clear();
    m_runs.clear();
    m_infos.clear();
    m_system = nullptr;
}

}  // namespace tessarel
