#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "model/core/ImageIndex.h"
#include "model/core/ModelFwd.h"
#include "platform/archive/Archivable.h"

namespace tessarel {

class ClassRegistry;
class Score;
class System;
template <class Owner>
class FieldTable;

// The store of a score's measures: for every voice one list of measures, one per
// measure of the score, and the list of measure infos shared by all voices. Every
// operation that adds, inserts or deletes measures changes all voices and the info
// list together, so measure m of voice v is always entry m of voice v, with
// measureNum m, voiceNum v and info m.
//
// Ownership: the score view owns the store, the store its voices (and so their
// measures) and its infos. The score is a non-owning back reference.
//
// The store also keeps the index from image id to note (chord members included)
// that relinking and pasting search on every link: rebuilt in one pass when the
// contents changed since the last search, O(1) afterwards.
class MeasureMaster : public Archivable {
public:
    using Voice = std::vector<std::shared_ptr<Measure>>;
    using VoiceList = std::vector<Voice>;
    using InfoList = std::vector<std::shared_ptr<MeasureInfo>>;

    MeasureMaster();
    ~MeasureMaster() override;
    MeasureMaster(const MeasureMaster&) = delete;
    MeasureMaster& operator=(const MeasureMaster&) = delete;

    // ---- Lists and set-up ---------------------------------------------------------------
    const VoiceList& voiceList() const { return m_voiceList; }
    VoiceList& voiceList() { return m_voiceList; }
    const InfoList& measureInfoList() const { return m_measureInfoList; }
    InfoList& measureInfoList() { return m_measureInfoList; }
    Score* score() const { return m_score; }
    void setQVScore(Score* score) { m_score = score; }
    int32_t measureCount() const { return static_cast<int32_t>(m_measureInfoList.size()); }
    int32_t voiceCount() const { return static_cast<int32_t>(m_voiceList.size()); }
    // Measure m of voice v; nullptr outside the lists.
    Measure* measureAt(int32_t voice, int32_t measure) const;

    // n empty voices (n <= 0: nothing).
    void createVoices(int32_t count);
    // n voices, each with one new measure per existing info.
    void addVoices(int32_t count);

    // ---- Building measures for systems ---------------------------------------------------------
    // Appends count infos with one meter and keys, their measures in every voice and
    // their clef data. Numbers continue from the last info (0 for the first system).
    // Measures from first on that the store holds already are kept, not added.
    void addPageMeasures(int32_t count, int32_t numerator, int32_t denominator,
        std::span<const std::shared_ptr<KeySigType>> keys, std::span<const std::shared_ptr<ClefType>> clefs,
        int32_t first, int32_t encodeNum, int32_t encodeDenom);
    // Appends count infos copied from another score's infos (part extraction):
    // staff i takes the keys and clefs of source staff staffTable[i].
    void copyPageMeasures(int32_t count, const InfoList& source, std::span<const int32_t> staffTable, int32_t first);

    // ---- Inserting and deleting ------------------------------------------------------------------
    // New measures copy the meter, keys, last clefs and beat groups of the reference
    // measure (the first one, or the one at index); what follows is renumbered once.
    void insertMeasuresAtBeginning(int32_t count);
    void insertMeasuresAfter(int32_t index, int32_t count);
    void insertMeasuresBefore(int32_t index, int32_t count);
    void insertMeasureAfter(int32_t index);
    // An index at or past the end does nothing.
    void deleteMeasure(int32_t index);
    // Releases and removes first..last from every voice and the info list without
    // renumbering; indices outside the lists are skipped.
    void deleteMeasures(int32_t first, int32_t last);
    void preReleaseMeasures(int32_t first, int32_t last);
    void addMeasuresToLastSystem(int32_t count);
    // A measure taken out whole (its info and its measure in every voice, with
    // everything they hold) and put back as it was: what follows is renumbered
    // each time, and the objects keep their links while they are out.
    struct TakenMeasure {
        std::shared_ptr<MeasureInfo> info;
        std::vector<std::shared_ptr<Measure>> voices;
    };
    TakenMeasure takeMeasure(int32_t index);
    bool putBackMeasure(int32_t index, TakenMeasure taken);
    void deleteMeasuresFromLastSystem(int32_t count);

    // ---- Numbering ----------------------------------------------------------------------------
    // Counted numbers of first..last: restarts where startCountAt is set, excluded
    // measures take the number of the next one.
    void recountMeasureNumbersFrom(int32_t first, int32_t last);
    void excludeMeasureFrom(int32_t index);
    void includeMeasureFrom(int32_t index);
    // Infos from index lower both numbers by d; every voice is renumbered from index.
    void adjustMeasuresStarting(int32_t index, int32_t amount);

    // ---- Measure numbers -------------------------------------------------------------------------
    // Each info from first to first + count - 1 builds its number label, if the
    // score's settings give it one, on the system given or on the system that
    // holds it (none where no system does); a count of zero or less builds none.
    // A label already there stays unless replaced.
    void buildNumbersInSystem(int32_t count, int32_t first, const System& system);
    void buildNumbers(int32_t count, int32_t first);
    void buildNumbersBeginningAt(int32_t first);
    // The labels of the infos from first to first + count - 1 are dropped.
    void clearNumbers(int32_t count, int32_t first);

    // ---- Clef data ------------------------------------------------------------------------------
    void buildClefData(int32_t count, int32_t first, std::span<const std::shared_ptr<ClefType>> clefs);
    void insertGlobalClef(int32_t clefType, int32_t staff);

    // ---- Loading, archive and release -----------------------------------------------------------
    // Repairs tables that disagree (every voice to the info count), then links every
    // info and every measure with the score.
    void linkObjects(Score* score);
    void addMissingMInfo();
    void deleteExtraMeasures(int32_t count);
    // Every measure releases its contents; then the voices and infos are emptied.
    void release();

    std::string_view archiveClassName() const override { return "MeasureMaster"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    void releaseReferences() override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<MeasureMaster>& archiveFields();

    // ---- Image ids --------------------------------------------------------------------------------
    // Called whenever a note list or a chord's members change, in any score: the
    // index of every store is rebuilt before its next search.
    static void noteContentsChanged();
    // Called whenever measures come or go or a meter changes, in any score: what
    // keeps running totals of measure lengths rebuilds them before its next answer.
    static void measureLengthsChanged();
    static uint64_t measureLengthsGeneration();
    // The note with the id in any voice, chord members included; nullptr for -1 or
    // an id no note has.
    LMNote* findNoteWithID(int32_t id) const;
    // The object of any kind with the id (rests, beams' members, chord members);
    // nullptr for -1 or an id no object has.
    LMImage* findImageWithID(int32_t id) const;

private:
    // The info of a measure appended after the given last one: its meter as
    // entered, keys, last clefs and beat groups, and the next numbers.
    std::shared_ptr<MeasureInfo> infoAfter(const MeasureInfo& last) const;
    std::shared_ptr<MeasureInfo> infoCopiedFrom(const MeasureInfo& reference, int32_t index, int32_t count) const;
    // Inserts the infos at index and one new measure per info in every voice.
    void insertBuiltMeasures(int32_t index, std::vector<std::shared_ptr<MeasureInfo>> infos);
    void appendMeasuresForInfos(int32_t first, int32_t count);
    void renumberVoicesFrom(int32_t index);
    void renumberInfosFrom(int32_t index, int32_t countShift);
    void rebuildImageIndex() const;

    VoiceList m_voiceList;
    InfoList m_measureInfoList;
    Score* m_score = nullptr;
    mutable ImageIndex m_imageIndex;
    // The contents generation the index was built at; 0 never matches.
    mutable uint64_t m_indexGeneration = 0;
};

}  // namespace tessarel
