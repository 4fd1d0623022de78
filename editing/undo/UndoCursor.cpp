/*
 * Holds the out-of-line definition of the cursor interface's virtual destructor.
 */
#include "editing/undo/UndoCursor.h"

namespace tessarel {

UndoCursor::~UndoCursor() = default;

}  // namespace tessarel
