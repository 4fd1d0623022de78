#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/core/ModelFwd.h"
#include "platform/archive/Archivable.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

struct DrawContext;

class ClassRegistry;
template <class Owner>
class FieldTable;
template <class Owner>
struct ArchiveField;
class ClefData;
class ClefType;
class KeySigType;
class LMClef;
class MeasureNumber;
class Score;
class SystemKeySig;
class SystemTimeSig;

// What all voices and staves of one measure share. This part holds the meter:
// the counting meter used for time arithmetic, the displayed meter codes, the
// real (possibly irrational) denominator, the beat-group table and the clock times
// of the measure in a performance.
//
// Meter codes: -33 cut time, -34 common time; additive meters pack up to six parts
// as base-40 digits, first part lowest, numerators and denominators alike.
// Beat-group queries take positions in quarter notes from the measure start.
//
// It also holds the measure's index and counted number, its rectangle on the page
// and the signature and number objects drawn at it (MeasureInfoArchive.cpp).
// Ownership: the measure store owns the infos; the per-staff lists, the number
// label and the signature objects belong to their info (copies get their own);
// the score is a non-owning back reference.
class MeasureInfo : public Archivable {
public:
    static constexpr int32_t cutTimeCode = -33;
    static constexpr int32_t commonTimeCode = -34;
    // Entries of the beat-group table: each the end of a group in thirty-seconds
    // from the measure start, increasing, 0-terminated when fewer than 32.
    static constexpr int beatArraySize = 32;
    using BeatArray = std::array<int16_t, beatArraySize>;

    // No restart of the count at this measure.
    static constexpr int32_t noCountStart = -1000;
    // File versions from which the value groups below are stored; older score files
    // get defaults or repairs instead.
    enum class ArchiveGroup { StartCount, StartCountNone, EncodedMeter, MeterCodes, RealDenom };
    static constexpr int32_t lastVersionWithout(ArchiveGroup group)
    {
        switch (group) {
        case ArchiveGroup::StartCount:
            return 57;
        case ArchiveGroup::StartCountNone:
            return 272;
        case ArchiveGroup::EncodedMeter:
            return 150;
        case ArchiveGroup::MeterCodes:
            return 292;
        case ArchiveGroup::RealDenom:
            return 294;
        }
        return 0;
    }

    MeasureInfo() = default;
    // Copying goes through copyDataTo, which gives the copy lists of its own.
    MeasureInfo(const MeasureInfo&) = delete;
    MeasureInfo& operator=(const MeasureInfo&) = delete;
    MeasureInfo(MeasureInfo&&) = default;
    MeasureInfo& operator=(MeasureInfo&&) = default;

    // ---- Index, count and score (MeasureInfoArchive.cpp) ---------------------------
    int32_t measureNum() const { return m_measureNum; }
    // The index and the counted number together. The signatures the measure
    // draws name it by its index too, as reading the score names them.
    void setMeasureNum(int32_t measure);
    void setMeasureNumOnly(int32_t measure);
    int32_t countMeasureNum() const { return m_countMeasureNum; }
    void setCountMeasureNum(int32_t count) { m_countMeasureNum = count; }
    // Both numbers lower by d (measures before this one were removed or added).
    void resetMeasureNumberBy(int32_t amount);
    bool excluded() const { return m_excluded; }
    void setExcluded(bool excluded) { m_excluded = excluded; }
    int32_t startCountAt() const { return m_startCountAt; }
    void setStartCountAt(int32_t start) { m_startCountAt = start; }
    Score* score() const { return m_score; }
    void setQVScore(Score* score) { m_score = score; }
    bool displayTimeSig() const { return m_displayTimeSig; }
    void setDisplayTimeSig(bool shown) { m_displayTimeSig = shown; }

    // The number label drawn at the measure.
    const std::shared_ptr<MeasureNumber>& measureNumber() const { return m_measureNumber; }
    void setMeasureNumber(std::shared_ptr<MeasureNumber> number) { m_measureNumber = std::move(number); }

    // ---- Measure numbers (MeasureInfoNumbers.cpp) --------------------------------------
    // Builds the label when the score's settings number this measure (the system
    // is the measure's system).
    void buildMeasureNumber(const System& system);
    void setMeasureNumberWith(int32_t style, int32_t position, int32_t distance, int32_t where, int32_t above1,
        int32_t above2, int32_t hOffset, int32_t format);
    void clearMeasureNumber() { m_measureNumber.reset(); }
    // The label, when the measure has one (drawing/score/MeasureInfoDrawing.cpp).
    void drawMeasureNumber(const DrawContext& context) const;
    // The measure's end time in the performance, over its end (screen only).
    void drawScoreDuration(const DrawContext& context) const;

    // ---- Rectangle (MeasureInfoArchive.cpp) ----------------------------------------
    // The measure's area on its page, in page points.
    const Rect& measureRect() const { return m_measureRect; }
    void setMeasureRect(const Rect& rect) { m_measureRect = rect; }
    // Widens the rectangle to the object's erase rectangle unless it holds it
    // already; no object or an empty erase rectangle changes nothing.
    void adjustMeasureRect(const LMImage* image);
    // The same with the object's erase rectangle measured already.
    void adjustMeasureRectTo(const Rect& erase);
    // (MeasureInfoRect.cpp) The rectangle from the layout alone: the measure's
    // width on its spine (from the key signature it shows), from below the
    // system's lowest buttons to 33 points above its staff's top line; empty
    // for a measure of a score that no system shows yet.
    void setMeasureRect();
    // The layout's rectangle widened by every object of the measure in every
    // voice that is not hidden.
    void recalcMeasureRect();
    // Marks the rectangle for the next drawing pass.
    void eraseMeasureRect() const;
    // Widens the rectangle to 2 points past the last beat button of the spine
    // when that button stands beyond it.
    void updateMeasureRect();
    // The measure's width on its system, from 72 points below the bottom staff
    // to 72 points above the top staff: what scrolls into view for the measure.
    Rect scrollRect() const;
    // (MeasureInfoSignatures.cpp) The kind of barline that ends the measure on
    // a global staff: that of its spine's span there, a single barline when
    // the spine has no barline object.
    int32_t getBarlineAt(int32_t gStaffNum) const;
    // The point size of the measure's time signature on a global staff (24 for
    // a staff the signature does not cover), 0 when the measure shows none.
    float getTimeSignatureSizeOnStaff(int32_t gStaffNum) const;
    float top() const { return static_cast<float>(m_measureRect.y + m_measureRect.height); }
    float bottom() const { return static_cast<float>(m_measureRect.y); }

    // ---- Copy, linking and archive (MeasureInfoArchive.cpp) --------------------------
    // The copy gets its own copies of the per-staff lists and of the label and
    // signature objects, so undo can restore from it and the live lists never
    // change through it. Its beat groups are rebuilt from the meter codes.
    void copyDataTo(MeasureInfo& other) const;
    std::shared_ptr<MeasureInfo> copyWithZone() const;
    void linkObjects(Score* score);

    std::string_view archiveClassName() const override { return "MeasureInfo"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    void releaseReferences() override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<MeasureInfo>& archiveFields();

    // ---- Setting the meter (MeasureInfoMeter.cpp) --------------------------------
    // A counting meter needs a numerator and a denominator of at least 1 (common
    // and cut time bring their own). Measures divide by them, so a meter that
    // fails this is refused where it enters.
    static bool isUsableMeter(int32_t numeratorCode, int32_t denominatorCode);
    // Both answer false and leave the meter as it was for an unusable meter.
    bool setTimeSig(int32_t numeratorCode, int32_t denominator);
    bool setComplexTimeSig(int32_t numeratorCode, int32_t denominatorCode);
    void setEncode(int32_t encodeNum, int32_t encodeDenom);
    void setEncodeNum(int32_t code) { m_encodeNum = code; }
    void setEncodeDenom(int32_t code) { m_encodeDenom = code; }
    void setTSBeats(int32_t code) { m_tSBeats = code; }
    void setRealDenom(int32_t denominator) { m_realDenom = denominator; }

    int32_t numBeats() const { return m_numBeats; }
    int32_t typeBeats() const { return m_typeBeats; }
    int32_t tSBeats() const { return m_tSBeats; }
    int32_t encodeNum() const { return m_encodeNum; }
    int32_t encodeDenom() const { return m_encodeDenom; }
    int32_t realDenom() const { return m_realDenom; }

    // The written denominator for a real one: 3 -> 2, others below 8 -> 4,
    // 9-15 -> 8, 17-31 -> 16, above 32 -> 4.
    static int32_t irrationalTime(int32_t denominator);
    static bool isIrrationalTimeSig(int32_t denominator);

    // ---- Beat-group table --------------------------------------------------------
    const BeatArray& beatArray() const { return m_beatArray; }
    // Entry i; 0 outside the table.
    int32_t getBeatArrayAt(int32_t index) const;
    // Entries 0-11 take the low 16 bits of the values; 12-31 stay.
    void setBeatArrayWith(const std::array<int32_t, 12>& values);
    void copyBeatArrayFrom(const MeasureInfo& other);
    // Rebuild the table from the displayed codes; calcBeatArray2 recognises
    // common and cut time only when both codes carry them.
    void calcBeatArray();
    void calcBeatArray2();

    // ---- Derived lengths (quarter notes unless said) -------------------------------
    float beatMultiplier() const;
    float rigidBeatFormatter() const { return beatMultiplier(); }
    float beatFormatter() const;
    float beatSpace() const;
    float fullMeasureDur() const;
    float fullBeats() const { return fullMeasureDur(); }
    float halfBeats() const;
    float realFullMeasureDur() const;
    float tempoMultiplier() const;
    int32_t num32nds() const;
    // Measure length in 1024ths of a quarter.
    int32_t omDurOfMeasure() const;
    float realBeat(float units) const;
    float beatsFromDuration(float quarters) const;
    float getBeatSize() const;
    float largeBeatSize() const;

    // ---- Predicates ---------------------------------------------------------------
    bool allowsHalfMeasure() const;
    bool isAncientMiddle(float beatPosition) const;
    static bool isComplexDur(float duration);

    // ---- Beat-group queries -----------------------------------------------------------
    // p is already in thirty-seconds.
    int32_t beatIndex(float p) const;
    int32_t beatGroupOf(float position) const;
    bool checkSameBeat(float a, float b) const;
    bool isAlignedToBeat(float position) const;
    bool shouldBeamNow(float position, float& previousBoundary) const;
    bool checkFullBeat(float start, float end) const;
    float getStartDurBefore(float position) const;
    float getRemainderOfBeat(float start, float end) const;
    float getDurToBeat(float start, float end) const;

    // ---- Score times ----------------------------------------------------------------
    void setScoreDurations(float start, float end)
    {
        m_measureStartDur = start;
        m_measureEndDur = end;
    }
    float measureStartDur() const { return m_measureStartDur; }
    float measureEndDur() const { return m_measureEndDur; }
    // The end time as shown above the measure: minutes and seconds with two
    // decimals and the seconds sign; empty when the end time is not positive.
    std::string scoreDurationText() const;

    // ---- Clefs and keys per staff (MeasureInfoClefsKeys.cpp) ---------------------
    // One entry per staff of the score, indexed by global staff number.
    using ClefDataList = std::vector<std::shared_ptr<ClefData>>;
    using KeySigTypeList = std::vector<std::shared_ptr<KeySigType>>;

    const std::shared_ptr<ClefDataList>& clefDataList() const { return m_clefDataList; }
    void setClefDataList(std::shared_ptr<ClefDataList> list) { m_clefDataList = std::move(list); }
    // One staff per set-up clef, each starting with it.
    void buildClefData(std::span<const std::shared_ptr<ClefType>> clefs);
    // Every staff starts with the clef in force at the end of the given measure.
    void createClefData(const ClefDataList& previous);
    // Copies of the given staves' clef data, in the order of the indexes.
    void createClefData(const ClefDataList& source, std::span<const int32_t> staffIndexes);
    void insertClefDataOn(int32_t clef, int32_t staff);
    void insertClefOnStaff(const LMClef& clef, int32_t staff);
    void removeClefOnStaff(int32_t staff);
    void addClefPointOnAt(int32_t clef, int32_t staff, float position);
    // The staff's clef data; nullptr past the list.
    std::shared_ptr<ClefData> getClefDataOn(int32_t staff) const;
    // The clef in force on the staff at the position; 0 past the list.
    int32_t clefOnAt(int32_t staff, float position) const;
    bool hasOtherClefAfter(int32_t clef, int32_t staff, float position) const;
    float findOtherClefAfter(int32_t clef, int32_t staff, float position) const;
    void forceClefOn(int32_t clef, int32_t staff);
    void forceClefOnBefore(int32_t clef, int32_t staff, float position);
    // Removes a later change at the position; the clef at beat 0 always stays.
    void removeClefPointOnAt(int32_t staff, float position);
    // Moves the later changes at one position to another (the list is not re-sorted).
    void adjustClefPointOnAtTo(int32_t staff, float from, float to);

    const std::shared_ptr<KeySigTypeList>& keySigTypeList() const { return m_keySigTypeList; }
    void setKeySigTypeList(std::shared_ptr<KeySigTypeList> list) { m_keySigTypeList = std::move(list); }
    bool displayKeySig() const { return m_displayKeySig; }
    void setDisplayKeySig(bool shown) { m_displayKeySig = shown; }
    // The staff's key type; 0 past the list.
    int32_t keySigOn(int32_t staff) const;
    int32_t topKeySig() const { return keySigOn(0); }
    void changeKeySigType(int32_t key);
    void changeSingleKeySigType(int32_t key, int32_t staff);
    // Every staff takes the key of the same staff in the given list.
    void copyKeySigType(const KeySigTypeList& previous);
    void createKeySigType(const KeySigTypeList& source, std::span<const int32_t> staffIndexes);
    // A staff added to the score takes the key of the first staff.
    void appendKSType();

    // ---- Signatures shown (MeasureInfoSignatures.cpp) -----------------------------
    // The key and time signatures the measure shows, one per visible staff;
    // none while it shows none.
    const std::shared_ptr<SystemKeySig>& keySigObj() const { return m_keySigObj; }
    void setKeySigObj(std::shared_ptr<SystemKeySig> signatures) { m_keySigObj = std::move(signatures); }
    const std::shared_ptr<SystemTimeSig>& timeSigObject() const { return m_timeSig; }
    void setTimeSigObject(std::shared_ptr<SystemTimeSig> signatures) { m_timeSig = std::move(signatures); }
    // Key signatures made for the staves of the measure's system: one key for
    // all (every staff takes it), or each staff's own key. The measure then
    // shows them; the new holder is answered.
    std::shared_ptr<SystemKeySig> buildNewKeySig(int32_t key);
    std::shared_ptr<SystemKeySig> createKeySig();
    // The staves first take the keys of the list (staff by staff), then
    // createKeySig.
    std::shared_ptr<SystemKeySig> rebuildKeySig(const KeySigTypeList& keys);
    // The key signatures follow the measure's system and spine again.
    void recalcKeySig();
    void adjustKeySig();
    // One staff's key changes at this measure. A measure without a key
    // signature gets one that shows this staff alone (the others keep the keys
    // of the measure before), and its music moves right to make room.
    void alterKeySig(int32_t key, int32_t staff);
    // Index in the system's staves, not a global staff number.
    void hideAllKSExcept(int32_t index);
    void showAllKS();
    void hideAllKS();
    // The staff at an index of the system's staves gains or loses its key
    // signature when the measure (its index given) shows one.
    void insertKeySigOnStaff(int32_t index, const std::vector<std::shared_ptr<LMStaff>>& staves, int32_t measure);
    void removeKeySigOnStaff(int32_t index, const std::vector<std::shared_ptr<LMStaff>>& staves);
    // After loading: the signature holders get the score, the staves of the
    // measure's system, its spine and clef data, and link their signatures.
    void linkSignatures();

    // ---- Room taken at the measure's start (MeasureInfoSignatures.cpp) ----------------
    // A begin repeat shown at the measure's start and its width.
    // Whether the barline of the measure's spine begins a repeat (its sign
    // stands before the measure's first beat), and the room the sign takes:
    // three quarters of the barline's point size.
    bool displayBeginRepeat() const;
    float beginRepeatWidth() const;
    // The widths of the key signature, time signature and begin repeat the
    // measure shows at its start; layout puts them before the measure's music.
    float keySigWidth() const;
    float signatureWidth() const;

private:
    static ArchiveField<MeasureInfo> beatGroups(int32_t group);
    void buildBeatArray(int32_t numeratorCode, int32_t denominatorCode);
    // A rest filling the whole measure, or half of it, when the span allows one.
    std::optional<float> wholeOrHalfMeasureRest(float start, float span) const;
    static float quartersOfEntry(int32_t entry);
    // A new key signature holder for the measure's system and spine, kept as
    // the measure's own.
    SystemKeySig& newSystemKeySig();
    // The clefs of the key signatures shown follow the clef data.
    void refreshKeySigClefs();

    int32_t m_numBeats = 0;
    int32_t m_typeBeats = 0;
    int32_t m_tSBeats = 0;
    int32_t m_encodeNum = 0;
    int32_t m_encodeDenom = 0;
    BeatArray m_beatArray {};
    float m_measureStartDur = 0.0f;
    float m_measureEndDur = 0.0f;
    int32_t m_realDenom = 0;
    std::shared_ptr<ClefDataList> m_clefDataList = std::make_shared<ClefDataList>();
    std::shared_ptr<KeySigTypeList> m_keySigTypeList = std::make_shared<KeySigTypeList>();
    bool m_displayKeySig = false;
    Score* m_score = nullptr;
    int32_t m_measureNum = 0;
    int32_t m_countMeasureNum = 0;
    Rect m_measureRect;
    std::shared_ptr<MeasureNumber> m_measureNumber;
    std::shared_ptr<SystemTimeSig> m_timeSig;
    std::shared_ptr<SystemKeySig> m_keySigObj;
    bool m_displayTimeSig = false;
    bool m_excluded = false;
    int32_t m_startCountAt = noCountStart;
};

}  // namespace tessarel
