#include "platform/LoadedLibrary.h"
#include "platform/audio/FluidSynthCalls.h"
#include "platform/audio/SoundFileCalls.h"
#include "platform/graphics/CairoCalls.h"
#include "platform/osc/OscCalls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace tessarel {
namespace {

// A library that is not there, or lacks a function, is a sentence naming it,
// never a crash at the first call.
TEST(LoadedLibraryTest, AMissingLibraryOrFunctionIsNamedInTheError)
{
    LoadedLibrary absent("libtessarel-absent.so.9", "The absent library");
    std::size_t (*length)(const char*) = nullptr;
    absent.find(length, "strlen");
    EXPECT_EQ(length, nullptr);
    EXPECT_EQ(absent.error().rfind("The absent library cannot be loaded: ", 0), 0u) << absent.error();
    EXPECT_NE(absent.error().find("libtessarel-absent.so.9"), std::string::npos) << absent.error();

    LoadedLibrary c("libc.so.6", "The C library");
    c.find(length, "strlen");
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("four"), 4u);
    EXPECT_TRUE(c.error().empty()) << c.error();
    void (*missing)() = nullptr;
    c.find(missing, "tessarel_no_such_function");
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(c.error(), "The C library has no tessarel_no_such_function; another version of it is installed");
    // The first missing function is the one named.
    c.find(missing, "tessarel_another_missing_function");
    EXPECT_NE(c.error().find("tessarel_no_such_function"), std::string::npos);
}

// Each table of calls the program opens on first use loads whole here, where
// the libraries are installed: a misspelt call or a wrong library version
// would otherwise only show at the first sound, OSC message or EPS picture.
TEST(LoadedLibraryTest, EveryCallTableLoadsWhole)
{
    const FluidSynthCalls& fluid = FluidSynthCalls::shared();
    EXPECT_TRUE(fluid.error.empty()) << fluid.error;
    EXPECT_NE(fluid.fluid_synth_noteon, nullptr);
    EXPECT_EQ(&fluid, &FluidSynthCalls::shared());

    const SoundFileCalls& soundFiles = SoundFileCalls::shared();
    EXPECT_TRUE(soundFiles.error.empty()) << soundFiles.error;
    ASSERT_NE(soundFiles.sf_strerror, nullptr);
    EXPECT_NE(soundFiles.src_process, nullptr);
    EXPECT_STRNE(soundFiles.sf_strerror(nullptr), "");

    const OscCalls& osc = OscCalls::shared();
    EXPECT_TRUE(osc.error.empty()) << osc.error;
    EXPECT_NE(osc.lo_send_bundle, nullptr);

    const CairoCalls& cairo = CairoCalls::shared();
    EXPECT_TRUE(cairo.error.empty()) << cairo.error;
    EXPECT_NE(cairo.cairo_ps_surface_set_eps, nullptr);
}

}  // namespace
}  // namespace tessarel
