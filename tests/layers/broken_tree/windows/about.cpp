// An include without a folder part.
#include "about.h"
#include "windows/about.h"
