/*
 * Saves and restores a spine through one field table, which the encoder, the decoder and the
 * registered layout share, so the three cannot drift apart. Decoding fills the values first,
 * rejects an unusable meter, then points the buttons back at the spine. The system and its staff
 * are not archived: they stay null after decoding until linkObjects supplies them.
 */
#include "model/pages/MSpine.h"

#include <string>

#include "model/core/ArchiveContext.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/System.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/CompoundFieldsOf.h"

namespace tessarel {

void MSpine::registerClass(ClassRegistry& registry)
{
    LayoutButton::registerClass(registry);
    LMSystemBarline::registerClass(registry);
    registry.registerClass<MSpine>("MSpine", 0, "NSObject");
    registry.setFieldLayout("MSpine", [] { return archiveFields().layout(); });
}

const FieldTable<MSpine>& MSpine::archiveFields()
{
    using F = CompoundFieldsOf<MSpine>;
    using M = MSpine;
    // A function-local static is built on the first call, so the table does not depend on the
    // order in which static objects of other files are set up.
    static const FieldTable<MSpine> table {"measure spine",
        {
            F::flag<&M::m_tSVisible>(0, "tSVisible"),
            F::integer<&M::m_measureNum>(0, "measureNum"),
            F::integer<&M::m_mUnits>(0, "mUnits"),
            F::integer<&M::m_numBeats>(0, "numBeats"),
            F::integer<&M::m_beatType>(0, "beatType"),
            F::real<&M::m_layout, &M::Layout::xStart>(0, "xStart"),
            F::real<&M::m_layout, &M::Layout::mWidth>(0, "mWidth"),
            F::real<&M::m_layout, &M::Layout::unitSize>(0, "unitSize"),
            F::list<&M::m_beats>(0, "beats"),
            F::object<&M::m_barline>(0, "barline"),
            F::list<&M::m_buttons>(0, "buttons"),
            F::integer<&M::m_compressionFactor>(1, "compressionFactor"),
        },
        {0, compressionFactorVersion}};
    return table;
}

void MSpine::encodeWithCoder(Coder& coder)
{
    archiveFields().encode(*this, coder);
}

void MSpine::initWithCoder(Coder& coder)
{
    const ArchiveContext& context = ArchiveContext::current();
    const auto carries = [&context](int32_t firstVersion) { return context.carries(firstVersion); };
    // The predicate lets the reader ask the current context about a field's first version.
    archiveFields().decode(*this, coder, FieldReading::through(carries));
    // Every position on the spine is a share of its beats.
    if (m_numBeats < 1 || m_beatType < 1) {
        throw ArchiveError("A measure spine has a meter of " + std::to_string(m_numBeats) + "/"
            + std::to_string(m_beatType));
    }
    for (const auto& button : m_buttons) {
        button->setOrigSpine(this);
    }
    m_system = nullptr;
    m_systemStaff = nullptr;
}

// Drops the shared beats, buttons and barline; the meter and the layout numbers keep their values.
void MSpine::releaseReferences()
{
    m_beats.clear();
    m_buttons.clear();
    m_barline.reset();
}

// A null system is allowed and leaves the top staff null as well.
void MSpine::linkObjects(Score* score, System* system)
{
    m_system = system;
    m_systemStaff = system != nullptr ? system->topStaff() : nullptr;
    if (m_barline) {
        m_barline->linkObjects(score, system);
    }
    for (const auto& button : m_buttons) {
        button->setOrigSpine(this);
        button->setSystem(system);
    }
}

}  // namespace tessarel
