#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/CustomKeySig.h"
#include "model/ModelFwd.h"

namespace tessarel {

class Controller;

// The score document: owns the whole score model and its window state. Score
// objects refer back to it without owning it.
class ScoreView {
public:
    // A score has at most 80 staves, each with three voices.
    static constexpr int32_t maxStaves = 80;
    static constexpr int32_t voicesPerStaff = 3;

    explicit ScoreView(Controller* controller = nullptr);
    ~ScoreView();
    ScoreView(const ScoreView&) = delete;
    ScoreView& operator=(const ScoreView&) = delete;

    Controller* controller() const { return m_controller; }
    void setController(Controller* controller) { m_controller = controller; }

    // The tool mode: 0 insert, 1 place cursor, 2 select, 3 select range, ...
    int32_t whatFlag() const { return m_whatFlag; }
    void setWhatFlag(int32_t mode) { m_whatFlag = mode; }

    // The state of the window's hairpin lock button.
    bool isCrescLocked() const { return m_crescLocked; }
    void setCrescLocked(bool locked) { m_crescLocked = locked; }

    // The score's two custom key signatures, selected by the key types 8 and 9.
    CustomKeySig& customKeySig1() { return m_customKeySig1; }
    const CustomKeySig& customKeySig1() const { return m_customKeySig1; }
    CustomKeySig& customKeySig2() { return m_customKeySig2; }
    const CustomKeySig& customKeySig2() const { return m_customKeySig2; }

    // The window's Morvin drag lock: while on, dragged notes keep their stems.
    bool morvinLock() const { return m_morvinLock; }
    void setMorvinLock(bool locked) { m_morvinLock = locked; }

    // A spatial (proportional) score places its first beats at the measure start.
    bool spatialScore() const { return m_spatialScore; }
    void setSpatialScore(bool spatial) { m_spatialScore = spatial; }

    // Whether playback is currently performing this score (set by playback).
    bool isBeingPlayed() const { return m_beingPlayed; }
    void setBeingPlayed(bool playing) { m_beingPlayed = playing; }

    // The score's default tempo in beats per minute.
    float scoreTempo() const { return m_scoreTempo; }
    void setScoreTempo(float tempo) { m_scoreTempo = tempo; }

    // The pages in order.
    const std::vector<std::shared_ptr<Page>>& pageList() const { return m_pageList; }
    void addPage(std::shared_ptr<Page> page) { m_pageList.push_back(std::move(page)); }
    // The spine of a measure from the first page whose range holds it; nullptr
    // when no page does.
    MSpine* spineFromMeasure(int32_t measure) const;
    // The system holding a measure, through the page that holds it; nullptr when
    // no page does.
    System* findSystemFromMeasure(int32_t measure) const;

    // Voices draw in their colours when the preferences ask for it, except for
    // the score being played in performance mode.
    bool shouldColourVoices() const;

    // The store of the score's measures, owned by the score; created with the score.
    MeasureMaster& measureMaster() { return *m_measureMaster; }
    const MeasureMaster& measureMaster() const { return *m_measureMaster; }
    // Replaces the store (a score read from a file); it is given this score.
    void setMeasureMaster(std::shared_ptr<MeasureMaster> store);

    // The store's voice table and measure-info list (the lists themselves).
    const std::vector<std::vector<std::shared_ptr<Measure>>>& voices() const;
    const std::vector<std::shared_ptr<MeasureInfo>>& mInfoList() const;

    // A new image id, one above the highest handed out or seen.
    int32_t nextID() { return ++m_lastID; }
    void noteImageID(int32_t id) { m_lastID = id > m_lastID ? id : m_lastID; }
    // The note (chord members included) with the id in any voice; nullptr for -1
    // or an id no note has. The index makes this O(1) wherever it starts.
    LMNote* findNoteImageWithID(int32_t id, int32_t beginningAt = 0) const;
    // The relinking pass after a score is read: every note and chord of every
    // voice restores its ties, glissandi and tremolo beam from their saved ids.
    void linkNotesToBeams();

private:
    Controller* m_controller = nullptr;
    std::vector<std::shared_ptr<Page>> m_pageList;
    int32_t m_whatFlag = 0;
    bool m_crescLocked = false;
    bool m_spatialScore = false;
    bool m_beingPlayed = false;
    bool m_morvinLock = false;
    float m_scoreTempo = 60.0f;
    CustomKeySig m_customKeySig1;
    CustomKeySig m_customKeySig2;
    std::shared_ptr<MeasureMaster> m_measureMaster;
    int32_t m_lastID = 0;
};

}  // namespace tessarel
