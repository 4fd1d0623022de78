#include "settings/PreferenceLocations.h"

#include "platform/DataPaths.h"
#include "platform/UserFolders.h"
#include "settings/Preferences.h"

namespace tessarel {

std::filesystem::path PreferenceLocations::defaultLibraryPath()
{
    return dataDirectory() / "default.ql";
}

std::filesystem::path PreferenceLocations::defaultDictionaryPath()
{
    return dataDirectory() / "default.qsd";
}

std::filesystem::path PreferenceLocations::defaultOMPath()
{
    return userDocumentsDirectory();
}

std::filesystem::path PreferenceLocations::libraryPath() const
{
    return standardizePath(libraryPathOutlet);
}

std::filesystem::path PreferenceLocations::dictionaryPath() const
{
    return standardizePath(dictionaryPathOutlet);
}

std::filesystem::path PreferenceLocations::omDirectory() const
{
    return standardizePath(omPathOutlet);
}

void PreferenceLocations::loadFrom(const Preferences& preferences)
{
    libraryPathOutlet = preferences.libraryPath();
    dictionaryPathOutlet = preferences.dictionaryPath();
    omPathOutlet = preferences.omDirectory();
}

void PreferenceLocations::storeIn(Preferences& preferences) const
{
    preferences.setDisplayedValueForKey("LibraryPath", libraryPathOutlet);
    preferences.setDisplayedValueForKey("DictionaryPath", dictionaryPathOutlet);
    preferences.setDisplayedValueForKey("OMPath", omPathOutlet);
}

void PreferenceLocations::setLibraryLocation(LocationChooser& chooser)
{
    if (const std::optional<std::string> chosen = chooser.chooseLibrary(libraryPath()))
        libraryPathOutlet = standardizePath(*chosen).string();
}

void PreferenceLocations::setDictionaryLocation(LocationChooser& chooser)
{
    if (const std::optional<std::string> chosen = chooser.chooseDictionary())
        dictionaryPathOutlet = standardizePath(*chosen).string();
}

void PreferenceLocations::setOMLocation(LocationChooser& chooser)
{
    if (const std::optional<std::string> chosen = chooser.chooseOMDirectory(omDirectory()))
        omPathOutlet = standardizePath(*chosen).string();
}

} // namespace tessarel
