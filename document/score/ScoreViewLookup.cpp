#include "document/score/ScoreView.h"

#include <algorithm>
#include <vector>

#include "model/measures/Measure.h"

#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/LMSystemBrace.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/pages/SystemKeySig.h"
#include "model/pages/SystemTimeSig.h"
#include "model/signs/LMBankChange.h"
#include "model/signs/LMBarline.h"
#include "model/signs/LMBrace.h"
#include "model/signs/LMClef.h"
#include "model/signs/LMControllerData.h"
#include "model/signs/LMKeySig.h"
#include "model/signs/LMKeySwitch.h"
#include "model/signs/LMPatchChange.h"
#include "model/signs/LMTimeSig.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

template <class List>
LMImage* withID(const List& list, int32_t id)
{
    for (const auto& image : list)
        if (image && image->imageID() == id)
            return image.get();
    return nullptr;
}

// The object with the id in one measure of one voice; a chord's notes are looked
// at right after the chord.
LMImage* withIDInMeasure(const Measure& measure, int32_t id)
{
    for (const auto& image : measure.noteList()) {
        if (!image)
            continue;
        if (image->imageID() == id)
            return image.get();
        if (const auto* chord = dynamic_cast<const LMChord*>(image.get()))
            if (LMImage* found = withID(chord->noteList(), id))
                return found;
    }
    return nullptr;
}

// The number carried by the last mark with the routine code before the measure,
// voice by voice; each voice is searched to its start before the next.
int32_t lastNumberBefore(const MeasureMaster& store, int32_t measure, int32_t voice, int32_t code, int32_t none)
{
    if (measure <= 0)
        return none;
    for (int32_t v = voice; v < voice + ScoreView::voicesPerStaff; ++v) {
        for (int32_t m = measure - 1; m >= 0; --m) {
            const Measure* voiceMeasure = store.measureAt(v, m);
            if (!voiceMeasure)
                continue;
            const auto& images = voiceMeasure->noteList();
            for (auto it = images.rbegin(); it != images.rend(); ++it) {
                if (!*it || (*it)->routineCode() != code)
                    continue;
                if (const auto* change = dynamic_cast<const LMPatchChange*>(it->get()))
                    return change->patchNumber();
            }
        }
    }
    return none;
}

}  // namespace

std::vector<int32_t> ScoreView::outwardMeasureOrder(int32_t start, int32_t count)
{
    std::vector<int32_t> order;
    if (count <= 0)
        return order;
    order.reserve(static_cast<size_t>(count));
    const int32_t first = start >= 0 && start < count ? start : 0;
    int32_t down = first;
    int32_t up = first + 1;
    while (down >= 0 || up < count) {
        if (down >= 0)
            order.push_back(down--);
        if (up < count)
            order.push_back(up++);
    }
    return order;
}

LMImage* ScoreView::findNoteImageWithIDBeginningAt(int32_t id, int32_t measure) const
{
    if (id == -1)
        return nullptr;
    if (LMImage* found = m_measureMaster->findImageWithID(id))
        return found;
    // Partners of a relinked object lie in its own or a nearby measure, so the walk
    // for what the index misses starts there.
    for (const int32_t m : outwardMeasureOrder(measure, m_measureMaster->measureCount())) {
        for (int32_t voice = 0; voice < m_measureMaster->voiceCount(); ++voice) {
            if (const Measure* voiceMeasure = m_measureMaster->measureAt(voice, m))
                if (LMImage* found = withIDInMeasure(*voiceMeasure, id))
                    return found;
        }
    }
    return nullptr;
}

int32_t ScoreView::findLastPatchBeforeOn(int32_t measure, int32_t voice) const
{
    return lastNumberBefore(*m_measureMaster, measure, voice, LMPatchChange::patchChangeCode, -1);
}

int32_t ScoreView::findLastBankBeforeOn(int32_t measure, int32_t voice) const
{
    return lastNumberBefore(*m_measureMaster, measure, voice, LMBankChange::bankChangeCode, -1);
}

int32_t ScoreView::findLastKeySwitchBeforeOn(int32_t measure, int32_t voice) const
{
    return lastNumberBefore(*m_measureMaster, measure, voice, LMKeySwitch::keySwitchCode, 0);
}

const LMControllerData* ScoreView::findLastControllerBeforeOn(int32_t measure, int32_t voice) const
{
    for (int32_t m = std::min(measure, m_measureMaster->measureCount()) - 1; m >= 0; --m) {
        const Measure* voiceMeasure = m_measureMaster->measureAt(voice, m);
        if (!voiceMeasure)
            continue;
        const auto& images = voiceMeasure->noteList();
        for (auto it = images.rbegin(); it != images.rend(); ++it)
            if (*it && (*it)->routineCode() == LMControllerData::controllerDataCode)
                if (const auto* mark = dynamic_cast<const LMControllerData*>(it->get()))
                    return mark;
    }
    return nullptr;
}

LMImage* ScoreView::findStructureImageWithID(int32_t id) const
{
    if (id == -1)
        return nullptr;
    for (const auto& page : m_pageList) {
        if (!page)
            continue;
        for (const auto& system : page->systemList()) {
            if (!system)
                continue;
            LMSystemBrace& brace = system->brace();
            if (brace.imageID() == id)
                return &brace;
            if (LMImage* found = withID(brace.braceList(), id))
                return found;
            for (const auto& spine : system->systemSpine()) {
                if (!spine || !spine->barline())
                    continue;
                if (spine->barline()->imageID() == id)
                    return spine->barline().get();
                if (LMImage* found = withID(spine->barline()->barlineList(), id))
                    return found;
            }
            if (LMImage* found = withID(system->clefList(), id))
                return found;
            if (LMImage* found = withID(system->staffList(), id))
                return found;
        }
    }
    return nullptr;
}

LMImage* ScoreView::findMeasureImageWithID(int32_t id) const
{
    if (id == -1)
        return nullptr;
    for (const auto& info : m_measureMaster->measureInfoList()) {
        if (!info)
            continue;
        if (const auto& times = info->timeSigObject())
            if (LMImage* found = withID(times->timeSigList(), id))
                return found;
        if (const auto& keys = info->keySigObj())
            if (LMImage* found = withID(keys->keySigList(), id))
                return found;
    }
    return nullptr;
}

LMImage* ScoreView::findAnyImageWithID(int32_t id) const
{
    if (id == -1)
        return nullptr;
    if (LMImage* found = m_measureMaster->findImageWithID(id))
        return found;
    if (LMImage* found = findStructureImageWithID(id))
        return found;
    return findMeasureImageWithID(id);
}

}  // namespace tessarel
