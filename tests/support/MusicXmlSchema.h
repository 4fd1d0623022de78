#pragma once

// MusicXML written by the exports, checked against the project's copy of the
// MusicXML schema (tests/fixtures/musicxml-schema) with xmllint, offline.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "interchange/XmlWriter.h"

namespace tessarel::test {

// Opens a partwise document of one part and one measure with its divisions;
// closePartwiseDocument ends it.
inline void openPartwiseDocument(XmlWriter& xml, const std::string& partName, const std::string& divisions = "36960")
{
    xml.line("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    xml.openElement("score-partwise", {{"version", "2.0"}});
    xml.openElement("part-list");
    xml.openElement("score-part", {{"id", "P1"}});
    xml.textElement("part-name", partName);
    xml.closeElement("score-part");
    xml.closeElement("part-list");
    xml.openElement("part", {{"id", "P1"}});
    xml.openElement("measure", {{"number", "1"}});
    xml.openElement("attributes");
    xml.textElement("divisions", divisions);
    xml.closeElement("attributes");
}

inline void closePartwiseDocument(XmlWriter& xml)
{
    xml.closeElement("measure");
    xml.closeElement("part");
    xml.closeElement("score-partwise");
}

// Writes the text as `fileName` in the test's output folder and expects xmllint
// to find it valid; skips where xmllint is not installed.
inline void expectValidMusicXml(const std::string& text, const std::string& fileName)
{
    const std::filesystem::path schemaDir = std::filesystem::path(TESSAREL_TEST_FIXTURES_DIR) / "musicxml-schema";
    ASSERT_TRUE(std::filesystem::exists(schemaDir / "musicxml.xsd")) << "no MusicXML schema at " << schemaDir;
    if (std::system("command -v xmllint > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xmllint is not installed (Debian package libxml2-utils)";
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
    ASSERT_NE(pipe, nullptr) << "could not run xmllint";
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    EXPECT_EQ(pclose(pipe), 0) << output << "\n" << text;
}

}  // namespace tessarel::test
