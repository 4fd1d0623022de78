/*
 * Opens shared libraries at run time with dlopen and looks up their functions by name. A
 * LoadedLibrary holds one handle and the first error met, while moduleEntry works without an
 * object, trying two places in turn and returning one symbol's address.
 */
#include "platform/LoadedLibrary.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace tessarel {

LoadedLibrary::LoadedLibrary(const char* file, const char* what)
    : m_what(what)
{
    // Never closed: objects made by the library keep its code in use.
    m_handle = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (m_handle == nullptr) {
        const char* reason = ::dlerror();
        m_error = m_what + " cannot be loaded: " + (reason != nullptr ? reason : file);
    }
}

void* LoadedLibrary::symbol(const char* name)
{
    if (m_handle == nullptr)
        return nullptr;
    void* found = ::dlsym(m_handle, name);
    // Only the first failure is kept: once the error is set, later missing names still return null
    // but leave the text as it is.
    if (found == nullptr && m_error.empty())
        m_error = m_what + " has no " + name + "; another version of it is installed";
    return found;
}

void* LoadedLibrary::moduleEntry(
    const char* installed, const char* built, const char* name, const std::string& failure, std::string* error)
{
    std::vector<std::string> places;
    std::error_code failed;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
    // Two steps up from the program's own path give the prefix: /opt/x/bin/tool leads to /opt/x.
    // When the link cannot be read, only the built place is tried.
    if (!failed)
        places.push_back((program.parent_path().parent_path() / installed).string());
    places.push_back(built);
    std::string reason;
    for (const std::string& place : places) {
        void* handle = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            // The built module's reason is kept unless the installed one is there and failed.
            const char* why = ::dlerror();
            if (reason.empty() || std::filesystem::exists(place, failed))
                reason = failure + (why != nullptr ? why : place);
            continue;
        }
        void* entry = ::dlsym(handle, name);
        if (entry == nullptr && error != nullptr)
            *error = failure + place + " has no " + name;
        // The first module that opens ends the search, even when it lacks the entry.
        return entry;
    }
    if (error != nullptr)
        *error = reason;
    return nullptr;
}

}  // namespace tessarel
