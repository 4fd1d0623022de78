#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tessarel {

class Editor;
class LMImage;
class MeasureInfo;
class NetSendQueue;
class ScoreView;

// The application's exporter of the text forms other programs take: so far
// the Max qlist (or explode) lines and the GMN fragment of a copied selection.
// Every object writes its own item; the converter chooses the objects, puts
// them in time order and writes what stands between them.
class Converter {
public:
    using ImageList = std::vector<std::shared_ptr<LMImage>>;

    // The qlist panel's categories, by index: 0 Max texts, 1 notes and chords,
    // 2 dynamics, 3 crescendo hairpins, 4 lyrics and texts, 5 articulations,
    // 6 rests, 7 ornaments, lines and signs, 8 time signatures, 9 graphics.
    static constexpr std::size_t categoryCount = 10;
    struct QListSettings {
        std::array<bool, categoryCount> include {true, true, true, true, true, true, true, true, true, true};
        // Delays between items (and times in the explode text).
        bool includeQListDelta = true;
        // The pasteboard takes the explode text instead of qlist lines.
        bool shouldGenerateExplode = false;
    };

    explicit Converter(Editor& editor)
        : m_editor(editor)
    {
    }

    QListSettings& qlistSettings() { return m_qlist; }

    // The category of a routine code; -1 for codes never exported (every code
    // from 500 on among them).
    static int32_t qlistCategoryOf(int32_t routineCode);

    // Appends one line per item of the list's exported objects in time order,
    // each followed by ";", with the delay since the previous object before it
    // when it is later; the explode text instead when the settings ask for it.
    void pasteQListTo(const ImageList& list, std::string& text, ScoreView& score);
    // One line per exported object (per note of a chord): its time from the
    // start of the score and its explode fields.
    void pasteExplodeTo(const ImageList& list, std::string& text, ScoreView& score);
    // A time in quarter notes, as seconds ("%f ") or whole milliseconds ("%d ")
    // at the qlist tempo; nothing when delays are off.
    void writeDeltaTimeTo(std::string& text, float quarters, const ScoreView& score) const;

    // The GMN fragment of a selection: per voice, in voice order, its notes,
    // rests and chords (each chord once) in one sequence; nothing at all when
    // the list holds none of them.
    void pasteGuidoTo(const ImageList& list, std::string& text, ScoreView& score);
    // A pass over neighbours at the same beat putting the one further left
    // first (barlines stay where they are).
    static void reorderList(ImageList& list);

    // ---- Conversions between note kinds (ConverterNotations.cpp) --------------------------------
    // Each replaces the fitting objects of the list in their measures; the
    // list itself keeps the replaced objects.
    // The counterpart of a note kind among ordinary and Tolvek notes (and their
    // grace forms); 0 for a kind without one (128ths, chords, Tolvek 373 and 393).
    static int32_t tolvekFromNormal(int32_t routineCode);
    // Takes the old object out of its measure and puts the new one into its own
    // (the exchange the "Convert Note Types" undo runs both ways).
    static void switchImagesInScore(
        const std::shared_ptr<LMImage>& oldObject, const std::shared_ptr<LMImage>& newObject, ScoreView& score);
    // Ordinary and grace notes become Tolvek notes, and back, in one
    // "Convert Note Types" record (opened even when nothing converts).
    void doConvertToTolvek(const ImageList& list, ScoreView& score);
    void doConvertFromTolvek(const ImageList& list, ScoreView& score);
    // Ordinary notes and chords become lute letters of their key (clamped to
    // the lute's range), in one "Convert Note Types" record.
    void convertNotesToTablature(const ImageList& list, ScoreView& score);
    // The letter of one note or chord, exchanged in the open record; nullptr
    // for any other object.
    std::shared_ptr<LMImage> convertLute(const std::shared_ptr<LMImage>& image, ScoreView& score);
    // Pitched lute letters move one course down (from step 2 up) or up (to
    // step 10), each as far as its own fret limits allow; the letters are kept
    // as copies in an "Image Moved" record so that undo puts them back. A list
    // without pitched letters opens no record.
    void shiftLuteNotesDown(const ImageList& list, ScoreView& score);
    void shiftLuteNotesUp(const ImageList& list, ScoreView& score);

    // ---- Whole-score texts (ConverterScores.cpp) ------------------------------------------------
    // Each appends the whole text for the score; Save To writes it as UTF-8.
    // The OM rhythm tree: every voice that holds notes, measure by measure, up
    // to its last measure with notes, durations in ticks of 1024 a quarter and
    // pitches in midicents. A tuplet whose end the voice never reaches is
    // closed where the voice ends.
    static void convertToOMWithScore(std::string& text, const ScoreView& score);
    // The tuplet line "<TP> k a m a" of the tuplet from one element to another:
    // its number k, its in-the-time-of number m and its span in ticks over m.
    static void calcTupletFromTo(const LMImage& first, const LMImage& last, std::string& text, const ScoreView& score);
    // A span in quarters as ticks (1024 a quarter, rounded; never negative).
    static int32_t omFromFloatDur(float quarters);
    // The ticks of a meter's beat unit: 1 4096, 2 2048, 8 512, 16 256, 32 128,
    // any other denominator 1024.
    static int32_t omConvert(int32_t denominator);
    // The last measure of the voice holding a note, rest or Tolvek note; -1
    // when none does.
    static int32_t lastMeasureWithNotesInVoice(const ScoreView& score, int32_t voice);

    // The Max qlist patcher (JSON) whose qlist box holds every exported object
    // of the score in time order with the delays between them, and the
    // explode text of a detonate object, one event line per object (per note
    // of a chord), with the delay since the previous line, never negative.
    void convertToQList(std::string& text, const ScoreView& score);
    void convertToExplode(std::string& text, const ScoreView& score);
    static void newQListHeader(std::string& text);
    static void newQlistTrailer(std::string& text);
    static void explodeHeader(std::string& text);

    // ---- Transfers to Max (ConverterTransfers.cpp) ---------------------------------------------
    // Paced series of messages on the score's channel 1, handed to the send
    // queue, which runs them on the main loop's timers in order: the window
    // stays live however long the score.
    static constexpr double bpfMessagePause = 0.0005;
    static constexpr double suiviObjectPause = 0.020;
    // Every break-point function of a voice holding notes that the program
    // does not play itself: its place, length and tempo, then its data; the
    // channels stay open afterwards.
    void convertAndSendBPFs(const ScoreView& score, NetSendQueue& queue);
    // The notes and rests as a score for a follower built in Max: a tied chain
    // as one note of its whole length, a rest as key 60 at velocity 0; the
    // channels close at the end.
    void convertAndSendSuiviScore(const ScoreView& score, NetSendQueue& queue);
    static void explodeTrailer(std::string& text);
    // The category switches an export reads at its start; the panel's check
    // boxes, by category index, when the window system has them.
    void setQListInclude(const std::array<bool, categoryCount>& include) { m_qlist.include = include; }

private:
    // Every object of the score with an enabled category, in time order, with
    // its time from the score's start in quarters.
    struct TimedImage {
        std::shared_ptr<LMImage> image;
        float time = 0.0f;
    };
    std::vector<TimedImage> gatherScoreInTimeOrder(const ScoreView& score) const;

    ImageList exportedInTimeOrder(const ImageList& list) const;

    Editor& m_editor;
    QListSettings m_qlist;
};

}  // namespace tessarel
