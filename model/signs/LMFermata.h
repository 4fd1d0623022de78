#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "model/core/LMImage.h"

namespace tessarel {

class LMText;
class MusicXMLWriterState;

// A sign attached to one note, chord or rest other than its articulation
// (routine codes 440-474: fermatas, turns, mordents, trills, bowings, coda and
// segno, plucking and damping signs, text signs). Its height follows the note at
// every drawing; the user's vertical offset (kept in xOffset) and horizontal
// offset in whole staff steps are its own. Further signs on the same note chain
// from the first through nextSymbol.
//
// Ownership: the note holds the first sign, each sign the next one; noteAssoc is a
// non-owning back reference to the note, chord or rest.
class LMFermata : public LMImage {
public:
    static constexpr int32_t turnCode = RoutineCode::Turn;
    static constexpr int32_t mordentCode = RoutineCode::Mordent;
    static constexpr int32_t invertedMordentCode = RoutineCode::InvertedMordent;
    static constexpr int32_t trillCode = RoutineCode::Trill;
    // A chain longer than this is a damaged record or a runaway edit.
    static constexpr int32_t maxChainLength = 64;
    // Whether a chain of signs is being read on this thread (which bounds how
    // much longer the chains read inside it may be).
    static bool readingChain();
    // File versions from which a sign carries its accidental, the next sign of its
    // chain, the colour of its text, and a trill its line.
    static constexpr int32_t accidentalVersion = 196;
    static constexpr int32_t nextSymbolVersion = 280;
    static constexpr int32_t textColourVersion = 305;
    static constexpr int32_t trillLineVersion = 331;

    static std::shared_ptr<LMFermata> create(int32_t routineCode);

    // The note, chord or rest carrying the sign.
    LMImage* noteAssoc() const { return m_noteAssoc; }
    // Links this sign and every sign chained after it.
    void setNoteAssoc(LMImage* note);
    const std::shared_ptr<LMFermata>& nextSymbol() const { return m_nextSymbol; }
    // Refuses (false) a sign that would close a loop or make the chain longer
    // than maxChainLength.
    bool setNextSymbol(std::shared_ptr<LMFermata> sign);
    // Appends the sign at the end of the chain and links the chain to the note;
    // false, and nothing changes, for a sign already in the chain (or one whose
    // own chain holds this one) or one that would make it too long.
    bool addNextSymbol(std::shared_ptr<LMFermata> sign, LMImage* note);
    // The number of signs from this one to the end of the chain.
    int32_t chainLength() const;
    void setNAScore(Score* score);

    int32_t relativePos() const { return m_relativePos; }
    void setRelativePos(int32_t position) { m_relativePos = position; }
    int32_t stepsFrom() const { return m_stepsFrom; }
    void setStepsFrom(int32_t steps) { m_stepsFrom = steps; }
    int32_t horOffset() const { return m_horOffset; }
    void setHorOffset(int32_t steps) { m_horOffset = steps; }
    // 0 none, 1 double sharp, 2 sharp, 3 natural, 4 flat, 5 double flat.
    int32_t accidental() const { return m_accidental; }
    void setAccidental(int32_t accidental) { m_accidental = accidental; }
    void setFermataType(int32_t kind) { setRoutineCode(440 + kind); }
    // The alteration in semitones the accidental gives the diatonic neighbour of a
    // turn, mordent or trill.
    int32_t trillInterval() const;

    // The sign's text as the archive carries it (rich text data, its frame and
    // colour); the page views show it.
    bool hasText() const { return m_hasText; }
    void setHasText(bool has) { m_hasText = has; }
    const std::vector<uint8_t>& textData() const { return m_textData; }
    void setText(std::vector<uint8_t> rtfd, const Rect& frame, const Colour& colour);
    const Rect& textFrame() const { return m_textFrame; }
    const Colour& textColour() const { return m_textColour; }
    // The sign's text object: centred, neither editable nor selectable, a copy
    // of the text it was made from; none without text.
    const LMText* fermText() const { return m_fermText.get(); }
    // With a source, the sign takes a copy of its text (and hasText); without,
    // it drops its text.
    void setFermText(const LMText* source);
    void initializeTextUsing(const LMText* source);
    void initializeText(const Rect& frame);
    // Lines of the text, 0 for none.
    int32_t numLines() const;
    // Whether the text is placed on a page view (drawing places it there).
    bool isTextShown() const;
    // The texts of this sign and of every sign after it leave their page views.
    void removeTextFromView();

    // The height of the sign before the user's offset.
    float calcY1() const;
    // The x the sign is drawn at: the note's x moved by horOffset whole steps.
    float signX() const;
    float signY() const { return calcY1() + xOffset(); }

    // ---- Trill line (drawing/score/LMFermataDrawing.cpp) ------------------------------
    // Whether the trill line of the sign continues into measure m0 from before it.
    bool crossesMeasure(int32_t measure) const;
    Rect getTrillEraseRect() const;

    // ---- Hooks -----------------------------------------------------------------------------
    void setx1(float x) override;
    void sety1(float y) override;
    Rect getEraseRect() const override;
    Rect getControlRect1() const override;
    void adjustToNewPoint(const Point& point) override;
    void calcValuesInMove() override { calcOffsets(); }
    void preRelease() override { m_noteAssoc = nullptr; }
    void releaseReferences() override { m_nextSymbol.reset(); }
    void drawImage(const DrawContext& context) override;
    // Printing and page export: the texts of this sign and of every sign after
    // it, placed from their note and drawn into the printed page.
    void printFermataText(const DrawContext& context);
    // Draws the trill line's continuation on a later page whose first measure is m0.
    void drawPartialTrillLine(const DrawContext& context, int32_t firstMeasure);

    // ---- Export (interchange/score/LMFermataExport.cpp) -------------------------------
    // The MusicXML notations of this sign alone (ornaments, technical marks,
    // fermatas, articulations), relative to the note at noteX.
    void writeNotationTo(MusicXMLWriterState& state) const;

    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    std::string_view archiveClassName() const override { return "LMFermata"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<LMFermata>& archiveFields();

private:
    // drawing/score/LMFermataDrawing.cpp
    void drawSign(const DrawContext& context);
    // Places the text centred on x, above (relativePos 0) or below y, on the
    // page being drawn, and draws it.
    void drawFermataText(const DrawContext& context, float x, float y);
    // The text object again from the archived bytes, frame and colour.
    void syncTextObject();
    void drawAccidental(const DrawContext& context, float x, float y) const;
    void drawTrillLine(const DrawContext& context) const;
    // The version of the file the score was read from; 0 for none.
    int32_t scoreReadVersion() const;
    bool trillLineGated() const;
    struct TrillEnd {
        int32_t measure = 0;
        float x = 0.0f;
    };
    TrillEnd trillEnd() const;
    float noteDuration() const;

    LMImage* m_noteAssoc = nullptr;
    int32_t m_stepsFrom = 0;
    int32_t m_relativePos = 0;
    int32_t m_horOffset = 0;
    bool m_hasText = false;
    std::vector<uint8_t> m_textData;
    Rect m_textFrame;
    Colour m_textColour = Colour::black();
    std::shared_ptr<LMText> m_fermText;
    int32_t m_accidental = 0;
    std::shared_ptr<LMFermata> m_nextSymbol;
};

}  // namespace tessarel
