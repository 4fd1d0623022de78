#include "model/notes/LMCypher.h"
#include "model/notes/TabTieChain.h"

#include <array>

#include "model/core/ArchiveContext.h"
#include "model/core/Score.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

namespace {

// Semitones of the major scale's degrees above the tonic.
constexpr std::array<int32_t, 7> lmCypherScaleDiatonic {0, 2, 4, 5, 7, 9, 11};

}  // namespace

LMCypher::LMCypher()
{
    setRoutineCode(cypherCode);
    setXOffset(0.0f);
    setRelDuration(defaultRelDur);
}

int32_t LMCypher::tiedToIDForArchive() const
{
    return tabTieChain::tiedToIDForArchive(*this);
}

void LMCypher::findTies()
{
    tabTieChain::findTies(*this);
}

void LMCypher::linkObjects(Score* score)
{
    LMTab::linkObjects(score);
    findTies();
}

float LMCypher::fullDuration() const
{
    return tabTieChain::fullDuration(*this);
}

float LMCypher::addDuration() const
{
    return tabTieChain::addDuration(*this);
}

float LMCypher::midiDuration() const
{
    const float extensions = score() != nullptr ? score()->checkForExtensionsPast(*this) : 0.0f;
    return fullDuration() + extensions;
}

int32_t LMCypher::beamsFromType(int32_t noteType) const
{
    if ((m_cypher && !m_cypher->durationBar()) || noteType < 5)
        return 0;
    if (noteType <= 6)
        return 1;
    if (noteType <= 8)
        return 2;
    return 3;
}

int32_t LMCypher::getPitch(int32_t degree, int32_t octave, int32_t tonic, int32_t accidental)
{
    if (degree == CypherStruct::extenderDegree)
        return -1;
    if (degree < 1 || degree > 7)
        return 0;
    const int32_t alteration = accidental == CypherStruct::noAccidental ? 0 : accidental;
    return tonic + 12 * octave + alteration + lmCypherScaleDiatonic[static_cast<std::size_t>(degree - 1)];
}

void LMCypher::adjustToNewPoint(const Point& point)
{
    setx1(static_cast<float>(point.x));
    sety1(static_cast<float>(point.y));
}

void LMCypher::adjustToStaff()
{
    LMTab::adjustToStaff();
    getExtendedEraseRect();
}

float LMCypher::getLeftEdge() const
{
    const float p = pointSize();
    float edge = x1() + xOffset() - 0.4f * p;
    if (!m_cypher)
        return edge;
    if (m_cypher->hasAccidental())
        edge -= m_cypher->accBracketOn() ? 0.45f * p : 0.3f * p;
    const auto& orn1 = m_cypher->orn1();
    const auto& orn2 = m_cypher->orn2();
    const auto& orn3 = m_cypher->orn3();
    if (orn1) {
        edge -= orn1->hasAccidental() ? 0.6f * p : 0.45f * p;
        if (orn2) {
            edge -= orn2->hasAccidental() ? 0.55f * p : 0.4f * p;
            if (orn3)
                edge -= orn3->hasAccidental() ? 0.5f * p : 0.45f * p;
        }
    }
    return edge;
}

float LMCypher::getRightEdge() const
{
    const float p = pointSize();
    const float edge = x1() + xOffset() + 0.4f * p;
    return m_cypher && m_cypher->gift() ? edge + 0.75f * p : edge;
}

Rect LMCypher::getImageRect() const
{
    const float left = getLeftEdge();
    return {left, y1() - 0.5f * pointSize(), getRightEdge() - left, pointSize()};
}

Rect LMCypher::getEraseRect() const
{
    const float p = pointSize();
    return {x1() - 3.0f * p, y1() - 1.5f * p, 6.0f * p, 3.0f * p};
}

float LMCypher::slurTop() const
{
    float top = y1() + 0.5f * pointSize();
    if (m_cypher && m_cypher->octave() > 0)
        top += 0.15f * pointSize() * static_cast<float>(m_cypher->octave());
    return top;
}

std::shared_ptr<LMImage> LMCypher::copyWithZone() const
{
    auto copy = std::make_shared<LMCypher>();
    copyDataTo(*copy);
    return copy;
}

void LMCypher::copyDataTo(LMImage& target) const
{
    LMTab::copyDataTo(target);
    auto* note = dynamic_cast<LMCypher*>(&target);
    if (note == nullptr)
        return;
    note->m_cypher = m_cypher ? m_cypher->copyWithZone() : nullptr;
    note->setTupletValue(m_tupletValue);
    note->setInTimeOf(m_inTimeOf);
    note->setStartsTie(m_startsTie);
    note->setEndsTie(m_endsTie);
    note->setDottedTie(m_dottedTie);
    note->setTiedFrom(m_tiedFrom);
    note->setTiedTo(m_tiedTo);
}

const FieldTable<LMCypher>& LMCypher::archiveFields()
{
    using F = FieldsOf<LMCypher>;
    using C = LMCypher;
    static const FieldTable<LMCypher> table {"cypherNote",
        {
            // Copies take a descriptor of their own (copyDataTo).
            F::object<&C::m_cypher>(0, "cypher").notCopied(),
            F::integer<&C::m_tupletValue>(1, "tupletValue", noTuplet),
            F::integer<&C::m_inTimeOf>(1, "inTimeOf", 1),
            F::flag<&C::m_startsTie>(2, "startsTie"),
            F::flag<&C::m_endsTie>(2, "endsTie"),
            F::flag<&C::m_dottedTie>(2, "dottedTie"),
            F::integer<&C::m_tiedToID>(2, "tiedToID", -1),
        },
        {0, 0, firstVersionWithTies}};
    return table;
}

void LMCypher::encodeWithCoder(Coder& coder)
{
    LMTab::encodeWithCoder(coder);
    m_tiedToID = tiedToIDForArchive();
    archiveFields().encode(*this, coder);
}

void LMCypher::initWithCoder(Coder& coder)
{
    LMTab::initWithCoder(coder);
    const ArchiveContext& context = ArchiveContext::current();
    const auto carries = [&context](int32_t firstVersion) { return context.carries(firstVersion); };
    archiveFields().decode(*this, coder, FieldReading::through(carries));
    m_tiedTo = nullptr;
    m_tiedFrom = nullptr;
}

void LMCypher::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMCypher>("LMCypher", 0, "LMTab");
    registry.setFieldLayout("LMCypher", archiveFields().layout());
}

}  // namespace tessarel
