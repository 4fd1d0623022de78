// The whole score as Max texts: the qlist patcher is JSON any reader takes
// (checked with Python's json module) whatever a text holds, its delays follow
// the tempo switch, and the explode text's delays are never negative.
#include "interchange/Converter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "interchange/ScoreExport.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/signs/LMLyric.h"
#include "tests/editing/clipboard/PastingScore.h"

namespace tessarel {
namespace {
namespace max_texts_test {

std::size_t maxCount(const std::string& text, std::string_view part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

struct MaxScore : ::testing::Test {
    test::PastingScore on {1};
    Editor editor;
    Converter converter {editor};

    // The score's own time signatures are left out unless a test asks.
    MaxScore() { converter.qlistSettings().include[8] = false; }

    std::string qlist()
    {
        std::string text;
        converter.convertToQList(text, on.score);
        return text;
    }
    std::string explode()
    {
        std::string text;
        converter.convertToExplode(text, on.score);
        return text;
    }
    void lyricAt(int32_t measure, float beat, std::string text)
    {
        auto lyric = std::make_shared<LMLyric>();
        lyric->passLyricText(std::move(text));
        lyric->setQVScore(&on.score);
        lyric->setMeasureNum(measure);
        lyric->setBeatPos(beat);
        lyric->setVoiceNum(0);
        on.score.measureMaster().measureAt(0, measure)->addAnyImage(lyric);
    }
};

bool pythonJsonAvailable()
{
    return std::system("python3 -c 'import json' > /dev/null 2>&1") == 0;
}

std::string hexOf(std::string_view text)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : text) {
        hex += digits[static_cast<unsigned char>(c) >> 4];
        hex += digits[static_cast<unsigned char>(c) & 0xf];
    }
    return hex;
}

// Python's json module reads the file and finds the atom among the qlist's
// saved atoms; the exit status says whether both held.
int pythonFindsAtom(const std::filesystem::path& file, std::string_view atom)
{
    const std::string script = "import json,sys\n"
                               "d=json.load(open(sys.argv[1],encoding='utf-8'))\n"
                               "boxes=[b['box'] for b in d['patcher']['boxes']]\n"
                               "q=[b for b in boxes if b.get('text')=='qlist'][0]\n"
                               "assert len(d['patcher']['lines'])==6\n"
                               "sys.exit(0 if bytes.fromhex(sys.argv[2]).decode('utf-8') in q['save'] else 3)\n";
    const std::filesystem::path scriptFile = file.string() + ".py";
    std::ofstream(scriptFile) << script;
    const std::string command = "python3 '" + scriptFile.string() + "' '" + file.string() + "' " + hexOf(atom);
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(MaxScore, AScoreWithNothingToExportClosesTheSaveArray)
{
    const std::string text = qlist();
    EXPECT_NE(text.find("\"save\" : [ \"#N\", \"qlist\", \";\", \"X\", \"insert\", 0, \";\", \";\" ]"), std::string::npos)
        << text;
    // The time signatures in voice 0 are items of their own.
    converter.qlistSettings().include[8] = true;
    EXPECT_NE(qlist().find("\"save\" : [ \"#N\", \"qlist\", \";\", \"#X\", \"insert\", \"timesig\", 4, 4, \";\", \";\" ]"),
        std::string::npos);
    EXPECT_EQ(text.rfind("{\n\t\t\"patcher\" : ", 0), 0u);
    EXPECT_TRUE(text.ends_with("]\n\t}\n}\n"));
}

TEST_F(MaxScore, DelaysFollowTheScoreTempoAndAreLeftOutWhenOff)
{
    on.enter(0, 0.0f, 1.0f, 60);
    on.enter(0, 2.0f, 2.0f, 62);
    on.score.setScoreTempo(120.0f);
    on.controller.getPreferences().setUseScoreTempo(true);
    std::string text = qlist();
    // Two quarters at 120 to the half note, which itself lasts a second.
    EXPECT_NE(text.find("\"#X\", \"insert\", 1000, \";\", \";\", \"#X\", \"insert\", \"note\", 62"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\"note\", 62, 64, 1, 1000, \";\""), std::string::npos) << text;
    // The first event at time 0 has no delay before it.
    EXPECT_NE(text.find("\"qlist\", \";\", \"#X\", \"insert\", \"note\", 60"), std::string::npos) << text;
    on.controller.getPreferences().setUseScoreTempo(false);
    EXPECT_NE(qlist().find("\"#X\", \"insert\", 2000, \";\""), std::string::npos);
    converter.qlistSettings().includeQListDelta = false;
    text = qlist();
    EXPECT_EQ(maxCount(text, "\"insert\""), 2u) << "no delay items: " << text;
    // Notes switched off leave only the closing item, no delay before nothing.
    converter.qlistSettings().includeQListDelta = true;
    converter.qlistSettings().include[1] = false;
    EXPECT_NE(qlist().find("\"qlist\", \";\", \"X\", \"insert\", 0, \";\", \";\" ]"), std::string::npos);
}

TEST_F(MaxScore, TextsWithQuotesBackslashesAndAccentsStayJson)
{
    if (!pythonJsonAvailable())
        GTEST_SKIP() << "python3 with its json module is not installed";
    const std::vector<std::string> lyrics {"say \"hi\"", "back\\slash", "\xC3\xA9t\xC3\xA9", "tab\there", "a;b"};
    on.enter(0, 0.0f, 1.0f, 60);
    for (std::size_t k = 0; k < lyrics.size(); ++k)
        lyricAt(0, static_cast<float>(k) * 0.5f, lyrics[k]);
    const std::filesystem::path file = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "lyrics.maxpat";
    std::string error;
    ASSERT_TRUE(ScoreExport::writeText(qlist(), file, &error)) << error;
    for (const std::string& lyric : lyrics) {
        SCOPED_TRACE(lyric);
        EXPECT_EQ(pythonFindsAtom(file, lyric), 0);
    }
}

TEST_F(MaxScore, ExplodeLinesCarryDelaysNeverBelowZeroAndOneLinePerChordNote)
{
    on.enter(0, 0.0f, 1.0f, 60);
    on.enter(0, 0.0f, 1.0f, 64);
    on.enter(0, 1.0f, 1.0f, 67);
    on.enter(1, 0.0f, 2.0f, 65);
    const std::string text = explode();
    EXPECT_EQ(text.rfind("max v2;\n#N vpatcher 10 60 410 360;\n#N detonate ;\n", 0), 0u);
    EXPECT_TRUE(text.ends_with("#X stop;\n#P newobj 158 109 178 196617 detonate;\n#P pop;\n")) << text;
    EXPECT_NE(text.find("#X 0 64 64 1000 1 1 0 0;\n#X 0 60 64 1000 1 1 0 0;\n#X 1000 67 64 1000 1 1 0 0;\n"
                        "#X 3000 65 64 2000 1 1 0 0;\n"),
        std::string::npos)
        << text;
    EXPECT_EQ(text.find("#X -"), std::string::npos);
}

}  // namespace max_texts_test
}  // namespace
}  // namespace tessarel
