#pragma once

// liblo's functions as the OSC sender calls them: looked up in the library on
// the first OSC address instead of linked, so that the tools and sessions that
// send no OSC do not load it at start. Included only by the sources that call it.

#include <lo/lo.h>

#include <string>

namespace tessarel {

#define TESSAREL_LIBLO_CALLS(CALL) \
    CALL(lo_address_new) \
    CALL(lo_address_free) \
    CALL(lo_address_errstr) \
    CALL(lo_message_new) \
    CALL(lo_message_free) \
    CALL(lo_message_length) \
    CALL(lo_message_add_float) \
    CALL(lo_message_add_int32) \
    CALL(lo_message_add_string) \
    CALL(lo_send_message_from) \
    CALL(lo_bundle_new) \
    CALL(lo_bundle_add_message) \
    CALL(lo_bundle_length) \
    CALL(lo_bundle_free_recursive) \
    CALL(lo_send_bundle)

struct OscCalls {
#define TESSAREL_LIBLO_MEMBER(name) decltype(&::name) name = nullptr;
    TESSAREL_LIBLO_CALLS(TESSAREL_LIBLO_MEMBER)
#undef TESSAREL_LIBLO_MEMBER
    // Empty once the library and every call were found; otherwise why not,
    // and no call may be made.
    std::string error;

    // Loaded on the first call, from any thread; the same table after.
    static const OscCalls& shared();
};

}  // namespace tessarel
