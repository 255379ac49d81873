#include "print/report.h"

#include "app/program.h"

namespace print {

void PrintMember(app::Program&, int, int) {}
void PrintActive(app::Program&) {}
void PrintHospital(app::Program&) {}
void PrintAll(app::Program&) {}

}  // namespace print
