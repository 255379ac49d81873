// The program's windows, each named once. Start-up loads them in this order, the end unloads
// them in it, and the main window reaches the others through it.
#pragma once

#include <array>

#include "filedlg/get_file.h"
#include "forms/form.h"
#include "windows/about.h"
#include "windows/crew_stat.h"
#include "windows/hospital.h"
#include "windows/main_menu.h"

namespace windows {

struct WindowList {
    filedlg::GetFile& frmGetFile;
    MainMenu& frmMainMenu;
    About& frmAbout;
    CrewStat& frmCrewStat;
    Hospital& frmHospital;

    std::array<forms::Form*, 5> inLoadOrder() const {
        return {&frmGetFile, &frmMainMenu, &frmAbout, &frmCrewStat, &frmHospital};
    }
};

}  // namespace windows
