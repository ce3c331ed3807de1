// Slots whose owners have not landed yet.  Whoever implements one removes it
// from here.
#include "app/drovalinte.h"

