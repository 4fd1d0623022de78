/*
 * Saves a system to an archive, reads it back and then reconnects it to the live score. One field
 * table drives encoding, decoding and the layout given to the class registry, so a field added
 * there reaches all three. Reading takes two steps: initWithCoder restores the archived values and
 * leaves the score null, then linkObjects sets the score and back pointers and makes the
 * unarchived buttons. Staves, clefs and per-staff buttons are matched purely by index, so their
 * list order has to survive the round trip.
 */
#include "model/pages/System.h"

#include "model/core/ArchiveContext.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/LMSystemBrace.h"
#include "model/pages/MSpine.h"
#include "model/signs/LMClef.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/CompoundFieldsOf.h"

namespace tessarel {

void System::registerClass(ClassRegistry& registry)
{
    MSpine::registerClass(registry);
    registry.registerClass<System>("System", 0, "NSObject");
    registry.setFieldLayout("System", [] { return archiveFields().layout(); });
}

const FieldTable<System>& System::archiveFields()
{
    using F = CompoundFieldsOf<System>;
    using S = System;
    // The first argument of each entry picks a starting version from the list at the end: 0 for
    // every file, 1 for lockStateVersion, 2 for cautionaryVersion. A file of version 250 thus
    // carries isLocked (from 207) but none of the cautionary fields (from 297). The table is
    // static, so it is built once, on the first call.
    static const FieldTable<System> table {"system",
        {
            F::flag<&S::m_layout, &S::Layout::nSystemUpdate>(0, "nSystemUpdate"),
            F::flag<&S::m_layout, &S::Layout::pSystemUpdate>(0, "pSystemUpdate"),
            F::integer<&S::m_mInSystem>(0, "mInSystem"),
            F::integer<&S::m_firstMeasure>(0, "firstMeasure"),
            F::integer<&S::m_staffLabelJust>(0, "staffLabelJust"),
            F::real<&S::m_staffLabelOffset>(0, "staffLabelOffset"),
            F::rect<"systemRect", &S::m_layout, &S::Layout::systemRect>(0),
            F::object<&S::m_brace>(0, "brace"),
            F::list<&S::m_staffList>(0, "staffList"),
            F::list<&S::m_hiddenStaffList>(0, "hiddenStaffList"),
            F::list<&S::m_clefList>(0, "clefList"),
            F::list<&S::m_staffButtons>(0, "staffButtons"),
            F::list<&S::m_lyricButtons>(0, "lyricButtons"),
            F::object<&S::m_systemButtonH>(0, "systemButtonH"),
            F::object<&S::m_systemButtonV>(0, "systemButtonV"),
            F::object<&S::m_systemLabelButton>(0, "systemLabelButton"),
            F::list<&S::m_systemSpine>(0, "systemSpine"),
            F::flag<&S::m_isLocked>(1, "isLocked"),
            F::flag<&S::m_displayCautionaryTimeSig>(2, "displayCautionaryTimeSig"),
            F::flag<&S::m_displayCautionaryKeySig>(2, "displayCautionaryKeySig"),
            F::real<&S::m_tsWidth>(2, "tsWidth"),
            F::real<&S::m_ksWidth>(2, "ksWidth"),
            F::flag<&S::m_hideCautionaryTimeSig>(2, "hideCautionaryTimeSig"),
            F::flag<&S::m_hideCautionaryKeySig>(2, "hideCautionaryKeySig"),
        },
        {0, lockStateVersion, cautionaryVersion}};
    return table;
}

void System::encodeWithCoder(Coder& coder)
{
    // The lock button holds the state while the system is shown.
    if (m_lockButton) {
        // Encoding therefore changes the system: the table writes m_isLocked, which would be out
        // of date without this copy. With no lock button the member is written as it stands.
        m_isLocked = m_lockButton->isOn();
    }
    archiveFields().encode(*this, coder);
}

void System::initWithCoder(Coder& coder)
{
    const ArchiveContext& context = ArchiveContext::current();
    const auto carries = [&context](int32_t firstVersion) { return context.carries(firstVersion); };
    archiveFields().decode(*this, coder, FieldReading::through(carries));
    // Files may lack the brace set; every system has one.
    if (!m_brace) {
        m_brace = std::make_shared<LMSystemBrace>();
    }
    // Needed for a decoded brace set as well as a new one.
    m_brace->setSystem(this);
    // The buttons that are not archived are made again when the system is linked.
    m_muteButtons.clear();
    m_soloButtons.clear();
    m_muteButtons.reserve(2);
    m_soloButtons.reserve(2);
    m_systemAddButton.reset();
    m_systemSubButton.reset();
    m_lockButton.reset();
    m_formatButton.reset();
    m_score = nullptr;
}

void System::releaseReferences()
{
    // Drops this system's hold on its list members. The brace set stays, so brace() still has an
    // object to refer to.
    m_systemSpine.clear();
    m_staffList.clear();
    m_hiddenStaffList.clear();
    m_clefList.clear();
    m_staffButtons.clear();
    m_lyricButtons.clear();
    m_muteButtons.clear();
    m_soloButtons.clear();
}

void System::linkObjects(Score* score)
{
    m_score = score;
    // Relies on the brace set being there, which initWithCoder ensures after reading.
    m_brace->linkObjects(score, this);
    for (std::size_t i = 0; i < m_staffList.size(); ++i) {
        LMStaff* staff = m_staffList[i].get();
        staff->setQVScore(score);
        staff->setSystem(this);
        // The clef and button lists may be shorter than the staff list; a staff without a partner
        // at its index is still linked itself.
        if (i < m_clefList.size()) {
            m_clefList[i]->setQVScore(score);
            m_clefList[i]->setStaffAssocOnly(staff);
        }
        for (const auto* list : {&m_staffButtons, &m_lyricButtons}) {
            if (i < list->size()) {
                (*list)[i]->setTheStaff(staff);
                (*list)[i]->setSystem(this);
            }
        }
    }
    for (const auto& staff : m_hiddenStaffList) {
        staff->setQVScore(score);
        staff->setSystem(this);
    }
    for (const auto& spine : m_systemSpine) {
        spine->linkObjects(score, this);
    }
    for (const auto& handle : {m_systemButtonH, m_systemButtonV, m_systemLabelButton}) {
        if (handle) {
            handle->setSystem(this);
        }
    }
    initSystemShiftButtons();
    initLockButton();
    initFormatButton();
    // Emptied first so that linking again leaves no earlier buttons behind. One call per visible
    // staff follows in index order, 0, 1, 2 for three staves; hidden staves get none.
    m_muteButtons.clear();
    m_soloButtons.clear();
    for (int32_t i = 0; i < staffCount(); ++i) {
        createSoloMuteButtonAt(i);
    }
}

}  // namespace tessarel
