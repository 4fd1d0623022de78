#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "interchange/AntescofoExport.h"
#include "interchange/AntescofoOptions.h"
#include "interchange/AntescofoType.h"

namespace tessarel {

class AntescofoActionWriter;
class LMChord;
class LMImage;
class LMNote;
class ScoreView;
class TempoMap;
struct TempoFrame;

// Writes a score as the text score of the outside score follower: collects
// the events of the included voices, slices the sounding ones into vertical
// time slices, and writes the text with its tempi, measure comments, rests,
// fermata brackets and, through an action writer, its actions.
class AntescofoConverter {
public:
    using Events = AntescofoExport::Events;
    // The current date and time as the date line shows it.
    using DateLine = std::function<std::string()>;

    AntescofoConverter();

    void setOptions(const AntescofoOptions& options) { m_options = options; }
    const AntescofoOptions& options() const { return m_options; }
    // Without one the date line is the platform's long local form of now.
    void setDateLine(DateLine line) { m_dateLine = std::move(line); }
    // Without one no actions are written (they are still collected).
    void setActionWriter(AntescofoActionWriter* writer) { m_actionWriter = writer; }

    // One whole export appended to text; the lists are dropped after.
    void parseScore(const ScoreView& score, std::string& text);
    // The collecting half alone: the events of every included voice, then the
    // final list. The lists stay until the next export or clearExport.
    void collect(const ScoreView& score);
    void clearExport();

    // ---- Collecting ----
    bool shouldIncludeVoice(int32_t voice) const;
    void newInsertASData(int32_t kind, int32_t pitch, bool fermata, std::optional<std::string> message, float start,
        float duration, float yPos, int32_t partner, bool multiTrill, int32_t tuplet, int32_t inTimeOf);
    void insertFWDData(std::shared_ptr<AntescofoType> event);
    static bool isFwdType(const AntescofoType& event);
    static bool isNoteRest(const AntescofoType& event);
    void buildFinalArray();
    // The first marker strictly after t; none past the last.
    std::optional<float> findNextMarkerAfter(float t) const;
    void collectAllNotesBetween(float from, float to);

    // Non-action events by start, events starting together in filing order.
    const Events& asArray();
    const Events& finalArray() const { return m_finalArray; }
    const AntescofoExport& exportState() const { return m_export; }

    // ---- The text ----
    void generateASFile(std::string& text);
    void setHeader(std::string& text);
    void identify(const std::string& scoreName, std::string& text);
    void addTempoMarkers(int32_t& tempoIndex, float time, int32_t measureIndex, int32_t tempoCount, std::string& text);
    void addMeasureMarkers(int32_t& measureIndex, float time, std::string& text);
    static void setMessage(const std::string& line, std::string& text) { text += line; }

    // ---- The tempo list ----
    void generateTempoList();

    // ---- Durations as fractions of a whole note's quarter ----
    static constexpr int32_t factorCount = 9;
    static const int32_t tArray[factorCount];
    static const int32_t timeArray[factorCount];
    // The remainder of a by b in thousandths; a thousandth either side of a
    // multiple counts as none.
    static double myfmod(double a, double b);
    static void rationalize(int32_t& numerator, int32_t& denominator);
    static void calculateRational(const AntescofoType& event, int32_t& numerator, int32_t& denominator);
    static void calculateRestRational(float start, float currentTime, int32_t& numerator, int32_t& denominator);

private:
    struct Running;
    struct Writer;

    void collectVoice(const ScoreView& score, int32_t voice, Running& running);
    void collectObject(const ScoreView& score, int32_t measure, const LMImage& image, int32_t transposition,
        Running& running);
    void collectTremoloBeam(const ScoreView& score, const LMNote& note, float start, int32_t transposition,
        Running& running);
    void collectChord(const ScoreView& score, const LMChord& chord, float start, int32_t transposition,
        Running& running);
    void collectNote(const ScoreView& score, const LMNote& note, float start, int32_t transposition, Running& running);
    void fileGroupNote(const LMNote& note, float start);
    void sortASArray();
    void appendSlice(float from, float to, const std::vector<const AntescofoType*>& covering);

    // Tempo walk.
    void addModifiedTempoFromWithDelayInScore(int32_t first, int32_t last, float delay, TempoMap& map,
        const TempoFrame& frame);
    void sendTempoChangesInAtWithInScore(int32_t measure, int32_t previous, float start, float beatLength,
        TempoMap& map, const TempoFrame& frame);
    void checkNextTempoInScore(int32_t entry, float start, int32_t measure, float beatLength, TempoMap& map,
        const TempoFrame& frame);
    void checkTempoSameMeasureInScore(int32_t measure, int32_t entry, float beatLength, float start, TempoMap& map,
        const TempoFrame& frame);
    void createInterpolationAtWithStartingBeatInScore(int32_t entry, int32_t measure, float start, float beatLength,
        float startingBeat, TempoMap& map, const TempoFrame& frame);
    void addTempo(float tempo, float time);

    // Text.
    void writeEvent(Writer& writer, const AntescofoType& event, std::string& text);
    void writeActionsBefore(Writer& writer, float time, float reference, std::string& text);
    void writeAction(Writer& writer, const AntescofoType& action, float reference, std::string& text);
    void updateNewMeasure(Writer& writer) const;
    std::string dateLine() const;

    AntescofoOptions m_options;
    DateLine m_dateLine;
    AntescofoActionWriter* m_actionWriter = nullptr;
    Events m_asArray;
    bool m_asArraySorted = true;
    Events m_finalArray;
    AntescofoExport m_export;
    // The event each further-member kind merges into: the latest filed at a
    // start of the partner's kind.
    std::map<std::pair<float, int32_t>, AntescofoType*> m_partners;
    // Marker times of the slicing, sorted, each once.
    std::vector<float> m_markers;
};

}  // namespace tessarel
