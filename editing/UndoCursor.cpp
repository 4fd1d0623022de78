/*
 * Defines the destructor out of line, in a single translation unit.
 */
#include "editing/UndoCursor.h"

namespace tessarel {

UndoCursor::~UndoCursor() = default;

}  // namespace tessarel
