/*
 * Checks how the path of an export is formed from the path given and the extension chosen. Each
 * case passes through withExtension with the list of known extensions: a known one at the end is
 * replaced, whatever its case, while an unknown one counts as part of the name and the chosen one
 * is added after it.
 */
#include "document/files/ExportFileName.h"

#include <gtest/gtest.h>

namespace tessarel {
namespace {

TEST(ExportFileNameTest, AKnownExportExtensionGivesWayToTheChosenOne)
{
    const std::vector<std::string> known {"qv", "mid", "tiff", "pdf", "xml"};
    struct Case {
        const char* given;
        const char* extension;
        const char* expected;
    };
    // One extension goes at most, so haydn.mid.tiff keeps its .mid. A name that is nothing but
    // .mid has no extension to replace.
    for (const Case& c : {
             Case {"/scores/haydn.mid", "tiff", "/scores/haydn.tiff"},
             Case {"/scores/haydn.tiff", "mid", "/scores/haydn.mid"},
             Case {"/scores/haydn.MID", "pdf", "/scores/haydn.pdf"},
             Case {"/scores/haydn", "pdf", "/scores/haydn.pdf"},
             Case {"/scores/haydn.pdf", "pdf", "/scores/haydn.pdf"},
             // The extension as the user typed it, in capitals too.
             Case {"/scores/haydn.PDF", "pdf", "/scores/haydn.PDF"},
             Case {"/scores/haydn.Tiff", "tiff", "/scores/haydn.Tiff"},
             // A dot that is part of the name is kept.
             Case {"/scores/op.76", "mid", "/scores/op.76.mid"},
             Case {"/scores/haydn.mid.tiff", "xml", "/scores/haydn.mid.xml"},
             Case {"/scores/.mid", "tiff", "/scores/.mid.tiff"},
         }) {
        EXPECT_EQ(ExportFileName::withExtension(c.given, known, c.extension), std::filesystem::path(c.expected))
            << c.given << " as " << c.extension;
    }
}

}  // namespace
}  // namespace tessarel
