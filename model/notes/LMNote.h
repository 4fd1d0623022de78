#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/core/LMImage.h"
#include "model/core/ModelFwd.h"
#include "model/notes/Durations.h"
#include "model/notes/NoteBackLink.h"

namespace tessarel {

class ExtendedData;
class GFWDData;
class GuidoWriterState;
class LumoraRecordWriter;
struct LumoraNoteRecord;
class MusicXMLWriterState;

// The note (routine codes 64-72): point 1 (x1, y1) is the head, point 2 (x2, y2)
// the end of the stem, with x2 always equal to x1. Its MIDI key follows from its
// staff steps, its clef and its accidental; its duration in quarter notes from its
// value, dots and two nested tuplet ratios. The chord, the grace note and the
// Tolvek note extend it.
//
// Ownership: tie, glissando and tremolo-beam partners further on (tiedTo, glissTo,
// tremoloBeamTo) and the attached beam, tuplets, articulation, fermata, slur and
// extended data are shared; the chord and the partners further back (tiedFrom,
// glissFrom, tremoloBeamFrom) are non-owning back references that whoever unlinks
// the other note clears.
//
// Where the key signature or clef in force on the note's staff matters, the caller
// passes it (the key type -7 ... 7, 8 and 9 the custom signatures, or a clef code),
// or passes the note's measure info, which the note asks for its staff's key and
// for the clef at its beat.
class LMNote : public LMImage {
public:
    // Routine codes of the note values.
    static constexpr int32_t doubleWholeCode = RoutineCode::DoubleWholeNote;
    static constexpr int32_t wholeCode = RoutineCode::WholeNote;
    static constexpr int32_t halfCode = RoutineCode::HalfNote;
    static constexpr int32_t quarterCode = RoutineCode::QuarterNote;
    static constexpr int32_t eighthCode = RoutineCode::EighthNote;
    static constexpr int32_t thirtySecondCode = RoutineCode::ThirtySecondNote;
    static constexpr int32_t sixtyFourthCode = RoutineCode::SixtyFourthNote;
    static constexpr int32_t hundredTwentyEighthCode = RoutineCode::HundredTwentyEighthNote;
    static constexpr int32_t chordCode = RoutineCode::Chord;
    static constexpr int32_t trebleClef = RoutineCode::TrebleClef;
    // Columns of the accidental, leftwards from the head, in 0.125 x point size.
    static constexpr int32_t maxAccPos = 10;
    static constexpr int32_t maxDots = 4;
    static constexpr int32_t maxVelocity = 120;
    static constexpr float defaultRelDur = 0.875f;

    // A new note of the given value code (numCP 2 and the note defaults).
    static std::shared_ptr<LMNote> create(int32_t routineCode);

    LMNote();
    // The partners further on stop pointing back at a note that is gone: a
    // note taken out of the score may die (with the undo record or selection
    // that held it last) while the partner it owns lives on in the score; the
    // beam and tuplets it keeps forget it.
    ~LMNote() override;

    // ---- Pitch and accidental fields (LMNote.cpp) -----------------------------------
    int32_t clef() const { return m_clef; }
    virtual void setClef(int32_t clef) { m_clef = clef; }
    int32_t keyNote() const { return m_keyNote; }
    // Also the pitch of the extended data, when the note has some.
    void setKeyNote(int32_t key);
    int32_t accidental() const { return m_accidental; }
    // 0 also hides the accidental.
    void setAccidental(int32_t accidental);
    bool accOn() const { return m_accOn; }
    void setAccOn(bool on) { m_accOn = on; }
    bool accForce() const { return m_accForce; }
    void setAccForce(bool force) { m_accForce = force; }
    int32_t accPos() const { return m_accPos; }
    void setAccPos(int32_t column) { m_accPos = column; }
    bool accAdjusted() const { return m_accAdjusted; }
    void setAccAdjusted(bool adjusted) { m_accAdjusted = adjusted; }
    bool accBracket() const { return m_accBracket; }
    void setAccBracket(bool bracket) { m_accBracket = bracket; }
    bool isFicta() const { return m_isFicta; }
    void setFicta(bool ficta) { m_isFicta = ficta; }
    int32_t transInterval() const { return m_transInterval; }
    void setTransInterval(int32_t semitones) { m_transInterval = semitones; }
    void addTransInterval(int32_t semitones) { m_transInterval += semitones; }
    int32_t tuningValue() const { return m_tuningValue; }
    void setTuningValue(int32_t value) { m_tuningValue = value; }
    // d = 1 moves the accidental a column away from the head (up to 10), d = -1 a
    // column nearer (down to 0); any call marks the column as set by hand.
    void shiftAcc(int32_t direction);

    // ---- Pitch logic (LMNotePitch.cpp) ----------------------------------------------
    // Whole-semitone alteration of the note's accidental.
    int32_t pitchFromAccidental() const;
    // The diatonic index: steps + the clef's base value (a clef of 0 is stored as
    // treble first).
    int32_t totalSteps();
    // keyNote = the white key of the (clamped) diatonic index + the accidental's
    // alteration. The key signature acts through the accidental only; it is kept
    // in the signature for the callers that pass it.
    void calcKeyNote(int32_t keySig);
    // The alteration the key signature gives the staff degree of a diatonic index.
    // Custom signatures (8, 9) are asked of the score's custom key signatures; a
    // note without a score has none and they alter nothing.
    int32_t applyKeySig(int32_t diatonicIndex, int32_t keySig) const;
    int32_t getKeySigAccidental(int32_t keySig);
    // The note's measure's answer about the note, asked once its accidental 3 is
    // resolved and only when neither forcing nor a tie decides: 0 hide the
    // accidental, 1 show it, any other answer show it when it differs from the
    // key signature's. A note outside any measure passes none, which counts as such
    // an other answer.
    using MeasureCheck = std::function<int32_t(const LMNote&)>;

    // Resolves accidental 3 from the key signature and decides whether the
    // accidental is shown.
    void calcAccidental(int32_t keySig, const MeasureCheck& measureCheck);
    // Sets and shows the accidental, then resolves it and recomputes the key.
    // Then every note of the measure decides its accidental again.
    void changeAccidentalTo(int32_t accidental, int32_t keySig, const MeasureCheck& measureCheck);
    // Steps the accidental (3 taken as the key's) by d, within -2 ... 2; then
    // the measure decides again.
    void rotateAccidental(int32_t step, int32_t keySig, const MeasureCheck& measureCheck);
    // Both without the measure's decision: a command changing many notes of a
    // measure has it decide once when all have changed (checkOtherAccidentals).
    void changeAccidentalAlone(int32_t accidental, int32_t keySig, const MeasureCheck& measureCheck);
    void rotateAccidentalAlone(int32_t step, int32_t keySig, const MeasureCheck& measureCheck);
    // keyNote minus the white key of the note's position; accidentalFromKeyNum also
    // stores it when the accidental is 3 or less.
    int32_t accFromKeyNum();
    void accidentalFromKeyNum();
    // Follows a clef change under the note (clefAtBeat: the clef in force at its
    // beat) by moving its steps; its pitch is unchanged.
    void adjustToPitch(int32_t clefAtBeat);

    // The same with the key signature and clef in force on the note's staff (its
    // global staff number; 0 without a staff) taken from the note's measure info.
    int32_t keySigIn(const MeasureInfo& info) const;
    void newKeyNote(const MeasureInfo& info);
    int32_t getKeySigAccidental(const MeasureInfo& info);
    void adjustToPitch(const MeasureInfo& info);
    // The key one staff degree above the note, altered by the trill interval of the
    // attached fermata-type sign (read from the sign by the caller), in hundredths
    // of a semitone; 0 for a note without such a sign.
    int32_t calculateTrillInterval(int32_t trillInterval) const;
    // The same with the interval of the attached sign itself.
    int32_t calculateTrillInterval() const;

    // ---- Accidentals within the note's own measure (LMNotePitch.cpp) ----------------------
    // The measure of the note's voice that holds it; nullptr outside a score.
    Measure* voiceMeasure() const;
    // The key signature of the note's staff in its measure; 0 outside a score.
    int32_t keySigInMeasure() const;
    // The answer of the note's own measure (see MeasureCheck); empty outside one.
    MeasureCheck measureCheck() const;
    // Resolves and decides the accidental against the note's measure, then
    // re-checks the other notes of the measure.
    void calcAcc();
    // Every note of the note's voice in its measure decides its accidental again,
    // each with the key signature of its own staff. Only the common accidental
    // rule re-checks; the others leave a line in the log.
    void checkOtherAccidentals();

    // ---- Stems and ties (LMNoteStems.cpp) ---------------------------------------------
    // The end of a stem that points in `direction` (1 up, -1 down) from its head:
    // a stem always reaches at least the staff's middle line.
    static float stemEndReachingMiddleLine(int32_t direction, float end, float middle);
    // 1 up, -1 down; a note in a chord answers its chord's direction.
    int32_t direction() const;
    int32_t forceDirection() const { return m_forceDirection; }
    virtual void setForceDirection(int32_t direction);
    void setForceDirectionFromChord(int32_t direction) { m_forceDirection = direction; }
    int32_t tieDirection() const { return m_tieDirection; }
    void setTieDirection(int32_t side) { m_tieDirection = side; }
    bool stemOn() const { return m_stemOn; }
    void setStemOn(bool on) { m_stemOn = on; }
    int32_t shiftFlag() const { return m_shiftFlag; }
    void setShiftFlag(int32_t flag) { m_shiftFlag = flag; }

    // Forced direction, else up below the staff's middle line and down on or above
    // it; an automatic stem puts its tie on the other side, a forced one on the same.
    void chooseStemDirection();
    // Ignored by a forced note; otherwise direction = d and the tie opposite.
    virtual void setStemDirection(int32_t direction);
    void setDirectionFromChord(int32_t direction);
    void checkStemFlip(int32_t direction);
    void flipStem();
    void calcFlipStem();
    void changeDirection();
    void flipTie() { m_tieDirection = -m_tieDirection; }

    // Default stem length in points; the shortest stem in steps.
    virtual float calcDefaultStem() const;
    // The steps past the default length that the stem of an unbeamed note of that
    // value (a note code), stem up (direction 1) or down, runs to meet flags cut
    // whole in that music font (SMuFL's flags of three to five strokes, by their
    // stem anchors); none where the font stacks its flags or the value has fewer.
    static std::optional<float> smuflFlagReachSteps(int32_t valueCode, int32_t direction, int32_t musicFont);
    virtual int32_t minimumSteps() const;
    virtual void setDefaultStem();
    void recalcStem();
    void adjustStem();
    void adjust() override { adjustStem(); }
    int32_t stemHeightInSteps() const;
    void alterY2(int32_t steps);
    // Also the direction: up when the stem end is at or above the head.
    void sety2(float y) override;

    // ---- Placement and moves (LMNoteStems.cpp) ----------------------------------------
    // The head stands 0.28 x point size left (shiftFlag -1) or right (1) of x.
    void setx1(float x) override;
    void setY1FromSteps(int32_t steps) override;
    void adjustToStaff() override;
    void adjustToSpine() override;
    // A note's bounds depend on its place alone, and a chord's or beam group's on
    // all its members: the last full pass gives them. A duration bar's end
    // follows the note.
    void placeOnSpine() override
    {
        setx1(spineX());
        if (m_drawsDuration)
            calculateDuration();
    }
    bool placesOnSpineAlone() const override { return true; }
    float centreNote() const { return x1(); }
    float beamNotePos() const { return y1(); }
    float furthestY1() const { return y1(); }
    float noteWidth() const { return 0.3f * pointSize(); }
    int32_t lastSteps() const { return m_lastSteps; }
    void setLastSteps() { m_lastSteps = steps(); }
    void setLastSteps(int32_t steps) { m_lastSteps = steps; }

    // Anchors the current position: the x offset from the spine's x of the beat
    // position, and the stem after the drop.
    void calcOffsets() override;
    void adjustToNewPoint(const Point& point) override;
    void morvinAdjustToNewPoint(const Point& point) override;
    void adjustToNewPoint2(const Point& point);
    // After the head moved: new steps; when they changed, the accidental follows the
    // key signature again and the key is recomputed.
    using LMImage::calcValuesInMove;
    void calcValuesInMove(int32_t keySig, const MeasureCheck& measureCheck);
    // The same, only when the head (point 1) was moved.
    using LMImage::afterMove;
    void afterMove(int32_t keySig, const MeasureCheck& measureCheck);
    // New steps and key; the accidental stays.
    using LMImage::afterUndo;
    void afterUndo(int32_t keySig);
    virtual void resetAccAdjust(bool adjusted);

    // ---- Head and stem geometry (LMNoteStems.cpp) ---------------------------------------
    // Half the head width and the x of the stem, for the music font index in use
    // (MusicFontIndex; the drawing service's musicFont).
    float hHeadWidth(int32_t musicFont) const;
    virtual float stemPos(int32_t musicFont) const;
    bool isAWholeNote() const;

    // ---- Drawing: heads, stems, flags, accidentals, dots, ties, ledgers
    // (drawing/score/LMNoteDrawing.cpp)
    // The whole drawing pass of the note; nothing when its cached bounds miss the
    // update rectangle.
    void drawImage(const DrawContext& context) override;
    // The procedure of the note's value (the drawing pass without its culling and
    // duration bar).
    // Notes with a glyph set of their own (the Tolvek kinds) replace it.
    virtual void drawValueProcedure(const DrawContext& context);
    void setColor(Canvas& canvas) const override;
    // The colour of the voice-colour list for a playback channel (1-16); channels
    // below 1 and above 16 (a damaged 8-bit field) take the nearest valid one.
    static Colour channelColour(int32_t channel);
    void drawNoteHeadAndStem(const DrawContext& context);
    void drawStem(const DrawContext& context, float x, float y, float length);
    void drawHead(const DrawContext& context, float x, float y);
    void drawBeamFlag(const DrawContext& context);
    void drawFlags(const DrawContext& context);
    // The member form, drawn by the chord for each member but its main note.
    virtual void drawInChord(const DrawContext& context);
    void drawExtraChordStem(const DrawContext& context);
    void checkSlash(const DrawContext& context);
    void drawSlash(const DrawContext& context);
    void addAccidental(const DrawContext& context);
    // The accidental and dot forms; addAccidental reaches a subclass's glyphs
    // through them.
    virtual void drawNormalAcc(const DrawContext& context);
    virtual void drawFictaAcc(const DrawContext& context);
    void drawNeumeAcc(const DrawContext& context);
    virtual void drawDots(const DrawContext& context);
    void drawTie(const DrawContext& context);
    // The time signature shown between this note and the note it is tied to.
    LMImage* checkForTieTimeSig() const;
    void drawShortTie(const DrawContext& context);
    void drawShortDottedTie(const DrawContext& context);
    // Where the arriving half of a tie from the system before starts, in page
    // points: clear of the clef and signatures that open this note's system.
    float arrivingTieStartX() const;
    bool shouldShiftLedgers(int32_t headKind) const;
    void drawLedgers(const DrawContext& context);
    void drawMedLedgers(const DrawContext& context);
    void drawWideLedgers(const DrawContext& context);
    void drawNoteBracket(const DrawContext& context);
    void drawTremolo(const DrawContext& context);
    void toggleLedgers() { m_ledgersOn = !m_ledgersOn; }
    void toggleStems() { m_stemOn = !m_stemOn; }
    void toggleAccBracket() { m_accBracket = !m_accBracket; }
    void toggleNoteBracket() { m_noteBracket = !m_noteBracket; }
    void toggleFicta() { m_isFicta = !m_isFicta; }

    // ---- Extents and erase rectangles (LMNoteExtents.cpp) ---------------------------------
    Rect getEraseRect() const override;
    Rect getExtendedEraseRect() override;
    Rect getImageRect() const override;
    void passImageBounds(const Rect& bounds) { setImageBounds(bounds); }
    Rect getTieEraseRect() const;
    Rect getDurationEraseRect() const;
    virtual float accidentalWidth() const;
    bool onLine() const { return steps() % 2 == 0; }
    float getNoteWidth() const { return 0.29f * pointSize(); }
    float leftEdge() const { return x1() - 0.15f * pointSize(); }
    // Where its ink begins, estimated from the fields: the head's left edge, an
    // accidental before it, ledger lines a tenth of the size beyond the head off
    // the staff. What stands before a note (a clef change, a begin-repeat sign)
    // keeps its distance from it.
    virtual float inkLeft() const;
    float rightEdge() const { return x1() + 0.15f * pointSize(); }
    float top() const { return direction() == 1 ? y2() : y1(); }
    float bottom() const { return direction() == 1 ? y1() : y2(); }

    // ---- Durations, dots and tuplets (LMNoteDurations.cpp) ------------------------------
    float noteDuration() const { return m_noteDuration; }
    void setQVDuration(float duration) { m_noteDuration = duration; }
    virtual void recalcDuration();
    // r = -1 double whole, 0 whole ... 7 hundred-twenty-eighth.
    virtual void setRhythm(int32_t rhythm);
    virtual void halveDuration();
    virtual void doubleDuration();
    void setFullDuration(float duration);
    float endBeatPos() const override { return beatPos() + m_noteDuration; }

    int32_t dotted() const { return m_dotted; }
    void setDotted(int32_t dots);
    void addDot();
    void removeDot();
    void shiftDotPos(int32_t direction);
    int32_t dotHor() const { return m_dotHor; }
    void setDotHor(int32_t offset) { m_dotHor = offset; }
    int32_t dotVert() const { return m_dotVert; }
    void setDotVert(int32_t offset) { m_dotVert = offset; }
    bool manualDot() const { return m_manualDot; }
    void setManualDot(bool manual) { m_manualDot = manual; }

    int32_t tuplet() const { return m_tuplet; }
    void setTupletValue(int32_t count) { m_tuplet = count; }
    int32_t inTimeOf() const { return m_inTimeOf; }
    void setInTimeOf(int32_t count) { m_inTimeOf = count; }
    int32_t tuplet2() const { return m_tuplet2; }
    void setTupletValue2(int32_t count) { m_tuplet2 = count; }
    int32_t inTimeOf2() const { return m_inTimeOf2; }
    void setInTimeOf2(int32_t count) { m_inTimeOf2 = count; }
    const std::shared_ptr<LMTuplet>& tupletImage() const { return m_tupletImage; }
    virtual void setTupletImage(std::shared_ptr<LMTuplet> tuplet) { m_tupletImage = std::move(tuplet); }
    const std::shared_ptr<LMTuplet>& tupletImage2() const { return m_tupletImage2; }
    virtual void setTupletImage2(std::shared_ptr<LMTuplet> tuplet) { m_tupletImage2 = std::move(tuplet); }
    bool drawsTuplet() const { return m_drawsTuplet; }
    void setDrawsTuplet(bool draws) { m_drawsTuplet = draws; }
    bool drawsTuplet2() const { return m_drawsTuplet2; }
    void setDrawsTuplet2(bool draws) { m_drawsTuplet2 = draws; }

    // ---- Ties (LMNoteDurations.cpp) -------------------------------------------------
    bool startsTie() const { return m_startsTie; }
    void setStartsTie(bool starts) { m_startsTie = starts; }
    bool endsTie() const { return m_endsTie; }
    void setEndsTie(bool ends) { m_endsTie = ends; }
    bool dottedTie() const { return m_dottedTie; }
    void setDottedTie(bool dotted) { m_dottedTie = dotted; }
    const std::shared_ptr<LMNote>& tiedTo() const { return m_tie.to; }
    void setTiedTo(std::shared_ptr<LMNote> note) { m_tie.to = std::move(note); }
    LMNote* tiedFrom() const { return m_tie.from; }
    void setTiedFrom(LMNote* note) { m_tie.from = note; }
    int32_t tiedToID() const { return m_tie.toID; }
    void setTiedToID(int32_t id) { m_tie.toID = id; }
    // Durations along a tie chain; a chain that runs back into itself (only a
    // damaged file makes one) is followed once round.
    float connectedDuration() const;
    // The notes tied after this one, nearest first, each once: the walks that
    // take a tie chain apart stop there rather than run round a damaged chain.
    std::vector<LMNote*> notesTiedAfter() const;
    float fullDuration() const;
    float addDuration() const;
    void shiftTieHeight(int32_t amount);
    void alterTieYOffset(int32_t amount) { m_tieYOffset += amount; }
    void alterTieYOffset2(int32_t amount) { m_tieYOffset2 += amount; }
    void alterTieHeight(int32_t amount) { m_tieHeight += amount; }
    void alterTieStartX(int32_t amount) { m_tieStartXOffset += amount; }
    void alterTieEndX(int32_t amount) { m_tieEndXOffset += amount; }
    int32_t tieYOffset() const { return m_tieYOffset; }
    int32_t tieYOffset2() const { return m_tieYOffset2; }
    int32_t tieHeight() const { return m_tieHeight; }
    int32_t tieStartX() const { return m_tieStartXOffset; }
    int32_t tieEndX() const { return m_tieEndXOffset; }
    void setTieHeight(int32_t height) { m_tieHeight = height; }
    void setTieYOffset(int32_t offset) { m_tieYOffset = offset; }
    void setTieYOffset2(int32_t offset) { m_tieYOffset2 = offset; }
    void setTieStartXOffset(int32_t offset) { m_tieStartXOffset = offset; }
    void setTieEndXOffset(int32_t offset) { m_tieEndXOffset = offset; }

    // ---- Performance values (LMNoteDurations.cpp) ----------------------------------------
    int32_t velocity() const { return m_velocity; }
    // Also the velocity of the extended data, when the note has some.
    virtual void setNoteVelocity(int32_t velocity);
    // Raises the velocity by d, at most to 120.
    void addVelocity(int32_t amount);
    float relDur() const { return m_relDur; }
    virtual void setRelDuration(float fraction) { m_relDur = fraction; }
    // An extended note with data is never muted.
    bool isMuted() const;
    // The flag as set, whatever extended data says.
    bool mutedFlag() const { return m_isMuted; }
    void setIsMuted(bool muted) { m_isMuted = muted; }
    // Sounding length in quarter notes. playsOrnament: the performance plays an
    // ornament or tremolo for the note. A glissando sounds when the controller's
    // glissando playback switch is on.
    float midiDuration(bool playsOrnament) const;

    // ---- Articulations (LMNoteDurations.cpp) --------------------------------------------
    const std::shared_ptr<LMArticulation>& articulation() const { return m_articulation; }
    bool hasArticulation() const { return m_hasArticulation; }
    void setHasArticulation(bool has) { m_hasArticulation = has; }
    void passArticulation(std::shared_ptr<LMArticulation> articulation) { m_articulation = std::move(articulation); }
    // Drops the articulation; velocity returns to the controller's entry velocity
    // and relDur to 0.875.
    void freeArticulation();
    // Drops the articulation; velocity and relDur stay.
    void removeArticulation();
    // Takes the articulation in place of any earlier one (which is freed) and lets
    // it change how the note plays; a note in a chord hands it to the chord.
    void addArticulationImage(std::shared_ptr<LMArticulation> articulation);
    // As addArticulationImage, but a present sign is only let go, keeping the
    // velocity and playback length it gave.
    void addArticulationSoft(std::shared_ptr<LMArticulation> articulation);

    // ---- Links to other objects (LMNote.cpp) ---------------------------------------------
    // The chord (routine code 73) the note is a member of; it answers the note's
    // protocol for its members.
    LMNote* chord() const { return m_chord; }
    // Joining or leaving a chord ends any hold on a chord to return to.
    void setChord(LMNote* chord)
    {
        m_chord = chord;
        m_returnChord.reset();
    }
    // A note taken out of its chord holds that chord as the one it goes back
    // into, so that chord() stays valid for as long as the note lives outside
    // the score (in an undo record, a selection or a copy), even after the
    // chord left the score with its last member. Never a member's own chord:
    // that would hold itself.
    void keepReturnChord(std::shared_ptr<LMNote> chord)
    {
        m_chord = chord.get();
        m_returnChord = std::move(chord);
    }
    const std::shared_ptr<LMNote>& returnChord() const { return m_returnChord; }
    const std::shared_ptr<LMBeam>& beam() const { return m_beam; }
    virtual void setBeam(std::shared_ptr<LMBeam> beam) { m_beam = std::move(beam); }
    bool isBeamed() const { return m_isBeamed; }
    virtual void setIsBeamed(bool beamed) { m_isBeamed = beamed; }
    bool isFirstNote() const { return m_isFirstNote; }
    virtual void setIsFirstNote(bool first) { m_isFirstNote = first; }
    const std::shared_ptr<LMBeam>& wasInBeam() const { return m_wasInBeam; }
    void setWasInBeam(std::shared_ptr<LMBeam> beam) { m_wasInBeam = std::move(beam); }
    int32_t beamFlag() const { return m_beamFlag; }
    void setBeamFlag(int32_t flag) { m_beamFlag = flag; }
    // Negative: flags to the left, positive: to the right.
    void addBeamFlagLeft() { --m_beamFlag; }
    void addBeamFlagRight() { ++m_beamFlag; }
    void clearBeamFlag() { m_beamFlag = 0; }
    const std::shared_ptr<LMFermata>& fermata() const { return m_fermata; }
    bool hasFermata() const { return m_hasFermata; }
    void passFermata(std::shared_ptr<LMFermata> fermata) { m_fermata = std::move(fermata); }
    void setHasFermata(bool has) { m_hasFermata = has; }
    const std::shared_ptr<LMSmartSlur>& slurObject() const { return m_slurObject; }
    bool hasSlur() const { return m_hasSlur; }
    void passSlur(std::shared_ptr<LMSmartSlur> slur) { m_slurObject = std::move(slur); }
    void setHasSlur(bool has) { m_hasSlur = has; }
    const std::shared_ptr<LMSmartSlur>& wasInSlur() const { return m_wasInSlur; }
    void setWasInSlur(std::shared_ptr<LMSmartSlur> slur) { m_wasInSlur = std::move(slur); }

    const std::shared_ptr<LMNote>& glissTo() const { return m_gliss.to; }
    void setGlissTo(std::shared_ptr<LMNote> note) { m_gliss.to = std::move(note); }
    LMNote* glissFrom() const { return m_gliss.from; }
    void setGlissFrom(LMNote* note) { m_gliss.from = note; }
    bool startsGliss() const { return m_startsGliss; }
    void setStartsGliss(bool starts) { m_startsGliss = starts; }
    bool endsGliss() const { return m_endsGliss; }
    void setEndsGliss(bool ends) { m_endsGliss = ends; }
    int32_t glissType() const { return m_glissType; }
    void setGlissType(int32_t type) { m_glissType = type; }
    int32_t glissToID() const { return m_gliss.toID; }
    void setGlissToID(int32_t id) { m_gliss.toID = id; }
    int32_t glissStartOffset() const { return m_glissStartOffset; }
    void setGlissStartOffset(int32_t offset) { m_glissStartOffset = offset; }
    int32_t glissEndOffset() const { return m_glissEndOffset; }
    void setGlissEndOffset(int32_t offset) { m_glissEndOffset = offset; }
    int32_t glissLineType() const { return m_glissLineType; }
    void setGlissLineType(int32_t type) { m_glissLineType = type; }

    const std::shared_ptr<LMTremoloBeam>& tremoloBeam() const { return m_tremoloBeam; }
    void setTremoloBeam(std::shared_ptr<LMTremoloBeam> beam) { m_tremoloBeam = std::move(beam); }
    const std::shared_ptr<LMNote>& tremoloBeamTo() const { return m_tremoloPartner.to; }
    void setTremoloBeamTo(std::shared_ptr<LMNote> note) { m_tremoloPartner.to = std::move(note); }
    LMNote* tremoloBeamFrom() const { return m_tremoloPartner.from; }
    void setTremoloBeamFrom(LMNote* note) { m_tremoloPartner.from = note; }
    bool startsTremoloBeam() const { return m_startsTremoloBeam; }
    void setStartsTremoloBeam(bool starts) { m_startsTremoloBeam = starts; }
    bool endsTremoloBeam() const { return m_endsTremoloBeam; }
    void setEndsTremoloBeam(bool ends) { m_endsTremoloBeam = ends; }
    int32_t tremoloBeamToID() const { return m_tremoloPartner.toID; }
    void setTremoloBeamToID(int32_t id) { m_tremoloPartner.toID = id; }
    int32_t tremYOffset() const { return m_tremYOffset; }
    void setTremYOffset(int32_t offset) { m_tremYOffset = offset; }
    int32_t tremYOffset2() const { return m_tremYOffset2; }
    void setTremYOffset2(int32_t offset) { m_tremYOffset2 = offset; }
    int32_t tremStartXOffset() const { return m_tremStartXOffset; }
    void setTremStartXOffset(int32_t offset) { m_tremStartXOffset = offset; }
    int32_t tremEndXOffset() const { return m_tremEndXOffset; }
    void setTremEndXOffset(int32_t offset) { m_tremEndXOffset = offset; }

    // ---- Head, tremolo and drawing switches (LMNote.cpp) -----------------------------------
    int32_t headType() const { return m_headType; }
    void setHeadType(int32_t kind) { m_headType = kind; }
    bool hasSlash() const { return m_hasSlash; }
    void setHasSlash(bool slash) { m_hasSlash = slash; }
    bool ledgersOn() const { return m_ledgersOn; }
    void setLedgersOn(bool on) { m_ledgersOn = on; }
    bool noteBracket() const { return m_noteBracket; }
    void setNoteBracket(bool bracket) { m_noteBracket = bracket; }
    int32_t tremolo() const { return m_tremolo; }
    // Also the stroke offset of the flagged values (1 eighth ... 4 sixty-fourth and
    // shorter), regular or grace codes alike.
    void setTremolo(int32_t strokes);
    void setTremoloValue(int32_t strokes) { m_tremolo = strokes; }
    int32_t tremOffset() const { return m_tremOffset; }
    void setTremOffset(int32_t offset) { m_tremOffset = offset; }

    // ---- Extended and external data (LMNote.cpp) --------------------------------------------
    bool isExtendedNote() const { return m_isExtendedNote; }
    void setIsExtendedNote(bool extended) { m_isExtendedNote = extended; }
    const std::shared_ptr<ExtendedData>& getExtendedData() const { return m_extendedData; }
    void setExtendedData(std::shared_ptr<ExtendedData> data) { m_extendedData = std::move(data); }
    int32_t saveID() const { return m_saveID; }
    void setSaveID(int32_t id) { m_saveID = id; }
    int32_t dastreID() const { return m_dastreID; }
    void setDastreID(int32_t id) { m_dastreID = id; }
    int32_t conTimbreID() const override { return m_conTimbreID; }
    void setConTimbreID(int32_t id) { m_conTimbreID = id; }
    bool hasAntescofoData() const { return m_hasAntescofoData; }
    void setHasAntescofoData(bool has) { m_hasAntescofoData = has; }
    const std::string& antescofoData() const { return m_antescofoData; }
    void setAntescofoData(std::string text) { m_antescofoData = std::move(text); }
    bool isGFWDNote() const { return m_isGFWDNote; }
    void setIsGFWDNote(bool member) { m_isGFWDNote = member; }
    bool isMainGFWDNote() const { return m_isMainGFWDNote; }
    void setIsMainGFWDNote(bool main) { m_isMainGFWDNote = main; }
    const std::shared_ptr<GFWDData>& gfwdData() const { return m_gfwdData; }
    void setGfwdData(std::shared_ptr<GFWDData> data) { m_gfwdData = std::move(data); }
    bool drawsDuration() const { return m_drawsDuration; }
    void setDrawsDuration(bool draws) { m_drawsDuration = draws; }
    float xBarEnd() const { return m_xBarEnd; }
    void setXBarEnd(float x) { m_xBarEnd = x; }
    float yBarEnd() const { return m_yBarEnd; }
    void setYBarEnd(float y) { m_yBarEnd = y; }
    int32_t measureNum2() const { return m_measureNum2; }
    void setMeasureNum2(int32_t measure) { m_measureNum2 = measure; }
    // The duration bar's end: the point the note's duration reaches from its
    // beat, on its own system or, on a later one, at the note's height on its
    // staff there. Recomputed whenever the note is re-placed or its duration
    // changes, never while drawing; a note outside a score keeps its end.
    void calculateDuration();

    // ---- Export records: GMN, qlist, explode and Lumora (interchange/score/LMNoteExport.cpp)
    // The controller's GMN settings decide the markup: at level 1 and above slurs,
    // beams, articulations and tremolos are written. Ties are numbered by the
    // export run's state, keyed by the note that starts the tie chain.
    using LMImage::buildGuido;
    void buildGuido(std::string& text, GuidoWriterState& state) const override;
    // What stands inside the beam, articulation and tremolo tags: the note with
    // its tie tags, or a chord's members in braces.
    virtual void buildGuidoBody(std::string& text, GuidoWriterState& state) const;
    // Pitch and duration only: "c1*1/4 " for a quarter middle C.
    void buildSal(std::string& text) const;
    // The GMN duration fraction of the note's value with `dots` dots and both
    // tuplet levels. Values without a GMN denominator (codes outside 64-72)
    // leave the denominator as the caller set it.
    void calcGuidoDuration(int32_t& numerator, int32_t& denominator, int32_t dots) const;
    void buildGuidoTrem(std::string& text) const;
    // The diatonic index of the head (steps + the clef's base value, a clef of 0
    // counting as treble), without storing the clef.
    int32_t exportDiatonicIndex() const;
    // The OM rhythm-tree element with the pitch in cents, marking tie starts (TS)
    // and ends (TE).
    virtual void buildOM(std::string& text) const;
    // Whether the note is the last entry of its beam.
    bool isLastNote() const;
    // One Max qlist line; false (and nothing written) for a note that ends a tie.
    bool buildQList(std::string& text) const override;
    bool buildExplode(std::string& text) const override;
    // The Lumora records of the note, or of a stemless chord member.
    virtual void writeLMImage(LumoraRecordWriter& out) const;
    void writeLMInChord(LumoraRecordWriter& out) const;
    void lMTie(LumoraRecordWriter& out) const;
    void lMShortTie(LumoraRecordWriter& out) const;
    // Lumora accidental code (1 double flat ... 5 double sharp, 0 none), its
    // column and the flag count of the note's value.
    int32_t calcLMAcc() const;
    int32_t calcLMAccPos() const;
    virtual int32_t lMOrigNoteType() const;
    // Lumora accidental code 1..5 to -2..2; anything else 0.
    static int32_t calcQVAcc(int32_t lumoraCode);

    // ---- MusicXML note element (interchange/score/LMNoteMusicXML.cpp) ------------------------
    // measureX: the measure's left x in points; voice: the number written in the
    // voice element; firstStaff: the global number of the part's first staff.
    virtual void writeXML(float measureX, int32_t voice, int32_t firstStaff, MusicXMLWriterState& state) const;
    void buildXMLNote(float measureX, int32_t voice, int32_t firstStaff, bool chordFlag,
        MusicXMLWriterState& state) const;
    char getXMLPitchName() const;
    int32_t getXMLOctave() const;
    float getXMLAlter() const;
    // Quarters: the chord's duration for a chord member, else calcDur.
    virtual float getXMLNoteDuration() const;
    float calcDur() const;
    // ---- Copy, linking and archive (LMNoteArchive.cpp) ---------------------------------------
    // The note's record has 34 value groups; the groups from 7 on were added in
    // later file versions. Both archive forms read through one table of them.
    static constexpr int32_t archiveGroupCount = 34;
    // The first file version that carries group n (1-based); 0 for the groups every
    // version carries and for numbers outside 1..34.
    static int32_t firstVersionOfGroup(int32_t group);

    std::shared_ptr<LMImage> copyWithZone() const override;
    // Copies for undo and the clipboard: the target gets this note's state and its
    // links; extended data is copied, never shared, so that editing one side
    // leaves the other as it was.
    void copyDataTo(LMImage& target) const override;
    // This new note (with its own code and id) takes the other's place in the
    // score: its position, links, tie partners on both sides, beam and tuplets.
    void copyDataFrom(LMNote& other);
    // Score, beam, tuplets and signs after reading; a duration bar ending beyond
    // the score's last measure ends in that measure.
    void linkObjects(Score* score) override;
    // Relinks the tie from tiedToID through the score's id index (a chord relinks
    // its members'). An id that names no note, the note itself or a chord leaves
    // the tie unset and is reported on the system log; loading goes on.
    virtual void findTies();
    // Unlinks the note from its signs, beam, tuplets and its tie, glissando and
    // tremolo-beam partners before it leaves the score.
    void preRelease() override;
    void releaseReferences() override;
    // A horizontal drag keeps within half the point size of where it began.
    void saveXPos() { setPasteOffset(x1()); }
    void restrainMove(Point& point) override;

    // The extended-note form's column 0, rows 0-15 (pitch, velocity, channel,
    // duration in milliseconds, then the record's fields from pitchFraction on);
    // integer fields take the row's value truncated toward zero.
    using ExtendedNoteForm = std::array<double, 16>;
    // Key, velocity, staff channel and duration from the note, the rest from rows 4-15.
    void makeExtendedNote(const ExtendedNoteForm& form);
    // Every field from the form.
    void forceExtendedNote(const ExtendedNoteForm& form);
    void removeExtendedNote();
    void softRemoveExtendedNote() { removeExtendedNote(); }

    std::string_view archiveClassName() const override;
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    // The note's record, one row per field; copies and takeovers copy from it.
    static const FieldTable<LMNote>& archiveFields();

    // ---- Glissandi (LMNoteGlissandi.cpp) --------------------------------------------------------
    void incrementGlissStart(int32_t amount) { m_glissStartOffset += amount; }
    void incrementGlissEnd(int32_t amount) { m_glissEndOffset += amount; }
    // Relinks the glissando from glissToID as findTies does the tie.
    virtual void findGlisses();
    // The x where an arriving glissando ends at this note, in front of its
    // accidental when one is shown (musicFont: the drawing service's font index).
    float accStartX(int32_t musicFont) const;
    // Squares of side pointSize centred on the partner's head; empty without one.
    Rect getGlissToEraseRect() const;
    Rect getGlissFromEraseRect() const;
    // The staff step a glissando from this note to `to` has reached at the end of
    // `system` (this note's), where a line crossing into a later system is split:
    // the rise shared out by the beats on either side of the split, or one step
    // short of the target when the beats cannot tell. The target's step without a
    // score.
    float glissStepAtSystemEnd(const LMNote& to, const System& system) const;
    // The line leaving this note (split at the end of its system), the arriving
    // part at step position s on this note's system, and the arriving part of a
    // glissando from another page (drawing/score/LMNoteDrawing.cpp).
    void drawGliss(const DrawContext& context);
    void drawShortGliss(const DrawContext& context, float steps);
    // The duration bar from the head to the stored end, over every system between
    // on this page.
    void drawDuration(const DrawContext& context);
    // The bar's part on a later page, from the system of `firstMeasure` (a
    // measure of that page) to the end system or the page's end.
    void drawPartialDurationBarFrom(const DrawContext& context, int32_t firstMeasure);
    // The note's colour (black when black) at the bar's opacity.
    void setDurationBarColour(const DrawContext& context) const;
    void checkCrossPageGliss(const DrawContext& context);

    // ---- Attachments (LMNoteAttachments.cpp) ----------------------------------------------------
    // A note of a chord hands the sign to its chord; otherwise a second sign is
    // chained after the first.
    void addFermata(std::shared_ptr<LMFermata> sign);
    // A note chains the sign as addFermata does; a chord replaces its sign.
    virtual void addFermataSoft(std::shared_ptr<LMFermata> sign) { addFermata(std::move(sign)); }
    void setFermata(std::shared_ptr<LMFermata> sign);
    void removeFermata();
    void freeFermata();
    void setSlur(std::shared_ptr<LMSmartSlur> slur);
    // A note of a chord clears its chord's slur first.
    void clearSlur();
    // Remembers the current image id for relinking what is pasted.
    void saveIDDuringCopy() { m_saveID = imageID(); }
    void setGFWDData(const std::shared_ptr<GFWDData>& data);
    // Pitch in cents for the score follower, microtonal accidentals included.
    int32_t antescofoPitch() const;
    void alterTremStartX(int32_t amount) { m_tremStartXOffset += amount; }
    void alterTremEndX(int32_t amount) { m_tremEndXOffset += amount; }
    void alterTremYOffset(int32_t amount) { m_tremYOffset += amount; }
    void alterTremYOffset2(int32_t amount) { m_tremYOffset2 += amount; }
    // Folds a deviation of +-0.25, 0.5, 0.75 or 1.5 semitones into the accidental.
    void adjustEightTone(float deviation);
    void adjustToStaffWithoutSlurs() override;
    // Set by hand here, or in the note's chord.
    virtual bool isAccAdjusted() const;
    // A new grace note (or a new regular note) with the matching code and the
    // score's next id, taking this note's place through copyDataFrom.
    std::shared_ptr<LMNote> convertToGraphicNote();
    std::shared_ptr<LMNote> convertToRegularNote();
    // Relinks the tremolo beam from tremoloBeamToID, only when the note has a
    // tremolo beam object; an id naming a chord's member links the chord, whose
    // main note's id stands for it in the file.
    void findTremoloBeam();

    // ---- Playback queries (LMNotePlayback.cpp) -----------------------------------------------------
    // Playback key of a microtonal accidental: plain keys below 128, else
    // key x 256 + the fraction of a semitone x 200.
    int32_t calcAdjustedPitch(int32_t key) const;
    // The first turn, mordent, inverted mordent or trill of the note's (or its
    // chord's) sign chain.
    LMFermata* getPlayableOrnament() const;
    bool hasPlayableOrnament() const;
    // out: the main key, then the ornament's keys, -1 ending a trill or tremolo.
    void calculateOrnament(std::span<int32_t, 5> out) const;
    int32_t calculateOrnIntervalAbove(int32_t routineCode, const LMFermata& sign) const;
    int32_t calculateOrnIntervalBelow(int32_t routineCode, const LMFermata& sign) const;
    bool isPlayableTremoloBeam() const;
    // Velocity repair for files up to version 317: accents lower it, and it is
    // held within 5..125 for any articulation.
    void fixVelocity();
    // Duration in OM units (a quarter is 1024); a chord answers its main note's.
    virtual int32_t omDuration() const;
    float furthestLeftPosition() const;
    bool hasCustomHead() const { return m_headType >= 16 && m_headType <= 255; }

protected:
    // Stores the direction as it is, forced or not (the chord decides for its members).
    void setDirectionValue(int32_t direction) { m_direction = direction; }
    // A Lumora note record of type 0 filled with what every note record carries:
    // position (the stem end at the head for a stemless member), dot flag,
    // accidental and staff. The caller sets the type and the flag count.
    LumoraNoteRecord lumoraNoteRecord(const LumoraRecordWriter& out, bool stemless) const;
    // The tie records that follow a note's record: the tie it starts, and the
    // short tie into the first measure of a system where it ends one.
    void writeLMTieRecords(LumoraRecordWriter& out) const;
    // The first member of a beam group writes the group's records after its own.
    void writeLMBeamGroup(LumoraRecordWriter& out) const;

private:
    // freeing: a present sign is freed (addArticulationImage), not only let go.
    void attachArticulation(std::shared_ptr<LMArticulation> articulation, bool freeing);
    // calcAccidental with the measure's answer from `answer` (asked only when
    // neither forcing nor a tie decides).
    template <typename Answer>
    void decideAccidental(int32_t keySig, const Answer& answer);
    // interchange/score/LMNoteExport.cpp
    // The note that starts the tie chain this note belongs to.
    const LMNote* tieChainStart() const;
    // The duration in seconds the Max lines give the note (its tie chain at the
    // controller's tempo), or nothing for a note that ends a tie.
    std::optional<double> maxLineSeconds() const;
    // The stem of the beam's end note in staff steps (0 without one).
    float beamEndStemInSpaces() const;

    // interchange/score/LMNoteMusicXML.cpp
    void writeTieTo(MusicXMLWriterState& state) const;
    void writeNoteTypeTo(MusicXMLWriterState& state) const;
    void writeAccidentalTo(MusicXMLWriterState& state) const;
    void writeTimeModTo(MusicXMLWriterState& state) const;
    void writeNoteHeadTo(MusicXMLWriterState& state) const;
    void writeNotationsTo(MusicXMLWriterState& state) const;
    // The syllables sung to the note (or its chord), every verse's.
    void writeLyricsTo(MusicXMLWriterState& state) const;
    void writeTiedTo(MusicXMLWriterState& state) const;
    void writeSlideTo(MusicXMLWriterState& state) const;
    void writeTupletsTo(MusicXMLWriterState& state) const;
    void writeTupletStart(MusicXMLWriterState& state, const LMTuplet& tuplet, int32_t number, int32_t placement,
        const char* actualType, const char* normalType) const;
    // The type an outer tuplet shows when it holds an inner one: the value its
    // whole span in the time of its normal notes stands for.
    const char* nestedNoteType() const;
    // A chord answers through its first member only; a lone note always.
    bool speaksForChord() const;
    // The fermata-type sign the note exports: its own, or its chord's for the
    // chord's first member.
    const LMFermata* signForExport() const;
    bool isTupletEnd(const LMTuplet& tuplet) const;
    void writeOrnamentsTo(MusicXMLWriterState& state) const;
    // The note's (or its chord's) note-attached signs and articulation.
    void writeSignsTo(MusicXMLWriterState& state) const;
    // Tenths of a staff space from a length in points: round(points x 40 / 24).
    static int32_t tenths(float points);

    // Extended data that follows the note's key, velocity and duration.
    ExtendedData* liveExtendedData() const;
    // One kind of link between two notes (tie, glissando, tremolo beam): the
    // strong link forward, the back reference and the two flags.
    // A note's link to the partner it leads to (tie, glissando, tremolo beam):
    // the partner, the note that leads here, and the partner's saved image id that
    // the relinking pass after loading or pasting reads.
    struct NoteLink {
        std::shared_ptr<LMNote> to;
        NoteBackLink from;
        int32_t toID = -1;
    };
    struct PartnerLink {
        NoteLink LMNote::*link;
        bool LMNote::*starts;
        bool LMNote::*ends;
    };
    static const PartnerLink tieLink;
    static const PartnerLink glissLink;
    static const PartnerLink tremoloLink;
    // Links this note to the partner both ways (and sets both flags when asked).
    void linkTo(const PartnerLink& link, LMNote& partner, bool setFlags);
    // Undoes the link leaving this note, or the one arriving, on both sides.
    void unlinkLeaving(const PartnerLink& link);
    void unlinkArriving(const PartnerLink& link);
    // The note a saved link id names, through the score's id index; nullptr, with
    // a line on the system log, when the id names no usable partner.
    LMNote* partnerWithID(int32_t id, const char* link, bool chordAllowed) const;
    // While a note of a chord is copied it carries the chord's articulation,
    // fermata and tremolo beam as its own.
    void borrowChordAttachments();
    // A pasted note keeps no links to other objects (its articulation stays).
    void dropLinksForPaste();
    // The table of the archived value groups (LMNoteArchive.cpp).
    friend struct NoteArchiveTable;
    // The staff step of the note's staff in points and the y of its middle line
    // (0 without a staff).
    float staffStep() const;
    float middleLine() const;
    // Up below the middle line, down on or above it; the tie opposite.
    void chooseDirectionFromMiddleLine();
    void moveHeadTo(const Point& point);
    // Reverses direction and tie side, then the default stem (flipStem and kin).
    void reverseStem();

    // The members stand by size, the one-byte flags first (they fill the end of
    // the image's part), then the four-byte values, then pointers: a large score
    // holds a hundred thousand notes, and flags between wider members left about
    // eighty bytes of padding in each.

    // Flags and one-byte values.
    bool m_accOn = false;
    bool m_accForce = false;
    bool m_accAdjusted = false;
    bool m_accBracket = false;
    bool m_isFicta = false;
    bool m_manualDot = false;
    bool m_drawsTuplet = false;
    bool m_drawsTuplet2 = false;
    int8_t m_velocity = 64;  // 8-bit, as archived
    bool m_isMuted = false;
    bool m_stemOn = true;
    bool m_hasSlash = false;
    bool m_ledgersOn = true;
    bool m_noteBracket = false;
    bool m_startsTie = false;
    bool m_endsTie = false;
    bool m_dottedTie = false;
    bool m_isBeamed = false;
    bool m_isFirstNote = false;
    bool m_hasArticulation = false;
    bool m_hasFermata = false;
    bool m_hasSlur = false;
    bool m_startsGliss = false;
    bool m_endsGliss = false;
    bool m_startsTremoloBeam = false;
    bool m_endsTremoloBeam = false;
    bool m_isExtendedNote = false;
    bool m_hasAntescofoData = false;
    bool m_isGFWDNote = false;
    bool m_isMainGFWDNote = false;
    bool m_drawsDuration = false;

    // Pitch and accidentals.
    int32_t m_clef = 0;
    int32_t m_keyNote = 0;
    int32_t m_accidental = 0;
    int32_t m_accPos = 2;
    int32_t m_transInterval = 0;
    int32_t m_tuningValue = 0;

    // Time and duration.
    float m_noteDuration = 0.0f;
    int32_t m_dotted = 0;
    int32_t m_dotHor = 0;
    int32_t m_dotVert = 0;
    int32_t m_tuplet = 1;
    int32_t m_inTimeOf = 1;
    int32_t m_tuplet2 = 1;
    int32_t m_inTimeOf2 = 1;
    float m_relDur = defaultRelDur;

    // Stem, head and ties.
    int32_t m_direction = -1;
    int32_t m_forceDirection = 0;
    int32_t m_shiftFlag = 0;
    int32_t m_headType = 0;
    int32_t m_tremolo = 0;
    int32_t m_tremOffset = 0;
    int32_t m_lastSteps = 0;
    int32_t m_tieDirection = 1;
    int32_t m_tieHeight = 0;
    int32_t m_tieYOffset = 0;
    int32_t m_tieYOffset2 = 0;
    int32_t m_tieStartXOffset = 0;
    int32_t m_tieEndXOffset = 0;

    // Beams, glissandi and tremolo beams.
    int32_t m_beamFlag = 0;
    int32_t m_glissType = -1;
    int32_t m_glissStartOffset = 0;
    int32_t m_glissEndOffset = 0;
    int32_t m_glissLineType = 0;
    int32_t m_tremYOffset = 0;
    int32_t m_tremYOffset2 = 0;
    int32_t m_tremStartXOffset = 0;
    int32_t m_tremEndXOffset = 0;

    // Extended and external data, duration bars.
    int32_t m_saveID = 0;
    int32_t m_dastreID = 0;
    int32_t m_conTimbreID = 0;
    float m_xBarEnd = 0.0f;
    float m_yBarEnd = 0.0f;
    int32_t m_measureNum2 = 0;

    // Links to other notes and objects.
    NoteLink m_tie;
    NoteLink m_gliss;
    NoteLink m_tremoloPartner;
    std::shared_ptr<LMTuplet> m_tupletImage;
    std::shared_ptr<LMTuplet> m_tupletImage2;
    std::shared_ptr<LMBeam> m_beam;
    std::shared_ptr<LMBeam> m_wasInBeam;
    LMNote* m_chord = nullptr;
    // Set only while the note is outside the chord m_chord names.
    std::shared_ptr<LMNote> m_returnChord;
    std::shared_ptr<LMArticulation> m_articulation;
    std::shared_ptr<LMFermata> m_fermata;
    std::shared_ptr<LMSmartSlur> m_slurObject;
    std::shared_ptr<LMSmartSlur> m_wasInSlur;
    std::shared_ptr<LMTremoloBeam> m_tremoloBeam;
    std::shared_ptr<ExtendedData> m_extendedData;
    std::shared_ptr<GFWDData> m_gfwdData;
    std::string m_antescofoData;
};

// GMN alteration text of a microtonal accidental code ("-0.5", "+0.25" ...);
// empty for codes without one.
std::string_view stringForAcc(int32_t accidental);
// The GMN fraction of a plain duration value in quarters (quarter = 1.0).
int32_t getNumerator(float duration);
int32_t getDenominator(float duration);

}  // namespace tessarel
