#pragma once

#include <filesystem>

namespace tessarel {

// Where the installed data (music fonts and other files kept outside git) lives.
// TESSAREL_DATA_DIR in the environment wins over the folder chosen at build time,
// so a moved build can still find its fonts.
std::filesystem::path dataDirectory();

// The folder holding the installed music and text fonts.
std::filesystem::path fontDirectory();

}  // namespace tessarel
