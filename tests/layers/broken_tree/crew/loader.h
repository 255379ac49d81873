// A crew header that reaches up into the toolkit.
#pragma once

#include "crew/record.h"
#include "forms/form.h"
