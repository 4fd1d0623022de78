// What relinking after a read gives back: every voice object's staff, a chord's
// members, beam groups, ties and the lyrics' dash and extender targets, as the
// score had them before it was saved.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/files/ScoreFile.h"
#include "document/samples/SampleScore.h"
#include "document/score/ScoreView.h"
#include "model/beams/LMBeam.h"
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

INSTANTIATE_TEST_SUITE_P(BothForms, ScoreFileRelink, ::testing::Values(ScoreFile::Kind::Typed, ScoreFile::Kind::Keyed),
    [](const ::testing::TestParamInfo<ScoreFile::Kind>& info) {
        return info.param == ScoreFile::Kind::Typed ? std::string("Typed") : std::string("Keyed");
    });

}  // namespace
}  // namespace tessarel
