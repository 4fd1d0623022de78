#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/archive/Archivable.h"

namespace tessarel {

class ClassRegistry;

// One event of a score written for the outside score follower: a note or a
// vertical slice of sounding notes, a glissando, a trill or tremolo, a hook
// mark, an action or a grace form. A plain value record; it knows nothing of
// the score it came from.
class AntescofoType : public Archivable {
public:
    // The kinds. Action kinds (plain, P, group, loop, stop, note group) are
    // written apart from the sounding ones; the further-member kinds live only
    // until their partner event takes their pitches.
    enum Kind : int32_t {
        NewKind = -1,
        NoteKind = 0,
        RestKind = 1,
        MultiKind = 2,
        HookKind = 3,
        TrillKind = 4,
        FwdKind = 5,
        PFwdKind = 6,
        GFwdKind = 7,
        LFwdKind = 8,
        KillFwdKind = 9,
        NoteGroupKind = 10,
        GraceNoteKind = 11,
        GraceChordKind = 12,
        GraceMemberKind = 13,
        GlissMemberKind = 14,
        TrillMemberKind = 15,
        TremoloPartnerKind = 16,
    };

    AntescofoType();
    AntescofoType(const AntescofoType&) = default;
    AntescofoType& operator=(const AntescofoType&) = default;

    int32_t asType() const { return m_asType; }
    void setASType(int32_t kind) { m_asType = kind; }
    float startPos() const { return m_startPos; }
    void setStartPos(float beats) { m_startPos = beats; }
    float duration() const { return m_duration; }
    void setDuration(float beats) { m_duration = beats; }
    // Start plus duration on the score's five-decimal grid.
    float endPos() const;

    const std::vector<int32_t>& pitchList() const { return m_pitchList; }
    void addPitch(int32_t pitch) { m_pitchList.push_back(pitch); }
    int32_t pitchCount() const { return static_cast<int32_t>(m_pitchList.size()); }
    // 0 for an index outside the list.
    int32_t getPitchAt(int32_t index) const;

    // The second list: trill or tremolo partners, or glissando targets.
    const std::vector<int32_t>& trillList() const { return m_trillList; }
    void addTrillInterval(int32_t pitch) { m_trillList.push_back(pitch); }
    // Appends too: an event may hold several partners.
    void setTrillInterval(int32_t pitch) { m_trillList.push_back(pitch); }
    int32_t trillCount() const { return static_cast<int32_t>(m_trillList.size()); }
    int32_t getTrillAt(int32_t index) const;
    // The first partner, 0 without one.
    int32_t trillInterval() const { return m_trillList.empty() ? 0 : m_trillList.front(); }

    bool hasFermata() const { return m_hasFermata; }
    void setHasFermata(bool has) { m_hasFermata = has; }
    const std::optional<std::string>& message() const { return m_message; }
    void setMessage(std::optional<std::string> text) { m_message = std::move(text); }
    float yPos() const { return m_yPos; }
    void setYPos(float y) { m_yPos = y; }
    bool multiTrill() const { return m_multiTrill; }
    void setMultiTrill(bool multi) { m_multiTrill = multi; }
    int32_t tupletValue() const { return m_tuplet; }
    void setTupletValue(int32_t count) { m_tuplet = count; }
    int32_t inTimeOf() const { return m_inTimeOf; }
    void setInTimeOf(int32_t count) { m_inTimeOf = count; }

    // -1 when the other starts later, +1 when earlier, 0 together.
    int32_t compareWithObject(const AntescofoType& other) const;
    // Starts x beats later and lasts x beats less.
    void pushLater(float x);

    std::shared_ptr<AntescofoType> copy() const { return std::make_shared<AntescofoType>(*this); }

    std::string_view archiveClassName() const override { return "AntescofoType"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    void releaseReferences() override;
    static void registerClass(ClassRegistry& registry);

    // Every field equal, lists in the same order.
    friend bool operator==(const AntescofoType& a, const AntescofoType& b);

private:
    int32_t m_asType = NewKind;
    std::vector<int32_t> m_pitchList;
    std::vector<int32_t> m_trillList;
    float m_startPos = 0.0f;
    float m_duration = 0.0f;
    bool m_hasFermata = false;
    std::optional<std::string> m_message;
    float m_yPos = 0.0f;
    bool m_multiTrill = false;
    int32_t m_tuplet = 1;
    int32_t m_inTimeOf = 1;
};

}  // namespace tessarel
