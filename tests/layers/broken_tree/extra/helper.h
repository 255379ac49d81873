// A folder the layer table does not know.
#pragma once

#include "text/utf8.h"
