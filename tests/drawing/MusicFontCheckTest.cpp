/*
 * Checks which music fonts are offered for choosing, given what is installed. Each test passes
 * family names, or the shared FontManager, to MusicFontCheck::checkFonts together with a
 * ScriptedAlert, which answers in place of a user and keeps the text it was shown. The result's
 * fontOutlet flags are then read, mostly through enabledRows, along with the quit flag and the
 * number of alerts.
 */
#include "drawing/MusicFontCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/FontManager.h"

namespace tessarel {
namespace {

// Gives the same answer at every call. Tests that expect no alert build it with Quit, so that an
// alert raised by mistake would show in shown and could also set the result's quit flag.
class ScriptedAlert : public MusicFontAlert {
public:
    explicit ScriptedAlert(Answer answer)
        : m_answer(answer)
    {
    }
    Answer noMusicFontsInstalled(std::string_view message, std::string_view informativeText,
        std::string_view firstButton, std::string_view secondButton) override
    {
        // The views are copied into one owned string, since the record is read after the call has
        // returned.
        shown.push_back(std::string(message) + " | " + std::string(informativeText) + " | " + std::string(firstButton)
            + " | " + std::string(secondButton));
        return m_answer;
    }
    std::vector<std::string> shown;

private:
    Answer m_answer;
};

// Rows come out in rising index order and vectors compare element by element, so an expected list
// must also name its MusicFontIndex values in rising order.
std::vector<int> enabledRows(const MusicFontCheck::Result& result)
{
    std::vector<int> rows;
    for (int index = 0; index < MusicFontIndex::Count; ++index) {
        if (result.fontOutlet[static_cast<std::size_t>(index)])
            rows.push_back(index);
    }
    return rows;
}

// With Bravura the only music font no alert shows, and only it and the fonts drawn
// from it (Veyrand, Veyrand6) can be chosen.
TEST(MusicFontCheckTest, BravuraAloneEnablesItAndItsDrawnFonts)
{
    const std::vector<std::string> installed { "DejaVu Sans", "Bravura", "Liberation Serif" };
    ScriptedAlert alert(MusicFontAlert::Answer::Quit);
    const MusicFontCheck::Result result = MusicFontCheck::checkFonts(installed, alert);
    EXPECT_TRUE(alert.shown.empty());
    EXPECT_FALSE(result.quit);
    EXPECT_EQ(enabledRows(result),
        (std::vector<int> { MusicFontIndex::Veyrand, MusicFontIndex::Veyrand6, MusicFontIndex::Bravura }));
}

// The same over the fonts this build installs: Bravura from the project's font folder.
TEST(MusicFontCheckTest, InstalledFontsOfThisSystem)
{
    FontManager& fonts = FontManager::shared();
    if (!fonts.hasFamily("Bravura"))
        GTEST_SKIP() << "Bravura is not installed under data/fonts";
    ScriptedAlert alert(MusicFontAlert::Answer::Quit);
    const MusicFontCheck::Result result = MusicFontCheck::checkFonts(fonts, alert);
    EXPECT_TRUE(alert.shown.empty());
    EXPECT_TRUE(result.fontOutlet[MusicFontIndex::Bravura]);
    EXPECT_TRUE(result.fontOutlet[MusicFontIndex::Veyrand]);
    EXPECT_TRUE(result.fontOutlet[MusicFontIndex::Veyrand6]);
}

TEST(MusicFontCheckTest, AllOrNoneInstalled)
{
    const std::vector<std::string> all(MusicFontCheck::musicFontNames.begin(), MusicFontCheck::musicFontNames.end());
    ScriptedAlert unused(MusicFontAlert::Answer::Quit);
    // The literal 15 pins the number of rows, so a change to the font table has to be matched
    // here.
    EXPECT_EQ(enabledRows(MusicFontCheck::checkFonts(all, unused)).size(), 15u);
    EXPECT_TRUE(unused.shown.empty());

    // Names differing only in case, or a program's own font without Bravura, count
    // as nothing installed.
    const std::vector<std::string> nearMisses { "bravura", "SONATA", "Veyrand", "Veyrand6", "BroadwayCopyist" };
    for (MusicFontAlert::Answer answer : { MusicFontAlert::Answer::OK, MusicFontAlert::Answer::Quit }) {
        ScriptedAlert alert(answer);
        const MusicFontCheck::Result result = MusicFontCheck::checkFonts(nearMisses, alert);
        EXPECT_TRUE(enabledRows(result).empty());
        // This one is an ASSERT because the next check reads shown[0], which must exist.
        ASSERT_EQ(alert.shown.size(), 1u);
        EXPECT_EQ(alert.shown[0], "Alert | No Music fonts are currently installed in the System. | OK | Quit");
        EXPECT_EQ(result.quit, answer == MusicFontAlert::Answer::Quit);
    }
}

TEST(MusicFontCheckTest, SomeInstalledWithoutBravura)
{
    // "Broadway Copyist" with its space enables the row, while the spelling without the space
    // among the near misses above does not: names are matched exactly.
    const std::vector<std::string> installed { "Maestro", "Broadway Copyist", "Petrucci" };
    ScriptedAlert alert(MusicFontAlert::Answer::Quit);
    EXPECT_EQ(enabledRows(MusicFontCheck::checkFonts(installed, alert)),
        (std::vector<int> { MusicFontIndex::Petrucci, MusicFontIndex::Maestro, MusicFontIndex::BroadwayCopyist }));
    EXPECT_TRUE(alert.shown.empty());
}

} // namespace
} // namespace tessarel
