#pragma once

// Checks a written MusicXML document against the schema copy the project keeps in
// tests/fixtures/musicxml-schema, so validation runs offline. For test folders
// that define TESSAREL_TEST_FIXTURES_DIR and TESSAREL_TEST_OUTPUT_DIR.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace tessarel::test {

inline std::filesystem::path musicXMLSchemaDir()
{
    return std::filesystem::path(TESSAREL_TEST_FIXTURES_DIR) / "musicxml-schema";
}

inline bool xmllintAvailable()
{
    return std::system("command -v xmllint > /dev/null 2>&1") == 0;
}

// Writes `text` to `fileName` in the test output folder and runs xmllint on it;
// the result carries xmllint's messages when the document is refused.
inline ::testing::AssertionResult validatesAgainstMusicXMLSchema(const std::string& text, const std::string& fileName)
{
    const std::filesystem::path schemaDir = musicXMLSchemaDir();
    if (!std::filesystem::exists(schemaDir / "musicxml.xsd"))
        return ::testing::AssertionFailure() << "no MusicXML schema at " << schemaDir;
    const std::filesystem::path file = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / fileName;
    std::filesystem::create_directories(file.parent_path());
    {
        std::ofstream out(file, std::ios::binary);
        out << text;
    }
    const std::string command = "XML_CATALOG_FILES='" + (schemaDir / "catalog.xml").string()
        + "' xmllint --noout --nonet --schema '" + (schemaDir / "musicxml.xsd").string() + "' '" + file.string()
        + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return ::testing::AssertionFailure() << "could not run xmllint";
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    if (pclose(pipe) != 0)
        return ::testing::AssertionFailure() << output;
    return ::testing::AssertionSuccess();
}

}  // namespace tessarel::test
