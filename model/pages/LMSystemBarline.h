#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/core/LMImage.h"

namespace tessarel {

template <class Owner>
class FieldTable;
struct DrawContext;
class LumoraRecordWriter;

// The barline at the end of one measure of one system, owned by the measure's
// spine. It draws nothing itself: its spans (LMBarline) each cover a range of
// the system's visible staves with one kind. A staff no span covers counts as a
// single barline.
class LMSystemBarline : public LMImage {
public:
    using BarlineList = std::vector<std::shared_ptr<LMBarline>>;
    static constexpr int32_t systemBarlineCode = 18;
    // Drawing styles every span reads.
    enum Style : int32_t { ByKind = 0, Mensurstrich = 1, Tick = 2 };

    // Files from which the begin-repeat flag is written; both forms read it
    // through this gate.
    enum class ArchiveGroup { BeginRepeat };
    static constexpr int32_t firstVersionOf(ArchiveGroup) { return 242; }

    LMSystemBarline() { setRoutineCode(systemBarlineCode); }

    // The span takes this owner and its point size.
    void addBarline(std::shared_ptr<LMBarline> span);
    const BarlineList& barlineList() const { return m_barlineList; }
    void setBarlineList(BarlineList spans) { m_barlineList = std::move(spans); }
    // The kind of the first span covering the staff; 19 for a staff no span
    // covers or that the system does not show.
    int32_t barlineTypeAt(int32_t gStaffNum) const;

    // Span re-indexing for a staff inserted at an index or removed from it.
    void barlineWithAbove(int32_t index);
    void barlineWithBelow(int32_t index);
    void adjustBarlinesAfter(int32_t index);
    void deleteStaff(int32_t index);

    int32_t barlineType() const { return m_type; }
    void setBlType(int32_t style) { m_type = style; }
    // The begin-repeat sign stands this share of its size before the first beat
    // of the measure it opens (its thin line there, the thick line before it, the
    // dots after), further left by beginRepeatLead when the music at that beat
    // reaches back so far that the dots would not keep clearShare of the size
    // from it.
    static constexpr float beginRepeatBeforeBeat = 0.75f;
    static constexpr float clearShare = 0.1875f;
    float beginRepeatLead() const;
    bool hasBeginRepeat() const { return m_hasBeginRepeat; }
    void setHasBeginRepeat(bool repeat) { m_hasBeginRepeat = repeat; }
    void toggleHasBeginRepeat() { m_hasBeginRepeat = !m_hasBeginRepeat; }
    System* system() const { return m_system; }
    // Also takes the system's first staff as the object's staff.
    void setSystem(System* system);
    void setX1(float x) { LMImage::setx1(x); }

    // Every span in order; the spans read the drawing style
    // (drawing/score/LMSystemBarlineDrawing.cpp).
    void drawImage(const DrawContext& context) override;
    // The measure end's mark on the conductor line: the first span speaks for
    // the whole barline there.
    void drawConductorBarline(const DrawContext& context) const;

    // The erase rectangle around the spans; empty when there is none.
    Rect getEraseRect() const override;
    // Every span's records, in order (interchange/score/LMSystemBarlineExport.cpp).
    void writeLMImage(LumoraRecordWriter& out) const;
    // Appends the GMN barline tag of this measure end for a voice.
    void buildGuidoInVoice(std::string& text, int32_t voice) const;
    void linkObjects(Score* score, System* system);

    std::string_view archiveClassName() const override { return "LMSystemBarline"; }
    // A copy owns copies of the spans, so freeing an undo copy leaves the live
    // barline's spans alone.
    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    // The archived fields, listed once for both archive forms and copying.
    static const FieldTable<LMSystemBarline>& archiveFields();
    void releaseReferences() override { m_barlineList.clear(); }
    static void registerClass(ClassRegistry& registry);

private:
    int32_t m_type = ByKind;
    BarlineList m_barlineList;
    System* m_system = nullptr;
    bool m_hasBeginRepeat = false;
};

}  // namespace tessarel
