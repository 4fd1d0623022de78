/*
 * Puts key and time signatures into measures, changes them and takes them out, keeping the rest of
 * the measure in step. The measure's MeasureInfo makes or holds the signature object, whose width
 * becomes a shift of the spine's start, and ObjectReplacer then adjusts the notes to the new
 * start. Removal gives the same width back, so it has to be read while the object is still there.
 * A time signature also has an image in the measures of its voices, which showing adds and
 * removing takes out. While m_spineOnly is set, time signatures are neither shown nor removed,
 * except by force.
 */
#include "layout/SignatureBuilder.h"

#include <set>

#include "layout/ObjectReplacer.h"
#include "model/measures/KeySigType.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/pages/SystemKeySig.h"
#include "model/pages/SystemTimeSig.h"
#include "model/signs/LMKeySig.h"
#include "model/signs/LMTimeSig.h"

namespace tessarel {

// Widths come in positive when a signature is added and negative when it goes; a measure without a
// spine is passed over.
void SignatureBuilder::shiftSpine(int32_t measure, float dx) const
{
    if (MSpine* spine = m_context.score.spineFromMeasure(measure))
        spine->shiftSpineStartBy(dx);
}

void SignatureBuilder::buildKeySigInMeasure(int32_t key, int32_t measure) const
{
    MeasureInfo* info = m_context.score.measureInfo(measure);
    if (info == nullptr)
        return;
    const auto keys = info->buildNewKeySig(key);
    const float width = keys ? keys->width() : 0.0f;
    // No signature or one of no width leaves spine and notes as they were.
    if (width != 0.0f) {
        shiftSpine(measure, width);
        ObjectReplacer(m_context).adjustNotesInMeasure(measure);
    }
}

void SignatureBuilder::buildExistingKeySigInMeasure(int32_t measure) const
{
    MeasureInfo* info = m_context.score.measureInfo(measure);
    if (info == nullptr)
        return;
    const auto keys = info->createKeySig();
    // Measured as a move of their staff measures them again, which must find
    // the area they already have.
    if (keys)
        for (const auto& signature : keys->keySigList())
            if (signature)
                signature->getExtendedEraseRect();
    const float width = keys ? keys->width() : 0.0f;
    if (width != 0.0f) {
        shiftSpine(measure, width);
        ObjectReplacer(m_context).adjustNotesInMeasure(measure);
    }
}

void SignatureBuilder::copyKeySigToMeasure(const std::vector<std::shared_ptr<KeySigType>>& keys, int32_t measure) const
{
    MeasureInfo* info = m_context.score.measureInfo(measure);
    if (info == nullptr)
        return;
    // Copied first: the list may be this measure's own, which rebuilding rewrites.
    const std::vector<std::shared_ptr<KeySigType>> copy(keys);
    const auto signature = info->rebuildKeySig(copy);
    // Unlike the two builders above, this adjusts the notes even when the width is 0.
    shiftSpine(measure, signature ? signature->width() : 0.0f);
    ObjectReplacer(m_context).adjustNotesInMeasure(measure);
}

void SignatureBuilder::alterKeySigInMeasureOnStaff(int32_t key, int32_t measure, int32_t gStaffNum) const
{
    if (MeasureInfo* info = m_context.score.measureInfo(measure))
        info->alterKeySig(key, gStaffNum);
}

void SignatureBuilder::removeKeySigOn(int32_t measure) const
{
    MeasureInfo* info = m_context.score.measureInfo(measure);
    if (info == nullptr || !info->displayKeySig())
        return;
    // Read before the object is dropped below: a signature 20 wide shifts the spine by -20. A
    // second call stops at the display flag, so the width is not taken off twice.
    const float width = info->keySigObj() ? info->keySigObj()->width() : 0.0f;
    shiftSpine(measure, -width);
    info->setDisplayKeySig(false);
    info->setKeySigObj(nullptr);
    ObjectReplacer(m_context).adjustNotesInMeasure(measure);
}

void SignatureBuilder::appendNewKeySigType(int32_t key) const
{
    // Infos may share one list: each list gains its entry once.
    std::set<const MeasureInfo::KeySigTypeList*> done;
    for (const auto& info : m_context.score.mInfoList()) {
        // Lists are told apart by address, not content: three infos sharing one list add one
        // entry, not three.
        const auto& list = info->keySigTypeList();
        if (!list || !done.insert(list.get()).second)
            continue;
        info->appendKSType();
        list->back()->setKeySigType(key);
    }
}

// Both ends are included. A key signature stays, or is built, where a system starts or where its
// object insists on being drawn; elsewhere it is removed. With a system starting at 5 and the next
// at 9, a run from 5 to 8 keeps the one at 5 and clears 6 to 8 unless one insists.
void SignatureBuilder::rebuildKeySigFromTo(int32_t first, int32_t last) const
{
    for (int32_t measure = first; measure <= last; ++measure) {
        MeasureInfo* info = m_context.score.measureInfo(measure);
        if (info == nullptr)
            continue;
        const System* system = m_context.score.findSystemFromMeasure(measure);
        const bool starts = system != nullptr && system->firstMeasure() == measure;
        const bool insists = info->keySigObj() && info->keySigObj()->mustDraw();
        if (starts || insists) {
            if (info->displayKeySig())
                info->recalcKeySig();
            else
                buildExistingKeySigInMeasure(measure);
        } else if (info->displayKeySig()) {
            removeKeySigOn(measure);
        }
        checkTimeSigInMeasure(measure);
    }
}

// Removes nothing first: a measure already showing a time signature has to be cleared before, as
// checkTimeSigInMeasure does.
void SignatureBuilder::buildTimeSigOn(int32_t measure) const
{
    showTimeSig(measure, true);
    ObjectReplacer(m_context).adjustNotesInMeasure(measure);
}

// The numbers given only decide whether the shown signature may stay; a new one takes its numbers
// from the measure's info, which must hold them by then.
void SignatureBuilder::buildTimeSigOnIfNot(int32_t measure, int32_t encodeNum, int32_t encodeDenom) const
{
    const MeasureInfo* info = m_context.score.measureInfo(measure);
    if (info == nullptr)
        return;
    if (info->displayTimeSig() && info->timeSigObject()) {
        const SystemTimeSig& shown = *info->timeSigObject();
        if (shown.num() == encodeNum && shown.type() == encodeDenom)
            return;
        removeTimeSigOn(measure);
    }
    showTimeSig(measure, false);
}

void SignatureBuilder::showTimeSig(int32_t measure, bool copies) const
{
    MeasureInfo* info = m_context.score.measureInfo(measure);
    System* system = m_context.score.findSystemFromMeasure(measure);
    if (info == nullptr || system == nullptr || m_spineOnly)
        return;
    auto signatures = std::make_shared<SystemTimeSig>();
    signatures->setNum(info->encodeNum());
    signatures->setSTSType(info->encodeDenom());
    signatures->setScore(&m_context.score);
    signatures->setStaffList(&system->staffList());
    signatures->setMSpine(system->spineOfMeasure(measure));
    signatures->createImages(measure);
    MeasureMaster& store = m_context.score.measureMaster();
    for (const auto& signature : signatures->timeSigList()) {
        // With copies, the measure holds a different object from the one in the SystemTimeSig;
        // without, both share it. removeTimeSigLike has to find either.
        if (Measure* into = store.measureAt(signature->voiceNum(), signature->measureNum()))
            into->addImage(copies ? signature->copyWithZone() : signature);
    }
    // The first staff's signature stands for all: the spine moves once, not once per staff.
    if (!signatures->timeSigList().empty())
        shiftSpine(measure, signatures->timeSigList().front()->timeSigWidth());
    info->setTimeSigObject(std::move(signatures));
    info->setDisplayTimeSig(true);
}

void SignatureBuilder::removeTimeSigLike(const LMImage& signature, int32_t measure) const
{
    Measure* from = m_context.score.measureMaster().measureAt(signature.voiceNum(), measure);
    if (from == nullptr)
        return;
    for (const auto& image : from->noteList()) {
        const auto* candidate = dynamic_cast<const LMTimeSig*>(image.get());
        // The same object, or for a copy, a time signature on the same staff.
        if (candidate != nullptr && (candidate == &signature || candidate->staffAssoc() == signature.staffAssoc())) {
            // Keeps the image alive through its own removal, since the loop's reference points
            // into the list being changed. The return below ends the loop for the same reason.
            const auto held = image;
            from->removeImageAndFree(*held);
            return;
        }
    }
}

void SignatureBuilder::removeTimeSig(int32_t measure, bool force) const
{
    MeasureInfo* info = m_context.score.measureInfo(measure);
    if (info == nullptr)
        return;
    if (info->displayTimeSig() && (force || !m_spineOnly)) {
        if (const auto signatures = info->timeSigObject()) {
            // A copy, so the signatures and the first one's width outlast the changes below.
            const auto list = signatures->timeSigList();
            for (const auto& signature : list)
                removeTimeSigLike(*signature, measure);
            if (!list.empty())
                shiftSpine(measure, -list.front()->timeSigWidth());
            while (!signatures->timeSigList().empty())
                signatures->removeTimeSigAt(0, signatures->staffList());
        }
        info->setDisplayTimeSig(false);
        info->setTimeSigObject(nullptr);
    }
    // Runs even when no signature was removed.
    ObjectReplacer(m_context).adjustNotesInMeasure(measure);
}

void SignatureBuilder::removeTimeSigOn(int32_t measure) const
{
    removeTimeSig(measure, false);
}

void SignatureBuilder::forceRemoveTimeSigOn(int32_t measure) const
{
    removeTimeSig(measure, true);
}

// Takes the shown signature down and builds it again from the measure's info, then repositions it
// on its present system. While m_spineOnly is set the first two steps leave it in place, and it is
// only repositioned.
void SignatureBuilder::checkTimeSigInMeasure(int32_t measure) const
{
    const MeasureInfo* info = m_context.score.measureInfo(measure);
    if (info == nullptr || !info->displayTimeSig())
        return;
    removeTimeSigOn(measure);
    buildTimeSigOn(measure);
    System* system = m_context.score.findSystemFromMeasure(measure);
    // Asked for anew, as the rebuild replaces the object.
    if (system != nullptr && info->timeSigObject())
        info->timeSigObject()->repositionTimeSig(*system, system->spineOfMeasure(measure), measure);
}

bool SignatureBuilder::measuresOnSamePage(int32_t first, int32_t second) const
{
    const Page* page = m_context.score.findPageOfMeasure(first);
    // Two measures that are both on no page do not count as sharing one.
    return page != nullptr && page == m_context.score.findPageOfMeasure(second);
}

bool SignatureBuilder::onSamePage(const LMImage& first, const LMImage& second) const
{
    return measuresOnSamePage(first.measureNum(), second.measureNum());
}

}  // namespace tessarel
