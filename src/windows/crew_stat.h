#pragma once

#include "forms/form.h"

namespace app {
class Program;
}

namespace windows {

class CrewStat : public forms::Form {
public:
    explicit CrewStat(app::Program& program);

protected:
    void design() override;

private:
    app::Program& program_;
};

}  // namespace windows
