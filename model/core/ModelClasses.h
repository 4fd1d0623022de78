#pragma once

namespace tessarel {

class ClassRegistry;

// Registers every archived class of the score model (and the platform colour
// they carry) so that archives can make them when reading.
void registerModelClasses(ClassRegistry& registry);

}  // namespace tessarel
