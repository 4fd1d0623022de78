/*
 * Checks how the library, dictionary and output locations are chosen, normalised and defaulted. A
 * scripted chooser stands in for the file dialogs, so each test decides the answer and can see
 * which path the dialog was opened on.
 */
#include "settings/PreferenceLocations.h"

#include <gtest/gtest.h>

#include "platform/DataPaths.h"
#include "platform/UserFolders.h"

namespace tessarel {
namespace {

// An empty answer plays a cancelled dialog. The dictionary chooser gets no starting path, so it
// leaves startedIn as it was.
class ScriptedChooser : public LocationChooser {
public:
    std::optional<std::string> answer;
    std::filesystem::path startedIn;
    std::optional<std::string> chooseLibrary(const std::filesystem::path& libraryPath) override
    {
        startedIn = libraryPath;
        return answer;
    }
    std::optional<std::string> chooseDictionary() override { return answer; }
    std::optional<std::string> chooseOMDirectory(const std::filesystem::path& omDirectory) override
    {
        startedIn = omDirectory;
        return answer;
    }
};

TEST(PreferenceLocationsTest, ChoosingAndCancelling)
{
    PreferenceLocations locations;
    locations.libraryPathOutlet = "/srv/texts//old/../lib.ql";
    // The accessor collapses the double slash and resolves "old/.."; the outlet keeps its text as
    // entered, even after the cancelled choice below.
    EXPECT_EQ(locations.libraryPath(), "/srv/texts/lib.ql");

    ScriptedChooser chooser;
    locations.setLibraryLocation(chooser); // cancelled
    EXPECT_EQ(locations.libraryPathOutlet, "/srv/texts//old/../lib.ql");
    EXPECT_EQ(chooser.startedIn, "/srv/texts/lib.ql");

    chooser.answer = "/home/u/./speech/default.qsd";
    locations.setDictionaryLocation(chooser);
    // A chosen path, unlike entered text, is already normalised when it reaches the outlet.
    EXPECT_EQ(locations.dictionaryPathOutlet, "/home/u/speech/default.qsd");
    chooser.answer = "/srv/om/";
    locations.omPathOutlet = "/tmp/om";
    locations.setOMLocation(chooser);
    EXPECT_EQ(chooser.startedIn, "/tmp/om");
    // The trailing slash must go: std::filesystem::path treats "/srv/om/" and "/srv/om" as
    // different.
    EXPECT_EQ(locations.omDirectory(), "/srv/om");
}

TEST(PreferenceLocationsTest, LinuxDefaults)
{
    EXPECT_EQ(PreferenceLocations::defaultLibraryPath(), dataDirectory() / "default.ql");
    EXPECT_EQ(PreferenceLocations::defaultDictionaryPath(), dataDirectory() / "default.qsd");
    EXPECT_EQ(PreferenceLocations::defaultOMPath(), userDocumentsDirectory());
    EXPECT_TRUE(PreferenceLocations::defaultOMPath().is_absolute());
}

} // namespace
} // namespace tessarel
