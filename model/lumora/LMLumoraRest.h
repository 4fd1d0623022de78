#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "model/lumora/LMLumoraImage.h"

namespace tessarel {

class LMBeam;
class LMFermata;
class LMTuplet;
class LumoraRecordWriter;

// A rest read from a Lumora file, drawn from its Lumora code (record type +
// 500). It keeps no duration logic of its own and never joins a chord. Its
// steps count from its Lumora staff's top line, so a rest inside the staff has
// steps from 0 down to -8; ledger lines and dash rests are decided on the
// height above the bottom line (steps + 8).
class LMLumoraRest : public LMLumoraImage {
public:
    static constexpr int32_t wholeCode = 559;
    static constexpr int32_t halfCode = 560;
    static constexpr int32_t quarterCode = 561;
    static constexpr int32_t eighthCode = 562;
    static constexpr int32_t sixteenthCode = 563;
    static constexpr int32_t thirtySecondCode = 564;
    static constexpr int32_t sixtyFourthCode = 640;
    static constexpr int32_t wholeDashCode = 650;
    static constexpr int32_t halfDashCode = 651;
    static constexpr int32_t maxDots = 4;

    LMLumoraRest();

    int32_t dotted() const { return m_dotted; }
    void setDotted(int32_t dots) { m_dotted = dots; }
    void addDot();
    void removeDot();
    int32_t direction() const { return m_direction; }
    void setStemDirection(int32_t direction);
    int32_t forceDirection() const { return m_forceDirection; }
    void setForceDirection(int32_t direction) { m_forceDirection = direction; }
    bool stemOn() const { return m_stemOn; }
    void toggleStems() { m_stemOn = !m_stemOn; }
    bool isHidden() const override { return m_isHidden; }
    void setIsHidden(bool hidden) { m_isHidden = hidden; }
    void toggleIsHidden() override { m_isHidden = !m_isHidden; }
    int32_t tuplet() const { return m_tuplet; }
    void setTupletValue(int32_t value) { m_tuplet = value; }
    int32_t inTimeOf() const { return m_inTimeOf; }
    void setInTimeOf(int32_t value) { m_inTimeOf = value; }
    float noteDuration() const { return m_noteDuration; }
    void setQVDuration(float duration) { m_noteDuration = duration; }
    // Set by the tuplet it draws; a rest archived without its tuplet object is
    // never archived as drawing one.
    bool drawsTuplet() const { return m_drawsTuplet; }
    // The beam, tuplet and fermata the rest belongs to: it joins beams and
    // tuplets as any rest does.
    bool isBeamed() const { return m_isBeamed; }
    bool isFirstNote() const { return m_isFirstNote; }
    bool hasFermata() const { return m_hasFermata; }
    const std::shared_ptr<LMBeam>& beam() const { return m_beam; }
    const std::shared_ptr<LMTuplet>& tupletImage() const { return m_tupletImage; }
    const std::shared_ptr<LMFermata>& fermata() const { return m_fermata; }
    void setDrawsTuplet(bool draws) { m_drawsTuplet = draws; }
    float endBeatPos() const override { return beatPos() + m_noteDuration; }

    // ---- Beams, tuplets and fermatas: the rest protocol the groups use ----
    void setBeam(std::shared_ptr<LMBeam> beam) { m_beam = std::move(beam); }
    void setIsBeamed(bool beamed) { m_isBeamed = beamed; }
    void setIsFirstNote(bool first) { m_isFirstNote = first; }
    const std::shared_ptr<LMBeam>& wasInBeam() const { return m_wasInBeam; }
    void setWasInBeam(std::shared_ptr<LMBeam> beam) { m_wasInBeam = std::move(beam); }
    void setTupletImage(std::shared_ptr<LMTuplet> tuplet) { m_tupletImage = std::move(tuplet); }
    bool isLastNote() const;
    float stemPos() const { return x1(); }
    float leftEdge() const { return x1() - 0.15f * pointSize(); }
    float rightEdge() const { return x1() + 0.15f * pointSize(); }
    float beamNotePos() const { return y1(); }
    float furthestY1() const { return y1(); }
    int32_t minimumSteps() const { return 7; }
    int32_t stemHeightInSteps() const;
    void alterY2(int32_t steps);
    void checkStemFlip(int32_t direction);
    void flipStem();
    // A held fermata is let go before the new one is taken.
    void addFermata(std::shared_ptr<LMFermata> sign);
    void setFermata(std::shared_ptr<LMFermata> sign);
    void passFermata(std::shared_ptr<LMFermata> sign) { m_fermata = std::move(sign); }
    void removeFermata();
    // Under a beam the rest's bounds are the group's.
    Rect getExtendedEraseRect() override;

    // The height above the staff's bottom line, in steps.
    int32_t stepsAboveBottomLine() const { return steps() + 8; }
    // Whole rests hang from a line and take a ledger line off the staff's
    // lines 2 to 6 steps up; half rests sit on one and take it off 0 to 8.
    bool drawsLedgerLine() const;
    // A whole or half rest off the staff is written as a dash rest.
    bool writesAsDashRest() const;

    void sety2(float y) override;
    void setx1(float x) override;
    void setDefaultStem();
    void recalcStem();
    void chooseStemDirection();
    void adjustToNewPoint(const Point& point) override;
    void calcOffsets() override;
    void adjustToStaff() override;
    void adjustToSpine() override;
    Rect getEraseRect() const override;
    Rect getImageRect() const override;

    // The rest's record at its point on the grid, after the tuplet it draws
    // and the beam it begins; a whole or half rest off the staff, and a dash
    // rest, as a dash rest (interchange/score/LMLumoraEventsExport.cpp).
    void writeLMImage(LumoraRecordWriter& out) const;

    // ---- Drawing (drawing/score/LMLumoraRestDrawing.cpp) ----
    void drawImage(const DrawContext& context) override;

    std::string_view archiveClassName() const override { return "LMLumoraRest"; }
    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<LMLumoraRest>& archiveFields();

private:
    // The rectangle of the code before it is grown; empty for unknown codes.
    Rect codeRect(bool image) const;

    bool m_drawsTuplet = false;
    int32_t m_dotted = 0;
    int32_t m_direction = -1;
    int32_t m_tuplet = 0;
    int32_t m_inTimeOf = 0;
    float m_noteDuration = 0.0f;
    bool m_stemOn = false;
    int32_t m_forceDirection = 0;
    bool m_isHidden = false;
    bool m_isBeamed = false;
    bool m_isFirstNote = false;
    bool m_hasFermata = false;
    std::shared_ptr<LMBeam> m_beam;
    std::shared_ptr<LMBeam> m_wasInBeam;
    std::shared_ptr<LMTuplet> m_tupletImage;
    std::shared_ptr<LMFermata> m_fermata;
};

}  // namespace tessarel
