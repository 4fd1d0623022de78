#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "interchange/GuidoWriterState.h"
#include "model/core/LMImage.h"
#include "model/core/ModelFwd.h"
#include "settings/GmnOptions.h"

namespace tessarel {

class ScoreView;

// Writes a whole score as GMN text: one sequence per voice that holds notes
// (its notes, rests, time signatures and barlines, with filler rests keeping
// every event at its time), and after the last voice of each staff one graphic
// sequence of the staff's hairpins, slurs, lyrics, dynamics and other marks.
// The layout, staff, tempo, key and spacing tags around them follow the GMN
// export options; every object writes its own text.
//
// All state lives in the writer, and each writer serves one export: make a new
// one for the next. Times are in quarter notes, positions in points.
class GuidoScoreWriter {
public:
    GuidoScoreWriter(const ScoreView& score, const GmnOptions& options);
    GuidoScoreWriter(const GuidoScoreWriter&) = delete;
    GuidoScoreWriter& operator=(const GuidoScoreWriter&) = delete;

    // Appends the composition, from "%%BEGIN COMPOSITION" to "%%END COMPOSITION".
    void convertToGuido(std::string& text);

    // The GMN length of a gap of q quarter notes, "empty*n/d\n" in whole notes
    // as the exact fraction the gap is (a triplet gap as thirds); nothing for a
    // gap too small to write.
    static void buildFillerRest(std::string& text, float quarters);

private:
    // A graphic sequence entry: the object and its event code (low byte 0
    // single, 1 start, 2 end; high byte the layer 0x01, 0x02 or 0x04).
    struct GraphicEvent {
        const LMImage* image = nullptr;
        uint16_t code = 0;
    };

    void writeNoteSequence(std::string& text, int32_t voice);
    void writeGraphicVoice(std::string& text, int32_t staff);
    void guidoStartSystem(std::string& text, int32_t voice);
    void guidoStaff(std::string& text, int32_t voice);
    void writeStaffTag(std::string& text, int32_t staff);
    void writeStartClef(std::string& text, int32_t staff);
    int32_t checkKeyChange(std::string& text, int32_t measure, int32_t voice, int32_t key, bool force);
    // A "\space" tag from the last spaced position to x, or to the object's x1.
    void guidoSpacerPos(std::string& text, float x);
    void guidoSpacer(std::string& text, const LMImage& image) { guidoSpacerPos(text, image.x1()); }
    void sequenceHeader(std::string& text, const char* format, int32_t number);
    void gatherGraphic(const LMImage& image);
    void newSorter();
    void checkOverlaps();
    float eventTime(const GraphicEvent& event) const;

    const ScoreView& m_score;
    GmnOptions m_options;
    GuidoWriterState m_state;

    bool m_gVoiceFlag = false;
    int32_t m_gSystemCount = -1;
    int32_t m_pNum = -1;
    int32_t m_gCurrentKey = 1000;
    float m_spaceCounter = 0.0f;
    // The graphic events of the staff being gathered; as many as it has.
    std::vector<GraphicEvent> m_graphicList;
};

}  // namespace tessarel
