#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/files/FollowerLibrary.h"
#include "document/files/PageViewState.h"
#include "document/files/PercussionMap.h"
#include "document/files/PrintRecord.h"
#include "layout/SetupBlock.h"
#include "model/core/ArchiveContext.h"
#include "model/core/LabelFont.h"
#include "platform/archive/Archivable.h"
#include "platform/archive/ArchiveGeometry.h"

namespace tessarel {

// The fields of a score document that its files keep and that the score model
// does not hold itself: the document's identity and state, the set-up records,
// the performance settings of its 80 staves and the lists of objects not yet
// known to the model (kept as the objects read, so that they survive a save).
struct ScoreDocumentFields {
    static constexpr std::size_t staves = 80;
    static constexpr std::size_t nameBytes = 32;
    static constexpr std::size_t noteHeadSlots = 240;
    using PerStaff = std::array<int32_t, staves>;
    using Names = std::array<char, staves * nameBytes>;

    ScoreDocumentFields();

    // ---- Identity, file and window ----
    ArchiveRect windowFrame {};
    PrintRecord printInfo;
    float pageScale = 1.0f;
    float printPageScale = 1.0f;

    // ---- Layout set-up ----
    int32_t cVerse = 0;
    bool cacheing = true;
    bool isLumoraScore = false;
    bool autoPage = false;

    // ---- Performance settings ----
    PerStaff midiChannels {};
    PerStaff midiTranspose {};
    PerStaff midiPatches {};
    PerStaff midiBanks {};
    PerStaff midiPan {};
    PerStaff midiVolume {};
    PerStaff soundMessageData {};
    PerStaff networkChannel {};
    PerStaff dlsBanks {};
    Names qtInstrument {};
    Names qtSynth {};
    PercussionMap percMap;
    std::array<std::string, 16> ipAddress;
    std::array<std::string, 16> remotePath;
    std::array<int32_t, 16> ipPort {};
    std::array<int32_t, 48> perfControl {};
    bool perfMapOn = false;
    std::array<int32_t, 120> tempoMap {};
    bool metronomeOn = false;
    std::string soundFontName = "Quicktime Music Synthesizer";
    std::vector<std::string> soundFontArray;
    std::array<bool, staves> muteTracks {};
    std::array<bool, staves> soloTracks {};

    // ---- Editing and display state (not kept by the files) ----
    int32_t cVoice = 0;
    int32_t prevMeasure = 0;
    int32_t staffNumber = 0;
    int32_t gStaffCounter = 0;
    float beatCounter = 0.0f;
    float prevBeatCounter = 0.0f;
    float scoreCursorPos = 0.0f;
    int32_t stemDir = 0;
    std::array<int32_t, 27> modeList {};
    int32_t momentaryFlashMeasure = -1;
    int32_t momentaryFlashPage = -1;
    float animationDuration = 0.5f;
    bool isScrolling = false;
    bool multiPageDisplay = false;
    bool omDirty = false;
    bool durationsNeedUpdating = false;
    int32_t lastDrawCounter = 0;
    float playbackTempo = 0.0f;
    int32_t whichDLSStaff = 0;
    int32_t whichDLSChannel = 1;
    int32_t whichAUStaff = 0;
    int32_t whichDLSModule = 0;
    int32_t whichMessageProtocol = 0;
    std::array<int16_t, 41> lmGlobalStaffPos {};

    // ---- Lists of objects whose classes come later (texts, lines, slurs,
    // graphics, playback); kept as the objects they are ----
    std::vector<ArchivablePtr> bpfList;
    std::vector<ArchivablePtr> beamList;
    std::vector<ArchivablePtr> smartSlurList;
    std::vector<ArchivablePtr> contimbreList;
    std::vector<ArchivablePtr> recentList;
    std::vector<ArchivablePtr> tempoList;
    std::vector<ArchivablePtr> timeList;

    // ---- Lists and objects ----
    std::vector<std::shared_ptr<PageViewState>> pageViewList;
    FollowerLibrary gfwdData;
    std::array<ArchivablePtr, noteHeadSlots> scoreHeads {};
    ArchivablePtr quickScoreData;

    // ---- Defaults the reader puts in place of what old files lack ----
    // The performance settings of a new score (the score's initVars runs it).
    void initPerformanceDefaults();
    void initMidiSettings();
    void initMidiBanks() { midiBanks.fill(97); }
    void initMidiPan() { midiPan.fill(2); }
    void initMidiVolume() { midiVolume.fill(100); }
    void initMidiNames();
    void initSoundMessage() { soundMessageData.fill(4); }
    void initNetwork();
    void initRemotePaths() { remotePath.fill(std::string()); }
    void initDLSBanks() { dlsBanks.fill(0); }
    // Tempo-map entries 0-39, and 40-119, cleared.
    void initTempoMap() { std::fill(tempoMap.begin(), tempoMap.begin() + 40, 0); }
    void initExtendedTempoMap() { std::fill(tempoMap.begin() + 40, tempoMap.end(), 0); }
    // Performance settings 24-47, which files before 48 lack, cleared.
    void extendPerformanceData() { std::fill(perfControl.begin() + 24, perfControl.end(), 0); }
    void setSoundFontInModule(const std::string& name, std::size_t module);
    // Entries above 4 times 32 (files up to 256); entries 257 to 2048 times 32
    // (files up to 288).
    void updateSoundMessageData();
    void updateSoundMessageData2();

    // The 32-byte name slot of a staff, cut to 31 bytes so that it stays a C text.
    static void setName(Names& names, std::size_t staff, const std::string& text);
    static std::string nameAt(const Names& names, std::size_t staff);
};

}  // namespace tessarel
