#pragma once

#include "forms/form.h"

namespace app {
class Program;
}

namespace windows {

class Hospital : public forms::Form {
public:
    explicit Hospital(app::Program& program);

protected:
    void design() override;

private:
    app::Program& program_;
};

}  // namespace windows
