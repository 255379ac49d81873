// A private temporary directory for one test, removed with everything in it at the end.
#pragma once

#include "app/scratch_dir.h"

namespace crewtest {

class TempDir : public apptest::ScratchDir {
public:
    TempDir() : ScratchDir("z38crew.") {}
};

}  // namespace crewtest
