#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tessarel {

class Preferences;

// The open panels through which the user chooses the locations; each answers the
// chosen path, or nothing when the user cancels.
class LocationChooser {
public:
    virtual ~LocationChooser() = default;
    // A "ql" file, starting in the folder of `libraryPath`, proposing "default.ql".
    virtual std::optional<std::string> chooseLibrary(const std::filesystem::path& libraryPath) = 0;
    // A "qsd" file, starting in the current directory, proposing "default.qsd".
    virtual std::optional<std::string> chooseDictionary() = 0;
    // A folder (which may be created), starting in `omDirectory`.
    virtual std::optional<std::string> chooseOMDirectory(const std::filesystem::path& omDirectory) = 0;
};

// The three locations of the preferences panel: the text library file ("LibraryPath"),
// the speech dictionary file ("DictionaryPath") and the OM folder ("OMPath"), each a
// text field. Paths are handed out standardised (standardizePath); nothing checks that
// they can be read.
class PreferenceLocations {
public:
    // The Linux defaults: the library and dictionary in the data folder, the OM folder
    // the user's XDG documents folder.
    static std::filesystem::path defaultLibraryPath();
    static std::filesystem::path defaultDictionaryPath();
    static std::filesystem::path defaultOMPath();

    std::filesystem::path libraryPath() const;
    std::filesystem::path dictionaryPath() const;
    std::filesystem::path omDirectory() const;

    // Shows the three locations the preferences hold (edited values).
    void loadFrom(const Preferences& preferences);
    // Puts the three fields' texts into the preferences' edited values.
    void storeIn(Preferences& preferences) const;

    // The user chooses a location; a confirmed choice replaces the field's text
    // (standardised), a cancelled one keeps it.
    void setLibraryLocation(LocationChooser& chooser);
    void setDictionaryLocation(LocationChooser& chooser);
    void setOMLocation(LocationChooser& chooser);

    std::string libraryPathOutlet;
    std::string dictionaryPathOutlet;
    std::string omPathOutlet;
};

} // namespace tessarel
