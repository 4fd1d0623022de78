#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tessarel {

class ClassRegistry;

// The object graph of a typed-stream or keyed archive as indented text: each
// object with its class chain and versions, each value group with its type string
// (keyed archives: each key with its value). It never throws: a damaged archive
// prints what could be read, the object that was being read when the fault came,
// and a last line "error: <what> (at byte N)". Returns false for a damaged archive.
//
// With a registry that knows the field layouts of classes (ClassRegistry::
// setFieldLayout), the values of their typed groups are printed as name=value.
// Text from the archive is printed in printable ASCII (PrintableText.h): type
// strings and values quoted and cut at 64 bytes, class names and keys escaped.
bool dumpArchive(std::span<const std::uint8_t> data, std::string& text, const ClassRegistry* known = nullptr);

} // namespace tessarel
