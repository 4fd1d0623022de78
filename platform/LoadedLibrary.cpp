#include "platform/LoadedLibrary.h"

#include <dlfcn.h>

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
    if (found == nullptr && m_error.empty())
        m_error = m_what + " has no " + name + "; another version of it is installed";
    return found;
}

}  // namespace tessarel
