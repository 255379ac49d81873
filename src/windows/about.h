#pragma once

#include "forms/form.h"

namespace app {
class Program;
}

namespace windows {

class About : public forms::Form {
public:
    explicit About(app::Program& program);

protected:
    void design() override;

private:
    app::Program& program_;
};

}  // namespace windows
