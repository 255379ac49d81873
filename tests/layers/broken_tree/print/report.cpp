// The reports reaching back to the program.
#include "app/program.h"
#include <string>
