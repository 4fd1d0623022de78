#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "drawing/DrawingPreferences.h"
#include "drawing/FontFinder.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/RecordingCanvas.h"

namespace tessarel::test {

inline constexpr const char* kLiberationSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// The installed fonts, with test faces put under other family names, families hidden,
// and every question counted.
class TestFontFinder : public FontFinder {
public:
    TestFontFinder()
        : FontFinder(FontManager::shared())
    {
    }

    std::shared_ptr<const FontFace> face(std::string_view family) override
    {
        ++questions;
        if (hidden.count(std::string(family)))
            return nullptr;
        if (const auto found = aliases.find(std::string(family)); found != aliases.end())
            return found->second;
        return FontFinder::face(family);
    }

    // A hidden family is not found under any of its names either.
    std::shared_ptr<const FontFace> namedFace(std::string_view name) override
    {
        if (hidden.count(std::string(name)))
            return nullptr;
        if (const auto found = aliases.find(std::string(name)); found != aliases.end())
            return found->second;
        return FontFinder::namedFace(name);
    }

    // Answers `family` with a face of a font file.
    void alias(const std::string& family, const char* file) { aliases[family] = fontManager().faceFromFile(file); }

    std::map<std::string, std::shared_ptr<const FontFace>> aliases;
    std::set<std::string> hidden;
    int questions = 0;
};

inline DrawingPreferences withFont(int musicFontIndex)
{
    DrawingPreferences preferences;
    preferences.defaultFont = musicFontIndex;
    return preferences;
}

}  // namespace tessarel::test
