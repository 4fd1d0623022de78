#pragma once

// The fixture of what Python's mido reads from the public MIDI test files
// (data/mido-note-ons.txt, written by data/write-mido-note-ons.py): one line a
// file, "file | format | division | beat:key:channel ...", or
// "file | unread | error" for the files mido refuses.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tessarel::test {

// The fields of each file's line, trimmed; comments and blank lines skipped.
inline std::vector<std::vector<std::string>> midoNoteOnsFixture(const std::string& path)
{
    std::vector<std::vector<std::string>> lines;
    std::ifstream fixture(path);
    for (std::string line; std::getline(fixture, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, '|');) {
            const std::size_t first = field.find_first_not_of(' ');
            fields.push_back(first == std::string::npos ? "" : field.substr(first, field.find_last_not_of(' ') + 1 - first));
        }
        lines.push_back(std::move(fields));
    }
    return lines;
}

}  // namespace tessarel::test
