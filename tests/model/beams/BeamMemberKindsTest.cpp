// A beam's member view tells a note, a chord and a rest apart from the object's
// code where the code settles it and by the object's type elsewhere: for every
// kind of object that can stand in a group, and for objects whose code and type
// disagree, the view must hold what asking the type gives.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/beams/BeamMember.h"
#include "model/lumora/LMLumoraRest.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMGraceChord.h"
#include "model/notes/LMGraceNote.h"
#include "model/notes/LMGraceRest.h"
#include "model/notes/LMLumoraNote.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/notes/LMTolvekNote.h"
#include "model/signs/LMFermata.h"
#include "platform/RoutineCodes.h"

namespace tessarel {
namespace {
namespace beam_member_kinds {

struct Kind {
    std::string name;
    std::function<std::shared_ptr<LMImage>()> make;
};

template <typename Made>
std::shared_ptr<LMImage> withCode(std::shared_ptr<Made> made, int32_t code)
{
    made->setRoutineCode(code);
    return made;
}

// Each family over every code it is made with, plus the objects whose code
// says one thing and whose type another.
std::vector<Kind> kinds()
{
    using namespace RoutineCode;
    std::vector<Kind> all;
    const auto range = [&all](const std::string& family, int32_t first, int32_t last,
                           const std::function<std::shared_ptr<LMImage>(int32_t)>& make) {
        for (int32_t code = first; code <= last; ++code)
            all.push_back({family + " " + std::to_string(code), [make, code] { return make(code); }});
    };
    range("note", DoubleWholeNote, Chord - 1, [](int32_t code) { return LMNote::create(code); });
    range("grace note", GraceDoubleWholeNote, GraceChord - 1, [](int32_t code) { return LMGraceNote::create(code); });
    range("tolvek note", TolvekDoubleWholeNote, TolvekLongNote, [](int32_t code) { return LMTolvekNote::create(code); });
    range("grace tolvek note", TolvekGraceDoubleWholeNote, TolvekGraceChord,
        [](int32_t code) { return LMGraceTolvekNote::create(code); });
    range("rest", FirstRest, LastRest, [](int32_t code) { return LMRest::create(code); });
    range("grace rest", FirstGraceRest, LastGraceRest, [](int32_t code) { return LMGraceRest::create(code); });
    range("lumora rest", LMLumoraRest::wholeCode, LMLumoraRest::thirtySecondCode,
        [](int32_t code) { return withCode(std::make_shared<LMLumoraRest>(), code); });
    all.push_back({"chord", [] { return LMChord::create(); }});
    all.push_back({"grace chord", [] { return LMGraceChord::create(); }});
    all.push_back({"chord under the tolvek chord code", [] { return withCode(LMChord::create(), TolvekChord); }});
    all.push_back({"tolvek note under the tolvek chord code", [] { return LMTolvekNote::create(TolvekChord); }});
    // A note carrying a chord's code (as a damaged file could give) is no chord.
    all.push_back({"note under the chord code", [] { return LMNote::create(Chord); }});
    all.push_back({"grace note under the grace chord code", [] { return LMGraceNote::create(GraceChord); }});
    // Codes outside the note families: the type answers.
    all.push_back({"lumora note", [] { return LMLumoraNote::create(); }});
    all.push_back({"rest under a grace rest code", [] { return LMRest::create(FirstGraceRest); }});
    all.push_back({"fermata", [] { return std::make_shared<LMFermata>(); }});
    all.push_back({"fermata under a rest code", [] { return withCode(std::make_shared<LMFermata>(), FirstRest); }});
    return all;
}

TEST(BeamMemberKindsTest, ViewHoldsWhatTheTypeSays)
{
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        const std::shared_ptr<LMImage> made = kind.make();
        LMImage* image = made.get();
        const BeamMember view(image);
        EXPECT_EQ(view.image(), image);
        EXPECT_EQ(view.note(), dynamic_cast<LMNote*>(image));
        EXPECT_EQ(view.chord(), dynamic_cast<LMChord*>(image));
        auto* rest = dynamic_cast<LMRest*>(image);
        EXPECT_EQ(view.rest(), rest);
        EXPECT_EQ(view.lumoraRest(), rest == nullptr ? dynamic_cast<LMLumoraRest*>(image) : nullptr);
    }
    const BeamMember none(nullptr);
    EXPECT_FALSE(none.isUsable());
    EXPECT_EQ(none.chord(), nullptr);
}

}  // namespace beam_member_kinds
}  // namespace
}  // namespace tessarel
