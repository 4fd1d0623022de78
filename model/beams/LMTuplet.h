#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "model/beams/NoteGroup.h"

namespace tessarel {

// A tuplet over notes, chords and rests of one voice (an outer or an inner
// level). Its bracket, number and drawing belong to the tuplet itself; what the
// notes need of it is its member list, the replacement of one member by another
// and the release.
class LMTuplet : public NoteGroup {
public:
    // Every member loses its link to this tuplet and its draws-tuplet flag; the
    // list is emptied.
    void preRelease() override;

    std::shared_ptr<LMImage> copyWithZone() const override;
    std::string_view archiveClassName() const override { return "LMTuplet"; }
    static void registerClass(ClassRegistry& registry);

    // The ratio, `tupletValue` notes in the time of `inTimeOf`, and how it is
    // shown: direction 1 above, a bracket, the ratio or the number only, hidden.
    int32_t tupletValue() const { return m_tupletValue; }
    void setTupletValue(int32_t count) { m_tupletValue = count; }
    int32_t inTimeOf() const { return m_inTimeOf; }
    void setInTimeOf(int32_t count) { m_inTimeOf = count; }
    int32_t direction() const { return m_direction; }
    void setDirection(int32_t direction) { m_direction = direction; }
    bool hasBracket() const { return m_hasBracket; }
    void setHasBracket(bool bracket) { m_hasBracket = bracket; }
    bool showRatio() const { return m_showRatio; }
    void setShowRatio(bool show) { m_showRatio = show; }
    bool isHidden() const { return m_isHidden; }
    void setIsHidden(bool hidden) { m_isHidden = hidden; }

private:
    int32_t m_tupletValue = 3;
    int32_t m_inTimeOf = 2;
    int32_t m_direction = 1;
    bool m_hasBracket = true;
    bool m_showRatio = false;
    bool m_isHidden = false;
};

}  // namespace tessarel
