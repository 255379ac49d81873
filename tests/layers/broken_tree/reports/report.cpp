// The reports reaching back to the program.
#include <string>
#include "app/program.h"
