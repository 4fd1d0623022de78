#pragma once

#include <cstdint>

namespace tessarel {

class LMImage;

// Where score objects write their records when a score is exported in the
// Lumora format. The record layouts belong to the Lumora exporter; the objects
// only say, in order, which of them are written.
class LumoraWriter {
public:
    virtual ~LumoraWriter() = default;

    // Appends the records of one score object.
    virtual void writeLMImage(const LMImage& image) = 0;
    // Appends the records of every object of a measure, all voices.
    virtual void writeLMImagesInMeasure(int32_t measure) = 0;
};

}  // namespace tessarel
