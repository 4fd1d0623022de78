#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "model/core/LMImage.h"
#include "model/core/ModelFwd.h"

namespace tessarel {

template <class Owner>
class FieldTable;
class LumoraRecordWriter;
class MusicXMLWriterState;

// A rest (routine codes 80-89): it stands in one voice of one measure like a note,
// with a beat position, a duration that advances the voice and a staff position in
// steps. Point 1 is the rest itself, point 2 the end of the stem it shows under a
// beam group. Code 81 is the whole-measure rest: where the length of its measure
// is asked it lasts the measure; code 89 is the four-beat rest drawn as a whole rest.
//
// Ownership: the beam group, the tuplets and the first fermata-type sign are
// shared with the other members of those groups; the groups hold the rest back as
// a plain member reference, and the editing code that removes the rest breaks the
// cycle (preRelease).
class LMRest : public LMImage {
public:
    static constexpr int32_t doubleWholeCode = RoutineCode::FirstRest;
    static constexpr int32_t wholeCode = RoutineCode::WholeRest;
    static constexpr int32_t halfCode = RoutineCode::HalfRest;
    static constexpr int32_t quarterCode = 83;
    static constexpr int32_t eighthCode = 84;
    static constexpr int32_t hundredTwentyEighthCode = RoutineCode::HundredTwentyEighthRest;
    static constexpr int32_t fourBeatCode = RoutineCode::LastRest;
    static constexpr int32_t maxDots = 4;

    // A new rest of the code: numCP 2, stem down, tuplets 1:1, its table duration.
    static std::shared_ptr<LMRest> create(int32_t routineCode);
    LMRest();
    // The beam and tuplet it keeps forget it (see LMNote's destructor).
    ~LMRest() override;

    // The table value of a code in quarters (code 81 takes 4, not its measure);
    // 0 outside 80-89.
    static float durRestTable(int32_t routineCode);

    // ---- Links and flags ---------------------------------------------------------------
    int32_t dotted() const { return m_dotted; }
    // Kept within 0-4: the dots drive the drawing loop.
    void setDotted(int32_t dots);
    // Ratios below 1 are refused: the durations count them as 1:1 anyway.
    int32_t tuplet() const { return m_tuplet; }
    void setTupletValue(int32_t count) { m_tuplet = count >= 1 ? count : m_tuplet; }
    int32_t inTimeOf() const { return m_inTimeOf; }
    void setInTimeOf(int32_t count) { m_inTimeOf = count >= 1 ? count : m_inTimeOf; }
    int32_t tuplet2() const { return m_tuplet2; }
    void setTuplet2(int32_t count) { m_tuplet2 = count >= 1 ? count : m_tuplet2; }
    int32_t inTimeOf2() const { return m_inTimeOf2; }
    void setInTimeOf2(int32_t count) { m_inTimeOf2 = count >= 1 ? count : m_inTimeOf2; }
    const std::shared_ptr<LMTuplet>& tupletImage() const { return m_tupletImage; }
    void setTupletImage(std::shared_ptr<LMTuplet> tuplet) { m_tupletImage = std::move(tuplet); }
    const std::shared_ptr<LMTuplet>& tupletImage2() const { return m_tupletImage2; }
    void setTupletImage2(std::shared_ptr<LMTuplet> tuplet) { m_tupletImage2 = std::move(tuplet); }
    bool drawsTuplet() const { return m_drawsTuplet; }
    void setDrawsTuplet(bool draws) { m_drawsTuplet = draws; }
    bool drawsTuplet2() const { return m_drawsTuplet2; }
    void setDrawsTuplet2(bool draws) { m_drawsTuplet2 = draws; }
    const std::shared_ptr<LMBeam>& beam() const { return m_beam; }
    void setBeam(std::shared_ptr<LMBeam> beam) { m_beam = std::move(beam); }
    bool isBeamed() const { return m_isBeamed; }
    void setIsBeamed(bool beamed) { m_isBeamed = beamed; }
    bool isFirstNote() const { return m_isFirstNote; }
    void setIsFirstNote(bool first) { m_isFirstNote = first; }
    const std::shared_ptr<LMBeam>& wasInBeam() const { return m_wasInBeam; }
    void setWasInBeam(std::shared_ptr<LMBeam> beam) { m_wasInBeam = std::move(beam); }
    bool stemOn() const { return m_stemOn; }
    void setStemOn(bool on) { m_stemOn = on; }
    void toggleStems() { m_stemOn = !m_stemOn; }
    int32_t direction() const { return m_direction; }
    int32_t forceDirection() const { return m_forceDirection; }
    void setForceDirection(int32_t direction) { m_forceDirection = direction; }
    void setForceDirectionFromChord(int32_t direction) { m_forceDirection = direction; }
    const std::shared_ptr<LMFermata>& fermata() const { return m_fermata; }
    bool hasFermata() const { return m_hasFermata; }
    void setHasFermata(bool has) { m_hasFermata = has; }
    void passFermata(std::shared_ptr<LMFermata> fermata) { m_fermata = std::move(fermata); }
    bool isHidden() const { return m_isHidden; }
    void setIsHidden(bool hidden) { m_isHidden = hidden; }
    void toggleRest() { m_isHidden = !m_isHidden; }
    bool hasAntescofoData() const { return m_hasAntescofoData; }
    void setHasAntescofoData(bool has) { m_hasAntescofoData = has; }
    const std::string& antescofoData() const { return m_antescofoData; }
    void setAntescofoData(std::string text) { m_antescofoData = std::move(text); }
    int32_t dastreID() const { return m_dastreID; }
    void setDastreID(int32_t id) { m_dastreID = id; }
    float noteDuration() const { return m_noteDuration; }
    void setQVDuration(float duration) { m_noteDuration = duration; }
    void passImageBounds(const Rect& bounds) { setImageBounds(bounds); }

    // ---- Fixed answers ---------------------------------------------------------------
    float accidentalWidth() const { return 0.0f; }
    int32_t tuningValue() const { return 0; }
    int32_t minimumSteps() const { return 7; }
    LMChord* chord() const { return nullptr; }
    LMTremoloBeam* tremoloBeam() const { return nullptr; }
    float stemPos() const { return x1(); }
    float beamNotePos() const { return y1(); }
    float furthestY1() const { return y1(); }
    float leftEdge() const { return x1() - 0.15f * pointSize(); }
    float rightEdge() const { return x1() + 0.15f * pointSize(); }
    virtual bool onLine() const { return steps() % 2 == 0; }
    float endBeatPos() const override { return beatPos() + m_noteDuration; }
    int32_t stemHeightInSteps() const;
    virtual float noteWidth() const;

    // ---- Durations --------------------------------------------------------------------
    // r = -1 double whole, 0 whole ... 7 hundred-twenty-eighth.
    virtual void setRhythm(int32_t rhythm);
    virtual void recalcDuration();
    // The duration the exports use: a whole-measure rest lasts its measure, a
    // long rest its long.
    virtual float calcDur() const;
    // The dots of a long rest: a double whole rest holding a long's time (no
    // rest code is longer, so the imports give a long's rest the double whole's
    // code and the long's duration); -1 for any other rest.
    int32_t longDots() const;
    // A whole-measure rest, which lasts whatever its measure lasts.
    bool isMeasureRest() const { return routineCode() == wholeCode; }
    float getXMLNoteDuration() const { return calcDur(); }
    void addDot();
    void removeDot();
    virtual void halveDuration();
    virtual void doubleDuration();

    // ---- Geometry ----------------------------------------------------------------------
    Rect getImageRect() const override;
    Rect getEraseRect() const override;
    // The whole beam group for a beamed rest.
    Rect getExtendedEraseRect() override;
    void calcOffsets() override;
    void calcValuesInMove() override { countSteps(); }
    void adjustToStaff() override;
    void adjustToSpine() override;
    void adjustToNewPoint(const Point& point) override;
    virtual void adjustToNewPoint2(const Point& point);
    // A whole-measure rest, and a double whole rest in a measure that takes one,
    // stands at the middle of its measure whatever x is given.
    void setx1(float x) override;
    void sety2(float y) override;
    void alterY2(int32_t steps);
    virtual void saveXPos() { setPasteOffset(x1()); }
    void restrainMove(Point& point) override;
    void setPointSize(float size) override;

    // ---- Stems under a beam --------------------------------------------------------------
    void checkStemFlip(int32_t direction);
    void flipStem();
    void calcFlipStem();
    void changeDirection() { m_direction = -m_direction; }
    void setDefaultStem();
    void recalcStem();
    void adjustStem();
    void adjust() override { adjustStem(); }
    void chooseStemDirection();
    void setStemDirection(int32_t direction);
    void setDirectionFromChord(int32_t direction) { setStemDirection(direction); }
    bool isLastNote() const;

    // ---- Fermatas --------------------------------------------------------------------------
    void addFermata(std::shared_ptr<LMFermata> sign);
    void addFermataSoft(std::shared_ptr<LMFermata> sign) { addFermata(std::move(sign)); }
    void setFermata(std::shared_ptr<LMFermata> sign);
    void removeFermata();
    void freeFermata();

    void linkObjects(Score* score) override;
    void preRelease() override;

    // ---- Drawing (drawing/score/LMRestDrawing.cpp) -----------------------------------------
    void drawImage(const DrawContext& context) override;
    // The routine of each code: the symbol, its dots and its ledger line.
    void drawDoubleWhole(const DrawContext& context) const;
    void drawWhole(const DrawContext& context) const;
    void drawHalf(const DrawContext& context) const;
    void drawQuarter(const DrawContext& context) const;
    void drawEighth(const DrawContext& context) const;
    void drawSixteenth(const DrawContext& context) const;
    void drawThirtySecond(const DrawContext& context) const;
    void drawSixtyFourth(const DrawContext& context) const;
    void drawOneTwentyEighth(const DrawContext& context) const;
    void drawFourBeat(const DrawContext& context) const;
    void drawDot(const DrawContext& context) const;
    // The ledger line through a half rest outside the staff, and the one a whole,
    // double-whole or four-beat rest hangs from.
    void addLine(const DrawContext& context) const;
    void addWLine(const DrawContext& context) const;
    void drawStem(const DrawContext& context) const;
    // Whether the ledger line of addLine and addWLine is drawn at all.
    bool drawsLedgerLine() const;
    // The two ends of the stem drawStem draws (x1 at both).
    void stemEnds(float& fromY, float& toY) const;
    bool showsSecondHandle() const override { return m_isBeamed; }

    // ---- Conversions between regular and small rests -------------------------------------------
    // The small rest (310-317) of a whole to hundred-twenty-eighth rest, taking
    // this rest's place in its beam and tuplets; none for the double whole and
    // four-beat rests, which have no small form.
    std::shared_ptr<LMRest> convertToGraphicRest();
    // The regular rest (81-88) of a small rest, the same way; none for other codes.
    std::shared_ptr<LMRest> convertToRegularRest();

    // ---- Exports (interchange/score/LMRestExport.cpp) -------------------------------------------
    // The MusicXML note element of the rest.
    void writeXMLTo(float measureX, int32_t voice, int32_t firstStaff, MusicXMLWriterState& state) const;
    void writeXMLDisplayLocTo(MusicXMLWriterState& state) const;
    void writeRestTypeTo(MusicXMLWriterState& state) const;
    void writeTimeModTo(MusicXMLWriterState& state) const;
    void writeNotationsTo(MusicXMLWriterState& state) const;
    void writeTupletRestTypeTo(MusicXMLWriterState& state) const;
    void writeNestedNoteTypeTo(MusicXMLWriterState& state) const;
    // The MusicXML type of the rest's own value (a four-beat rest is a whole).
    virtual const char* xmlRestType() const;
    // The outer tuplet's unit when it holds an inner one, as a type name.
    const char* nestedTupletType() const;
    // The GMN duration fraction of the rest with `dots` dots and both tuplet levels.
    void calcGuidoDuration(int32_t& numerator, int32_t& denominator, int32_t dots) const;
    using LMImage::buildGuido;
    void buildGuido(std::string& text) const override;
    // One Max qlist line in the unit the notes of the same file use.
    bool buildQList(std::string& text) const override;
    // Quarters x 1024 of the rest's real duration.
    int32_t omDuration() const;
    void buildOM(std::string& text) const { (void)text; }
    // The tuplets the rest draws, then the rest record (none for a small rest).
    void writeLMImage(LumoraRecordWriter& out) const;

    // ---- Copy and archive (LMRestArchive.cpp) ------------------------------------------------
    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    std::string_view archiveClassName() const override { return "LMRest"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    void releaseReferences() override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<LMRest>& archiveFields();

private:
    friend struct RestArchiveTable;
    // The symbol of the code with its dots, unless the rest is hidden.
    void drawSymbol(const DrawContext& context, int32_t code) const;
    float staffStep() const;

    bool m_isBeamed = false;
    bool m_drawsTuplet = false;
    bool m_isFirstNote = false;
    int32_t m_dotted = 0;
    int32_t m_direction = -1;
    int32_t m_tuplet = 1;
    int32_t m_inTimeOf = 1;
    float m_noteDuration = 0.0f;
    std::shared_ptr<LMTuplet> m_tupletImage;
    std::shared_ptr<LMBeam> m_beam;
    std::shared_ptr<LMBeam> m_wasInBeam;
    bool m_stemOn = false;
    int32_t m_forceDirection = 0;
    bool m_hasFermata = false;
    std::shared_ptr<LMFermata> m_fermata;
    bool m_isHidden = false;
    bool m_hasAntescofoData = false;
    std::string m_antescofoData;
    std::shared_ptr<LMTuplet> m_tupletImage2;
    bool m_drawsTuplet2 = false;
    int32_t m_tuplet2 = 1;
    int32_t m_inTimeOf2 = 1;
    int32_t m_dastreID = 0;
};

}  // namespace tessarel
