#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "model/core/ModelFwd.h"
#include "platform/archive/Archivable.h"

namespace tessarel {

template <class Owner>
class FieldTable;

struct DrawContext;

class ClassRegistry;
class Score;

// What one voice holds in one measure: its score objects in one list kept in beat
// order. Notes entered on the beat of a note join it in a chord; removal comes in
// four strengths, by how many of the object's links to other objects it undoes.
//
// Ownership: the measure owns the objects of its list (a chord owns its members,
// which are not in the list); the score and the measure info are non-owning back
// references set by the measure store. Every object of the list carries this
// measure's measureNum and voiceNum.
class Measure : public Archivable {
public:
    using ImageList = std::vector<std::shared_ptr<LMImage>>;

    static std::shared_ptr<Measure> create(int32_t voice, int32_t measure, Score* score, MeasureInfo* info);

    Measure() = default;
    ~Measure() override;
    Measure(const Measure&) = delete;
    Measure& operator=(const Measure&) = delete;

    // ---- Fields -------------------------------------------------------------------------
    Score* score() const { return m_score; }
    void setQVScore(Score* score) { m_score = score; }
    int32_t measureNum() const { return m_measureNum; }
    void setMeasureNum(int32_t measure) { m_measureNum = measure; }
    int32_t voiceNum() const { return m_voiceNum; }
    void setVoiceNum(int32_t voice) { m_voiceNum = voice; }
    const ImageList& noteList() const { return m_noteList; }
    // Every object of the measure draws itself; each skips itself when its bounds
    // miss the area being drawn (drawing/score/MeasureDrawing.cpp).
    void drawMeasure(const DrawContext& context) const;
    // Printing and page export: the texts of the note-attached signs of the
    // measure's notes and rests (drawing/score/MeasureDrawing.cpp).
    void drawSymbolText(const DrawContext& context) const;
    void setNoteList(ImageList list);
    MeasureInfo* mInfo() const { return m_mInfo; }
    void setMInfo(MeasureInfo* info) { m_mInfo = info; }
    bool hidden() const { return m_hidden; }
    // Text objects take the same flag.
    void setHidden(bool hidden);
    bool holds(const LMImage& image) const;

    // ---- Adding (Measure.cpp) --------------------------------------------------------------
    // Before every object already on its beat; nothing when already in the list.
    // Notes and rests give the measure's spine beat points at their start and end.
    void insertImage(const std::shared_ptr<LMImage>& image);
    void addImage(const std::shared_ptr<LMImage>& image);
    // The same at a place of the list (its index, the end when past it): an
    // object put back where it was taken from.
    void addImageAtPlace(const std::shared_ptr<LMImage>& image, std::size_t place);
    // Where the object stands in the list; -1 when the list does not hold it.
    int32_t placeOf(const LMImage& image) const;
    // The entry that is `old` gives its place to `replacement`, or leaves when
    // the list holds the replacement already; false (nothing changed) when the
    // list does not hold `old`.
    bool replaceEntry(const LMImage& old, const std::shared_ptr<LMImage>& replacement);
    void addImageAt(const std::shared_ptr<LMImage>& image, float beatPosition);
    std::shared_ptr<LMImage> addRest(const std::shared_ptr<LMImage>& rest);
    // Rests standing exactly on the note's beat leave.
    std::shared_ptr<LMImage> addNote(const std::shared_ptr<LMImage>& note);
    // The note, or the chord it joined (a new chord with a new image id takes the
    // place of a single note on the beat, in its beam and tuplets).
    std::shared_ptr<LMImage> addNoteOrChord(const std::shared_ptr<LMNote>& note, bool update = false);
    std::shared_ptr<LMImage> insertGraceNoteOrChord(const std::shared_ptr<LMNote>& graceNote);
    void addAnyImage(const std::shared_ptr<LMImage>& image);
    void addAnyImageIfAbsent(const std::shared_ptr<LMImage>& image);
    void reinstateChord(const std::shared_ptr<LMChord>& chord);
    // Undo and redo of a change that made a chord around a note standing alone:
    // the chord holding only that note gives its place in the list, beam and
    // tuplets back to the note, which leaves it; or the very same chord takes
    // the standing note's place again with the note as its member. Each answers
    // whether the measure was as the step needs it (and changes nothing if not).
    bool dissolveChordInto(const std::shared_ptr<LMChord>& chord, const std::shared_ptr<LMNote>& founder);
    bool reformChordAround(const std::shared_ptr<LMChord>& chord, const std::shared_ptr<LMNote>& founder);

    // Chords built by the editing commands; none takes the note out of the list.
    std::shared_ptr<LMChord> buildNewChord(const std::shared_ptr<LMNote>& note, const std::shared_ptr<LMChord>& chord);
    std::shared_ptr<LMChord> addGraceNoteOrChord(
        const std::shared_ptr<LMNote>& graceNote, const std::shared_ptr<LMChord>& chord);
    std::shared_ptr<LMChord> addToChord(const std::shared_ptr<LMNote>& note, const std::shared_ptr<LMChord>& chord);
    std::shared_ptr<LMChord> buildChord(const std::shared_ptr<LMNote>& note, const std::shared_ptr<LMNote>& existing);

    // First object exactly on the beat that is a note or chord / a grace note or
    // grace chord / any note or rest.
    std::shared_ptr<LMImage> checkForChord(float beat) const;
    std::shared_ptr<LMImage> checkForGraceChord(float beat) const;
    std::shared_ptr<LMImage> checkForSameBeatPos(float beat) const;

    // ---- Removing (Measure.cpp) -------------------------------------------------------------
    // Each answers whether the object was found in the list or in one of its chords.
    // Full unlinking from beam, tuplets, ties and the score's lists.
    bool removeImage(const LMImage& image);
    bool removeImageAndFree(const LMImage& image) { return removeImage(image); }
    // Unlinking that keeps the way back for undo: tie, glissando and tremolo flags
    // are cleared but the links stay.
    bool reversibleRemoveImage(const LMImage& image);
    // The object keeps all its links (moved to another voice).
    bool removeImageInTransfer(const LMImage& image);
    // An emptied chord stays in the list.
    bool removeNoteExceptBeam(const LMImage& image);
    // The measure's own list only.
    bool softRemoveImage(const LMImage& image);
    bool didRemoveImage(const LMImage& image, ImageList& list);
    static void checkTies(LMNote& note);
    static void checkGliss(LMNote& note);
    static void checkTremoloBeam(LMNote& note);
    void removeRests(const LMImage& note);
    void removeAllRests();
    void removeAllClefs();
    void removeClefsBefore(float beat);
    void removeClefAt(int32_t clefType, float beat);
    void removeTSAt(float beat);
    void moveImageInMeasure(const std::shared_ptr<LMImage>& image);
    void adjustGracePos(const std::shared_ptr<LMImage>& image);

    // ---- Queries (MeasureQueries.cpp) ---------------------------------------------------------
    std::shared_ptr<LMImage> nextNoteAfter(float beat) const;
    std::shared_ptr<LMImage> nextNoteOnOrAfter(float beat) const;
    std::shared_ptr<LMImage> nextUntiedNoteAfter(float beat) const;
    std::shared_ptr<LMImage> nextNoteOrRestAfter(float beat) const;
    std::shared_ptr<LMImage> nextNoteIncludingGraphicNotesAfter(float beat) const;
    std::shared_ptr<LMImage> noteBefore(float beat) const;
    std::shared_ptr<LMImage> firstNoteInMeasure() const;
    std::shared_ptr<LMImage> firstUntiedNoteInMeasure() const;
    std::shared_ptr<LMImage> lastNoteInMeasure() const;
    std::shared_ptr<LMImage> firstNoteInMeasureIncludingGraphicNotes() const;
    std::shared_ptr<LMImage> searchForNote(float beat) const;
    // As searchForNote, stopping at the first object past the beat.
    std::shared_ptr<LMImage> findNoteAt(float beat) const;
    // The last numbered-notation symbol with the steps (before the beat).
    std::shared_ptr<LMImage> cypherBefore(float beat, int32_t steps) const;
    std::shared_ptr<LMImage> lastCypherInMeasureWithSteps(int32_t steps) const;
    // -1.0 when there is none.
    float nextBeatPositionAfter(float beat) const;
    float firstBeatInMeasure() const;
    float nextBeatPositionIncludingGraphicNotesAfter(float beat) const;
    float firstBeatIncludingGraphicNotesInMeasure() const;
    // Notes of any kind; a chord counts once.
    int32_t noteCount() const;

    // Re-placing passes; a hidden measure skips its objects.
    void resetImages();
    void adjustImagesToStaff() { resetImages(); }
    void adjustImagesToStaffOnly();
    void adjustImagesToSpine();
    // Places every object, leaving the bounds that can wait for a later full pass.
    void placeImagesOnSpine();
    void setToStaff(LMStaff* staff);
    // Graphics split over a system break (hairpins, trills, lines, octavas, pedal
    // lines) follow their spine.
    void adjustSplitCresc();
    // Objects on the staff other than texts, lyrics and grace notes take the size;
    // changeImagesBy scales every object on the staff but texts and lyrics.
    void changeImagesTo(const LMStaff* staff, float pointSize);
    void changeImagesBy(const LMStaff* staff, float factor);
    // First note, chord, rest or special-kind note on the staff that sounds past
    // the beat (u quarters per beat).
    std::shared_ptr<LMImage> nextNoteEndingAfter(float beat, float quartersPerBeat, const LMStaff* staff) const;
    // The y at x of the line through (x1, y1) and (x2, y2).
    static float calcIntersection(float x1, float x2, float y1, float y2, float x);

    // 0 hide, 1 show, 2 and 3 show when it differs from the key (rule 0: the
    // nearest earlier note on the same line and staff decides).
    int32_t checkAccidental(LMNote& note) const;
    // Whether the answer is the nearest earlier note's (the common rule, in a
    // measure holding notes), and that answer once the note's nearest earlier
    // note on its line and staff is known (null: none).
    bool decidesByNearest() const;
    static int32_t nearestAnswer(const LMNote& note, const LMNote* nearest);
    // checkAccidental's search for every note of `notes` at once, into
    // `nearest`: `notes` are this measure's note entries in list order, none of
    // them a chord. A measure deciding all its notes reads each note's line
    // and beat once, not once for every note deciding.
    void nearestOnLines(std::span<LMNote* const> notes, std::span<const LMNote*> nearest) const;
    // A tie reaches the note from a chain starting in another measure.
    static bool checkTiedFrom(const LMNote& note);
    // The measure and its objects move to measure index m.
    void changeMNumTo(int32_t measure);
    // Ties, glissandi and tremolo beams to and from the object are let go both ways.
    static void clearConnections(LMImage* image);
    // Every object gives up its connections to other objects.
    void preRelease();
    void linkObjects(Score* score, MeasureInfo* info);
    // Visits every note of the list, chord members included (the chord too).
    void forEachNote(const std::function<void(LMNote&)>& visit) const;

    // ---- Archive (MeasureQueries.cpp) ----------------------------------------------------------
    std::string_view archiveClassName() const override { return "Measure"; }
    void encodeWithCoder(Coder& coder) override;
    // Drops objects no sound score holds and chords without members.
    void initWithCoder(Coder& coder) override;
    void releaseReferences() override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<Measure>& archiveFields();

private:
    // Takes the object out of the list or out of a chord of the list and answers
    // it (nullptr when neither holds it); an emptied chord leaves the list when
    // dropEmptyChord is set.
    std::shared_ptr<LMImage> takeFromListOrChord(const LMImage& image, bool dropEmptyChord);
    // At the index given, or before every object already on its beat. Answers
    // whether the object entered the list (it is then measured).
    bool insertImageAtPlace(const std::shared_ptr<LMImage>& image, std::optional<std::size_t> index);
    void listChanged() const;
    void widenInfoRect(const LMImage& image) const;
    void placeChordAt(const std::shared_ptr<LMImage>& previous, const std::shared_ptr<LMChord>& chord);
    // The member joins the chord with the chord's data; articulations move over.
    void joinChord(LMNote& member, const std::shared_ptr<LMNote>& memberPtr, LMChord& chord, bool moveArticulation);
    // A new chord (grace chord when grace) made from the note already in the list.
    std::shared_ptr<LMChord> chordFrom(const std::shared_ptr<LMNote>& existing, bool grace);
    std::shared_ptr<LMImage> firstWhere(const std::function<bool(const LMImage&)>& test) const;
    std::shared_ptr<LMImage> lastWhere(const std::function<bool(const LMImage&)>& test) const;

    Score* m_score = nullptr;
    int32_t m_measureNum = 0;
    int32_t m_voiceNum = 0;
    ImageList m_noteList;
    bool m_hidden = false;
    MeasureInfo* m_mInfo = nullptr;
};

}  // namespace tessarel
