#pragma once

// A one-page piano score built in code: two systems of a treble and a bass staff
// under a brace, notes of every value from whole to sixty-fourth with dots,
// accidentals with quarter tones, ledger lines above and below, a chord with a
// second, ties across a barline and across the system break, measure numbers and
// a page number.
#include <memory>
#include <vector>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "layout/Formatter.h"
#include "layout/LayoutContext.h"
#include "model/measures/KeySigType.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/beams/LMBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/pages/LMSystemBrace.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/PageNumber.h"
#include "model/pages/System.h"
#include "model/pages/SystemKeySig.h"
#include "model/pages/SystemTimeSig.h"
#include "model/signs/LMClef.h"
#include "model/signs/LMKeySig.h"
#include "model/signs/LMTimeSig.h"
#include "model/staves/LMStaff.h"

namespace tessarel::test {

// The page's systems, staves and measures; the defaults make the first picture.
struct PageShape {
    int32_t systems = 2;
    int32_t stavesPerSystem = 2;
    int32_t measuresPerSystem = 3;
    float staffSize = 24.0f;
    float staffDistance = 72.0f;
    float systemDistance = 180.0f;
    float topY1 = 650.0f;
};

struct PianoScore {
    static constexpr float left = 72.0f;
    static constexpr float right = 560.0f;
    const float staffSize;
    const int32_t measuresPerSystem;

    Controller controller;
    ScoreView score {&controller};
    std::shared_ptr<Page> page = std::make_shared<Page>();
    std::vector<System*> systems;

    explicit PianoScore(const PageShape& shape = {})
        : staffSize(shape.staffSize)
        , measuresPerSystem(shape.measuresPerSystem)
    {
        const int32_t systemCount = shape.systems;
        const int32_t stavesPerSystem = shape.stavesPerSystem;
        score.addPage(page);
        page->setQVScore(&score);
        const int32_t measures = systemCount * measuresPerSystem;
        std::vector<std::shared_ptr<KeySigType>> keys;
        for (int32_t g = 0; g < stavesPerSystem; ++g) {
            keys.push_back(std::make_shared<KeySigType>(0));
        }
        score.measureMaster().setQVScore(&score);
        score.measureMaster().addPageMeasures(measures, 4, 4, keys, {}, 0, 4, 4);
        score.measureMaster().addVoices(stavesPerSystem * ScoreView::voicesPerStaff);
        for (int32_t s = 0; s < systemCount; ++s) {
            addSystem(shape.topY1 - static_cast<float>(s) * shape.systemDistance, s * measuresPerSystem,
                stavesPerSystem, shape.staffDistance);
        }
        page->resetPageMeasures();
        score.layoutChanged();
        for (System* system : systems) {
            system->rebuildMeasureSpines();
        }
        score.layoutChanged();

        auto number = std::make_shared<PageNumber>();
        number->setQVScore(&score);
        number->setThePage(page.get());
        number->setPageNumberData(PageNumber::topCorner, 2, 36.0f, 36.0f);
        page->setPNumber(number);
    }

    void addSystem(float topY1, int32_t first, int32_t staves, float staffDistance)
    {
        System& system = page->addSystem();
        system.initSystemSpineInScore(0, &score);
        for (int32_t i = 0; i < staves; ++i) {
            auto staff = std::make_shared<LMStaff>();
            staff->setRoutineCode(1);
            staff->setPointSize(staffSize);
            staff->setQVScore(&score);
            staff->setGStaffNum(i);
            staff->setClefType(i % 2 == 0 ? 10 : 11);
            staff->setx1(left);
            staff->setx2(right);
            staff->sety1(topY1 - static_cast<float>(i) * staffDistance);
            system.addThisStaff(staff);
        }
        system.setFirstMeasure(first);
        system.setMInSystem(measuresPerSystem);
        system.buildSystemSpine(4, 4, 0);
        if (staves == 2) {
            system.newBrace(1, 0, 1);
        }
        system.brace().setx1(left);
        system.brace().setPointSize(staffSize);
        for (const auto& staff : system.staffList()) {
            auto clef = std::make_shared<LMClef>(staff->clefType());
            clef->setStaffAssoc(staff.get());
            clef->setPointSize(staffSize);
            clef->setx1(left + 4.0f);
            clef->sety1(staff->y1());
            clef->getExtendedEraseRect();
            system.addClef(clef);
        }
        systems.push_back(&system);
    }

    LMStaff& staff(int32_t system, int32_t index) const
    {
        return *systems[static_cast<std::size_t>(system)]->staffList()[static_cast<std::size_t>(index)];
    }

    // Shows the meter (4/4 unless given) at the measure on every staff of its system.
    void showTimeSignature(int32_t measure, int32_t numerator = 4, int32_t denominator = 4)
    {
        MeasureInfo& info = *score.measureInfo(measure);
        System& system = *score.findSystemFromMeasure(measure);
        info.setDisplayTimeSig(true);
        auto signatures = std::make_shared<SystemTimeSig>();
        signatures->setScore(&score);
        for (int32_t i = 0; i < system.staffCount(); ++i) {
            auto signature = signatures->insertTimeSigAt(i, measure, &system.staffList());
            signature->setNum(numerator);
            signature->setTSType(denominator);
            signature->setPointSize(staffSize);
            signature->setStaffAssocOnly(system.staffList()[static_cast<std::size_t>(i)].get());
            signature->setBarline(nullptr);
            signature->setx1(left + 50.0f);
            signature->sety1(system.staffList()[static_cast<std::size_t>(i)]->midLine());
            signature->getExtendedEraseRect();
        }
        info.setTimeSigObject(signatures);
    }

    // Shows a key signature at the measure; the key holds from there on.
    void showKeySignature(int32_t measure, int32_t key)
    {
        // Infos may share one list: each gets its own from here on.
        for (std::size_t m = static_cast<std::size_t>(measure); m < score.mInfoList().size(); ++m) {
            MeasureInfo& later = *score.mInfoList()[m];
            auto keys = std::make_shared<MeasureInfo::KeySigTypeList>();
            for (std::size_t g = 0; g < later.keySigTypeList()->size(); ++g) {
                keys->push_back(std::make_shared<KeySigType>(key));
            }
            later.setKeySigTypeList(keys);
        }
        MeasureInfo& info = *score.measureInfo(measure);
        System& system = *score.findSystemFromMeasure(measure);
        info.setDisplayKeySig(true);
        auto signatures = std::make_shared<SystemKeySig>();
        signatures->setScore(&score);
        signatures->setStaffList(&system.staffList());
        signatures->createImages(measure, key);
        for (const auto& signature : signatures->keySigList()) {
            const LMStaff* staff = signature->staffAssoc();
            signature->setPointSize(staffSize);
            signature->setKSClefType(staff != nullptr ? staff->clefType() : 10);
            signature->setx1(left + 24.0f);
            signature->sety1(staff != nullptr ? staff->midLine() : 0.0f);
            signature->calcWidth();
            signature->getExtendedEraseRect();
        }
        info.setKeySigObj(signatures);
    }

    // A note of a value code at a beat, placed on its staff and spine.
    std::shared_ptr<LMNote> makeNote(int32_t code, int32_t measure, int32_t staffIndex, float beat, int32_t steps,
        int32_t dots = 0)
    {
        const int32_t systemIndex = measure / measuresPerSystem;
        LMStaff& on = staff(systemIndex, staffIndex);
        auto note = LMNote::create(code);
        note->setQVScore(&score);
        note->setStaffAssoc(&on);
        note->setPointSize(staffSize);
        note->setClef(on.clefType());
        note->setMeasureNum(measure);
        note->setBeatPos(beat);
        note->setSteps(steps);
        note->setY1FromSteps(steps);
        note->setXOffset(startRoom(measure) * (1.0f - beat / 4.0f));
        note->adjustToSpine();
        note->chooseStemDirection();
        note->setDefaultStem();
        if (dots > 0) {
            note->setDotted(dots);
        }
        return note;
    }

    // Room for the clef (and the time signature of the first measure) that the
    // spine of a system's first measure does not leave by itself here.
    float startRoom(int32_t measure) const
    {
        if (measure % measuresPerSystem != 0) {
            return 0.0f;
        }
        return measure == 0 ? 62.0f : 38.0f;
    }

    std::shared_ptr<LMNote> addNote(int32_t code, int32_t measure, int32_t staffIndex, float beat, int32_t steps,
        int32_t dots = 0)
    {
        auto note = makeNote(code, measure, staffIndex, beat, steps, dots);
        place(note, measure, staffIndex);
        return note;
    }

    // A rest of a value code at a beat, on its staff and spine.
    std::shared_ptr<LMRest> addRest(int32_t code, int32_t measure, int32_t staffIndex, float beat, int32_t steps = 4)
    {
        auto rest = LMRest::create(code);
        rest->setQVScore(&score);
        rest->setStaffAssoc(&staff(measure / measuresPerSystem, staffIndex));
        rest->setPointSize(staffSize);
        rest->setMeasureNum(measure);
        rest->setBeatPos(beat);
        rest->setSteps(steps);
        rest->setY1FromSteps(steps);
        rest->adjustToSpine();
        place(rest, measure, staffIndex);
        return rest;
    }

    void place(const std::shared_ptr<LMImage>& image, int32_t measure, int32_t staffIndex)
    {
        Measure* into = score.measureMaster().measureAt(staffIndex * ScoreView::voicesPerStaff, measure);
        into->addImage(image);
        image->setVoiceNum(staffIndex * ScoreView::voicesPerStaff);
    }

    // Moves a note to a share of its measure's width.
    void spreadAt(const std::shared_ptr<LMNote>& note, float share)
    {
        const MSpine* spine = score.spineFromMeasure(note->measureNum());
        const float target = spine->startMeasure() + share * (spine->endMeasure() - spine->startMeasure());
        note->setXOffset(note->xOffset() + target - note->x1());
        note->adjustToSpine();
        note->setDefaultStem();
    }

    static void accidental(LMNote& note, int32_t code)
    {
        note.setAccidental(code);
        note.setAccOn(true);
        // The first column beside the head (two eighths of the staff size).
        note.setAccPos(2);
        note.getExtendedEraseRect();
    }

    static void tie(LMNote& from, const std::shared_ptr<LMNote>& to)
    {
        from.setTiedTo(to);
        from.setStartsTie(true);
        from.setTieDirection(from.direction() == 1 ? -1 : 1);
        to->setEndsTie(true);
        to->setTiedFrom(&from);
        from.getExtendedEraseRect();
    }

    // The first picture's music.
    void addMusic()
    {
        using N = LMNote;
        // G major: one sharp at the start of each system.
        showKeySignature(0, 1);
        showKeySignature(measuresPerSystem, 1);
        showTimeSignature(0);
        // Measure 1: a whole note with a sharp; below, a dotted half down to a ledger
        // line and a quarter tied over the barline.
        accidental(*addNote(N::wholeCode, 0, 0, 0.0f, 5), 1);
        addNote(N::halfCode, 0, 1, 0.0f, -2, 1);
        auto tiedOver = addNote(N::quarterCode, 0, 1, 3.0f, 3);
        // Measure 2: dotted quarter, eighth, sixteenth, dotted sixteenth,
        // thirty-second, four sixty-fourths and a quarter.
        addNote(N::quarterCode, 1, 0, 0.0f, 4, 1);
        addNote(N::eighthCode, 1, 0, 1.5f, 6);
        addNote(69, 1, 0, 2.0f, 7);
        addNote(69, 1, 0, 2.25f, 5, 1);
        addNote(N::thirtySecondCode, 1, 0, 2.625f, 3);
        for (int32_t i = 0; i < 4; ++i) {
            addNote(N::sixtyFourthCode, 1, 0, 2.75f + 0.0625f * static_cast<float>(i), 2 + i);
        }
        addNote(N::quarterCode, 1, 0, 3.0f, 10);
        auto arriving = addNote(N::halfCode, 1, 1, 0.0f, 3);
        tie(*tiedOver, arriving);
        addNote(N::halfCode, 1, 1, 2.0f, 2);
        // Measure 3: accidentals from quarter tones to a double sharp, the last
        // quarter tied into the next system; below, a chord with a second.
        accidental(*addNote(N::quarterCode, 2, 0, 0.0f, 3), 6);
        accidental(*addNote(N::quarterCode, 2, 0, 1.0f, 4), 5);
        accidental(*addNote(N::quarterCode, 2, 0, 2.0f, 2), 2);
        auto acrossBreak = addNote(N::quarterCode, 2, 0, 3.0f, 6);
        accidental(*acrossBreak, -1);
        addChord(N::halfCode, 2, 1, 0.0f, {3, 4});
        addNote(N::halfCode, 2, 1, 2.0f, 1);
        // Measure 4 on the next system: the tied note, then high notes over ledger
        // lines and a natural.
        auto afterBreak = addNote(N::quarterCode, 3, 0, 0.0f, 6);
        accidental(*afterBreak, -1);
        afterBreak->setAccOn(false);
        tie(*acrossBreak, afterBreak);
        addNote(N::quarterCode, 3, 0, 1.0f, 12);
        accidental(*addNote(N::halfCode, 3, 0, 2.0f, 10), 0);
        addNote(N::wholeCode, 3, 1, 0.0f, 0);
        // Measures 5 and 6: a dotted half and quarter; a double whole's half bar and
        // whole notes below.
        addNote(N::halfCode, 4, 0, 0.0f, 5, 1);
        addNote(N::quarterCode, 4, 0, 3.0f, 4);
        addNote(N::wholeCode, 4, 1, 0.0f, -4);
        addNote(N::wholeCode, 5, 0, 0.0f, 3);
        addNote(N::wholeCode, 5, 1, 0.0f, 2);
        finish();
    }

    // The formatter spaces the page; then the measure numbers and every
    // object's bounds.
    void finish()
    {
        format();
        for (const auto& info : score.mInfoList()) {
            const System* system = score.findSystemFromMeasure(info->measureNum());
            if (system != nullptr) {
                info->buildMeasureNumber(*system);
            }
        }
        for (const auto& voice : score.voices()) {
            for (const auto& measure : voice) {
                for (const auto& image : measure->noteList()) {
                    image->getExtendedEraseRect();
                }
            }
        }
    }

    // The formatter spaces the page: objects stand at their beats (no offsets
    // by hand), then stems, ties and bounds follow the new places.
    void format()
    {
        for (const auto& voice : score.voices()) {
            for (const auto& measure : voice) {
                for (const auto& image : measure->noteList()) {
                    image->setXOffset(0.0f);
                }
            }
        }
        controller.formatter().formatAllPages(LayoutContext::of(score));
        for (const auto& info : score.mInfoList()) {
            info->linkSignatures();
        }
        for (System* system : systems) {
            system->repositionSignatures(false);
        }
        // Key signatures open the room before their measure's first beat.
        for (const auto& info : score.mInfoList()) {
            const MSpine* spine = score.spineFromMeasure(info->measureNum());
            if (!info->displayKeySig() || !info->keySigObj() || spine == nullptr) {
                continue;
            }
            for (const auto& signature : info->keySigObj()->keySigList()) {
                const LMStaff* staff = signature->staffAssoc();
                const float x1 = staff != nullptr ? staff->x1() : left;
                signature->setx1(x1 + spine->xStart() - info->signatureWidth() + 2.0f);
                signature->getExtendedEraseRect();
            }
        }
        for (const auto& voice : score.voices()) {
            for (const auto& measure : voice) {
                for (const auto& image : measure->noteList()) {
                    image->adjustToSpine();
                    if (auto* note = dynamic_cast<LMNote*>(image.get()); note != nullptr && !note->isBeamed()) {
                        note->setDefaultStem();
                    }
                }
            }
        }
        // Beams and tuplets follow their members to the new places.
        for (const auto& voice : score.voices()) {
            for (const auto& measure : voice) {
                for (const auto& image : measure->noteList()) {
                    const auto* note = dynamic_cast<const LMNote*>(image.get());
                    const auto* rest = dynamic_cast<const LMRest*>(image.get());
                    const auto& beam = note != nullptr ? note->beam() : rest != nullptr ? rest->beam() : nullptr;
                    const bool first = note != nullptr ? note->isFirstNote() : rest != nullptr && rest->isFirstNote();
                    if (beam && first) {
                        beam->buildBeamsFromNoteList();
                        beam->adjustAllStems();
                    }
                    const auto& tuplet =
                        note != nullptr ? note->tupletImage() : rest != nullptr ? rest->tupletImage() : nullptr;
                    if (tuplet) {
                        tuplet->buildTupletFromNoteList();
                    }
                }
            }
        }
    }

    std::shared_ptr<LMChord> addChord(
        int32_t code, int32_t measure, int32_t staffIndex, float beat, const std::vector<int32_t>& steps)
    {
        auto chord = LMChord::create();
        for (const int32_t step : steps) {
            chord->addNoteToChord(makeNote(code, measure, staffIndex, beat, step));
        }
        chord->setQVScore(&score);
        chord->setStaffAssoc(&staff(measure / measuresPerSystem, staffIndex));
        chord->setMeasureNum(measure);
        chord->setBeatPos(beat);
        chord->setStemDirection(1);
        chord->chooseMainNote();
        chord->setDefaultStem();
        chord->calcShifts();
        place(chord, measure, staffIndex);
        chord->getExtendedEraseRect();
        return chord;
    }
};

}  // namespace tessarel::test
