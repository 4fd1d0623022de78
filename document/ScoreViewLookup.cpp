/*
 * Finds an image of the score by its id, by index or by walking the score's objects. Images known
 * to the measure master are answered by its index; page structure and the signatures held by
 * measures are searched list by list. findAnyImageWithID chains the three sources and stops at the
 * first hit. The results are raw pointers that give the caller no ownership, and null means that
 * nothing matched.
 */
#include "document/ScoreView.h"

#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/LMSystemBrace.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/pages/SystemKeySig.h"
#include "model/pages/SystemTimeSig.h"
#include "model/signs/LMBarline.h"
#include "model/signs/LMBrace.h"
#include "model/signs/LMClef.h"
#include "model/signs/LMKeySig.h"
#include "model/signs/LMTimeSig.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

// Linear search that skips null entries and returns the first match.
template <class List>
LMImage* withID(const List& list, int32_t id)
{
    for (const auto& image : list)
        if (image && image->imageID() == id)
            return image.get();
    return nullptr;
}

}  // namespace

LMImage* ScoreView::findNoteImageWithIDBeginningAt(int32_t id, int32_t measure) const
{
    // Ids are unique in a score: the index answers wherever the search would begin.
    (void)measure;
    return m_measureMaster->findImageWithID(id);
}

LMImage* ScoreView::findStructureImageWithID(int32_t id) const
{
    // -1 stands for no id here. Without this test, the walk would return the first image whose own
    // id is -1.
    if (id == -1)
        return nullptr;
    for (const auto& page : m_pageList) {
        if (!page)
            continue;
        for (const auto& system : page->systemList()) {
            if (!system)
                continue;
            // Within a system the brace object is tested before its members, and each barline
            // before its own list, because the containers are images with ids too.
            LMSystemBrace& brace = system->brace();
            if (brace.imageID() == id)
                return &brace;
            if (LMImage* found = withID(brace.braceList(), id))
                return found;
            // A spine may be null or have no barline; it is then skipped and the search goes on
            // with the next one.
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

// Goes through the measures in list order and tries time signatures before key signatures in each.
// A measure may lack either object, so both are tested before their lists are read.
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
    // The two walks reject -1 themselves, but the index lookup comes first and would otherwise be
    // asked for it.
    if (id == -1)
        return nullptr;
    // The index goes first because a hit there saves walking the pages and measures.
    if (LMImage* found = m_measureMaster->findImageWithID(id))
        return found;
    if (LMImage* found = findStructureImageWithID(id))
        return found;
    return findMeasureImageWithID(id);
}

}  // namespace tessarel
