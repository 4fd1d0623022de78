#include "model/pages/System.h"

#include "model/core/ArchiveContext.h"
#include "model/core/ArchivedLists.h"
#include "model/signs/LMClef.h"
#include "model/staves/LMStaff.h"
#include "model/pages/LMSystemBrace.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/MSpine.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"

namespace tessarel {

void System::registerClass(ClassRegistry& registry)
{
    MSpine::registerClass(registry);
    registry.registerClass<System>("System", 0, "NSObject");
}

void System::encodeWithCoder(Coder& coder)
{
    if (m_lockButton) {
        m_isLocked = m_lockButton->isOn();
    }
    if (coder.allowsKeyedCoding()) {
        coder.encodeBoolForKey(m_layout.nSystemUpdate, "nSystemUpdate");
        coder.encodeBoolForKey(m_layout.pSystemUpdate, "pSystemUpdate");
        coder.encodeIntForKey(m_mInSystem, "mInSystem");
        coder.encodeIntForKey(m_firstMeasure, "firstMeasure");
        coder.encodeIntForKey(m_staffLabelJust, "staffLabelJust");
        coder.encodeFloatForKey(m_staffLabelOffset, "staffLabelOffset");
        coder.encodeFloatForKey(m_layout.systemRect.x, "systemRect.x");
        coder.encodeFloatForKey(m_layout.systemRect.y, "systemRect.y");
        coder.encodeFloatForKey(m_layout.systemRect.width, "systemRect.w");
        coder.encodeFloatForKey(m_layout.systemRect.height, "systemRect.h");
        coder.encodeObjectForKey(m_brace, "brace");
        coder.encodeObjectForKey(mutableArrayOf(m_staffList), "staffList");
        coder.encodeObjectForKey(mutableArrayOf(m_hiddenStaffList), "hiddenStaffList");
        coder.encodeObjectForKey(mutableArrayOf(m_clefList), "clefList");
        coder.encodeObjectForKey(mutableArrayOf(m_staffButtons), "staffButtons");
        coder.encodeObjectForKey(mutableArrayOf(m_lyricButtons), "lyricButtons");
        coder.encodeObjectForKey(m_systemButtonH, "systemButtonH");
        coder.encodeObjectForKey(m_systemButtonV, "systemButtonV");
        coder.encodeObjectForKey(m_systemLabelButton, "systemLabelButton");
        coder.encodeObjectForKey(mutableArrayOf(m_systemSpine), "systemSpine");
        coder.encodeBoolForKey(m_isLocked, "isLocked");
        coder.encodeBoolForKey(m_displayCautionaryTimeSig, "displayCautionaryTimeSig");
        coder.encodeBoolForKey(m_displayCautionaryKeySig, "displayCautionaryKeySig");
        coder.encodeFloatForKey(m_tsWidth, "tsWidth");
        coder.encodeFloatForKey(m_ksWidth, "ksWidth");
        coder.encodeBoolForKey(m_hideCautionaryTimeSig, "hideCautionaryTimeSig");
        coder.encodeBoolForKey(m_hideCautionaryKeySig, "hideCautionaryKeySig");
        return;
    }
    coder.encodeValuesOfObjCTypes("cciiif", m_layout.nSystemUpdate, m_layout.pSystemUpdate, m_mInSystem,
        m_firstMeasure, m_staffLabelJust, m_staffLabelOffset);
    const SystemRect& rect = m_layout.systemRect;
    coder.encodeRect(ArchiveRect {{rect.x, rect.y}, {rect.width, rect.height}});
    coder.encodeObject(m_brace);
    coder.encodeObject(mutableArrayOf(m_staffList));
    coder.encodeObject(mutableArrayOf(m_hiddenStaffList));
    coder.encodeObject(mutableArrayOf(m_clefList));
    coder.encodeObject(mutableArrayOf(m_staffButtons));
    coder.encodeObject(mutableArrayOf(m_lyricButtons));
    coder.encodeObject(m_systemButtonH);
    coder.encodeObject(m_systemButtonV);
    coder.encodeObject(m_systemLabelButton);
    coder.encodeObject(mutableArrayOf(m_systemSpine));
    coder.encodeValueOfObjCType("c", m_isLocked);
    coder.encodeValuesOfObjCTypes("ccffcc", m_displayCautionaryTimeSig, m_displayCautionaryKeySig, m_tsWidth,
        m_ksWidth, m_hideCautionaryTimeSig, m_hideCautionaryKeySig);
}

void System::initWithCoder(Coder& coder)
{
    const ArchiveContext& context = ArchiveContext::current();
    const bool hasLock = context.carries(lockStateVersion);
    const bool hasCautionaries = context.carries(cautionaryVersion);
    m_isLocked = false;
    m_displayCautionaryTimeSig = false;
    m_displayCautionaryKeySig = false;
    m_tsWidth = 0.0f;
    m_ksWidth = 0.0f;
    m_hideCautionaryTimeSig = false;
    m_hideCautionaryKeySig = false;
    if (coder.allowsKeyedCoding()) {
        m_layout.nSystemUpdate = coder.decodeBoolForKey("nSystemUpdate");
        m_layout.pSystemUpdate = coder.decodeBoolForKey("pSystemUpdate");
        m_mInSystem = coder.decodeIntForKey("mInSystem");
        m_firstMeasure = coder.decodeIntForKey("firstMeasure");
        m_staffLabelJust = coder.decodeIntForKey("staffLabelJust");
        m_staffLabelOffset = coder.decodeFloatForKey("staffLabelOffset");
        m_layout.systemRect = {coder.decodeFloatForKey("systemRect.x"), coder.decodeFloatForKey("systemRect.y"),
            coder.decodeFloatForKey("systemRect.w"), coder.decodeFloatForKey("systemRect.h")};
        m_brace = coder.decodeObjectOfClassForKey<LMSystemBrace>("brace");
        m_staffList = listOfArray<LMStaff>(coder.decodeObjectForKey("staffList"), "staff list");
        m_hiddenStaffList = listOfArray<LMStaff>(coder.decodeObjectForKey("hiddenStaffList"), "hidden staff list");
        m_clefList = listOfArray<LMClef>(coder.decodeObjectForKey("clefList"), "clef list");
        m_staffButtons = listOfArray<LayoutButton>(coder.decodeObjectForKey("staffButtons"), "staff buttons");
        m_lyricButtons = listOfArray<LayoutButton>(coder.decodeObjectForKey("lyricButtons"), "lyric buttons");
        m_systemButtonH = coder.decodeObjectOfClassForKey<LayoutButton>("systemButtonH");
        m_systemButtonV = coder.decodeObjectOfClassForKey<LayoutButton>("systemButtonV");
        m_systemLabelButton = coder.decodeObjectOfClassForKey<LayoutButton>("systemLabelButton");
        m_systemSpine = listOfArray<MSpine>(coder.decodeObjectForKey("systemSpine"), "system spine");
        if (hasLock) {
            m_isLocked = coder.decodeBoolForKey("isLocked");
        }
        if (hasCautionaries) {
            m_displayCautionaryTimeSig = coder.decodeBoolForKey("displayCautionaryTimeSig");
            m_displayCautionaryKeySig = coder.decodeBoolForKey("displayCautionaryKeySig");
            m_tsWidth = coder.decodeFloatForKey("tsWidth");
            m_ksWidth = coder.decodeFloatForKey("ksWidth");
            m_hideCautionaryTimeSig = coder.decodeBoolForKey("hideCautionaryTimeSig");
            m_hideCautionaryKeySig = coder.decodeBoolForKey("hideCautionaryKeySig");
        }
    } else {
        coder.decodeValuesOfObjCTypes("cciiif", m_layout.nSystemUpdate, m_layout.pSystemUpdate, m_mInSystem,
            m_firstMeasure, m_staffLabelJust, m_staffLabelOffset);
        const ArchiveRect rect = coder.decodeRect();
        m_layout.systemRect = {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height};
        m_brace = coder.decodeObjectOfClass<LMSystemBrace>();
        m_staffList = listOfArray<LMStaff>(coder.decodeObject(), "staff list");
        m_hiddenStaffList = listOfArray<LMStaff>(coder.decodeObject(), "hidden staff list");
        m_clefList = listOfArray<LMClef>(coder.decodeObject(), "clef list");
        m_staffButtons = listOfArray<LayoutButton>(coder.decodeObject(), "staff buttons");
        m_lyricButtons = listOfArray<LayoutButton>(coder.decodeObject(), "lyric buttons");
        m_systemButtonH = coder.decodeObjectOfClass<LayoutButton>();
        m_systemButtonV = coder.decodeObjectOfClass<LayoutButton>();
        m_systemLabelButton = coder.decodeObjectOfClass<LayoutButton>();
        m_systemSpine = listOfArray<MSpine>(coder.decodeObject(), "system spine");
        if (hasLock) {
            coder.decodeValueOfObjCType("c", m_isLocked);
        }
        if (hasCautionaries) {
            coder.decodeValuesOfObjCTypes("ccffcc", m_displayCautionaryTimeSig, m_displayCautionaryKeySig, m_tsWidth,
                m_ksWidth, m_hideCautionaryTimeSig, m_hideCautionaryKeySig);
        }
    }
    if (!m_brace) {
        m_brace = std::make_shared<LMSystemBrace>();
    }
    m_brace->setSystem(this);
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
    m_brace->linkObjects(score, this);
    for (std::size_t i = 0; i < m_staffList.size(); ++i) {
        LMStaff* staff = m_staffList[i].get();
        staff->setQVScore(score);
        staff->setSystem(this);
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
    m_muteButtons.clear();
    m_soloButtons.clear();
    for (int32_t i = 0; i < staffCount(); ++i) {
        createSoloMuteButtonAt(i);
    }
}

}  // namespace tessarel
