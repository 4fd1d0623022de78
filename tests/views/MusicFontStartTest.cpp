// The music-font check as the program starts: it runs once, before any window opens,
// and what it finds narrows the music fonts the preferences offer.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/Controller.h"
#include "app/QVApp.h"
#include "drawing/MusicFontCheck.h"
#include "platform/DefaultsStore.h"
#include "platform/graphics/FontManager.h"

namespace tessarel {
namespace {
namespace music_font_start_test {

class CountingAlert : public MusicFontAlert {
public:
    int shown = 0;
    Answer noMusicFontsInstalled(std::string_view, std::string_view, std::string_view, std::string_view) override
    {
        ++shown;
        return Answer::Quit;
    }
};

// With the project's Bravura installed no alert shows, the program starts, and the
// preferences offer Bravura, the fonts drawn from it, and only the other music fonts
// this system has.
TEST(MusicFontStartTest, BravuraInstalledStartsWithoutAlertAndNarrowsTheChoice)
{
    if (!FontManager::shared().hasFamily("Bravura"))
        GTEST_SKIP() << "Bravura is not installed under data/fonts";
    static int argc = 1;
    static char name[] = "tessarelpro";
    static char* argv[] = { name, nullptr };
    QVApp app(argc, argv);
    app.setDefaultsStore(std::make_unique<DefaultsStore>());
    CountingAlert alert;
    app.setMusicFontAlert(alert);

    const Preferences& preferences = app.controller().getPreferences();
    EXPECT_TRUE(preferences.isMusicFontChoosable(MusicFontIndex::Sonata)); // all until the check runs
    ASSERT_TRUE(app.start({}));
    EXPECT_EQ(alert.shown, 0);
    EXPECT_EQ(app.scoreWindows().size(), 1u);

    const std::vector<std::string> families = FontManager::shared().installedFamilies();
    for (int font = 0; font < MusicFontIndex::Count; ++font) {
        const bool drawnFromBravura = font == MusicFontIndex::Veyrand || font == MusicFontIndex::Veyrand6;
        const bool installed = std::find(families.begin(), families.end(),
                                   MusicFontCheck::musicFontNames[static_cast<std::size_t>(font)])
            != families.end();
        EXPECT_EQ(preferences.isMusicFontChoosable(font), drawnFromBravura || installed) << "font " << font;
    }
    EXPECT_TRUE(preferences.isMusicFontChoosable(MusicFontIndex::Bravura));
    EXPECT_FALSE(preferences.isMusicFontChoosable(MusicFontIndex::Count));
    EXPECT_FALSE(preferences.isMusicFontChoosable(-1));
}

} // namespace music_font_start_test
} // namespace
} // namespace tessarel
