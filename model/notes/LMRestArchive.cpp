// Copying and both archive forms of a rest.
#include "model/notes/LMRest.h"

#include <algorithm>

#include "model/beams/LMBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/core/ArchiveContext.h"
#include "model/signs/LMFermata.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/ArchivedString.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

// The rest's record after the base part, one field per row. Copying goes through
// copyDataTo, which takes the links as the setters take them.
struct RestArchiveTable {
    using F = FieldsOf<LMRest>;
    using R = LMRest;

    static constexpr int32_t timeGroup = 0;
    static constexpr int32_t innerTupletGroup = 8;

    static const FieldTable<LMRest>& table()
    {
        static const FieldTable<LMRest> rests {"rest",
            {
                F::flag<&R::m_drawsTuplet>(timeGroup, "drawsTuplet"),
                F::flag<&R::m_isBeamed>(timeGroup, "isBeamed"),
                F::flag<&R::m_isFirstNote>(timeGroup, "isFirstNote"),
                F::integer<&R::m_dotted>(timeGroup, "dotted"),
                F::integer<&R::m_direction>(timeGroup, "direction", -1),
                F::integer<&R::m_tuplet>(timeGroup, "tuplet", 1),
                F::integer<&R::m_inTimeOf>(timeGroup, "inTimeOf", 1),
                F::real<&R::m_noteDuration>(timeGroup, "noteDuration"),
                F::flag<&R::m_stemOn>(1, "stemOn"),
                F::integer<&R::m_forceDirection>(2, "forceDirection"),
                F::object<&R::m_beam>(3, "beam", [](const R& rest) { return rest.m_isBeamed && rest.m_isFirstNote; }),
                F::object<&R::m_tupletImage>(4, "tupletImage", [](const R& rest) { return rest.m_drawsTuplet; }),
                F::flag<&R::m_hasFermata>(5, "hasFermata"),
                F::object<&R::m_fermata>(5, "fermata", [](const R& rest) { return rest.m_hasFermata; }),
                F::flag<&R::m_isHidden>(6, "isHidden"),
                F::flag<&R::m_hasAntescofoData>(7, "hasAntescofoData"),
                antescofoText(7),
                F::flag<&R::m_drawsTuplet2>(8, "drawsTuplet2"),
                F::integer<&R::m_tuplet2>(8, "tuplet2", 1),
                F::integer<&R::m_inTimeOf2>(8, "inTimeOf2", 1),
                F::object<&R::m_tupletImage2>(8, "tupletImage2", [](const R& rest) { return rest.m_drawsTuplet2; }),
                F::integer<&R::m_dastreID>(9, "dastreID"),
            },
            // The first file version carrying each group. Files that wrote a
            // second float in the first group (version 51 and older) are older
            // than any score the program opens.
            {0, 108, 109, 0, 0, 195, 246, 250, 251, 277}};
        return rests;
    }

    static FieldsOf<LMRest>::Field antescofoText(int32_t group)
    {
        return F::objectVia(
            group, "antescofoData",
            [](const LMRest& rest) -> ArchivablePtr { return std::make_shared<ArchivedString>(rest.m_antescofoData); },
            [](LMRest& rest, const ArchivablePtr& value) {
                const auto text = std::dynamic_pointer_cast<ArchivedString>(value);
                if (value && !text)
                    throw ArchiveError("rest record: the follower text is not a string");
                rest.m_antescofoData = text ? text->string() : std::string();
            },
            [](const LMRest& rest) { return rest.m_hasAntescofoData; });
    }
};

const FieldTable<LMRest>& LMRest::archiveFields()
{
    return RestArchiveTable::table();
}

void LMRest::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMRest>("LMRest", 0, "LMImage");
    registry.setFieldLayout("LMRest", [] { return archiveFields().layout(); });
}

void LMRest::encodeWithCoder(Coder& coder)
{
    LMImage::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

void LMRest::initWithCoder(Coder& coder)
{
    LMImage::initWithCoder(coder);
    const ArchiveContext& context = ArchiveContext::current();
    const auto carries = [&context](int32_t firstVersion) { return context.carries(firstVersion); };
    archiveFields().decode(*this, coder, FieldReading::through(carries), [this](int32_t group) {
        // The dots drive the drawing loop: a damaged count must not.
        if (group == RestArchiveTable::timeGroup)
            m_dotted = std::clamp(m_dotted, 0, maxDots);
        // A ratio below 1 has no meaning: it reads as 1:1, as the durations count it.
        if (group == RestArchiveTable::timeGroup && (m_tuplet < 1 || m_inTimeOf < 1)) {
            m_tuplet = 1;
            m_inTimeOf = 1;
        }
        if (group == RestArchiveTable::innerTupletGroup && (m_tuplet2 < 1 || m_inTimeOf2 < 1)) {
            m_tuplet2 = 1;
            m_inTimeOf2 = 1;
        }
    });
    if (!context.keepsLinks()) {
        // Pasted and restored rests are linked again by their beams and tuplets.
        m_beam.reset();
        m_tupletImage.reset();
        m_tupletImage2.reset();
        m_fermata.reset();
        m_isBeamed = false;
        m_isFirstNote = false;
        m_drawsTuplet = false;
        m_hasFermata = false;
    }
}

void LMRest::releaseReferences()
{
    m_beam.reset();
    m_wasInBeam.reset();
    m_tupletImage.reset();
    m_tupletImage2.reset();
    m_fermata.reset();
}

std::shared_ptr<LMImage> LMRest::copyWithZone() const
{
    auto copy = std::make_shared<LMRest>();
    copyDataTo(*copy);
    return copy;
}

void LMRest::copyDataTo(LMImage& target) const
{
    LMImage::copyDataTo(target);
    auto* rest = dynamic_cast<LMRest*>(&target);
    if (rest == nullptr)
        return;
    rest->setIsBeamed(m_isBeamed);
    rest->setIsFirstNote(m_isFirstNote);
    rest->setDotted(m_dotted);
    rest->setStemDirection(m_direction);
    rest->setTupletValue(m_tuplet);
    rest->setInTimeOf(m_inTimeOf);
    rest->setQVDuration(m_noteDuration);
    rest->setTupletImage(m_tupletImage);
    rest->setBeam(m_beam);
    rest->setWasInBeam(m_wasInBeam);
    rest->passFermata(m_fermata);
    // Set, not toggled: an undo copies a kept state into the live rest, whose
    // stem may already be on (a fresh copy gets the same either way).
    rest->setStemOn(m_stemOn);
    rest->setForceDirection(m_forceDirection);
    rest->setIsHidden(m_isHidden);
    rest->setHasAntescofoData(m_hasAntescofoData);
    if (m_hasAntescofoData)
        rest->setAntescofoData(m_antescofoData);
    rest->setDrawsTuplet2(m_drawsTuplet2);
    rest->setTuplet2(m_tuplet2);
    rest->setInTimeOf2(m_inTimeOf2);
    rest->setTupletImage2(m_tupletImage2);
    rest->setDastreID(m_dastreID);
}

}  // namespace tessarel
