#include "interaction/panels/SignaturePaneLabels.h"

namespace tessarel {

namespace {

// Majors and relative minors by sharps, from seven flats to seven sharps.
constexpr std::array<std::string_view, 15> signatureMajors {"C\u266d", "G\u266d", "D\u266d", "A\u266d", "E\u266d",
    "B\u266d", "F", "C", "G", "D", "A", "E", "B", "F\u266f", "C\u266f"};
constexpr std::array<std::string_view, 15> signatureMinors {"a\u266d", "e\u266d", "b\u266d", "f", "c", "g", "d", "a",
    "e", "b", "f\u266f", "c\u266f", "g\u266f", "d\u266f", "a\u266f"};

}  // namespace

std::string SignaturePaneLabels::keyName(int32_t key)
{
    if (key == 8)
        return "Custom key 1";
    if (key > 8)
        return "Custom key 2";
    if (key < firstKey)
        return {};
    const auto at = static_cast<std::size_t>(key + 7);
    std::string name;
    if (key == 0)
        name = "No sharps or flats";
    else
        name = std::to_string(key < 0 ? -key : key) + (key < 0 ? " \u266d" : " \u266f");
    return name + " \u2014 " + std::string(signatureMajors[at]) + " major, " + std::string(signatureMinors[at]) +
           " minor";
}

}  // namespace tessarel
