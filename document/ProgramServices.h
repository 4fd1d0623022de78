#pragma once

namespace tessarel {

class DLSController;
class GFWDController;
class Formatter;
class Preferences;
class TimerService;

// What a score and the floors that edit it ask of the program running them: the
// operation under way (archived classes read it), the preferences, the count of
// documents made and the layout engine. The application's `Controller` implements it;
// everything below the application holds the program through this, never the
// application itself.
class ProgramServices {
public:
    virtual ~ProgramServices() = default;

    virtual int activity() const = 0;
    virtual void setActivity(int activity) = 0;

    // Documents created so far; a new score is named after the count.
    virtual int docNumber() const = 0;

    virtual Preferences& getPreferences() = 0;
    virtual const Preferences& getPreferences() const = 0;

    // The program's layout engine; its choice fields persist between commands.
    virtual Formatter& formatter() = 0;

    // Lights the window's error indicator: rebuilding a beam, smart slur or
    // tuplet from its saved notes found one missing or damaged.
    virtual void flashError() {}

    // The sound output (its graph's master mixer feeds the level meters) and the
    // main thread's timers the meters refresh on; none where the program has no
    // sound (tools, most tests).
    virtual DLSController* dlsController() { return nullptr; }
    virtual TimerService* meterTimers() { return nullptr; }

    // The follower's action library the main score's texts name; none where
    // the program keeps none (tools, most tests).
    virtual GFWDController* gfwdController() { return nullptr; }
};

}  // namespace tessarel
