#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <array>

#include "document/MeasureIndex.h"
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

    explicit ScoreView(Controller* controller = nullptr) : m_controller(controller) {}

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

    // The pages in order.
    const std::vector<std::shared_ptr<Page>>& pageList() const { return m_pageList; }
    void addPage(std::shared_ptr<Page> page);
    void removePageAt(std::size_t index);

    // ---- Measure layout lookups ----------------------------------------------------------
    // Answered through the measure index (binary search over the systems); every
    // change of which measures a page or system shows calls layoutChanged().
    MSpine* spineFromMeasure(int32_t measure) const;
    System* findSystemFromMeasure(int32_t measure) const;
    Page* findPageOfMeasure(int32_t measure) const;
    int32_t pageIndexOfMeasure(int32_t measure) const;
    void layoutChanged() { m_measureIndex.invalidate(); }
    bool layoutIndexIsValid() const { return m_measureIndex.isValid(); }
    // The page holding a system, nullptr when none does.
    Page* findPageOfSystem(const System* system) const;
    // The system after / before one, across pages; nullptr at the ends.
    System* nextSystem(const System* system) const;
    System* prevSystem(const System* system) const;

    // ---- Measure infos and image ids -----------------------------------------------------
    const std::vector<std::shared_ptr<MeasureInfo>>& mInfoList() const { return m_mInfoList; }
    void setMInfoList(std::vector<std::shared_ptr<MeasureInfo>> infos) { m_mInfoList = std::move(infos); }
    // The info of a measure, nullptr out of range.
    MeasureInfo* measureInfoAt(int32_t measure) const;
    // A new image id for an object made now.
    int32_t nextID() { return m_nextImageID++; }

    // ---- Set-up values of the layout -----------------------------------------------------
    // The barline set-up: one barline over the whole system, one per staff, else
    // the custom groups (staff numbers from 1 in entries 2g and 2g + 1, 0 for
    // none; a dotted flag per group).
    struct BarlineSetup {
        static constexpr std::size_t groups = 40;
        bool wholeSystem = true;
        bool eachStaff = false;
        std::array<int32_t, 2 * groups> data {};
        std::array<int32_t, groups> type {};
    };
    BarlineSetup& barlineSetup() { return m_barlineSetup; }
    const BarlineSetup& barlineSetup() const { return m_barlineSetup; }
    int32_t getBarlineDataAt(int32_t index) const;
    int32_t getBarlineTypeAt(int32_t group) const;
    // The size used for widths given in eighths of a staff (imports).
    float currentImageSize() const { return m_currentImageSize; }
    void setCurrentImageSize(float size) { m_currentImageSize = size; }
    // y snapped to the staff-step grid (an eighth of the point size).
    static float adjustToPointSize(float y, float pointSize);

    // Voices draw in their colours when the preferences ask for it, except for
    // the score being played in performance mode.
    bool shouldColourVoices() const;

private:
    Controller* m_controller = nullptr;
    std::vector<std::shared_ptr<Page>> m_pageList;
    mutable MeasureIndex m_measureIndex;
    std::vector<std::shared_ptr<MeasureInfo>> m_mInfoList;
    int32_t m_nextImageID = 1;
    BarlineSetup m_barlineSetup;
    float m_currentImageSize = 24.0f;
    int32_t m_whatFlag = 0;
    bool m_crescLocked = false;
    bool m_spatialScore = false;
    bool m_beingPlayed = false;
    bool m_morvinLock = false;
    CustomKeySig m_customKeySig1;
    CustomKeySig m_customKeySig2;
};

}  // namespace tessarel
