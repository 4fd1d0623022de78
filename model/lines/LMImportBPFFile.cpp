// Reading a break-point function from its "bpf" text file: the title, the
// optional layer count, the rows of points and, after the word "markers", the
// named markers. Text from outside is checked before anything is kept.
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>

#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/lines/LMImportBPF.h"
#include "model/measures/RBMarker.h"

namespace tessarel {

namespace {

bool bpfFileIsBlank(char ch)
{
    return static_cast<unsigned char>(ch) < 33;
}

// The words of a piece of text, separated by any run of blanks and control characters.
std::vector<std::string_view> bpfFileWords(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && bpfFileIsBlank(text[at]))
            ++at;
        const std::size_t begin = at;
        while (at < text.size() && !bpfFileIsBlank(text[at]))
            ++at;
        if (at > begin)
            words.push_back(text.substr(begin, at - begin));
    }
    return words;
}

// The longest leading decimal number of the word as a 32-bit float, 0 when the
// word does not begin with one; the value the file asked for, which may be
// infinite or not a number.
float bpfFileNumber(std::string_view word)
{
    const char* begin = word.data();
    const char* end = word.data() + word.size();
    // The C conversion takes one plus sign; the standard one does not.
    if (begin != end && *begin == '+')
        ++begin;
    double value = 0.0;
    const auto [stop, error] = std::from_chars(begin, end, value, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        // Too large (or too small) to hold: an infinity by the sign, or 0.
        const bool negative = begin != end && *begin == '-';
        bool tiny = false;
        for (const char* p = begin; p != stop && p != end; ++p)
            if (*p == 'e' || *p == 'E') {
                tiny = p + 1 != end && p[1] == '-';
                break;
            }
        if (tiny)
            return 0.0f;
        return negative ? -INFINITY : INFINITY;
    }
    if (error != std::errc() || stop == begin)
        return 0.0f;
    return static_cast<float>(value);
}

// An integer as the C library reads one: leading digits after an optional sign.
int32_t bpfFileInteger(std::string_view word)
{
    const char* begin = word.data();
    const char* end = word.data() + word.size();
    if (begin != end && *begin == '+')
        ++begin;
    int32_t value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop == begin)
        return 0;
    return value;
}

bool bpfFileRefuse(std::string* why, std::string reason)
{
    if (why != nullptr)
        *why = std::move(reason);
    return false;
}

}  // namespace

std::shared_ptr<LMImportBPF> LMImportBPF::initWithContentsOfFile(
    const std::filesystem::path& path, Score* score, std::string* why)
{
    auto function = std::make_shared<LMImportBPF>();
    // A function from a file waits to be placed before it has a height, and
    // plays nothing until asked.
    function->m_bpfHeight = 0.0f;
    function->m_shouldPlayBPF = false;
    function->m_shouldPlayMarkers = false;
    function->m_bpfID = unassignedID;
    function->m_path = path.string();
    if (!function->parseFile(path, score, why))
        return nullptr;
    return function;
}

std::shared_ptr<LMImportBPF> LMImportBPF::initWithContentsOfURL(std::string_view url, Score* score, std::string* why)
{
    constexpr std::string_view scheme = "file://";
    if (!url.starts_with(scheme)) {
        bpfFileRefuse(why, "only files on this computer can be read");
        return nullptr;
    }
    std::string_view rest = url.substr(scheme.size());
    // "file://localhost/path" and "file:///path" name the same file.
    if (rest.starts_with("localhost/"))
        rest.remove_prefix(9);
    if (!rest.starts_with('/')) {
        bpfFileRefuse(why, "the address names another computer");
        return nullptr;
    }
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const auto hex = [](char ch) -> int {
            if (ch >= '0' && ch <= '9')
                return ch - '0';
            if (ch >= 'a' && ch <= 'f')
                return ch - 'a' + 10;
            if (ch >= 'A' && ch <= 'F')
                return ch - 'A' + 10;
            return -1;
        };
        if (rest[i] == '%' && i + 2 < rest.size() + 0 && hex(rest[i + 1]) >= 0 && hex(rest[i + 2]) >= 0) {
            path.push_back(static_cast<char>(hex(rest[i + 1]) * 16 + hex(rest[i + 2])));
            i += 2;
        } else {
            path.push_back(rest[i]);
        }
    }
    return initWithContentsOfFile(path, score, why);
}

bool LMImportBPF::parseFile(const std::filesystem::path& path, Score* score, std::string* why)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || !std::filesystem::is_regular_file(path, error))
        return bpfFileRefuse(why, "it cannot be read");
    if (size > maxFileBytes)
        return bpfFileRefuse(why, "it is larger than 16 MiB");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return bpfFileRefuse(why, "it cannot be read");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return bpfFileRefuse(why, "it cannot be read");
    const auto nextID = [score]() { return score != nullptr ? score->nextID() : 0; };
    return parseText(text, nextID, why);
}

bool LMImportBPF::parseText(std::string_view text, const std::function<int32_t()>& nextID, std::string* why)
{
    if (text.size() > maxFileBytes)
        return bpfFileRefuse(why, "it is larger than 16 MiB");
    for (const char ch : text)
        if (static_cast<unsigned char>(ch) > 127)
            return bpfFileRefuse(why, "it is not ASCII text");
    std::size_t first = 0;
    while (first < text.size() && bpfFileIsBlank(text[first]))
        ++first;
    if (first == text.size())
        return bpfFileRefuse(why, "it holds no visible character");

    // The word "markers", wherever it stands, ends the points.
    constexpr std::string_view markersWord = "markers";
    const std::size_t cut = text.find(markersWord);
    const std::string_view head = text.substr(0, cut);
    std::string_view markerText;
    if (cut != std::string_view::npos) {
        markerText = text.substr(cut + markersWord.size());
        markerText = markerText.substr(0, markerText.find(markersWord));
    }

    std::size_t at = std::min(first, head.size());
    std::optional<std::string> title;
    // A file without a title is named after the score's next id, taken only
    // once the file is known to make a function.
    const bool numbered = at < head.size() && isANumber(static_cast<unsigned char>(head[at]));
    if (!numbered) {
        const std::size_t begin = at;
        while (at < head.size() && head[at] != ' ' && head[at] != '\t' && head[at] != '\n' && head[at] != '\r')
            ++at;
        title = std::string(head.substr(begin, at - begin));
    }

    int32_t layers = 1;
    while (at < head.size() && bpfFileIsBlank(head[at]))
        ++at;
    if (at < head.size() && !isANumber(static_cast<unsigned char>(head[at]))) {
        const std::size_t begin = at;
        while (at < head.size() && !bpfFileIsBlank(head[at]))
            ++at;
        if (head.substr(begin, at - begin) == "numLayers") {
            while (at < head.size() && bpfFileIsBlank(head[at]))
                ++at;
            const std::size_t numberBegin = at;
            while (at < head.size() && !bpfFileIsBlank(head[at]))
                ++at;
            layers = bpfFileInteger(head.substr(numberBegin, at - numberBegin));
            if (layers < 1 || layers > static_cast<int32_t>(maxLayers))
                layers = 1;
        }
    }

    std::array<std::vector<BreakPoint>, maxLayers> read;
    const std::vector<std::string_view> words = bpfFileWords(head.substr(at));
    const std::size_t rowWidth = static_cast<std::size_t>(layers) + 1;
    // A last row short of its values is left out.
    const std::size_t rows = words.size() / rowWidth;
    for (std::size_t row = 0; row < rows; ++row) {
        const float x = bpfFileNumber(words[row * rowWidth]);
        if (!std::isfinite(x))
            return bpfFileRefuse(why, "a position of row " + std::to_string(row + 1) + " is not a finite number");
        for (std::size_t k = 0; k < static_cast<std::size_t>(layers); ++k) {
            const float y = bpfFileNumber(words[row * rowWidth + 1 + k]);
            if (!std::isfinite(y))
                return bpfFileRefuse(why, "a value of row " + std::to_string(row + 1) + " is not a finite number");
            read[k].emplace_back(x, y);
        }
    }
    if (read[0].empty())
        return bpfFileRefuse(why, "it holds no points");
    if (!(read[0].back().getX() > 0.0f))
        return bpfFileRefuse(why, "its last point does not lie after 0");

    std::vector<std::shared_ptr<RBMarker>> markers;
    const std::vector<std::string_view> markerWords = bpfFileWords(markerText);
    for (std::size_t i = 0; i + 2 < markerWords.size(); i += 3) {
        const float position = bpfFileNumber(markerWords[i]);
        if (!std::isfinite(position))
            return bpfFileRefuse(why, "a marker's position is not a finite number");
        std::string_view name = markerWords[i + 2];
        if (name.starts_with('"'))
            name = name.size() >= 2 ? name.substr(1, name.size() - 2) : std::string_view();
        auto marker = std::make_shared<RBMarker>();
        marker->setStartPos(position);
        marker->setMarkerName(std::string(name));
        markers.push_back(std::move(marker));
    }

    if (numbered)
        title = "message_" + std::to_string(nextID ? nextID() : 0);
    m_title = std::move(title);
    m_layers = std::move(read);
    m_markers = std::move(markers);
    m_range = 1.0f;
    m_domain = m_layers[0].back().getX();
    m_rangeOffset = 0.0f;
    return true;
}

const Colour& LMImportBPF::lightColor()
{
    static const Colour colour = Colour::calibratedRGB(0.5f, 0.5f, 0.5f, 0.35f);
    return colour;
}

const Colour& LMImportBPF::lightGreenColor()
{
    static const Colour colour = Colour::calibratedRGB(0.5f, 0.75f, 0.5f, 0.35f);
    return colour;
}

bool LMImportBPF::isUsable() const
{
    const auto set = [](float value) { return std::isfinite(value) && value != 0.0f; };
    return set(m_domain) && set(m_range) && set(m_bpfDuration);
}

}  // namespace tessarel
