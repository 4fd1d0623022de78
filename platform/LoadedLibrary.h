#pragma once

#include <string>

namespace tessarel {

// A shared library opened on first use instead of linked: the loader would
// otherwise map and relocate it, and the dozens it brings, at every start of
// every program and tool, also where nothing needs it. Opened by its versioned
// name (the one the headers were built against), kept open for the rest of the
// process, its symbols looked up by name.
class LoadedLibrary {
public:
    // `file` is the library's versioned file name ("libfluidsynth.so.3");
    // `what` names it in the error ("FluidSynth").
    LoadedLibrary(const char* file, const char* what);

    // Sets `call` to the library's function `name`; a missing function (or a
    // library that did not open) leaves it null and the error set.
    template <class Function>
    void find(Function& call, const char* name)
    {
        call = reinterpret_cast<Function>(symbol(name));
    }

    // Empty while the library opened and every function asked for was found.
    const std::string& error() const { return m_error; }

    // A table of one library's calls, looked up by `findAll(library, calls)`;
    // the table's `error` says why it is incomplete, empty when it is whole.
    template <class Calls, class FindAll>
    static Calls callsFrom(const char* file, const char* what, FindAll findAll)
    {
        Calls found;
        LoadedLibrary library(file, what);
        findAll(library, found);
        found.error = library.error();
        return found;
    }

    // The entry `name` of one of the program's own modules, opened for the rest of
    // the process (what it made keeps its code in use): installed at `installed`
    // below the program's prefix (bin/../lib/tessarelpro/...) or, for programs run
    // from the build tree, at `built`. Null when neither opens or the entry is
    // missing, with the reason after `failure` ("PDF pictures cannot be read: ")
    // in *error.
    static void* moduleEntry(
        const char* installed, const char* built, const char* name, const std::string& failure, std::string* error);

private:
    void* symbol(const char* name);

    void* m_handle = nullptr;
    std::string m_what;
    std::string m_error;
};

}  // namespace tessarel
