// An include without a folder part, and the toolkit's internals.
#include "about.h"
#include "forms/internals.h"
#include "windows/about.h"
