#pragma once

// The document store's typed values (null, bool, int64, double, string, map, array), as the
// store's client hands documents to the game and takes the maps it writes. The one place the
// game includes them from.
#include "platform/services/DocValue.h"
