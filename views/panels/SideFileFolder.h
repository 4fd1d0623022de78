#pragma once

#include <QString>

#include <string>

class QWidget;

namespace tessarel {

// Where the editors' side files (custom key signatures, custom staves) are
// kept: a folder of each kind's own under the user's data location, made
// when the first file of the kind is saved; and the alert for a file that
// could not be written.
class SideFileFolder {
public:
    static constexpr const char* customKeySignatures = "Custom Key Signatures";
    static constexpr const char* customStaves = "Custom Staves";

    // The kind's folder (a path that need not exist yet).
    static QString folderOf(const char* kind);
    // Where an open panel starts: the kind's folder once it exists, else the home folder.
    static QString startFolder(const char* kind);
    // Where a save panel starts: the kind's folder, made now; the home
    // folder when it cannot be made.
    static QString folderForSaving(const char* kind);
    // A modal alert naming the file that could not be written and why.
    static void alertNotSaved(QWidget* parent, const QString& kind, const QString& path, const std::string& reason);
};

}  // namespace tessarel
