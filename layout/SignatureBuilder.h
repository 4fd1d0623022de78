#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "layout/LayoutContext.h"
#include "model/core/ModelFwd.h"

namespace tessarel {

class LMImage;

// Shows, copies, changes and removes the key and time signatures at the start
// of a measure, with the room they take: the measure's spine starts later by a
// signature's width when it is built and earlier by it when it is removed, and
// the measure's objects are re-placed, so the spine's offset always equals what
// the measure shows.
class SignatureBuilder {
public:
    // In spine-only mode time signatures stay where they are when removed
    // (the application's spine editing mode).
    explicit SignatureBuilder(const LayoutContext& context, bool spineOnly = false)
        : m_context(context), m_spineOnly(spineOnly) { }

    // ---- Key signatures --------------------------------------------------------------------
    // A key on every staff of the measure's system; a key of no accidentals
    // takes no room and re-places nothing.
    void buildKeySigInMeasure(int32_t key, int32_t measure) const;
    // The keys the measure already holds (the start of every new system).
    void buildExistingKeySigInMeasure(int32_t measure) const;
    // The keys of a list by staff; the objects are re-placed even when the new
    // signature takes no room.
    void copyKeySigToMeasure(const std::vector<std::shared_ptr<KeySigType>>& keys, int32_t measure) const;
    void alterKeySigInMeasureOnStaff(int32_t key, int32_t measure, int32_t gStaffNum) const;
    // Nothing at all for a measure that shows no key signature.
    void removeKeySigOn(int32_t measure) const;
    // Every measure gains a key entry for a staff added at the bottom.
    void appendNewKeySigType(int32_t key) const;
    // After measures or systems moved: measures f to l show a key signature
    // exactly where they begin a system or their signature insists on being
    // drawn; each measure's time signature then follows its key signature.
    void rebuildKeySigFromTo(int32_t first, int32_t last) const;

    // ---- Time signatures -------------------------------------------------------------------
    // The measure's displayed meter on every staff of its system; the builder
    // does not look for one already shown.
    void buildTimeSigOn(int32_t measure) const;
    // Nothing when the measure shows this coded meter already; another meter is
    // replaced. The signatures themselves go into the voices and nothing is
    // re-placed (the caller places what it pastes).
    void buildTimeSigOnIfNot(int32_t measure, int32_t encodeNum, int32_t encodeDenom) const;
    // In spine-only mode the signature stays; the objects are re-placed in both cases.
    void removeTimeSigOn(int32_t measure) const;
    void forceRemoveTimeSigOn(int32_t measure) const;
    // A shown time signature rebuilt after the key before it changed width.
    void checkTimeSigInMeasure(int32_t measure) const;

    // ---- Pages -----------------------------------------------------------------------------
    bool measuresOnSamePage(int32_t first, int32_t second) const;
    bool onSamePage(const LMImage& first, const LMImage& second) const;

private:
    void showTimeSig(int32_t measure, bool copies) const;
    void removeTimeSig(int32_t measure, bool force) const;
    void shiftSpine(int32_t measure, float dx) const;
    // The time signature of one staff taken out of its voice's measure.
    void removeTimeSigLike(const LMImage& signature, int32_t measure) const;

    LayoutContext m_context;
    bool m_spineOnly = false;
};

}  // namespace tessarel
