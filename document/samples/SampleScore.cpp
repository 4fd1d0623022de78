/*
 * Builds three complete scores in code: a four-page sample, a plain one of a given size, and a
 * short one in numbered, early and tablature notation. The three share a builder that works on a
 * ScoreView the caller owns, and its calls have an order: the measure store first, then pages over
 * it, then objects, with format() spacing the systems and finish() filling in what is derived from
 * the result. Lines anchored at beats read their coordinates from the spaced spines, so they come
 * between format() and finish(). The sample and the special score are then encoded and decoded
 * again, and the copy read back is what the caller receives; the plain one is returned as built.
 */
#include "document/samples/SampleScore.h"

#include <algorithm>
#include <string>
#include <vector>

#include "document/files/ScoreFile.h"
#include "document/score/ScoreView.h"
#include "layout/Formatter.h"
#include "layout/LayoutContext.h"
#include "model/beams/LMBeam.h"
#include "model/lines/LMExtendedPedal.h"
#include "model/lines/LMFreeGraphic.h"
#include "model/lines/LMGraphics.h"
#include "model/lines/LMSlur5.h"
#include "model/beams/LMTuplet.h"
#include "model/measures/ClefType.h"
#include "model/measures/KeySigType.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMAncient.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMCypher.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/notes/LMTab.h"
#include "model/pages/LMSystemBrace.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/PageNumber.h"
#include "model/pages/System.h"
#include "model/pages/SystemKeySig.h"
#include "model/pages/SystemTimeSig.h"
#include "model/signs/LMArticulation.h"
#include "model/signs/LMClef.h"
#include "model/signs/LMDynamics.h"
#include "model/signs/LMKeySig.h"
#include "model/signs/LMTimeSig.h"
#include "model/staves/LMStaff.h"
#include "model/staves/StaffKinds.h"
#include "model/staves/StaffData.h"
#include "model/text/LMHeaderText.h"
#include "model/text/LMTempoText.h"
#include "model/text/LMText.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

// Lays out pages of systems of staves over a measure store and places objects
// on them, each at its beat on its staff's spine.
class SampleScoreBuilder {
public:
    // Staves run from 72 to 560, so they are 488 wide on the 612-wide frame that build and
    // buildSpecial set. xAt falls back to the left edge, and the signatures and clefs are offset
    // from it.
    static constexpr float left = 72.0f;
    static constexpr float right = 560.0f;
    // The point size of staves and ordinary images alike. buildSpecial takes three quarters of it,
    // 18, for its numbered and early notes.
    static constexpr float staffSize = 24.0f;

    // The score is kept by reference and must outlive the builder. The clefs are a pattern
    // repeated down the staves and must hold at least one entry, since clefOf divides by their
    // number.
    SampleScoreBuilder(ScoreView& score, int32_t staves, int32_t measuresPerSystem, std::vector<int32_t> clefs)
        : m_score(score), m_staves(staves), m_measuresPerSystem(measuresPerSystem), m_clefs(std::move(clefs))
    {
    }

    // The store's measures and voices for the whole score, in 4/4.
    void createMeasures(int32_t measures)
    {
        // One key and one clef for each staff, with the clefs taken from the same pattern that
        // addSystem gives the staves, so that store and page agree.
        std::vector<std::shared_ptr<KeySigType>> keys;
        std::vector<std::shared_ptr<ClefType>> clefs;
        for (int32_t g = 0; g < m_staves; ++g) {
            keys.push_back(std::make_shared<KeySigType>(0));
            clefs.push_back(std::make_shared<ClefType>(clefOf(g)));
        }
        MeasureMaster& store = m_score.measureMaster();
        store.setQVScore(&m_score);
        store.addPageMeasures(measures, 4, 4, keys, clefs, 0, 4, 4);
        // A staff owns voicesPerStaff consecutive voices, so the first voice of staff s has index
        // s * voicesPerStaff. place and the line methods file by that index.
        store.addVoices(m_staves * ScoreView::voicesPerStaff);
    }

    // Whether the first two staves of each system are braced (a piano's).
    void setBraced(bool braced) { m_braced = braced; }

    // The pattern wraps: with {10, 11}, staves 0 and 2 get 10 while staves 1 and 3 get 11.
    int32_t clefOf(int32_t staff) const { return m_clefs[static_cast<std::size_t>(staff) % m_clefs.size()]; }

    // A page of systems, the first starting at measure first; no system starts
    // past the store's last measure.
    Page& addPage(int32_t systems, int32_t first, float staffDistance, float systemDistance)
    {
        // The page joins the score before it is numbered and filled, so its number is the list's
        // size less one, 0 for the first page. The local pointer ends with this method, and the
        // reference returned lives on through the score's own list.
        auto page = std::make_shared<Page>();
        m_score.addPage(page);
        page->setPageNumber(static_cast<int32_t>(m_score.pageList().size()) - 1);
        const int32_t measures = m_score.measureMaster().measureCount();
        // The second condition ends the page early when the store runs out. With 24 measures and
        // three to a system, a page starting at 18 gets systems at 18 and 21. The first system's
        // top staff stands at 700 and the next one systemDistance lower.
        for (int32_t s = 0; s < systems && first + s * m_measuresPerSystem < measures; ++s)
            addSystem(*page, 700.0f - static_cast<float>(s) * systemDistance, first + s * m_measuresPerSystem,
                staffDistance);
        // The measures of the page are settled before the spines are rebuilt, and the layout
        // change is announced once before that step and once after it.
        page->resetPageMeasures();
        m_score.layoutChanged();
        for (const auto& system : page->systemList())
            system->rebuildMeasureSpines();
        m_score.layoutChanged();
        auto number = std::make_shared<PageNumber>();
        number->setQVScore(&m_score);
        number->setThePage(page.get());
        number->setPageNumberData(PageNumber::topCorner, 2, 36.0f, 36.0f);
        page->setPNumber(number);
        return *page;
    }

    // Heights fall going down the page: with a top of 700 and a distance of 72, the two staves
    // stand at 700 and 628. The staves, the first measure and the measure count are all in place
    // before the spine is built over them, and the brace and clefs follow because they take their
    // positions from the staves.
    void addSystem(Page& page, float topY1, int32_t first, float staffDistance)
    {
        System& system = page.addSystem();
        system.initSystemSpineInScore(0, &m_score);
        // The staff number counts from 0 at the top, and staffOf relies on the list keeping this
        // order. The routine code set here is a plain starting value that buildSpecial replaces
        // for its own kinds of staff.
        for (int32_t i = 0; i < m_staves; ++i) {
            auto staff = std::make_shared<LMStaff>();
            staff->setRoutineCode(1);
            staff->setPointSize(staffSize);
            staff->setQVScore(&m_score);
            staff->setGStaffNum(i);
            staff->setClefType(clefOf(i));
            staff->setx1(left);
            staff->setx2(right);
            staff->sety1(topY1 - static_cast<float>(i) * staffDistance);
            system.addThisStaff(staff);
        }
        system.setFirstMeasure(first);
        // The last system holds what is left of the store's measures: a spine
        // past them would stand for a measure the score does not have.
        system.setMInSystem(std::min(m_measuresPerSystem, m_score.measureMaster().measureCount() - first));
        system.buildSystemSpine(4, 4, 0);
        // A brace takes its size and place from the system's when it is added.
        system.brace().setx1(left);
        system.brace().setPointSize(staffSize);
        // A brace spans staves 0 and 1, so a single staff gets none. The flag is read here, which
        // is why setBraced has to be called before addPage.
        if (m_staves >= 2 && m_braced)
            system.newBrace(1, 0, 1);
        for (const auto& staff : system.staffList()) {
            // Staves of the special notations read no clef.
            if (staff->clefType() == 0)
                continue;
            auto clef = std::make_shared<LMClef>(staff->clefType());
            clef->setStaffAssoc(staff.get());
            clef->setPointSize(staffSize);
            clef->setx1(left + 4.0f);
            clef->sety1(staff->y1());
            clef->getExtendedEraseRect();
            system.addClef(clef);
        }
    }

    // The measure must already lie in a system that addPage laid out, and the staff must be below
    // the builder's staff count; neither is tested here. Adding objects before their page exists
    // would therefore fail at this point.
    LMStaff& staffOf(int32_t measure, int32_t staff) const
    {
        System& system = *m_score.findSystemFromMeasure(measure);
        return *system.staffList()[static_cast<std::size_t>(staff)];
    }

    // An object entered at its beat, as entry leaves it: no offset of its own,
    // so that the formatter alone decides where the beat stands.
    template <class T>
    void setUp(T& image, int32_t measure, int32_t staff, float beat, int32_t steps)
    {
        // Staff, size, measure, beat and steps go in first because the placing calls at the end
        // take no position of their own and have to read it from the image. The stem's direction
        // is likewise chosen before the default stem is made for it.
        LMStaff& on = staffOf(measure, staff);
        image.setQVScore(&m_score);
        image.setStaffAssoc(&on);
        image.setPointSize(staffSize);
        image.setMeasureNum(measure);
        image.setBeatPos(beat);
        image.setSteps(steps);
        image.setImageID(m_score.nextID());
        image.setY1FromSteps(steps);
        image.setXOffset(0.0f);
        image.adjustToSpine();
        image.chooseStemDirection();
        image.setDefaultStem();
    }

    // Makes a note and places it but files it in no measure: addNote files it on its own, while
    // addChord hands it to a chord that is filed in its stead. The clef is set before the pitch is
    // computed, since the same steps sound differently under another clef.
    std::shared_ptr<LMNote> makeNote(int32_t code, int32_t measure, int32_t staff, float beat, int32_t steps,
        int32_t dots = 0)
    {
        auto note = LMNote::create(code);
        note->setClef(staffOf(measure, staff).clefType());
        setUp(*note, measure, staff, beat, steps);
        // The sounding pitch the writers and playback read; drawing goes by the steps.
        note->calcKeyNote(0);
        // Playback, the MIDI file and the note lists read the stored duration.
        if (dots > 0)
            note->setDotted(dots);
        // This has to follow the dots: a half with one dot then counts three quarters instead of
        // two, which is what lets build put the next note at beat 3.
        note->recalcDuration();
        return note;
    }

    // The measure keeps the note. The returned pointer is for what may follow, such as an
    // accidental, a tie, a tuplet or a beam.
    std::shared_ptr<LMNote> addNote(int32_t code, int32_t measure, int32_t staff, float beat, int32_t steps,
        int32_t dots = 0)
    {
        auto note = makeNote(code, measure, staff, beat, steps, dots);
        place(note, measure, staff);
        return note;
    }

    // Rests take step 4 whatever their value, and no pitch or duration is worked out here.
    std::shared_ptr<LMRest> addRest(int32_t code, int32_t measure, int32_t staff, float beat)
    {
        auto rest = LMRest::create(code);
        setUp(*rest, measure, staff, beat, 4);
        place(rest, measure, staff);
        return rest;
    }

    // The members come from makeNote and are never filed themselves, so the measure holds one
    // object for the whole chord. Members carry no dots. The stem direction is fixed at 1 and not
    // chosen from the steps, and the main note is settled before the default stem and the shifts
    // are worked out.
    std::shared_ptr<LMChord> addChord(int32_t code, int32_t measure, int32_t staff, float beat,
        const std::vector<int32_t>& steps)
    {
        auto chord = LMChord::create();
        for (const int32_t step : steps)
            chord->addNoteToChord(makeNote(code, measure, staff, beat, step));
        chord->setQVScore(&m_score);
        // The chord's own size as well as its members' (which the chord's
        // setter alone sets), as entry leaves a chord.
        chord->LMImage::setPointSize(staffSize);
        chord->setPointSize(staffSize);
        chord->setStaffAssoc(&staffOf(measure, staff));
        chord->setMeasureNum(measure);
        chord->setBeatPos(beat);
        chord->setImageID(m_score.nextID());
        chord->setStemDirection(1);
        chord->chooseMainNote();
        chord->setDefaultStem();
        chord->calcShifts();
        place(chord, measure, staff);
        return chord;
    }

    // A numbered, early-notation or tablature note as entry leaves it, at a
    // point size of its own.
    template <class T>
    std::shared_ptr<T> addSpecial(int32_t measure, int32_t staff, float beat, int32_t steps, float size,
        float duration, int32_t pitch)
    {
        // Differs from setUp in what it leaves to the caller: duration and pitch are stored as
        // given, as these staves have clef 0 to read a pitch from. The height comes from
        // adjustToStaff, and no stem is made. Callers set the notation's own descriptor or label
        // afterwards and then take the bounds again.
        auto note = std::make_shared<T>();
        LMStaff& on = staffOf(measure, staff);
        note->setQVScore(&m_score);
        note->setStaffAssoc(&on);
        note->setPointSize(size);
        note->setMeasureNum(measure);
        note->setBeatPos(beat);
        note->setSteps(steps);
        note->setImageID(m_score.nextID());
        note->setQVDuration(duration);
        note->setPitch(pitch);
        note->setXOffset(0.0f);
        note->adjustToStaff();
        note->adjustToSpine();
        place(note, measure, staff);
        return note;
    }

    // Files an image in the first voice of its staff and records the same voice number on it. The
    // two must agree, so code that files an image directly, as the line and text methods do, uses
    // the same index.
    void place(const std::shared_ptr<LMImage>& image, int32_t measure, int32_t staff)
    {
        Measure* into = m_score.measureMaster().measureAt(staff * ScoreView::voicesPerStaff, measure);
        into->addImage(image);
        image->setVoiceNum(staff * ScoreView::voicesPerStaff);
    }

    // Where a beat of a measure stands on the page (for the lines and marks
    // anchored at beats, placed once the formatter has spaced the system).
    float xAt(int32_t measure, float beat) const
    {
        // The spine's beat position is relative to the staff's left edge, hence the sum. Staff 0
        // serves for all staves, because addSystem gives them the same left and right edges. A
        // value taken before format() would keep the old spacing.
        const MSpine* spine = m_score.spineFromMeasure(measure);
        return spine != nullptr ? staffOf(measure, 0).x1() + spine->getBeatPos(beat) : left;
    }

    // Steps count upwards from the staff's y1 and may be negative. Build uses 12 for an octava
    // above a staff and -5 for a hairpin below it. The measure matters because it decides which
    // system's staff is meant.
    float yAt(int32_t measure, int32_t staff, int32_t steps) const
    {
        const LMStaff& on = staffOf(measure, staff);
        return on.y1() + on.staffSpace() * static_cast<float>(steps);
    }

    // A line of the code from one beat to another of a staff, filed under its
    // first measure; hairpins and octavas find out whether a break splits them.
    std::shared_ptr<LMGraphics> addLine(
        int32_t code, int32_t m1, float b1, int32_t s1, int32_t m2, float b2, int32_t s2, int32_t staff)
    {
        // The second end may lie in an earlier measure than the first, as it does for a
        // diminuendo, and the line is filed under the first end given. Each end takes its height
        // from the staff in its own system, so ends on two systems get the right y each.
        auto line = std::make_shared<LMGraphics>(code);
        line->setPointSize(staffSize);
        line->setQVScore(&m_score);
        line->setStaffAssoc(&staffOf(m1, staff));
        line->setImageID(m_score.nextID());
        line->setMeasureNum(m1);
        line->setBeatPos(b1);
        line->setSteps(s1);
        line->setMeasureNum2(m2);
        line->setBeatPos2(b2);
        line->setSteps2(s2);
        line->setCoords(xAt(m1, b1), yAt(m1, staff, s1), xAt(m2, b2), yAt(m2, staff, s2));
        line->setLineWidth(1.0f);
        m_score.measureMaster().measureAt(staff * ScoreView::voicesPerStaff, m1)->addImage(line);
        // The check for a system break comes last, when both ends have their measures, beats and
        // coordinates. Hairpins have a check of their own, and the other codes share the trill
        // line's.
        if (code == LMGraphics::hairpinCode)
            line->checkSecondSystem();
        else
            line->checkSecondSystemTrillLine();
        return line;
    }

    // The graphics anchored point by point: a five-point slur over the upper
    // staff, an arrow drawn by hand towards a note, and a pedal line with two
    // changes under the lower staff, over the system break.
    void addPointGraphics(int32_t first, int32_t perSystem)
    {
        // This local helper hides the builder's setUp, which also places notes on the spine and
        // gives them stems. It sets the voice number itself because these graphics go straight
        // into a measure and do not pass through place.
        const auto setUp = [this](LMImage& image, int32_t code, int32_t measure, float beat, int32_t staff) {
            image.setRoutineCode(code);
            image.setPointSize(staffSize);
            image.setQVScore(&m_score);
            image.setStaffAssoc(&staffOf(measure, staff));
            image.setImageID(m_score.nextID());
            image.setMeasureNum(measure);
            image.setBeatPos(beat);
            image.setVoiceNum(staff * ScoreView::voicesPerStaff);
        };
        // The slur's five points lie in one measure, 0.8 beats apart from 0 to 3.2, at steps 12,
        // 15, 13, 16 and 12. No coordinates are given: the two adjusting calls derive them once
        // all the points are set.
        const int32_t m = first + 2;
        auto slur = std::make_shared<LMSlur5>();
        setUp(*slur, LMSlur5::slur5Code, m, 0.0f, 0);
        slur->setSteps(12);
        slur->setMeasureNum2(m);
        slur->setBeatPos2(0.8f);
        slur->setSteps2(15);
        slur->setMeasureNum3(m);
        slur->setBeatPos3(1.6f);
        slur->setSteps3(13);
        slur->setMeasureNumE1(m);
        slur->setBeatPosE1(2.4f);
        slur->setStepsE1(16);
        slur->setMeasureNumE2(m);
        slur->setBeatPosE2(3.2f);
        slur->setStepsE2(12);
        slur->adjustToSpine();
        slur->adjustToStaff();
        m_score.measureMaster().measureAt(0, m)->addImage(slur);

        const int32_t a = first + 1;
        auto arrow = std::make_shared<LMFreeGraphic>();
        setUp(*arrow, LMFreeGraphic::freeGraphicCode, a, 0.1f, 0);
        arrow->setGraphicsType(LMFreeGraphic::curveFlag | LMFreeGraphic::endArrowFlag);
        arrow->setLineWidth(1.0f);
        // The arrow works the other way round from the slur: coordinates are given and the steps
        // are counted back from them, so setCoords has to precede both counts. The second end also
        // has its measure and beat before its steps are counted. The point added last, at beat
        // 1.7, carries the curve on beyond the second end.
        arrow->setCoords(xAt(a, 0.1f), yAt(a, 0, 12), xAt(a, 0.9f), yAt(a, 0, 14));
        arrow->countSteps();
        arrow->setMeasureNum2(a);
        arrow->setBeatPos2(0.9f);
        arrow->countSteps2();
        arrow->addNewPoint({xAt(a, 1.7f), yAt(a, 0, 11)});
        m_score.measureMaster().measureAt(0, a)->addImage(arrow);

        // With first 18 and three measures to a system, the pedal runs from measure 19 to beat 3
        // of measure 21. Measure 20 ends the upper system, so the far end needs a second staff,
        // the lower one of the next system. The heights are passed as 0 and left to adjustToStaff.
        auto pedal = std::make_shared<LMExtendedPedal>();
        setUp(*pedal, LMGraphics::pedalLineCode, first + 1, 0.0f, 1);
        pedal->setPedalType(3);
        pedal->setMeasureNum2(first + perSystem);
        pedal->setBeatPos2(3.0f);
        pedal->setStaffAssoc2(&staffOf(first + perSystem, 1));
        pedal->setCoords(xAt(first + 1, 0.0f), 0.0f, xAt(first + perSystem, 3.0f), 0.0f);
        pedal->adjustToStaff();
        // The two changes fall at the start of measure 20 and at beat 2 of measure 21, one on each
        // side of the break. They are added in order along the line.
        pedal->addNewPoint(first + 2, 0.0f, xAt(first + 2, 0.0f));
        pedal->addNewPoint(first + 3, 2.0f, xAt(first + 3, 2.0f));
        m_score.measureMaster().measureAt(ScoreView::voicesPerStaff, first + 1)->addImage(pedal);
        // Besides being filed in its measure, the pedal is made known to the score as a graphic
        // split between systems.
        m_score.addSplitGraphic(*pedal);
    }

    // A page text (a title) centred over the page's width, kept by a measure
    // of the page so that the file keeps it.
    void addTitle(std::string_view string, const LabelFont& font, int32_t measure, float y)
    {
        auto text = std::make_shared<LMText>();
        // The division assumes two systems to a page: measure 18 with three to a system gives 18 /
        // 6 = 3, three pages after the one that holds measure 0. Another page layout would need
        // another divisor.
        const int32_t page = m_score.whichPageOf(0) + measure / (2 * m_measuresPerSystem);
        // The frame starts 6 to the right of and 36 above the origin set further down. Build's
        // running header keeps the same offsets: 378 against 372 and 808 against 772.
        text->initTextFrameInView({left + 6.0, y + 36.0, right - left, 18.0}, page, font, Colour::black());
        text->setString(string);
        text->setAlignment(TextAlignment::Center);
        text->resetCoords();
        text->setFrameOrigin(left, y);
        text->setCoords();
        text->setQVScore(&m_score);
        text->setMeasureNum(measure);
        text->setVoiceNum(0);
        text->setImageID(m_score.nextID());
        m_score.measureMaster().measureAt(0, measure)->addImage(text);
        // The text is attached once its measure, voice and identity are set and the measure holds
        // it.
        text->attachToScore(&m_score);
    }

    void addDynamic(const std::string& letters, int32_t measure, int32_t staff, float beat)
    {
        // A search through the codes for the one whose text matches. It stops at lastCode without
        // comparing, so letters that match nothing end up as that mark.
        int32_t code = LMDynamics::firstCode;
        while (code < LMDynamics::lastCode && LMDynamics::markText(code) != letters)
            ++code;
        auto mark = std::make_shared<LMDynamics>(code);
        LMStaff& on = staffOf(measure, staff);
        mark->setQVScore(&m_score);
        mark->setStaffAssoc(&on);
        mark->setPointSize(staffSize);
        mark->setMeasureNum(measure);
        mark->setBeatPos(beat);
        mark->setImageID(m_score.nextID());
        mark->setXOffset(0.0f);
        mark->adjustToSpine();
        // The mark stands 36 below the staff's y1, for instance at 664 under a staff at 700. The
        // bounds are taken after this move so that they fit the final place.
        mark->sety1(on.y1() - 36.0f);
        mark->getExtendedEraseRect();
        place(mark, measure, staff);
    }

    // An articulation on the side of the head away from the stem.
    static void articulate(LMNote& note, int32_t code)
    {
        // The side is read from the note's stem, so the note must have been through setUp already.
        // Direction 1 is a stem up, which puts the mark below.
        auto mark = LMArticulation::create(code);
        mark->setPointSize(staffSize);
        mark->setRelativePos(note.direction() == 1 ? LMArticulation::below : LMArticulation::above);
        mark->setStepsFrom(2);
        note.addArticulationImage(mark);
        note.getExtendedEraseRect();
    }

    // A tuplet over the notes as the tuplet command builds it: the notes take
    // the ratio and the first draws it. The score keeps it.
    void tuplet(const std::vector<std::shared_ptr<LMNote>>& notes, int32_t value, int32_t inTime)
    {
        // The ratio has to be on a note before its duration is worked out again: an eighth of half
        // a beat in a 3 in the time of 2 becomes 0.5 * 2 / 3, a third of a beat. The list takes
        // plain pointers, so the notes must already be kept by their measures. The bracket is
        // built when the list is complete.
        auto made = std::make_shared<LMTuplet>();
        made->setPointSize(staffSize);
        made->setQVScore(&m_score);
        for (const auto& note : notes) {
            note->setTupletValue(value);
            note->setInTimeOf(inTime);
            note->recalcDuration();
            made->insertNoteInList(note.get());
        }
        made->reinstateTuplet();
        made->buildTupletFromNoteList();
        m_score.addTuplet(made);
    }

    // The group over notes and rests, as the beam command builds it.
    static void beam(const std::vector<LMImage*>& over)
    {
        // Each member shares ownership of the group, while the group lists its members by plain
        // pointers, so the members must already be filed in a measure. Members are listed in the
        // order given, which should be the order of their beats.
        auto group = std::make_shared<LMBeam>();
        group->setPointSize(staffSize);
        for (LMImage* member : over) {
            if (auto* note = dynamic_cast<LMNote*>(member)) {
                note->setIsBeamed(true);
                note->setBeam(group);
            } else if (auto* rest = dynamic_cast<LMRest*>(member)) {
                rest->setIsBeamed(true);
                rest->setBeam(group);
                rest->setStemOn(true);
            }
            group->insertNoteInList(member);
        }
        group->setNoteList(group->noteList());
        // Format() rebuilds a beam from the member marked as first. The mark is set here for a
        // note, so the groups in this code begin with one, even where a rest stands inside.
        if (auto* note = dynamic_cast<LMNote*>(group->noteList().front()))
            note->setIsFirstNote(true);
        // A copy, so that the argument stays as it was even if the group's own list changes during
        // the call.
        const std::vector<LMImage*> list = group->noteList();
        group->smartBeam(list);
        group->buildBeamsFromNoteList();
    }

    static void accidental(LMNote& note, int32_t code)
    {
        // MakeNote has already computed a pitch without the accidental, so it is computed again
        // once the accidental is on. Without that the note would look altered and sound unaltered.
        note.setAccidental(code);
        note.setAccOn(true);
        note.setAccPos(2);
        note.calcKeyNote(0);
    }

    static void tie(LMNote& from, const std::shared_ptr<LMNote>& to)
    {
        // The link forward is given the shared pointer and the link back a plain one. The tie
        // curves away from the stem, so the direction of the first note must be settled before
        // this is called.
        from.setTiedTo(to);
        from.setStartsTie(true);
        from.setTieDirection(from.direction() == 1 ? -1 : 1);
        to->setEndsTie(true);
        to->setTiedFrom(&from);
    }

    // The meter of a measure from here on, its spine counting its beats.
    void setMeter(int32_t measure, int32_t numerator, int32_t denominator)
    {
        // The measure's record and its spine must tell the same meter, so both change here. Beats
        // count in units of the denominator: in 3/4 a quarter ends the measure at beat 2, and in
        // 2/2 the second half stands at beat 1. Build sets the meters before it enters notes in
        // those measures.
        MeasureInfo& info = *m_score.measureInfo(measure);
        info.setTimeSig(numerator, denominator);
        info.setEncode(numerator, denominator);
        m_score.findSystemFromMeasure(measure)->changeMSpine(measure, numerator, denominator);
        m_score.layoutChanged();
    }

    // The signatures stand where formatting puts them (format()).
    void showTimeSignature(int32_t measure, int32_t numerator, int32_t denominator, float x = left + 50.0f)
    {
        // This makes the meter visible and leaves the counting alone, so a real change of meter
        // needs setMeter as well. The system gets one signature per staff, and the record receives
        // the set when it is complete.
        MeasureInfo& info = *m_score.measureInfo(measure);
        System& system = *m_score.findSystemFromMeasure(measure);
        info.setDisplayTimeSig(true);
        auto signatures = std::make_shared<SystemTimeSig>();
        signatures->setScore(&m_score);
        for (int32_t i = 0; i < system.staffCount(); ++i) {
            LMStaff& staff = *system.staffList()[static_cast<std::size_t>(i)];
            auto signature = signatures->insertTimeSigAt(i, measure, &system.staffList());
            signature->setNum(numerator);
            signature->setTSType(denominator);
            signature->setPointSize(staffSize);
            signature->setStaffAssocOnly(&staff);
            signature->setBarline(nullptr);
            signature->setx1(x);
            signature->sety1(staff.midLine());
            signature->getExtendedEraseRect();
        }
        info.setTimeSigObject(signatures);
    }

    void showKeySignature(int32_t measure, int32_t key)
    {
        // The signatures start 24 from the left edge, between the clefs at 4 and the time
        // signatures at 50, until format() moves them. The images are created for the whole staff
        // list at once and then sized one by one.
        MeasureInfo& info = *m_score.measureInfo(measure);
        System& system = *m_score.findSystemFromMeasure(measure);
        info.setDisplayKeySig(true);
        auto signatures = std::make_shared<SystemKeySig>();
        signatures->setScore(&m_score);
        signatures->setStaffList(&system.staffList());
        signatures->createImages(measure, key);
        for (const auto& signature : signatures->keySigList()) {
            const LMStaff* staff = signature->staffAssoc();
            signature->setPointSize(staffSize);
            // A signature without a staff falls back to clef type 10 and height 0. The width is
            // worked out before the bounds, as it needs the size and clef set above.
            signature->setKSClefType(staff != nullptr ? staff->clefType() : 10);
            signature->setx1(left + 24.0f);
            signature->sety1(staff != nullptr ? staff->midLine() : 0.0f);
            signature->calcWidth();
            signature->getExtendedEraseRect();
        }
        info.setKeySigObj(signatures);
    }

    // The signatures take their places after the barlines before them; then
    // the formatter spaces every system as it spaces a user's score, and the
    // objects, stems, beams and tuplets follow the new places of their beats.
    void format()
    {
        // The signatures are linked and moved before the formatter runs, because they take up room
        // at the start of a measure that the beats have to follow.
        for (const auto& info : m_score.mInfoList())
            info->linkSignatures();
        for (const auto& page : m_score.pageList()) {
            for (const auto& system : page->systemList())
                system->repositionSignatures(true);
        }
        Formatter formatter;
        formatter.formatAllPages(LayoutContext::of(m_score));
        // The first pass moves the images to their new beats. Beamed notes keep their stems for
        // now, since the length of those depends on the beam, which cannot be drawn until all its
        // members have moved.
        for (const auto& voice : m_score.voices()) {
            for (const auto& measure : voice) {
                for (const auto& image : measure->noteList()) {
                    image->adjustToSpine();
                    if (auto* note = dynamic_cast<LMNote*>(image.get()); note != nullptr && !note->isBeamed())
                        note->setDefaultStem();
                }
            }
        }
        // A separate pass, because a group's first member comes up before the others: in a single
        // pass its beam would be built over neighbours still at their old places.
        for (const auto& voice : m_score.voices()) {
            for (const auto& measure : voice) {
                for (const auto& image : measure->noteList()) {
                    const auto* note = dynamic_cast<const LMNote*>(image.get());
                    const auto* rest = dynamic_cast<const LMRest*>(image.get());
                    const auto& beam = note != nullptr ? note->beam() : rest != nullptr ? rest->beam() : nullptr;
                    const bool first = note != nullptr ? note->isFirstNote() : rest != nullptr && rest->isFirstNote();
                    // The test for the first member rebuilds a group once and not once per member.
                    // The beam lines are built before the stems are adjusted to reach them.
                    if (beam && first) {
                        beam->buildBeamsFromNoteList();
                        beam->adjustAllStems();
                    }
                    const auto& tuplet =
                        note != nullptr ? note->tupletImage() : rest != nullptr ? rest->tupletImage() : nullptr;
                    if (tuplet)
                        tuplet->buildTupletFromNoteList();
                }
            }
        }
    }

    // Measure numbers, cached bounds and one staff record per staff.
    void finish()
    {
        // A measure that lies in no system gets no number.
        for (const auto& info : m_score.mInfoList()) {
            if (const System* system = m_score.findSystemFromMeasure(info->measureNum()))
                info->buildMeasureNumber(*system);
        }
        for (const auto& voice : m_score.voices()) {
            for (const auto& measure : voice) {
                for (const auto& image : measure->noteList())
                    image->getExtendedEraseRect();
            }
        }
        // Brackets and group areas as formatting leaves them and reading finds them.
        for (const auto& page : m_score.pageList()) {
            for (const auto& system : page->systemList())
                Formatter::placeNoteGroups(LayoutContext::of(m_score), *system);
        }
        // The staff records are taken from the first system of the first page, which can stand for
        // the rest because addSystem gives the systems the same staves. A score without pages
        // skips this.
        if (!m_score.pageList().empty() && !m_score.pageList().front()->systemList().empty())
            m_score.initStaffData(m_score.pageList().front()->systemList().front()->staffList(), m_staves);
        // The counter holds the last staff's number and not the count: 1 for two staves.
        m_score.setGlobalStaffCounter(m_staves - 1);
        m_score.addMissingPageViews();
    }

private:
    ScoreView& m_score;
    int32_t m_staves;
    // Used both to cut the store into systems and, in addTitle, to find a measure's page, so it
    // must match the block given to the score.
    int32_t m_measuresPerSystem;
    std::vector<int32_t> m_clefs;
    bool m_braced = true;
};

void sampleScoreSetLabels(ScoreView& score, int32_t staves)
{
    // The main lists get 80 entries and the second ones 79, with names for the staves in use and
    // empty strings for the rest. With two staves the names are "Staff 1" and "Staff 2", shortened
    // to "St.1" and "St.2". Entries are appended, so this expects empty lists and should run once
    // per score.
    ScoreSetup& setup = score.scoreSetup();
    for (int32_t k = 0; k < 80; ++k) {
        const std::string main = k < staves ? "Staff " + std::to_string(k + 1) : std::string();
        setup.mainStrings.push_back(main);
        setup.mainAbbrevStrings.push_back(k < staves ? "St." + std::to_string(k + 1) : std::string());
        if (k < 79) {
            setup.secondStrings.push_back(std::string());
            setup.secondAbbrevStrings.push_back(std::string());
        }
    }
}

}  // namespace

// Builds the sample: four pages of two systems of three measures, 24 in all, each page showing
// another group of objects. Notes, rests and signs are entered first, then everything is
// formatted, and only then are the tempo text, lines and point graphics added. The result is a
// score read back from its own encoding, a different object from the one built here.
std::unique_ptr<ScoreView> SampleScore::build(ProgramServices* controller)
{
    auto made = std::make_unique<ScoreView>(controller);
    ScoreView& score = *made;
    score.initVars();
    score.setScoreName("Sample.qv");
    score.setScoreFrame({0.0, 0.0, 612.0, 792.0});
    SetupBlock block;
    block.stavesPerSystem = 2;
    block.measuresPerSystem = 3;
    block.systemsPerPage = 2;
    block.pages = 4;
    // The keys and clefs the first page opens with.
    for (const int32_t clef : {10, 11}) {
        block.keySigTypes.push_back(std::make_shared<KeySigType>(0));
        block.clefTypes.push_back(std::make_shared<ClefType>(clef));
    }
    score.setSetupBlock(std::move(block));
    sampleScoreSetLabels(score, 2);
    // The list starts empty, and finish() adds the page views at the end, when the pages exist.
    score.fields().pageViewList.clear();
    constexpr int32_t perSystem = 3;
    // Treble over bass on the first two pages; alto over tenor on the third.
    SampleScoreBuilder builder(score, 2, perSystem, {10, 11});
    // The 24 measures are the product of the block's 4 pages, 2 systems and 3 measures. The pages
    // below start at measures 0, 6, 12 and 18, and a change to one of these numbers has to be
    // carried through to the others.
    builder.createMeasures(24);
    for (int32_t p = 0; p < 4; ++p)
        builder.addPage(2, p * 2 * perSystem, 72.0f, 200.0f);
    using N = LMNote;
    using R = LMRest;
    // The sixteenth takes the code one below the thirty-second's.
    constexpr int32_t sixteenth = N::thirtySecondCode - 1;

    // Page 1, notes: every value from whole to sixty-fourth, dots, accidentals,
    // chords and ties across a barline and across the system break.
    builder.showKeySignature(0, 1);
    builder.showKeySignature(perSystem, 1);
    builder.showTimeSignature(0, 4, 4);
    SampleScoreBuilder::accidental(*builder.addNote(N::wholeCode, 0, 0, 0.0f, 5), 1);
    builder.addNote(N::halfCode, 0, 1, 0.0f, -2, 1);
    auto tiedOver = builder.addNote(N::quarterCode, 0, 1, 3.0f, 3);
    // The upper staff of this measure adds up to four beats: 1.5 for the dotted quarter, 0.5 for
    // the eighth, two sixteenths to 2.5, two thirty-seconds to 2.75, four sixty-fourths of 0.0625
    // to 3, and a last quarter.
    builder.addNote(N::quarterCode, 1, 0, 0.0f, 4, 1);
    builder.addNote(N::eighthCode, 1, 0, 1.5f, 6);
    builder.addNote(sixteenth, 1, 0, 2.0f, 7);
    builder.addNote(sixteenth, 1, 0, 2.25f, 5);
    builder.addNote(N::thirtySecondCode, 1, 0, 2.5f, 3);
    builder.addNote(N::thirtySecondCode, 1, 0, 2.625f, 4);
    for (int32_t i = 0; i < 4; ++i)
        builder.addNote(N::sixtyFourthCode, 1, 0, 2.75f + 0.0625f * static_cast<float>(i), 2 + i);
    builder.addNote(N::quarterCode, 1, 0, 3.0f, 10);
    auto arriving = builder.addNote(N::halfCode, 1, 1, 0.0f, 3);
    SampleScoreBuilder::tie(*tiedOver, arriving);
    builder.addNote(N::halfCode, 1, 1, 2.0f, 2);
    SampleScoreBuilder::accidental(*builder.addNote(N::quarterCode, 2, 0, 0.0f, 3), 6);
    SampleScoreBuilder::accidental(*builder.addNote(N::quarterCode, 2, 0, 1.0f, 4), 5);
    SampleScoreBuilder::accidental(*builder.addNote(N::quarterCode, 2, 0, 2.0f, 2), 2);
    // Measure 2 ends the first system and measure 3 opens the second, so the tie made further
    // down, once its other note exists, runs over the break.
    auto acrossBreak = builder.addNote(N::quarterCode, 2, 0, 3.0f, 6);
    SampleScoreBuilder::accidental(*acrossBreak, -1);
    builder.addChord(N::halfCode, 2, 1, 0.0f, {3, 4});
    builder.addNote(N::halfCode, 2, 1, 2.0f, 1);
    auto afterBreak = builder.addNote(N::quarterCode, 3, 0, 0.0f, 6);
    SampleScoreBuilder::tie(*acrossBreak, afterBreak);
    builder.addNote(N::quarterCode, 3, 0, 1.0f, 12);
    SampleScoreBuilder::accidental(*builder.addNote(N::halfCode, 3, 0, 2.0f, 10), 0);
    builder.addNote(N::wholeCode, 3, 1, 0.0f, 0);
    builder.addChord(N::wholeCode, 4, 0, 0.0f, {0, 2, 4});
    builder.addNote(N::wholeCode, 4, 1, 0.0f, -4);
    builder.addNote(N::wholeCode, 5, 0, 0.0f, 3);
    builder.addNote(N::wholeCode, 5, 1, 0.0f, 2);

    // Page 2, rests and beams: rests of every value, and beamed groups of
    // eighths and sixteenths, one with a rest inside.
    const int32_t rests = 2 * perSystem;
    builder.showTimeSignature(rests, 4, 4);
    builder.addRest(R::wholeCode, rests, 0, 0.0f);
    // The lower staff fills its measure with a half, a quarter and two eighths: 2 + 1 + 0.5 + 0.5
    // beats.
    builder.addRest(R::halfCode, rests, 1, 0.0f);
    builder.addRest(R::quarterCode, rests, 1, 2.0f);
    builder.addRest(R::eighthCode, rests, 1, 3.0f);
    builder.addRest(R::eighthCode, rests, 1, 3.5f);
    // Measures 7 to 11. The last holds the triplets, and the others begin with four beamed eighths
    // over beats 0 to 2, in measure 8 with a rest as the third member.
    for (int32_t m = rests + 1; m < rests + 6; ++m) {
        if (m == rests + 5) {
            // Two beamed triplets of eighths, then a half.
            for (int32_t t = 0; t < 2; ++t) {
                std::vector<std::shared_ptr<LMNote>> three;
                for (int32_t i = 0; i < 3; ++i) {
                    // The first triplet stands at beats 0, 1/3 and 2/3 and the second at 1, 4/3
                    // and 5/3. These places match the durations that the ratio 3 to 2 gives the
                    // eighths.
                    const float beat = static_cast<float>(t) + static_cast<float>(i) / 3.0f;
                    three.push_back(builder.addNote(N::eighthCode, m, 0, beat, 3 + i + 2 * t));
                }
                builder.tuplet(three, 3, 2);
                SampleScoreBuilder::beam({three[0].get(), three[1].get(), three[2].get()});
            }
            builder.addNote(N::halfCode, m, 0, 2.0f, 4);
            builder.addRest(R::quarterCode, m, 1, 0.0f);
            builder.addNote(N::quarterCode, m, 1, 1.0f, 2);
            builder.addNote(N::halfCode, m, 1, 2.0f, 0);
            continue;
        }
        std::vector<LMImage*> group;
        for (int32_t i = 0; i < 4; ++i) {
            const float beat = 0.5f * static_cast<float>(i);
            if (m == rests + 2 && i == 2) {
                auto rest = builder.addRest(R::eighthCode, m, 0, beat);
                // The group holds a plain pointer, which stays valid after the local one ends
                // because the measure keeps the rest.
                group.push_back(rest.get());
                continue;
            }
            // The remainder shifts the pattern from measure to measure: steps 3 to 6 in measure 7,
            // but 2 to 5 in measure 9.
            group.push_back(builder.addNote(N::eighthCode, m, 0, beat, 2 + i + (m % 3)).get());
        }
        SampleScoreBuilder::beam(group);
        builder.addNote(N::halfCode, m, 0, 2.0f, 4);
        builder.addRest(R::quarterCode, m, 1, 0.0f);
        builder.addNote(N::quarterCode, m, 1, 1.0f, 2);
        builder.addNote(N::halfCode, m, 1, 2.0f, 0);
    }

    // Page 3, signs: key signatures of sharps and flats, changing meters.
    const int32_t signs = 4 * perSystem;
    // Measures 12 to 14 are in 3/4 and 15 to 17 in 2/2. The meters go in first so that the notes
    // below find spines that count the right beats.
    for (int32_t m = signs; m < signs + perSystem; ++m)
        builder.setMeter(m, 3, 4);
    for (int32_t m = signs + perSystem; m < signs + 2 * perSystem; ++m)
        builder.setMeter(m, 2, 2);
    builder.showKeySignature(signs, -3);
    builder.showTimeSignature(signs, 3, 4);
    builder.showKeySignature(signs + perSystem, 2);
    builder.showTimeSignature(signs + perSystem, 2, 2);
    const char* marks[] = {"p", "mf", "f", "ff", "mp", "pp"};
    // The six marks are shared by this loop and the next: m - signs runs from 0 to 2 here and from
    // 3 to 5 there.
    for (int32_t m = signs; m < signs + perSystem; ++m) {
        builder.addDynamic(marks[m - signs], m, 0, 0.0f);
        builder.addNote(N::halfCode, m, 0, 0.0f, 4 + m % 4);
        // The articulation codes come out as 120, 121 and 122 for measures 12 to 14. The quarter
        // at beat 2 completes the upper staff after the half, while a dotted half fills the lower
        // one.
        SampleScoreBuilder::articulate(*builder.addNote(N::quarterCode, m, 0, 2.0f, 3 + m % 3), 120 + m % 4);
        builder.addNote(N::halfCode, m, 1, 0.0f, 2 - m % 3, 1);
    }
    for (int32_t m = signs + perSystem; m < signs + 2 * perSystem; ++m) {
        builder.addDynamic(marks[m - signs], m, 0, 0.0f);
        // In 2/2 a beat is a half, so the two halves stand at beats 0 and 1 and the whole note
        // below fills the measure.
        builder.addNote(N::halfCode, m, 0, 0.0f, 4 + m % 4);
        builder.addNote(N::halfCode, m, 0, 1.0f, 6 - m % 3);
        builder.addNote(N::wholeCode, m, 1, 0.0f, 2 - m % 3);
    }

    // Page 4, lines and texts: a title and a tempo text, a crescendo and a
    // diminuendo under the upper staff, an octava over it and an octava bassa
    // under the lower one.
    const int32_t lines = 3 * 2 * perSystem;
    builder.showKeySignature(lines, 0);
    builder.showKeySignature(lines + perSystem, 0);
    builder.showTimeSignature(lines, 4, 4);
    builder.addTitle("Sample Score", LabelFont {"Times", 24.0f}, lines, 748.0f);
    // A running header, on every page.
    auto header = std::make_shared<LMHeaderText>();
    // The header belongs to the score and not to a measure, so unlike the title it gets no
    // measure, voice or staff.
    header->setRoutineCode(LMText::headerTextCode);
    header->initTextFrameInView({378.0, 808.0, 180.0, 18.0}, 0, LabelFont {"Helvetica", 9.0f}, Colour::black());
    header->setString("TessarelPro sample");
    header->setAlignment(TextAlignment::Right);
    header->resetCoords();
    header->setFrameOrigin(372.0f, 772.0f);
    header->setCoords();
    score.addHeaderText(header);
    for (int32_t m = lines; m < lines + 2 * perSystem; ++m) {
        for (int32_t b = 0; b < 4; ++b)
            builder.addNote(N::quarterCode, m, 0, static_cast<float>(b), 2 + (m + b) % 5);
        builder.addNote(N::wholeCode, m, 1, 0.0f, 1 - m % 3);
    }
    // From here on the beats stand where the formatter put them. The graphics below compute their
    // coordinates from those places, so this call cannot move behind them, and notes added after
    // it would not be spaced.
    builder.format();
    LMTempoText::createTempoTextWithText(score, lines, 0.0f, "96");
    // A hairpin's second point is the end of its upper arm.
    builder.addLine(LMGraphics::hairpinCode, lines, 0.0f, -5, lines + 1, 1.0f, -3, 0);
    // A diminuendo runs from its open end back to its point.
    builder.addLine(LMGraphics::hairpinCode, lines + 2, 3.0f, -5, lines + 1, 2.0f, -3, 0);
    // Both octavas stay within the last system: the upper runs over measures 21 and 22, the lower
    // under 22 and 23.
    builder.addLine(LMGraphics::octavaCode, lines + perSystem, 0.0f, 12, lines + perSystem + 1, 3.0f, 12, 0);
    builder.addLine(LMGraphics::octavaBassoCode, lines + perSystem + 1, 0.0f, -6, lines + perSystem + 2, 3.0f, -6, 1);
    builder.addPointGraphics(lines, perSystem);
    builder.finish();
    // The score as its file gives it back: the bounds and links that reading
    // makes (a beamed note's bounds, for one, are its own once read), so that
    // saving it again writes the same bytes.
    std::string error;
    // If reading fails, the score as built is returned and the error text is dropped. Otherwise
    // the built score ends with this function, and nothing may hold on to objects made above. The
    // copy is marked unchanged, as it has just been read.
    auto read = ScoreFile::decode(ScoreFile::encode(score, ScoreFile::Kind::Typed), &error, controller);
    if (!read)
        return made;
    read->setDirty(false);
    return read;
}

// Builds a score of any number of staves and measures, one system of four measures to a page, with
// the same rhythm throughout. It sets no staff names, shows no signatures and skips the trip
// through the file format, so what is returned is the score as finish() left it.
std::unique_ptr<ScoreView> SampleScore::buildLarge(int32_t staves, int32_t measures, ProgramServices* controller)
{
    auto made = std::make_unique<ScoreView>(controller);
    ScoreView& score = *made;
    constexpr int32_t perSystem = 4;
    score.initVars();
    SetupBlock block;
    block.stavesPerSystem = staves;
    block.measuresPerSystem = perSystem;
    block.systemsPerPage = 1;
    // Rounds up, so that a partial last system still gets a page: ten measures give (10 + 3) / 4 =
    // 3.
    block.pages = (measures + perSystem - 1) / perSystem;
    for (int32_t s = 0; s < staves; ++s) {
        block.keySigTypes.push_back(std::make_shared<KeySigType>(0));
        block.clefTypes.push_back(std::make_shared<ClefType>(s % 2 == 0 ? 10 : 11));
    }
    score.setSetupBlock(std::move(block));
    SampleScoreBuilder builder(score, staves, perSystem, {10, 11});
    builder.createMeasures(measures);
    // Page starts step by four. For ten measures they are 0, 4 and 8, and the last system is cut
    // to two measures. The system distance is 0 because a page holds one system.
    for (int32_t first = 0; first < measures; first += perSystem)
        builder.addPage(1, first, 40.0f, 0.0f);
    using N = LMNote;
    for (int32_t m = 0; m < measures; ++m) {
        for (int32_t s = 0; s < staves; ++s) {
            builder.addNote(N::quarterCode, m, s, 0.0f, 4);
            builder.addNote(N::eighthCode, m, s, 1.0f, 5);
            builder.addNote(N::eighthCode, m, s, 1.5f, 6);
            builder.addNote(N::quarterCode, m, s, 2.0f, 3);
            // The last beat is a two-note chord where measure plus staff divides by three: in
            // measure 0 on staves 0 and 3, in measure 1 on staves 2 and 5. The rest of the measure
            // is a quarter, two unbeamed eighths and a quarter.
            if ((m + s) % 3 == 0)
                builder.addChord(N::quarterCode, m, s, 3.0f, {0, 4});
            else
                builder.addNote(N::quarterCode, m, s, 3.0f, 2);
        }
    }
    builder.format();
    builder.finish();
    score.setDirty(false);
    return made;
}

namespace {

// A numbered note: a degree in C at an octave, its kind and accidental.
CypherStruct sampleScoreCypher(int32_t degree, int32_t octave, int32_t accidental = CypherStruct::noAccidental)
{
    // The pitch is computed here from degree, octave, tonic and accidental, so a caller that wants
    // another value, as for the extender dashes, overwrites it afterwards.
    CypherStruct descriptor;
    descriptor.setScaleDegree(degree);
    descriptor.setOctave(octave);
    descriptor.setCypherAccidental(accidental);
    descriptor.setPitch(LMCypher::getPitch(degree, octave, LMCypher::tonicKey(0), accidental));
    return descriptor;
}

AncientStruct sampleScoreAncient(int32_t degree, int32_t circle, int32_t accidental = AncientStruct::noAccidental)
{
    // The pitch follows from the scale degree; the caller replaces it for a rest.
    AncientStruct descriptor;
    descriptor.setScaleDegree(degree);
    descriptor.setPitch(AncientStruct::pitchFromScale(degree));
    descriptor.setCircleType(circle);
    descriptor.setAncientAccidental(accidental);
    return descriptor;
}

}  // namespace

// Builds a single page with one system of two measures over three staves, one for each special
// notation. Unlike build, it formats the empty measures first and enters the notes afterwards, so
// they stand at beats already spaced. Each note takes its descriptor or label after it is placed,
// and the whole is then encoded and read back.
std::unique_ptr<ScoreView> SampleScore::buildSpecial(ProgramServices* controller)
{
    auto made = std::make_unique<ScoreView>(controller);
    ScoreView& score = *made;
    constexpr int32_t staves = 3;
    constexpr int32_t perSystem = 2;
    score.initVars();
    score.setScoreName("Special.qv");
    score.setScoreFrame({0.0, 0.0, 612.0, 792.0});
    SetupBlock block;
    block.stavesPerSystem = staves;
    block.measuresPerSystem = perSystem;
    block.systemsPerPage = 1;
    block.pages = 1;
    for (int32_t s = 0; s < staves; ++s) {
        block.keySigTypes.push_back(std::make_shared<KeySigType>(0));
        // Clef 0 makes addSystem leave out the clefs; the builder gets the same value below for
        // the store and the staves.
        block.clefTypes.push_back(std::make_shared<ClefType>(0));
    }
    score.setSetupBlock(std::move(block));
    sampleScoreSetLabels(score, staves);
    score.scoreSetup().mainStrings[0] = "Numbered";
    score.scoreSetup().mainStrings[1] = "Early";
    score.scoreSetup().mainStrings[2] = "Guitar";
    score.fields().pageViewList.clear();
    // Numbered notation without lines, the early notation's staff and a
    // six-line tablature staff.
    SampleScoreBuilder builder(score, staves, perSystem, {0, 0, 0});
    builder.setBraced(false);
    builder.createMeasures(perSystem);
    Page& page = builder.addPage(1, 0, 80.0f, 0.0f);
    // The staves are laid out as ordinary ones and given their kinds afterwards, before anything
    // is placed on them and before finish() records them.
    const int32_t kinds[staves] {staffkind::noLines, 284, 264};
    for (const auto& system : page.systemList())
        for (int32_t s = 0; s < staves; ++s)
            system->staffList()[static_cast<std::size_t>(s)]->setRoutineCode(kinds[s]);
    // No clefs: the meter opens the staves.
    builder.showTimeSignature(0, 4, 4, SampleScoreBuilder::left + 12.0f);
    builder.format();

    // Numbered notes and early-notation glyphs at three quarters of the image
    // size, tablature labels at twice the tablature font's size.
    const float size = 0.75f * SampleScoreBuilder::staffSize;
    const auto cypher = [&](int32_t measure, float beat, const CypherStruct& descriptor) {
        // The duration is looked up by the descriptor's note type. The bounds are taken again
        // after setCypher, since the descriptor decides what is drawn.
        auto note = builder.addSpecial<LMCypher>(measure, 0, beat, 4, size,
            CypherStruct::noteDurationArray[static_cast<std::size_t>(descriptor.noteType())], descriptor.pitch());
        note->setCypher(descriptor);
        note->getExtendedEraseRect();
        return note;
    };
    cypher(0, 0.0f, sampleScoreCypher(1, 0));
    auto tiedFrom = cypher(0, 1.0f, sampleScoreCypher(3, 0));
    auto tiedTo = cypher(0, 2.0f, sampleScoreCypher(3, 0));
    // The tie is linked by hand, as the builder's tie takes ordinary notes. Both notes must exist
    // first, and both links are plain pointers to notes that their measure keeps.
    tiedFrom->setStartsTie(true);
    tiedFrom->setTiedTo(tiedTo.get());
    tiedTo->setEndsTie(true);
    tiedTo->setTiedFrom(tiedFrom.get());
    cypher(0, 3.0f, sampleScoreCypher(CypherStruct::restDegree, 0));
    cypher(1, 0.0f, sampleScoreCypher(5, 1));
    // The note at beat 0 is held for three beats by dashes at beats 1 and 2. A dash starts no
    // sound of its own and carries pitch -1.
    for (const float beat : {1.0f, 2.0f}) {
        CypherStruct dash = sampleScoreCypher(CypherStruct::extenderDegree, 0);
        dash.setPitch(-1);
        cypher(1, beat, dash);
    }
    cypher(1, 3.0f, sampleScoreCypher(2, 0, 1));

    const auto ancient = [&](float beat, const AncientStruct& descriptor) {
        // These notes all go into measure 0 of the second staff and last one beat each, so the
        // four of them fill it.
        auto note = builder.addSpecial<LMAncient>(0, 1, beat, 4, size, 1.0f, descriptor.pitch());
        note->setAncient(descriptor);
        note->getExtendedEraseRect();
        return note;
    };
    ancient(0.0f, sampleScoreAncient(3, AncientStruct::firstBeatCircle));
    ancient(1.0f, sampleScoreAncient(8, AncientStruct::noCircle, -1));
    AncientStruct held = sampleScoreAncient(6, AncientStruct::middleBeatCircle);
    // Here the tie is a flag in the descriptor and not a link between two notes, so it has to be
    // set before the descriptor is handed over.
    held.setHasTie(true);
    ancient(2.0f, held);
    AncientStruct rest = sampleScoreAncient(AncientStruct::restDegree, AncientStruct::noCircle);
    rest.setPitch(0);
    ancient(3.0f, rest);

    // Fret 3 on the top string (E4) and the open bottom string (E2).
    const float labelSize = 2.0f * score.preferences().tablatureFont().size;
    const auto tab = [&](float beat, int32_t string, int32_t steps, std::string_view label, int32_t pitch) {
        // Steps go by two for each line of the staff, so six lines span 0 to 10: string 1 at the
        // top is step 10 and string 6 is step 0. The pitch adds a semitone per fret, and 64 + 3
        // gives 67 for the third fret on the top string.
        auto character = builder.addSpecial<LMTab>(0, 2, beat, steps, labelSize, 1.0f, pitch);
        character->setTabChar(label);
        character->setStringAndPitch(string, pitch);
        character->setTabType(LMTab::groundedType);
        // A label is drawn from half its point size left of its point, and
        // its offset counts both in its point and in its drawing: this much
        // centres a one-figure label over the beat, in line with the staves above.
        character->setXOffset(0.175f * labelSize);
        // AddSpecial has already placed the label with no offset, so it is placed again now that
        // it has one, and its bounds are taken after that.
        character->adjustToSpine();
        character->getExtendedEraseRect();
    };
    tab(0.0f, 1, 10, "3", 64 + 3);
    tab(1.0f, 6, 0, "0", 40);
    builder.finish();
    std::string error;
    // As in build, a failed reading falls back to the score made here.
    auto read = ScoreFile::decode(ScoreFile::encode(score, ScoreFile::Kind::Typed), &error, controller);
    if (!read)
        return made;
    read->setDirty(false);
    return read;
}

}  // namespace tessarel
