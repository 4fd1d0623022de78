#pragma once

#include <cstdint>

#include "document/ProgramServices.h"
#include "layout/Formatter.h"
#include "model/core/ArchiveContext.h"
#include "settings/Preferences.h"

namespace tessarel {

// The application controller: owns one of each shared service and tells every
// archived class which operation is running (the activity code) and which file
// version is being read. Toolkit-free; the Qt side drives it.
class Controller : public ProgramServices {
public:
    // The operation codes archived classes read (Controller::ReadingScore, ...).
    using enum Activity;
    static constexpr int currentFileVersion = tessarel::currentFileVersion;

    int activity() const override { return m_activity; }
    void setActivity(int activity) override { m_activity = activity; }

    int readVersion() const { return m_readVersion; }
    void setReadVersion(int version) { m_readVersion = version; }

    bool importFromIPad() const { return m_importFromIPad; }
    void setImportFromIPad(bool keyed) { m_importFromIPad = keyed; }

    // The context archived classes read during an operation the controller runs.
    ArchiveContext archiveContext() const { return {m_activity, m_readVersion, m_importFromIPad}; }

    // Documents created so far; a new score is named after the count.
    int docNumber() const override { return m_docNumber; }
    void setDocNumber(int count) { m_docNumber = count; }

    Preferences& getPreferences() override { return m_preferences; }
    const Preferences& getPreferences() const override { return m_preferences; }

    // The application's layout engine; its choice fields persist between commands.
    Formatter& formatter() override { return m_formatter; }

private:
    Preferences m_preferences;
    Formatter m_formatter {this};
    int m_activity = Idle;
    int m_readVersion = currentFileVersion;
    bool m_importFromIPad = false;
    int m_docNumber = 0;
};

}  // namespace tessarel
