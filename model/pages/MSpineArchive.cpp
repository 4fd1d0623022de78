#include "model/pages/MSpine.h"

#include <string>

#include "model/core/ArchiveContext.h"
#include "model/core/ArchivedLists.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/System.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"

namespace tessarel {

void MSpine::registerClass(ClassRegistry& registry)
{
    LayoutButton::registerClass(registry);
    LMSystemBarline::registerClass(registry);
    registry.registerClass<MSpine>("MSpine", 0, "NSObject");
}

void MSpine::encodeWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        coder.encodeBoolForKey(m_tSVisible, "tSVisible");
        coder.encodeIntForKey(m_measureNum, "measureNum");
        coder.encodeIntForKey(m_mUnits, "mUnits");
        coder.encodeIntForKey(m_numBeats, "numBeats");
        coder.encodeIntForKey(m_beatType, "beatType");
        coder.encodeFloatForKey(m_layout.xStart, "xStart");
        coder.encodeFloatForKey(m_layout.mWidth, "mWidth");
        coder.encodeFloatForKey(m_layout.unitSize, "unitSize");
        coder.encodeObjectForKey(mutableArrayOf(m_beats), "beats");
        coder.encodeObjectForKey(m_barline, "barline");
        coder.encodeObjectForKey(mutableArrayOf(m_buttons), "buttons");
        coder.encodeIntForKey(m_compressionFactor, "compressionFactor");
        return;
    }
    coder.encodeValuesOfObjCTypes("ciiiifff", m_tSVisible, m_measureNum, m_mUnits, m_numBeats, m_beatType,
        m_layout.xStart, m_layout.mWidth, m_layout.unitSize);
    coder.encodeObject(mutableArrayOf(m_beats));
    coder.encodeObject(m_barline);
    coder.encodeObject(mutableArrayOf(m_buttons));
    coder.encodeValueOfObjCType("i", m_compressionFactor);
}

void MSpine::initWithCoder(Coder& coder)
{
    const bool hasCompression = ArchiveContext::current().carries(compressionFactorVersion);
    m_compressionFactor = 0;
    if (coder.allowsKeyedCoding()) {
        m_tSVisible = coder.decodeBoolForKey("tSVisible");
        m_measureNum = coder.decodeIntForKey("measureNum");
        m_mUnits = coder.decodeIntForKey("mUnits");
        m_numBeats = coder.decodeIntForKey("numBeats");
        m_beatType = coder.decodeIntForKey("beatType");
        m_layout.xStart = coder.decodeFloatForKey("xStart");
        m_layout.mWidth = coder.decodeFloatForKey("mWidth");
        m_layout.unitSize = coder.decodeFloatForKey("unitSize");
        m_beats = listOfArray<Beat>(coder.decodeObjectForKey("beats"), "spine beat list");
        m_barline = coder.decodeObjectOfClassForKey<LMSystemBarline>("barline");
        m_buttons = listOfArray<LayoutButton>(coder.decodeObjectForKey("buttons"), "spine button list");
        if (hasCompression) {
            m_compressionFactor = coder.decodeIntForKey("compressionFactor");
        }
    } else {
        coder.decodeValuesOfObjCTypes("ciiiifff", m_tSVisible, m_measureNum, m_mUnits, m_numBeats, m_beatType,
            m_layout.xStart, m_layout.mWidth, m_layout.unitSize);
        m_beats = listOfArray<Beat>(coder.decodeObject(), "spine beat list");
        m_barline = coder.decodeObjectOfClass<LMSystemBarline>();
        m_buttons = listOfArray<LayoutButton>(coder.decodeObject(), "spine button list");
        if (hasCompression) {
            coder.decodeValueOfObjCType("i", m_compressionFactor);
        }
    }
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

void MSpine::releaseReferences()
{
    m_beats.clear();
    m_buttons.clear();
    m_barline.reset();
}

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
