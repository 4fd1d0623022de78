#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "document/score/ImageTransfer.h"
#include "editing/undo/IdentitySet.h"
#include "editing/undo/KeptStepLayout.h"
#include "editing/undo/KeptSystemLayout.h"
#include "layout/PageMarginAdjuster.h"
#include "model/core/ModelFwd.h"
#include "model/lines/LMSlur.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"

namespace tessarel {

class Archivable;
class KeptBeam;
class MeasureNumber;
class PageViewState;
class SystemKeySig;

// One step of a score's undo list: the live objects a change touched, created or
// took out of the score, the copies saved of them before the change (index i of
// the copies belongs to index i of the objects), and the positions and values the
// kind's procedure needs.
//
// Ownership: the record keeps every object of its lists alive. An object that a
// change took out of the score lives on only here and goes when the record is
// dropped from its list. The lists are changed through the record, which keeps a
// hash set beside each list that has a once-rule, so adding a whole selection one
// object at a time stays linear.
class UndoRecord {
public:
    using ImageList = std::vector<std::shared_ptr<LMImage>>;
    using StructureList = std::vector<std::shared_ptr<Archivable>>;

    UndoRecord() = default;
    ~UndoRecord();
    UndoRecord(const UndoRecord&) = delete;
    UndoRecord& operator=(const UndoRecord&) = delete;

    // ---- Lists ---------------------------------------------------------------------------
    const ImageList& imageList() const { return m_imageList; }
    const ImageList& copyList() const { return m_copyList; }
    const ImageList& removedList() const { return m_removedList; }
    const StructureList& structureList() const { return m_structureList; }
    // Appends without the once-rule (an object appended twice stands twice).
    void saveImage(std::shared_ptr<LMImage> image);
    void appendCopy(std::shared_ptr<LMImage> copy);
    // Each appends only an object its list does not hold yet (identity, not
    // equality) and answers whether it did.
    bool addImageOnce(const std::shared_ptr<LMImage>& image);
    bool addCopyOnce(const std::shared_ptr<LMImage>& copy);
    bool addRemovedOnce(const std::shared_ptr<LMImage>& image);
    // The same, with the place the object held in its measure's list before
    // it left (-1: not known), for undo to put it back there.
    bool addRemovedOnceFrom(const std::shared_ptr<LMImage>& image, int32_t place);
    const std::vector<int32_t>& removedPlaces() const { return m_removedPlaces; }
    bool addStructureOnce(const std::shared_ptr<Archivable>& object);
    bool holdsImage(const LMImage& image) const;
    // Listing from several threads at once (a command changing measures side
    // by side): once the caller has settled the once-rule, whether the record
    // holds an object is a pure reading (holdsApart), each thread marks the
    // objects it lists (markApart; no object is listed by two threads), and
    // the caller joins the threads' lists in list order (appendListedApart),
    // which leaves the record what addImageOnce one after another leaves.
    void settleListingApart();
    bool holdsApart(const LMImage& image) const;
    void markApart(const LMImage& image) const;
    void appendListedApart(std::vector<std::shared_ptr<LMImage>>& images);
    // The copies' counterpart, for copies the caller knows the list does not
    // hold and that stand once each among themselves (a conversion's
    // replaced objects, one an entry): appended in order, as addCopyOnce one
    // after another appends them, with no table made (the copies' once-rule
    // makes it from the list when next asked) unless one is kept already.
    void appendCopiesListedOnce(std::vector<std::shared_ptr<LMImage>>& copies);
    // Whether the object list may hold an object twice or hold nothing: only
    // appending without the once-rule or installing a list makes it so.
    bool mayRepeatImages() const { return m_imagesMayRepeat; }
    // Room for a selection's worth of objects and copies.
    void reserve(std::size_t count);
    // Room for a selection's worth of objects kept with values, not copies.
    void reserveImages(std::size_t count);
    // Room in the copies' once-rule for that many more (a conversion's
    // replaced objects, each asked for once).
    void reserveCopySet(std::size_t count);
    // Asks for the copies' once-rule place of the object ahead of its turn.
    void prefetchCopySlot(const LMImage* copy) const { m_copySet.prefetch(copy); }
    // Procedures that replace objects (conversions) install the objects now in the
    // score in place of the old ones, and the replaced ones as the copies.
    void replaceImageList(ImageList images);
    void replaceCopyList(ImageList copies);
    // Both at once where the objects now in the score are the copies and the
    // replaced ones the objects: the two lists trade places, as the two calls
    // above would leave them.
    void exchangeImageAndCopyLists();
    void emptyImageList();
    void emptyCopyList();
    void emptyRemovedList();
    void emptyStructureList();
    // The beam groups a rhythm change dissolved, for the record's next run to
    // link again; each run installs the ones it dissolved.
    const std::vector<std::shared_ptr<KeptBeam>>& keptBeams() const { return m_keptBeams; }
    void setKeptBeams(std::vector<std::shared_ptr<KeptBeam>> beams)
    {
        m_keptBeams = std::move(beams);
        m_keepsBeams = true;
    }
    // Whether the record keeps the groups at all (none kept is a state too).
    bool keepsBeams() const { return m_keepsBeams; }
    // The record's objects replaced its copies one for one (notes made rests and
    // back): its runs exchange each pair in the score, whatever its kind.
    bool exchangesImages() const { return m_exchangesImages; }
    void setExchangesImages(bool exchanges) { m_exchangesImages = exchanges; }
    // The record is one part of a command that wrote several: undoing it
    // undoes the record older than it too, and redoing that older one redoes
    // this one after it.
    bool undoneWithOlder() const { return m_undoneWithOlder; }
    void setUndoneWithOlder(bool joined) { m_undoneWithOlder = joined; }
    // What the user chose that made the step (a menu item's title), named by
    // the Undo and Redo items; it stays with the record across its runs, while
    // its kind turns to the opposite step's. Empty for a step nobody named.
    const std::string& stepTitle() const { return m_stepTitle; }
    // The note-bound slurs the change's selection stood under (or that were
    // selected), each with a copy of its shape on the other side of the
    // record: before the change until the record is undone, after it then.
    // Putting notes back reshapes their slurs from where the notes stand,
    // which need not give the shape the slur had.
    struct KeptSlurShape {
        std::shared_ptr<LMSmartSlur> slur;
        std::shared_ptr<LMImage> shape;
    };
    std::vector<KeptSlurShape>& keptSlurShapes() { return m_keptSlurShapes; }
    void setStepTitle(std::string title) { m_stepTitle = std::move(title); }
    // On the newest record of a menu command's step: the layout of the
    // systems it acted in on the step's other side, which each run of the
    // whole step gives back once its records are done (Undoer::undoLast,
    // redoLast), keeping the side it leaves.
    KeptStepLayout& stepLayout() { return m_stepLayout; }
    // The forcing of each tuplet a flip turned, on the record's other side:
    // a flip forces the side it turns to, so flipping back would leave a
    // tuplet that chose its side by itself forced to it.
    struct KeptForcing {
        std::shared_ptr<LMTuplet> tuplet;
        int32_t force = 0;
    };
    std::vector<KeptForcing>& keptForcings() { return m_keptForcings; }

    // A chord's own values and its members' as they stood at one moment: copies
    // of each, given back to the very same objects.
    struct ChordState {
        std::shared_ptr<LMNote> chord;
        std::vector<std::pair<std::shared_ptr<LMNote>, std::shared_ptr<LMImage>>> members;
    };

    // A chord the recorded change made around a note that stood alone. Undoing
    // the change takes the chord apart again and redoing makes the very same
    // chord, so its id and its members come back; the record owns both. The
    // saved states are the founder's as it stood alone (kept when the chord was
    // made) and the founder's and chord's in the score (kept by each undo).
    struct FormedChord {
        std::shared_ptr<LMChord> chord;
        std::shared_ptr<LMNote> founder;
        std::shared_ptr<LMImage> founderAlone;
        std::shared_ptr<LMImage> founderInChord;
        std::shared_ptr<LMNote> chordInScore;
        // The whole chord with every member, given back once all its members
        // stand in it again: members put back one by one measure it otherwise.
        ChordState inScore;
    };
    std::vector<FormedChord>& formedChords() { return m_formedChords; }
    void addFormedChord(FormedChord formed) { m_formedChords.push_back(std::move(formed)); }

    // A chord of the score that the recorded change's notes joined. Joining
    // measured the chord again (its extent, stem, length and type, its members'
    // shifts and tie directions); taking the notes out or putting them back
    // measures it otherwise. So each run gives back the chord's state of its
    // side: as it stood before the first note joined (kept then) and as it
    // stood with them (kept by each undo).
    struct JoinedChord {
        std::shared_ptr<LMChord> chord;
        ChordState without;
        ChordState with;
    };
    std::vector<JoinedChord>& joinedChords() { return m_joinedChords; }
    void addJoinedChord(JoinedChord joined) { m_joinedChords.push_back(std::move(joined)); }
    // Whether the record keeps the chord as one it formed or one its notes joined.
    bool keepsChord(const LMChord& chord) const;
    // A chord whose members a move record moves, with its state on the
    // record's other side: before the move until the first undo, then each run
    // trades it with the state the chord leaves (placing a moved member and
    // ordering the chord again would measure the chord and its ties otherwise).
    struct KeptChordState {
        std::shared_ptr<LMChord> chord;
        ChordState state;
    };
    std::vector<KeptChordState>& keptChordStates() { return m_keptChordStates; }
    void keepChordState(KeptChordState kept) { m_keptChordStates.push_back(std::move(kept)); }

    // The stem ends of a beam between two staves over notes a step moves, as
    // they stood before its last run; each run trades them with the members'
    // (swap-style). Setting such a beam's stems again centres it in the room
    // between the staves, where the step may have found it elsewhere (at the
    // height a file gave it).
    struct KeptBeamStems {
        std::shared_ptr<LMBeam> beam;
        std::vector<float> ends;
    };
    std::vector<KeptBeamStems>& keptBeamStems() { return m_keptBeamStems; }

    // A member's tuplet link as it stood before an entry closed a tuplet group
    // around it; each run of the record trades it with the member's (swap-style),
    // so that undo leaves the earlier members ungrouped and redo groups them again
    // under the very same tuplet.
    struct KeptTupletLink {
        std::shared_ptr<LMImage> member;
        std::shared_ptr<LMTuplet> tuplet;
        bool drawsTuplet = false;
    };
    std::vector<KeptTupletLink>& keptTupletLinks() { return m_keptTupletLinks; }

    // A note, chord or rest an entry beamed with the entered one, and its state
    // before the beam (its beam links, stem and direction; a chord's members
    // with it); each run of the record trades it with the member's (swap-style),
    // so that undo leaves the member unbeamed, as it was, and redo puts it back
    // under the very same beam.
    struct KeptBeamState {
        std::shared_ptr<LMImage> member;
        std::shared_ptr<LMImage> state;
        ChordState chordState;
    };
    std::vector<KeptBeamState>& keptBeamStates() { return m_keptBeamStates; }
    void keepBeamState(KeptBeamState kept) { m_keptBeamStates.push_back(std::move(kept)); }
    void keepTupletLink(KeptTupletLink link) { m_keptTupletLinks.push_back(std::move(link)); }

    // The spacing of a measure's spine as it stood before the recorded change
    // first gave the measure or its system spacing points; each run of the
    // record trades it with the spine's (swap-style), so undo and redo give
    // back the system's spacing exactly, refitted or not.
    // Where a note or rest of a kept measure stands across: its ends and its
    // area. A spacing change places them anew; a kept spacing given back puts
    // them where they stood with it, as they were measured then. A text that
    // follows its beat keeps its frame too, which it is drawn in, a tuplet
    // bracket its heights, which its members' places slant, and a slur every
    // point, which its notes' places decide.
    struct Place {
        float x1 = 0.0f;
        float x2 = 0.0f;
        Rect bounds;
        Rect frame;
        float y1 = 0.0f;
        float y2 = 0.0f;
        // A slur's every point, which its notes' places decide.
        std::optional<LMSlur::Points> slur;
    };
    struct KeptPlace {
        std::shared_ptr<LMImage> image;
        Place kept;
        Place present;
    };
    // The first measure of a kept system keeps the system's area as well,
    // which only grows with what the step placed there.
    struct KeptSpine {
        int32_t measure = 0;
        MSpine::Spacing spacing;
        std::vector<KeptPlace> places;
        std::optional<System::SystemRect> systemRect;
        std::optional<System::SystemRect> presentSystemRect;
    };
    std::vector<KeptSpine>& keptSpines() { return m_keptSpines; }
    bool keepsSpine(int32_t measure) const;
    void keepSpine(KeptSpine spine)
    {
        m_keptSpineMeasures.insert(spine.measure);
        m_keptSpines.push_back(std::move(spine));
    }

    // The vertical layout of a page (by its index in the score) as a top or
    // bottom margin drag found it, for the dragged page and each later one
    // the drag may take along; each run trades it with the page's.
    struct KeptPageLayout {
        int32_t page = 0;
        PageMarginAdjuster::VerticalLayout layout;
    };
    std::vector<KeptPageLayout>& keptPageLayouts() { return m_keptPageLayouts; }

    // Where each later page's side handle stood as a left or right margin drag
    // found it: with the Option key the drag takes those pages along, and
    // each run trades the kept place with the page's.
    struct KeptPageHandle {
        int32_t page = 0;
        float location = 0.0f;
    };
    std::vector<KeptPageHandle>& keptPageHandles() { return m_keptPageHandles; }

    // The order of a measure's list in one voice, as it stood before the change
    // (and, once undone, after it): objects put back by time go before
    // everything on their beat (a note before its syllable), so each run gives
    // the list the order the other side had when it holds the same objects.
    struct KeptOrder {
        int32_t voice = 0;
        int32_t measure = 0;
        ImageList list;
    };
    std::vector<KeptOrder>& keptOrders() { return m_keptOrders; }
    const std::vector<KeptOrder>& keptOrders() const { return m_keptOrders; }
    bool keepsOrder(int32_t voice, int32_t measure) const { return m_keptOrderPlaces.contains({ voice, measure }); }
    void keepOrder(KeptOrder order)
    {
        m_keptOrderPlaces.insert({ order.voice, order.measure });
        m_keptOrders.push_back(std::move(order));
    }

    // The score's end as it stood when the record opened, and the end the
    // recorded change grew past it: pages added after the last one and
    // measures appended to every voice, with the view states the window gave
    // those pages. While the change is undone the record holds them, and redo
    // gives back the very same pages and measures.
    struct GrownEnd {
        int32_t pages = 0;
        int32_t measures = 0;
        std::vector<std::shared_ptr<Page>> pageList;
        std::vector<std::shared_ptr<PageViewState>> pageViews;
        std::vector<std::shared_ptr<MeasureInfo>> infos;
        std::vector<std::vector<std::shared_ptr<Measure>>> voices;
        // The places the pages' views last kept: the page turn a growth
        // brings stores the cursor in the page it leaves.
        struct Place {
            int32_t staff = 0;
            int32_t measure = 0;
            float beat = 0.0f;
        };
        std::vector<Place> places;
        // Measures that waited past the last page when the record opened (an
        // entry or the cursor stepped over the end): a page the change added
        // shows them and gives them its own looks. Taking the page trades
        // back the looks they had while they waited, number labels too, and
        // redo the page's.
        struct WaitingLook {
            std::shared_ptr<MeasureInfo> info;
            Rect measureRect;
            bool displayKeySig = false;
            bool displayTimeSig = false;
            std::shared_ptr<SystemKeySig> keySigObj;
            std::shared_ptr<MeasureNumber> measureNumber;
        };
        std::vector<WaitingLook> waiting;
        bool held() const { return !pageList.empty() || !infos.empty(); }
    };
    GrownEnd& grownEnd() { return m_grownEnd; }

    // A measure a change deleted whole: its info, its measure in every voice
    // (with all they hold) and its spine, kept while the deletion stands and
    // given back by undo, the very same objects, to its place.
    struct TakenMeasure {
        int32_t measure = -1;
        std::shared_ptr<MeasureInfo> info;
        std::vector<std::shared_ptr<Measure>> voices;
        std::shared_ptr<MSpine> spine;
        // Whether it began its system (which keeps its first measure number).
        bool firstOfSystem = false;
        // Whether the measure is out of the score now.
        bool out = false;
        // The ties, glissandi and tremolo beams between its notes and notes
        // outside it, loosened while it is out.
        std::vector<ImageTransfer::LooseLink> looseLinks;
        // Its system's layout on the other side: as it stood before the
        // deletion while the measure is out, as the deletion left it while
        // it is back.
        KeptSystemLayout layout;
    };
    TakenMeasure& takenMeasure() { return m_takenMeasure; }

    // The whole document on the record's other side, held by a score of its
    // own: a change to the score's structure is given back whole, the very
    // objects (Undoer::tradeScoreProc), and each run keeps the side it left.
    std::shared_ptr<Score>& tradedScore() { return m_tradedScore; }

    // A clef change on one staff as it stood before and after: the clef points
    // of every measure, the clef signs of the staff's first voice, the clef
    // each system starts the staff with, and the notes re-placed (their steps
    // and clef). Undo puts the state before back, redo the state after.
    struct ClefState {
        struct Sign {
            std::shared_ptr<LMImage> sign;
            int32_t measure = 0;
        };
        struct NoteState {
            std::shared_ptr<LMImage> note;
            int32_t steps = 0;
            int32_t clef = 0;
        };
        std::vector<std::vector<std::pair<int32_t, float>>> points;
        std::vector<Sign> signs;
        std::vector<int32_t> systemClefs;
        // The systems' clef objects themselves: a clef made anew in its place
        // takes another identity.
        std::vector<std::shared_ptr<LMClef>> systemClefObjects;
        std::vector<NoteState> notes;
    };
    struct ClefChange {
        int32_t gStaff = 0;
        ClefState before;
        ClefState after;
        bool undone = false;
    };
    ClefChange& clefChange() { return m_clefChange; }

    // ---- Kind and saved values -----------------------------------------------------------
    int32_t undoType() const { return m_undoType; }
    void setUndoType(int32_t kind) { m_undoType = kind; }
    int32_t measureNum() const { return m_measureNum; }
    void setMeasureNum(int32_t measure) { m_measureNum = measure; }
    // Which of the score's custom key signatures or staves (from 1) a record
    // of those kinds trades; the object itself waits in the structure list.
    int32_t customNumber() const { return m_customNumber; }
    void setCustomNumber(int32_t number) { m_customNumber = number; }
    int32_t staffNum() const { return m_staffNum; }
    int32_t gStaffNum() const { return m_gStaffNum; }
    int32_t pageNum() const { return m_pageNum; }
    float beatPos() const { return m_beatPos; }
    int32_t transInterval() const { return m_transInterval; }
    void setTransInterval(int32_t interval) { m_transInterval = interval; }
    int32_t enharmonicDir() const { return m_enharmonicDir; }
    void setEnharmonicDir(int32_t direction) { m_enharmonicDir = direction; }
    // The listed notes (or chord members) a transposition or a respelling
    // moved where moving them back by the interval would not give the
    // spelling they had (Transposer::returnsBy), and those a respelling left
    // as they were, each with that spelling: the undo puts them back on their
    // letter and sign, the redo moves them again. A note the command moved
    // more than once (listed twice) keeps its spelling before its first move
    // (or, with `stepBack`, the one after a first move that stepping back
    // undoes) and, in spellingsAfter, the spelling it was left with, which
    // the redo gives it: the record lists it once. Whether the next run is an
    // undo turns round on each run. Plain pointers: the listed notes and
    // chords keep them alive, and by the time the record runs the score
    // stands as its command left it.
    struct KeptSpelling {
        LMNote* note = nullptr;
        int32_t clef = 0;
        int32_t steps = 0;
        int32_t accidental = 0;
        bool stepBack = false;
    };
    std::vector<KeptSpelling>& spellingsBefore() { return m_spellingsBefore; }
    std::vector<KeptSpelling>& spellingsAfter() { return m_spellingsAfter; }
    bool spellingsGoBack() const { return m_spellingsGoBack; }
    void setSpellingsGoBack(bool back) { m_spellingsGoBack = back; }
    int32_t beatMarker() const { return m_beatMarker; }
    // The staff index of a dragged staff or lyric button, kept in the marker.
    int32_t staffButtonNum() const { return m_beatMarker; }
    float buttonLocation() const { return m_buttonLocation; }
    void setButtonLocation(float location) { m_buttonLocation = location; }

    // One value per listed object, for the records that keep values instead of
    // copies (a velocity ramp over a whole score); each run trades them with
    // the objects' own.
    std::vector<int32_t>& keptValues() { return m_keptValues; }
    // The routine codes of the first listed objects, for a rhythm change that
    // keeps them as values instead of a bare copy an object (a select-all's
    // 64,000 objects made, met at random and freed); each run trades them with
    // the objects' own. The copies then stand for the objects after those.
    std::vector<int32_t>& keptCodes() { return m_keptCodes; }
    // The accidental columns and shown signs of the notes in the measures of
    // an accidental change: a sign set or taken back there shows or hides
    // their accidentals, and a hidden one keeps the column it last stood in.
    // What the measure decides anew need not be what it showed before (an
    // edit that left a sign shown the measure would hide), so each run gives
    // back both as they stood and keeps the ones it found. A plain pointer:
    // the notes stand in the record's measures (or chords) whenever the record
    // runs, as its command left them, so the score keeps them alive then, and
    // a select-all's record does not count a hold on every note of the score
    // both ways.
    struct KeptColumn {
        LMNote* note = nullptr;
        int32_t accPos = 0;
        bool accOn = false;
    };
    std::vector<KeptColumn>& keptColumns() { return m_keptColumns; }
    // One point size per listed object, kept the same way by a size change.
    std::vector<float>& keptSizes() { return m_keptSizes; }
    // Stems kept as values for listed notes and rests that have no copy (an
    // unbeam): the object's index in the image list, where its stem ends,
    // whether a rest shows one and the side a lone note's tie takes, which
    // turns with its stem. Each run trades them with the objects' own.
    // A chord's stem end passes to every member, while a member shifted off
    // the stem keeps its own head's: a chord keeps each member's as well.
    struct KeptStem {
        std::size_t image = 0;
        float x2 = 0.0f;
        float y2 = 0.0f;
        bool restStem = false;
        int32_t tieDirection = 0;
        std::vector<float> memberX2 {};
        // The members' stem ends of a chord, in its list's order; none for
        // any other object.
        static std::vector<float> memberEndsOf(const LMImage& image);
    };
    std::vector<KeptStem>& keptStems() { return m_keptStems; }
    // Beam links kept as values for listed notes, chords and rests that have no
    // copy (beams added: a whole-score beaming would otherwise copy every note
    // for three fields): the object's index in the image list, its beam and
    // whether it is beamed and starts the group. Each run trades them with the
    // objects' own, in list order.
    struct KeptBeamLinks {
        std::size_t image = 0;
        std::shared_ptr<LMBeam> beam;
        bool isBeamed = false;
        bool isFirstNote = false;
    };
    std::vector<KeptBeamLinks>& keptBeamLinks() { return m_keptBeamLinks; }
    // The length of a listed note or rest kept as values, for the records
    // that keep it rather than a copy (notes merged: undo gives back only the
    // length and the ties): the object's index in the image list, its kind,
    // its length, written value and dots, and a note's ties.
    struct KeptLength {
        std::size_t image = 0;
        int32_t routineCode = 0;
        float duration = 0.0f;
        int32_t dotted = 0;
        int32_t tuplet = 0;
        int32_t inTimeOf = 0;
        std::shared_ptr<LMNote> tiedTo;
        LMNote* tiedFrom = nullptr;
        bool startsTie = false;
        bool endsTie = false;
        bool dottedTie = false;
    };
    std::vector<KeptLength>& keptLengths() { return m_keptLengths; }
    // A listed note's ties kept as values, for the tie records that keep them
    // rather than a copy of the note (a select-all tie would otherwise copy
    // every note of the score for five fields): the note's index in the image
    // list and its tie links. Each run trades them with the note's own. A
    // record keeps ties this way for all its objects or for none, so that its
    // copies still stand index for index with its objects.
    struct KeptTie {
        std::size_t image = 0;
        std::shared_ptr<LMNote> tiedTo;
        LMNote* tiedFrom = nullptr;
        bool startsTie = false;
        bool endsTie = false;
        bool dottedTie = false;
    };
    std::vector<KeptTie>& keptTies() { return m_keptTies; }
    bool keepsTies() const { return m_keepsTies; }
    void setKeepsTies(bool keeps) { m_keepsTies = keeps; }
    // One mark per listed object, for the records that keep the mark a note
    // carries rather than a copy of the note (articulations; empty where it had
    // none); each run trades them with the objects' own.
    std::vector<std::shared_ptr<LMImage>>& keptMarks() { return m_keptMarks; }
    // The chosen handles of objects, saved with the score, that the click
    // opening a move changed (the object it picked, those it deselected) or
    // that the command clearing the selection took, in the order they
    // changed; each run trades them with the objects' own (Undoer::tradeKeptPointMarks).
    struct KeptPointMark {
        std::shared_ptr<LMImage> image;
        uint64_t mask = 0;
    };
    std::vector<KeptPointMark>& keptPointMarks() { return m_keptPointMarks; }
    // The area of a note a tie runs from into a chord the recorded change
    // formed or joined: the tie ends at its member's head, which the chord may
    // shift aside, so the note is measured otherwise once the change stands
    // (a selection clearing measures it), and nothing measures it again when
    // the head goes back. Kept as it stood before the change; each run gives
    // it back and keeps the area the note had: an undo before its procedure,
    // which then gives back or measures what the record holds itself (a
    // founder the tie also reaches), a redo after it.
    // A member of the beam group a chord formed or joined in is measured
    // with the group again by the undo's procedure itself, over the area it
    // had: its area goes back after either run's procedure (late). A note
    // that is both (a tie into the chord starting in the chord's own group)
    // goes back at both times: before, for what the procedure measures from
    // it, and after, over the group's new measuring.
    struct KeptArea {
        std::shared_ptr<LMImage> image;
        Rect bounds;
        bool late = false;
        // Given back before an undo's procedure.
        bool early = !late;
    };
    std::vector<KeptArea>& keptAreas() { return m_keptAreas; }
    // Keeps an object's area once: kept again, it keeps its first area and is
    // given it back at the times of both. Found through a table, as a step
    // that writes a long take keeps tens of thousands.
    void keepArea(KeptArea area);
    // Whether the kept areas are those the change left (the record undone).
    bool keptAreasLeft() const { return m_keptAreasLeft; }
    void setKeptAreasLeft(bool left) { m_keptAreasLeft = left; }
    // Whether a move's first undo has kept the areas its change left
    // (Undoer::keepAreasMoveLeft).
    bool keepsMoveAreas() const { return m_keepsMoveAreas; }
    void setKeepsMoveAreas(bool keeps) { m_keepsMoveAreas = keeps; }

    // The insertion cursor when the record was filled.
    void savePositions(int32_t measure, int32_t page, int32_t staff, float beat, int32_t gStaff);
    // Where a dragged layout button goes back to.
    void setButtonLocations(int32_t page, int32_t measure, int32_t marker, float location);

private:
    ImageList m_imageList;
    ImageList m_copyList;
    ImageList m_removedList;
    // Beside the removed list, index for index.
    std::vector<int32_t> m_removedPlaces;
    StructureList m_structureList;
    std::vector<std::shared_ptr<KeptBeam>> m_keptBeams;
    bool m_keepsBeams = false;
    bool m_exchangesImages = false;
    bool m_undoneWithOlder = false;
    std::string m_stepTitle;
    KeptStepLayout m_stepLayout;
    std::vector<KeptForcing> m_keptForcings;
    std::vector<KeptSlurShape> m_keptSlurShapes;
    std::vector<FormedChord> m_formedChords;
    std::vector<JoinedChord> m_joinedChords;
    std::vector<KeptChordState> m_keptChordStates;
    std::vector<KeptBeamStems> m_keptBeamStems;
    std::vector<KeptSpine> m_keptSpines;
    // The measures of the kept spines, asked for each object a paste places.
    std::set<int32_t> m_keptSpineMeasures;
    std::vector<KeptPageLayout> m_keptPageLayouts;
    std::vector<KeptPageHandle> m_keptPageHandles;
    std::vector<KeptOrder> m_keptOrders;
    std::set<std::pair<int32_t, int32_t>> m_keptOrderPlaces;
    std::vector<KeptTupletLink> m_keptTupletLinks;
    std::vector<KeptBeamState> m_keptBeamStates;
    GrownEnd m_grownEnd;
    TakenMeasure m_takenMeasure;
    std::shared_ptr<Score> m_tradedScore;
    ClefChange m_clefChange;
    std::vector<int32_t> m_keptValues;
    std::vector<int32_t> m_keptCodes;
    std::vector<KeptColumn> m_keptColumns;
    std::vector<float> m_keptSizes;
    std::vector<KeptStem> m_keptStems;
    std::vector<KeptBeamLinks> m_keptBeamLinks;
    std::vector<KeptLength> m_keptLengths;
    std::vector<KeptTie> m_keptTies;
    bool m_keepsTies = false;
    std::vector<std::shared_ptr<LMImage>> m_keptMarks;
    std::vector<KeptPointMark> m_keptPointMarks;
    std::vector<KeptArea> m_keptAreas;
    // Where each object's entry stands in m_keptAreas.
    std::unordered_map<const LMImage*, std::size_t> m_keptAreaIndex;
    bool m_keptAreasLeft = false;
    bool m_keepsMoveAreas = false;
    // The once-rule of the objects: while the record is the newest to mark
    // the objects it lists (LMImage::listMark), each of its objects carries
    // m_mark and no table is needed (a select-all's table is megabytes of
    // fresh memory met at random); once another record has marked, the table
    // is made from the list and kept from then on.
    bool marksImages() const;
    void keepImageSet() const;
    void listed(LMImage& image);
    // An empty list starts marking: nothing it listed before can carry the new mark.
    void markIfEmpty();
    // A list installed whole (an exchange of the lists) has its table made
    // when the once-rule is first asked, not at once: an undo and redo ask
    // nothing of it.
    void settleImageSet() const
    {
        if (m_imageSetDue)
            makeImageSet();
    }
    void makeImageSet() const;
    mutable IdentitySet m_imageSet;
    mutable bool m_marking = false;
    mutable bool m_imageSetDue = false;
    bool m_imagesMayRepeat = false;
    uint64_t m_mark = 0;
    // Only the replaced-object saver asks copies for the once-rule: the set is
    // made on its first call and kept from then on.
    IdentitySet m_copySet;
    bool m_copySetKept = false;
    IdentitySet m_removedSet;
    IdentitySet m_structureSet;
    float m_beatPos = 0.0f;
    int32_t m_transInterval = 0;
    int32_t m_measureNum = 0;
    int32_t m_customNumber = 0;
    int32_t m_staffNum = 0;
    int32_t m_pageNum = 0;
    int32_t m_gStaffNum = 0;
    int32_t m_undoType = 0;
    int32_t m_enharmonicDir = 0;
    std::vector<KeptSpelling> m_spellingsBefore;
    std::vector<KeptSpelling> m_spellingsAfter;
    bool m_spellingsGoBack = true;
    int32_t m_beatMarker = 0;
    float m_buttonLocation = 0.0f;
};

}  // namespace tessarel
