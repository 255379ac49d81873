#pragma once

#include "forms/form.h"

namespace app {
class Program;
}

namespace filedlg {

class GetFile : public forms::Form {
public:
    explicit GetFile(app::Program& program);

protected:
    void design() override;

private:
    app::Program& program_;
};

}  // namespace filedlg
