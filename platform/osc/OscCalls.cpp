#include "platform/osc/OscCalls.h"

#include "platform/LoadedLibrary.h"

namespace tessarel {

const OscCalls& OscCalls::shared()
{
    static const OscCalls calls = [] {
        OscCalls found;
        LoadedLibrary library("liblo.so.7", "liblo");
#define TESSAREL_LIBLO_FIND(name) library.find(found.name, #name);
        TESSAREL_LIBLO_CALLS(TESSAREL_LIBLO_FIND)
#undef TESSAREL_LIBLO_FIND
        found.error = library.error();
        return found;
    }();
    return calls;
}

}  // namespace tessarel
