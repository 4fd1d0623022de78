// What relinking after a read gives back: every voice object's staff, a chord's
// members, beam groups, ties and the lyrics' dash and extender targets, as the
// score had them before it was saved.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "document/files/ScoreFile.h"
#include "document/samples/SampleScore.h"
#include "document/score/ScoreView.h"
#include "model/beams/LMBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/measures/Measure.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/signs/LMLyric.h"
#include "model/staves/LMStaff.h"

namespace tessarel {
namespace {

// A staff named by where it stands (page, system, staff), so that the staves
// of two scores compare.
std::string staffPlace(const ScoreView& score, const LMStaff* staff)
{
    if (staff == nullptr)
        return "none";
    const auto& pages = score.pageList();
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const auto& systems = pages[p]->systemList();
        for (std::size_t s = 0; s < systems.size(); ++s) {
            const auto& staves = systems[s]->staffList();
            for (std::size_t i = 0; i < staves.size(); ++i)
                if (staves[i].get() == staff)
                    return std::to_string(p) + "." + std::to_string(s) + "." + std::to_string(i);
        }
    }
    return "elsewhere";
}

int32_t idOf(const LMImage* image) { return image != nullptr ? image->imageID() : -1; }

// One line per voice object, with what relinking restores.
std::vector<std::string> linksOf(const ScoreView& score)
{
    std::vector<std::string> lines;
    for (const auto& voice : score.voices()) {
        for (const auto& measure : voice) {
            for (const auto& entry : measure->noteList()) {
                std::string line = std::to_string(entry->imageID()) + " staff " + staffPlace(score, entry->staffAssoc());
                if (const auto* note = dynamic_cast<const LMNote*>(entry.get())) {
                    line += " tie " + std::to_string(idOf(note->tiedTo().get()));
                    line += " beam " + std::to_string(note->beam() ? note->beam()->noteList().size() : 0);
                }
                if (const auto* chord = dynamic_cast<const LMChord*>(entry.get()))
                    for (const auto& member : chord->noteList())
                        line += " member " + std::to_string(member->imageID()) + " staff "
                            + staffPlace(score, member->staffAssoc());
                if (const auto* lyric = dynamic_cast<const LMLyric*>(entry.get()))
                    line += " dash " + std::to_string(idOf(lyric->dashTo())) + " " + std::to_string(lyric->hasDash())
                        + " extender " + std::to_string(idOf(lyric->underscoreTo()));
                lines.push_back(std::move(line));
            }
        }
    }
    return lines;
}

// Syllables under the first notes of the first voice, the first dashed into
// the next measure's and that one's extender reaching a note.
void addSyllables(ScoreView& score)
{
    const auto& voice = score.voices().front();
    ASSERT_GE(voice.size(), 2u);
    std::vector<std::shared_ptr<LMLyric>> syllables;
    for (std::size_t m = 0; m < 2; ++m) {
        const LMNote* under = nullptr;
        for (const auto& entry : voice[m]->noteList())
            if ((under = dynamic_cast<const LMNote*>(entry.get())) != nullptr)
                break;
        ASSERT_NE(under, nullptr);
        auto lyric = std::make_shared<LMLyric>();
        lyric->setQVScore(&score);
        lyric->setImageID(score.nextID());
        lyric->setLyricText(m == 0 ? "wo-" : "rd_");
        lyric->setPointSize(under->pointSize());
        lyric->setx1(under->x1());
        lyric->sety1(under->y1() + 40.0f);
        lyric->setBeatPos(under->beatPos());
        lyric->setStaffAssoc(under->staffAssoc());
        voice[m]->addImage(lyric);
        syllables.push_back(lyric);
    }
    syllables[0]->setDashTo(syllables[1].get());
    syllables[0]->setHasDash(true);
    for (const auto& entry : voice[1]->noteList())
        if (dynamic_cast<const LMNote*>(entry.get()) != nullptr && entry.get() != syllables[1].get())
            syllables[1]->setUnderscoreTo(entry.get());
}

class ScoreFileRelink : public ::testing::TestWithParam<ScoreFile::Kind> {};

// The sample score (every family of objects, one system) and a score of
// several pages and systems, whose objects find staves of other systems.
TEST_P(ScoreFileRelink, ReadObjectsFindWhatTheScoreHadBeforeSaving)
{
    std::vector<std::unique_ptr<ScoreView>> samples;
    samples.push_back(SampleScore::build());
    samples.push_back(SampleScore::buildLarge(6, 24));
    for (const auto& sample : samples) {
        addSyllables(*sample);
        const std::vector<std::string> before = linksOf(*sample);
        std::string error;
        const auto reopened = ScoreFile::decode(ScoreFile::encode(*sample, GetParam()), &error);
        ASSERT_TRUE(reopened) << error;
        const std::vector<std::string> after = linksOf(*reopened);
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(after[i], before[i]) << "voice object " << i << " of " << sample->pageList().size() << " pages";
    }
}

// Everything relinking sets on an object, its area included, with the same
// for a chord's members and the groups' members.
std::vector<std::string> linksAndAreasOf(const ScoreView& score)
{
    const auto area = [](const LMImage& image) {
        const Rect& r = image.imageBounds();
        return " area " + std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.width) + " "
            + std::to_string(r.height);
    };
    std::vector<std::string> lines = linksOf(score);
    std::size_t i = 0;
    for (const auto& voice : score.voices()) {
        for (const auto& measure : voice) {
            for (const auto& entry : measure->noteList()) {
                std::string& line = lines.at(i++);
                line += area(*entry);
                if (const auto* note = dynamic_cast<const LMNote*>(entry.get())) {
                    line += " tied from " + std::to_string(idOf(note->tiedFrom()));
                    if (note->beam())
                        for (const LMImage* grouped : note->beam()->noteList())
                            line += " grouped " + std::to_string(idOf(grouped));
                    for (const auto* tuplet : {note->tupletImage().get(), note->tupletImage2().get()})
                        if (tuplet != nullptr)
                            line += " tuplet" + area(*tuplet) + " of " + std::to_string(tuplet->noteList().size());
                }
                if (const auto* chord = dynamic_cast<const LMChord*>(entry.get()))
                    for (const auto& member : chord->noteList())
                        line += area(*member);
                line += " staff data " + std::to_string(entry->saveStaffNum());
            }
        }
    }
    return lines;
}

// The last member of the score's first chord moved to another staff of its
// system, as a chord reaching across two staves has it.
void crossStaffMember(ScoreView& score)
{
    for (const auto& voice : score.voices()) {
        for (const auto& measure : voice) {
            for (const auto& entry : measure->noteList()) {
                const auto* chord = dynamic_cast<const LMChord*>(entry.get());
                const System* system = score.findSystemFromMeasure(entry->measureNum());
                if (chord == nullptr || chord->noteList().empty() || system == nullptr)
                    continue;
                for (const auto& staff : system->staffList()) {
                    if (staff.get() != chord->staffAssoc()) {
                        chord->noteList().back()->setStaffAssoc(staff.get());
                        return;
                    }
                }
            }
        }
    }
    FAIL() << "no chord on a system of several staves";
}

// Areas saved empty, so that the read score has only relinking's areas.
void forgetAreas(ScoreView& score)
{
    for (const auto& voice : score.voices()) {
        for (const auto& measure : voice) {
            for (const auto& entry : measure->noteList()) {
                entry->setImageBounds({});
                if (const auto* note = dynamic_cast<const LMNote*>(entry.get())) {
                    for (const auto& tuplet : {note->tupletImage(), note->tupletImage2()})
                        if (tuplet)
                            tuplet->setImageBounds({});
                }
                if (const auto* chord = dynamic_cast<const LMChord*>(entry.get()))
                    for (const auto& member : chord->noteList())
                        member->setImageBounds({});
            }
        }
    }
}

// A large score is relinked on a few threads where the walks allow it: each
// sample (every family of objects: chords, grace notes, ties over bar lines,
// cross-staff beams, tuplets, lyrics; several pages of staves; the special
// page; a chord with a member on another staff) relinked on one thread and in
// parts gives the same links, areas and saved bytes. The threshold at 0 and
// four threads, whatever the machine's load, split even a small score, so the
// pieces end inside measures, chords and groups.
TEST_P(ScoreFileRelink, RelinkingInPartsGivesWhatOneThreadGives)
{
    struct Case {
        const char* name;
        std::unique_ptr<ScoreView> (*make)();
        bool syllables;
        bool crossStaff;
    };
    const Case cases[] = {
        {"sample", [] { return SampleScore::build(); }, true, false},
        {"6 x 24", [] { return SampleScore::buildLarge(6, 24); }, true, true},
        {"3 x 40", [] { return SampleScore::buildLarge(3, 40); }, false, true},
        {"special", [] { return SampleScore::buildSpecial(); }, false, false},
    };
    const std::size_t keptFrom = ScoreView::relinkInPartsFrom();
    const std::size_t keptThreads = ScoreView::relinkThreads();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto sample = c.make();
        if (c.syllables)
            addSyllables(*sample);
        if (c.crossStaff)
            crossStaffMember(*sample);
        forgetAreas(*sample);
        const std::vector<uint8_t> bytes = ScoreFile::encode(*sample, GetParam());
        std::string error;
        ScoreView::setRelinkInParts(SIZE_MAX, 1);
        const auto serial = ScoreFile::decode(bytes, &error);
        ScoreView::setRelinkInParts(0, 4);
        const auto parted = ScoreFile::decode(bytes, &error);
        ScoreView::setRelinkInParts(keptFrom, keptThreads);
        ASSERT_TRUE(serial && parted) << error;
        const std::vector<std::string> one = linksAndAreasOf(*serial);
        const std::vector<std::string> split = linksAndAreasOf(*parted);
        ASSERT_EQ(split.size(), one.size());
        for (std::size_t i = 0; i < one.size(); ++i)
            EXPECT_EQ(split[i], one[i]) << "voice object " << i;
        EXPECT_EQ(ScoreFile::encode(*parted, GetParam()), ScoreFile::encode(*serial, GetParam()));
    }
}

INSTANTIATE_TEST_SUITE_P(BothForms, ScoreFileRelink, ::testing::Values(ScoreFile::Kind::Typed, ScoreFile::Kind::Keyed),
    [](const ::testing::TestParamInfo<ScoreFile::Kind>& info) {
        return info.param == ScoreFile::Kind::Typed ? std::string("Typed") : std::string("Keyed");
    });

}  // namespace
}  // namespace tessarel
