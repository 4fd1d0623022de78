#include "editing/EntryContext.h"

// Everything the context does is inline: it is a holder of state whose rules
// belong to the operations that read and write it.
