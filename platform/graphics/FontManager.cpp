#include "platform/graphics/FontManager.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>
#include <system_error>
#include <utility>

#include "platform/graphics/FontconfigCalls.h"
#include "platform/graphics/FreeTypeCalls.h"

#include "platform/DataPaths.h"
#include "platform/LargePageHeap.h"

namespace tessarel {

namespace {

// fontconfig's calls, loaded by the first: the configuration's reading.
const FontconfigCalls& fc()
{
    return FontconfigCalls::shared();
}

// fontconfig compares family names without regard to case or blanks; so do we, so
// that "Maestro Wide" and "MaestroWide" name the same family here as there.
bool sameFamily(std::string_view a, std::string_view b)
{
    auto next = [](std::string_view text, std::size_t& index) -> int {
        while (index < text.size() && text[index] == ' ')
            ++index;
        return index < text.size() ? std::tolower(static_cast<unsigned char>(text[index++])) : -1;
    };
    std::size_t indexA = 0, indexB = 0;
    while (true) {
        const int characterA = next(a, indexA);
        const int characterB = next(b, indexB);
        if (characterA != characterB)
            return false;
        if (characterA < 0)
            return true;
    }
}

// The PostScript core families and the installed fonts with the same metrics that
// fontconfig's metric aliases give for them. Any other family must match by name.
struct MetricAlias {
    std::string_view requested;
    std::initializer_list<std::string_view> standIns;
};

const MetricAlias metricAliases[] = {
    { "Helvetica", { "Liberation Sans", "Arimo", "Nimbus Sans", "Nimbus Sans L", "TeX Gyre Heros", "Arial" } },
    { "Arial", { "Liberation Sans", "Arimo", "Nimbus Sans", "Nimbus Sans L", "TeX Gyre Heros", "Helvetica" } },
    { "Times",
        { "Liberation Serif", "Tinos", "Nimbus Roman", "Nimbus Roman No9 L", "TeX Gyre Termes", "Times New Roman" } },
    { "Times New Roman",
        { "Liberation Serif", "Tinos", "Nimbus Roman", "Nimbus Roman No9 L", "TeX Gyre Termes", "Times" } },
    { "Courier",
        { "Liberation Mono", "Cousine", "Nimbus Mono PS", "Nimbus Mono L", "TeX Gyre Cursor", "Courier New" } },
    { "Courier New",
        { "Liberation Mono", "Cousine", "Nimbus Mono PS", "Nimbus Mono L", "TeX Gyre Cursor", "Courier" } },
};

bool isAcceptableMatch(std::string_view requested, std::string_view matched)
{
    if (sameFamily(requested, matched))
        return true;
    for (const MetricAlias& alias : metricAliases) {
        if (!sameFamily(alias.requested, requested))
            continue;
        for (std::string_view standIn : alias.standIns) {
            if (sameFamily(standIn, matched))
                return true;
        }
    }
    return false;
}

bool isBoldStyle(FaceStyle style) { return style == FaceStyle::Bold || style == FaceStyle::BoldItalic; }
bool isItalicStyle(FaceStyle style) { return style == FaceStyle::Italic || style == FaceStyle::BoldItalic; }

// Whether the face fontconfig matched is the style asked for: fontconfig answers the
// nearest face, a family's regular one when it has no bold, and that must not pass
// for a bold face. The regular style takes whatever the family's nearest face is, as
// plain family lookups always have.
bool matchHasStyle(FcPattern* match, FaceStyle style)
{
    if (style == FaceStyle::Regular)
        return true;
    // A regular face fontconfig would embolden or slant for drawing is not the face
    // asked for: we draw outlines as the file holds them.
    FcBool emboldened = FcFalse;
    FcMatrix* slanted = nullptr;
    if ((fc().FcPatternGetBool(match, FC_EMBOLDEN, 0, &emboldened) == FcResultMatch && emboldened)
        || fc().FcPatternGetMatrix(match, FC_MATRIX, 0, &slanted) == FcResultMatch)
        return false;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    fc().FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    fc().FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    const bool bold = weight >= FC_WEIGHT_DEMIBOLD;
    const bool italic = slant != FC_SLANT_ROMAN;
    return bold == isBoldStyle(style) && italic == isItalicStyle(style);
}

// The PostScript style suffixes of the core fonts' names ("Times-BoldItalic").
struct StyleSuffix {
    std::string_view suffix;
    FaceStyle style;
};
constexpr std::array<StyleSuffix, 6> styleSuffixes { {
    { "Roman", FaceStyle::Regular },
    { "Bold", FaceStyle::Bold },
    { "Italic", FaceStyle::Italic },
    { "Oblique", FaceStyle::Italic },
    { "BoldItalic", FaceStyle::BoldItalic },
    { "BoldOblique", FaceStyle::BoldItalic },
} };

// Splits "Family-Style" when the part after the last hyphen is a known style word.
std::optional<std::pair<std::string_view, FaceStyle>> splitStyledName(std::string_view name)
{
    const std::size_t hyphen = name.rfind('-');
    if (hyphen == std::string_view::npos || hyphen == 0)
        return std::nullopt;
    const std::string_view suffix = name.substr(hyphen + 1);
    for (const StyleSuffix& known : styleSuffixes) {
        if (known.suffix == suffix)
            return std::make_pair(name.substr(0, hyphen), known.style);
    }
    return std::nullopt;
}

// A styled face's cache key: the family, a separator no family name holds, the style.
std::string styledKey(std::string_view family, FaceStyle style)
{
    std::string key(family);
    key += '\x1f';
    key += static_cast<char>('0' + static_cast<int>(style));
    return key;
}

// The system's configuration and its fonts as fontconfig's start reads them, but for
// the templates of its configuration folder it reads besides (to list them, unused
// by matching). Anything unusual (the configuration missing or broken, no cache
// folder named, fontconfig's debugging asked for) goes to fontconfig's own start,
// which has an answer and the messages for each.
FcConfig* loadSystemConfiguration(FontManager::SystemConfiguration reading)
{
    // Without the library there is no configuration, and no face is found.
    if (!fc().error.empty())
        return nullptr;
    if (reading == FontManager::SystemConfiguration::Whole || std::getenv("FC_DEBUG") != nullptr)
        return fc().FcInitLoadConfigAndFonts();
    FcConfig* config = fc().FcConfigCreate();
    if (!config)
        return fc().FcInitLoadConfigAndFonts();
    bool loaded = fc().FcConfigParseAndLoad(config, nullptr, FcFalse) == FcTrue;
    if (loaded) {
        // Without a cache folder every font file would be read at each start.
        FcStrList* cacheDirectories = fc().FcConfigGetCacheDirs(config);
        loaded = cacheDirectories != nullptr && fc().FcStrListNext(cacheDirectories) != nullptr;
        if (cacheDirectories)
            fc().FcStrListDone(cacheDirectories);
    }
    if (loaded)
        loaded = fc().FcConfigBuildFonts(config) == FcTrue;
    if (loaded)
        return config;
    fc().FcConfigDestroy(config);
    return fc().FcInitLoadConfigAndFonts();
}

} // namespace

struct FontManager::Impl {
    // Pages drawn on several threads ask for faces at once: one asks fontconfig
    // and opens files at a time (an answer may ask another, as a style falls back
    // to the family, hence recursive), while faces already answered are read
    // under `known` alone, so that a drawer finding its music font does not wait
    // for another thread's search of every installed font.
    std::recursive_mutex mutex;
    mutable std::shared_mutex known;
    FcConfig* config = nullptr;
    // Answers by family, the empty ones included, so a missing family is asked of
    // fontconfig once. Keyed with std::less<> to look up a string_view without a copy.
    // Changed under both locks (remember), read under `known`.
    std::map<std::string, std::shared_ptr<const FontFace>, std::less<>> families;
    std::map<std::pair<std::filesystem::path, int>, std::shared_ptr<const FontFace>> files;
    // Faces of other styles than regular, keyed by styledKey(), and faces by PostScript
    // name, keyed by the name and "\x1fP".
    std::map<std::string, std::shared_ptr<const FontFace>, std::less<>> styledFaces;

    // The answer already given for the key, if any.
    template <typename Map, typename Key>
    std::optional<std::shared_ptr<const FontFace>> answered(const Map& answers, const Key& key) const
    {
        std::shared_lock reading(known);
        if (const auto found = answers.find(key); found != answers.end())
            return found->second;
        return std::nullopt;
    }

    // Keeps an answer; called under `mutex`.
    template <typename Map, typename Key>
    void remember(Map& answers, Key&& key, std::shared_ptr<const FontFace> face)
    {
        std::unique_lock writing(known);
        answers.emplace(std::forward<Key>(key), std::move(face));
    }

    Impl(const std::vector<std::filesystem::path>& fontDirectories, SystemConfiguration reading)
    {
        config = loadSystemConfiguration(reading);
        if (!config)
            return;
        for (const std::filesystem::path& directory : fontDirectories) {
            std::error_code error;
            if (std::filesystem::is_directory(directory, error))
                fc().FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(directory.c_str()));
        }
    }

    ~Impl()
    {
        if (config)
            fc().FcConfigDestroy(config);
    }

    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // A core family goes to the first of its stand-ins that is installed, in our own
    // order: fontconfig ranks them by whatever font packages happen to be present, and
    // a page must not change its text metrics because another package was installed.
    std::optional<std::pair<std::filesystem::path, int>> resolve(
        const std::string& family, FaceStyle style = FaceStyle::Regular) const
    {
        for (const MetricAlias& alias : metricAliases) {
            if (!sameFamily(alias.requested, family))
                continue;
            if (auto exact = resolveAs(family, false, style))
                return exact;
            for (std::string_view standIn : alias.standIns) {
                if (auto found = resolveAs(std::string(standIn), false, style))
                    return found;
            }
            break;
        }
        return resolveAs(family, true, style);
    }

    // The file and face index of the installed face with exactly that PostScript name.
    std::optional<std::pair<std::filesystem::path, int>> resolvePostScriptName(const std::string& name) const
    {
        if (!config || name.empty())
            return std::nullopt;
        FcPattern* pattern = fc().FcPatternCreate();
        FcObjectSet* objects = fc().FcObjectSetBuild(FC_FILE, FC_INDEX, FC_POSTSCRIPT_NAME, nullptr);
        std::optional<std::pair<std::filesystem::path, int>> answer;
        if (pattern && objects) {
            fc().FcPatternAddString(pattern, FC_POSTSCRIPT_NAME, reinterpret_cast<const FcChar8*>(name.c_str()));
            if (FcFontSet* set = fc().FcFontList(config, pattern, objects)) {
                for (int index = 0; index < set->nfont && !answer; ++index) {
                    FcChar8* postScriptName = nullptr;
                    FcChar8* file = nullptr;
                    int faceIndex = 0;
                    // fontconfig compares names without regard to case; the name must
                    // be the face's own.
                    if (fc().FcPatternGetString(set->fonts[index], FC_POSTSCRIPT_NAME, 0, &postScriptName) != FcResultMatch ||
                        name != reinterpret_cast<const char*>(postScriptName))
                        continue;
                    if (fc().FcPatternGetString(set->fonts[index], FC_FILE, 0, &file) != FcResultMatch)
                        continue;
                    fc().FcPatternGetInteger(set->fonts[index], FC_INDEX, 0, &faceIndex);
                    answer.emplace(std::filesystem::path(reinterpret_cast<const char*>(file)), faceIndex);
                }
                fc().FcFontSetDestroy(set);
            }
        }
        if (objects)
            fc().FcObjectSetDestroy(objects);
        if (pattern)
            fc().FcPatternDestroy(pattern);
        return answer;
    }

    std::vector<std::string> listFamilies() const
    {
        std::set<std::string> names;
        if (!config)
            return {};
        FcPattern* pattern = fc().FcPatternCreate();
        FcObjectSet* objects = fc().FcObjectSetBuild(FC_FAMILY, nullptr);
        if (pattern && objects) {
            if (FcFontSet* set = fc().FcFontList(config, pattern, objects)) {
                for (int index = 0; index < set->nfont; ++index) {
                    FcChar8* family = nullptr;
                    for (int name = 0; fc().FcPatternGetString(set->fonts[index], FC_FAMILY, name, &family) == FcResultMatch;
                         ++name)
                        names.emplace(reinterpret_cast<const char*>(family));
                }
                fc().FcFontSetDestroy(set);
            }
        }
        if (objects)
            fc().FcObjectSetDestroy(objects);
        if (pattern)
            fc().FcPatternDestroy(pattern);
        return { names.begin(), names.end() };
    }

    std::vector<std::pair<std::string, std::string>> listPostScriptNames() const
    {
        std::map<std::string, std::string> names;
        if (!config)
            return {};
        FcPattern* pattern = fc().FcPatternCreate();
        FcObjectSet* objects = fc().FcObjectSetBuild(FC_POSTSCRIPT_NAME, FC_FAMILY, nullptr);
        if (pattern && objects) {
            if (FcFontSet* set = fc().FcFontList(config, pattern, objects)) {
                for (int index = 0; index < set->nfont; ++index) {
                    FcChar8* name = nullptr;
                    FcChar8* family = nullptr;
                    if (fc().FcPatternGetString(set->fonts[index], FC_POSTSCRIPT_NAME, 0, &name) == FcResultMatch
                        && fc().FcPatternGetString(set->fonts[index], FC_FAMILY, 0, &family) == FcResultMatch)
                        names.emplace(reinterpret_cast<const char*>(name), reinterpret_cast<const char*>(family));
                }
                fc().FcFontSetDestroy(set);
            }
        }
        if (objects)
            fc().FcObjectSetDestroy(objects);
        if (pattern)
            fc().FcPatternDestroy(pattern);
        return { names.begin(), names.end() };
    }

    // The file and face index fontconfig picks for the family in its regular style,
    // or nothing when what it picks is not that family (nor, when allowed, one of its
    // metric stand-ins).
    std::optional<std::pair<std::filesystem::path, int>> resolveAs(
        const std::string& family, bool allowStandIns, FaceStyle style) const
    {
        if (!config || family.empty())
            return std::nullopt;
        FcPattern* pattern = fc().FcPatternCreate();
        if (!pattern)
            return std::nullopt;
        fc().FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        fc().FcPatternAddInteger(pattern, FC_SLANT, isItalicStyle(style) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        fc().FcPatternAddInteger(pattern, FC_WEIGHT, isBoldStyle(style) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        fc().FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        fc().FcConfigSubstitute(config, pattern, FcMatchPattern);
        fc().FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = fc().FcFontMatch(config, pattern, &result);
        fc().FcPatternDestroy(pattern);
        if (!match)
            return std::nullopt;

        std::optional<std::pair<std::filesystem::path, int>> answer;
        bool familyMatches = false;
        FcChar8* matchedFamily = nullptr;
        for (int index = 0; fc().FcPatternGetString(match, FC_FAMILY, index, &matchedFamily) == FcResultMatch; ++index) {
            const std::string_view matched = reinterpret_cast<const char*>(matchedFamily);
            if (allowStandIns ? isAcceptableMatch(family, matched) : sameFamily(family, matched)) {
                familyMatches = true;
                break;
            }
        }
        FcChar8* file = nullptr;
        int faceIndex = 0;
        if (familyMatches && matchHasStyle(match, style) &&
            fc().FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            fc().FcPatternGetInteger(match, FC_INDEX, 0, &faceIndex);
            answer.emplace(std::filesystem::path(reinterpret_cast<const char*>(file)), faceIndex);
        }
        fc().FcPatternDestroy(match);
        return answer;
    }
};

FontManager::FontManager()
    : FontManager(std::vector<std::filesystem::path> { fontDirectory() })
{
}

FontManager::FontManager(const std::vector<std::filesystem::path>& fontDirectories, SystemConfiguration reading)
    : m_impl(std::make_unique<Impl>(fontDirectories, reading))
{
}

FontManager::~FontManager() = default;

FontManager& FontManager::shared()
{
    static FontManager manager;
    return manager;
}

void FontManager::loadLibraries()
{
    (void)FontconfigCalls::shared();
    (void)FreeTypeCalls::shared();
}

std::jthread FontManager::prepareShared(std::string family, std::vector<std::string> textFamilies)
{
    try {
        return std::jthread([family = std::move(family), textFamilies = std::move(textFamilies)] {
            // The configuration's structures, some half a megabyte in small pieces,
            // would otherwise grow this thread's heap ninety times while the
            // score is read beside it, and fault a hundred ordinary pages in.
            LargePageHeap::growThreadHeap(std::size_t {1} << 20);
            FontManager& manager = shared();
            if (!family.empty()) {
                if (const std::shared_ptr<const FontFace> found = manager.face(family))
                    (void)found->glyphForName({});
            }
            for (const std::string& text : textFamilies)
                (void)manager.face(text);
        });
    } catch (const std::system_error&) {
        return {};
    }
}

std::optional<Font> FontManager::font(std::string_view family, double pointSize)
{
    if (!(pointSize > 0) || !std::isfinite(pointSize))
        return std::nullopt;
    std::shared_ptr<const FontFace> found = face(family);
    if (!found)
        return std::nullopt;
    return Font(std::move(found), pointSize);
}

std::shared_ptr<const FontFace> FontManager::face(std::string_view family)
{
    if (auto known = m_impl->answered(m_impl->families, family))
        return std::move(*known);
    std::lock_guard lock(m_impl->mutex);
    // Another thread may have answered while this one waited.
    if (auto known = m_impl->answered(m_impl->families, family))
        return std::move(*known);
    std::string name(family);
    std::shared_ptr<const FontFace> found;
    if (const auto file = m_impl->resolve(name))
        found = faceFromFile(file->first, file->second);
    m_impl->remember(m_impl->families, std::move(name), found);
    return found;
}

std::shared_ptr<const FontFace> FontManager::face(std::string_view family, FaceStyle style)
{
    if (style == FaceStyle::Regular)
        return face(family);
    std::string key = styledKey(family, style);
    if (auto known = m_impl->answered(m_impl->styledFaces, key))
        return std::move(*known);
    std::lock_guard lock(m_impl->mutex);
    if (auto known = m_impl->answered(m_impl->styledFaces, key))
        return std::move(*known);
    std::shared_ptr<const FontFace> found;
    if (const auto file = m_impl->resolve(std::string(family), style))
        found = faceFromFile(file->first, file->second);
    m_impl->remember(m_impl->styledFaces, std::move(key), found);
    return found;
}

std::optional<Font> FontManager::fontNamed(std::string_view name, double pointSize)
{
    if (!(pointSize > 0) || !std::isfinite(pointSize))
        return std::nullopt;
    std::shared_ptr<const FontFace> found = face(name);
    if (!found) {
        if (const auto styled = splitStyledName(name))
            found = face(styled->first, styled->second);
    }
    if (!found) {
        // Asked of fontconfig once per name, the missing ones included.
        std::string key(name);
        key += "\x1fP";
        std::optional<std::shared_ptr<const FontFace>> known = m_impl->answered(m_impl->styledFaces, key);
        if (!known) {
            std::lock_guard lock(m_impl->mutex);
            known = m_impl->answered(m_impl->styledFaces, key);
            if (!known) {
                if (const auto file = m_impl->resolvePostScriptName(std::string(name)))
                    known = faceFromFile(file->first, file->second);
                else
                    known.emplace();
                m_impl->remember(m_impl->styledFaces, std::move(key), *known);
            }
        }
        found = std::move(*known);
    }
    if (!found)
        return std::nullopt;
    return Font(std::move(found), pointSize);
}

std::vector<std::string> FontManager::installedFamilies()
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->listFamilies();
}

std::vector<std::pair<std::string, std::string>> FontManager::installedPostScriptNames()
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->listPostScriptNames();
}

std::shared_ptr<const FontFace> FontManager::faceFromFile(const std::filesystem::path& file, int faceIndex)
{
    auto key = std::make_pair(file, faceIndex);
    if (auto known = m_impl->answered(m_impl->files, key))
        return std::move(*known);
    std::lock_guard lock(m_impl->mutex);
    if (auto known = m_impl->answered(m_impl->files, key))
        return std::move(*known);
    std::shared_ptr<const FontFace> opened = FontFace::open(file, faceIndex);
    m_impl->remember(m_impl->files, std::move(key), opened);
    return opened;
}

} // namespace tessarel
