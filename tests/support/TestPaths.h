#pragma once

// Where a test executable finds its sources and fixtures and writes its output.
//
// The paths belong to one checkout, so they live in a small unit generated for
// each test executable rather than in the compile commands: every other test unit
// then compiles the same in every checkout and build folder, and the compiler cache
// shares it between them. This header is included into every test unit by the build.
namespace tessarel::test::paths {

const char* sharedDir();   // the shared fixtures and corpora beside the project
const char* fixturesDir(); // tests/fixtures
const char* testDir();     // this executable's test folder in the sources
const char* outputDir();   // this executable's folder in the build tree
// An executable of the project the tests drive ("score-render", ...), by target name;
// empty when the folder did not ask for it.
const char* tool(const char* target);

} // namespace tessarel::test::paths

#define TESSAREL_SHARED_DIR (::tessarel::test::paths::sharedDir())
#define TESSAREL_TEST_FIXTURES_DIR (::tessarel::test::paths::fixturesDir())
#define TESSAREL_TEST_DIR (::tessarel::test::paths::testDir())
#define TESSAREL_TEST_OUTPUT_DIR (::tessarel::test::paths::outputDir())
