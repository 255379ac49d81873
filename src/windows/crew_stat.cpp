#include "windows/crew_stat.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "crew/crew_table.h"
#include "crew/record.h"
#include "reports/report.h"
#include "text/cp437.h"

namespace windows {
namespace {

// Every control of this window is black on white.
void place(forms::Control& c, int left, int top, int width, int height) {
    c.move(left, top, width, height);
    c.setBackColor(7);
    c.setForeColor(0);
}

void label(forms::Label& l, std::string caption, int left, int top, int width) {
    place(l, left, top, width, 1);
    l.setCaption(std::move(caption));
}

// A Tag read back as a number: leading blanks skipped, as many characters as form a number,
// nothing numeric giving 0, then rounded to the nearest integer (halves to even). A value beyond
// a 16-bit integer is the classic Overflow error rather than a silently wrapped position.
int tagNumber(std::string_view tag) {
    while (!tag.empty() && tag.front() == ' ')
        tag.remove_prefix(1);
    // The characters of the number: a minus, digits with one point, an exponent. They are read
    // by strtod (the numeric rules stay the "C" ones in this program); the C++ library's reader
    // and rounding would each load the whole maths library at start for this one use.
    std::size_t end = 0;
    const auto digitsFrom = [&](std::size_t at) {
        while (at < tag.size() && tag[at] >= '0' && tag[at] <= '9')
            ++at;
        return at;
    };
    if (end < tag.size() && tag[end] == '-') ++end;
    const std::size_t intEnd = digitsFrom(end);
    std::size_t numberEnd = intEnd;
    if (numberEnd < tag.size() && tag[numberEnd] == '.') numberEnd = digitsFrom(numberEnd + 1);
    if (numberEnd - end == (numberEnd > intEnd ? 1u : 0u)) return 0;  // no digit at all
    if (numberEnd < tag.size() && (tag[numberEnd] == 'e' || tag[numberEnd] == 'E')) {
        std::size_t exp = numberEnd + 1;
        if (exp < tag.size() && (tag[exp] == '+' || tag[exp] == '-')) ++exp;
        if (const std::size_t expEnd = digitsFrom(exp); expEnd > exp) numberEnd = expEnd;
    }
    const std::string number(tag.substr(0, numberEnd));
    errno = 0;
    const double value = std::strtod(number.c_str(), nullptr);
    if (errno == ERANGE || !std::isfinite(value)) return 0;
    if (std::fabs(value) > 1e9) throw forms::RuntimeError(forms::err::Overflow);
    auto rounded = static_cast<long long>(value);  // toward zero, exact in this range
    const double rest = value - static_cast<double>(rounded);
    const bool odd = (rounded & 1) != 0;
    if (rest > 0.5 || (rest == 0.5 && odd)) ++rounded;
    if (rest < -0.5 || (rest == -0.5 && odd)) --rounded;
    if (rounded < -32768 || rounded > 32767) throw forms::RuntimeError(forms::err::Overflow);
    return static_cast<int>(rounded);
}

}  // namespace

CrewStat::CrewStat(forms::Application& app, const crew::CrewTable& crewTable,
                   const crew::FixedTables& tables,
                   std::function<reports::ReportInput()> reportInput)
    : Form(app, "frmCrewStat"),
      crewTable_(crewTable),
      tables_(tables),
      reportInput_(std::move(reportInput)) {
    cmdPrint.onClick = [this] { cmdPrint_Click(); };
    cmdExit.onClick = [this] { cmdExit_Click(); };
}

void CrewStat::design() {
    setDesign({.caption = "Crew Statistics", .left = 2, .top = 1, .width = 76, .height = 23});

    place(Frame1, 6, 0, 61, 3);
    label(lblNameRank, "", 7, 1, 59);
    label(Label1, "Status:", 33, 4, 8);
    place(Frame2, 41, 3, 15, 3);
    label(lblStatus, "", 43, 4, 12);
    label(Label2, "Missions:", 57, 4, 10);
    place(Frame3, 13, 3, 20, 3);
    place(Frame4, 67, 3, 6, 3);
    label(Label3, "Morale:", 5, 4, 8);
    label(lblMorale, "", 14, 4, 17);
    label(lblMissions, "", 69, 4, 3);
    label(Label4, "Navigation:", 1, 13, 12);
    place(Frame5, 13, 6, 20, 3);
    place(Frame6, 13, 9, 20, 3);
    place(Frame7, 13, 12, 20, 3);
    place(Frame8, 13, 15, 20, 3);
    label(Label5, "Health:", 5, 7, 8);
    label(Label6, "Medical:", 4, 10, 9);
    label(Label7, "Piloting:", 3, 16, 10);
    place(Frame9, 47, 6, 20, 3);
    label(Label8, "Bombing:", 38, 7, 9);
    place(Frame10, 47, 9, 20, 3);
    label(Label9, "Gunnery:", 38, 10, 9);
    place(pctMedals, 43, 12, 30, 9);
    pctMedals.setBorder(true);
    pctMedals.setTabStop(true);
    label(Label10, "Medals", 36, 15, 7);
    label(Label11, "Earned", 36, 16, 7);
    label(lblHealth, "", 14, 7, 17);
    label(lblMedical, "", 14, 10, 17);
    label(lblNavigation, "", 14, 13, 17);
    label(lblPiloting, "", 14, 16, 17);
    label(lblBombing, "", 48, 7, 17);
    label(lblGunnery, "", 48, 10, 17);
    place(cmdPrint, 4, 18, 13, 3);
    cmdPrint.setCaption("Print");
    cmdPrint.setTabStop(true);
    place(cmdExit, 21, 18, 14, 3);
    cmdExit.setCaption("Exit");
    cmdExit.setTabStop(true);

    // The tab order is the design order.
    for (int number = 1; number <= controlCount(); ++number)
        control(number).setTabIndex(number - 1);
}

void CrewStat::ShowCrewStatus(int position, int viewMode) {
    const auto& t = tables_;
    remember({.position = position, .viewMode = viewMode});
    cmdExit.setDefault(true);
    cmdExit.setCancel(true);
    const std::string title = crew::positionName(position, t);

    const crew::ShownEntry shown = crew::ShownMember(crewTable_, position, viewMode);
    const crew::CrewRecord& record = crewTable_(shown.entry);
    lblStatus.setCaption(shown.status);

    lblNameRank.setCaption(title + " - " + text::fromCp437(crew::RankAndName(record, t)));
    lblMissions.setCaption(crew::NumberText(crew::Missions(record)));
    const auto skill = [&](forms::Label& l, crew::Skill field) {
        l.setCaption(crew::SkillText(crew::score(record, field), field));
    };
    skill(lblMorale, crew::Skill::Morale);
    skill(lblHealth, crew::Skill::Health);
    skill(lblMedical, crew::Skill::Medical);
    skill(lblGunnery, crew::Skill::Gunnery);
    skill(lblNavigation, crew::Skill::Navigation);
    skill(lblPiloting, crew::Skill::Piloting);
    skill(lblBombing, crew::Skill::Bombing);

    pctMedals.cls();
    for (const std::string& medal : crew::MedalList(record, t))
        pctMedals.printLine(text::fromCp437(medal));

    show(forms::ShowMode::Modal);
}

void CrewStat::remember(Shown shown) {
    setTag(crew::NumberText(shown.position));
    lblStatus.setTag(crew::NumberText(shown.viewMode));
}

CrewStat::Shown CrewStat::remembered() const {
    const int position = tagNumber(tag());
    return {.position = position, .viewMode = tagNumber(lblStatus.tag())};
}

void CrewStat::cmdPrint_Click() {
    const Shown shown = remembered();
    reports::PrintMember(reportInput_(), shown.position, shown.viewMode);
}

void CrewStat::cmdExit_Click() {
    hide();
}

}  // namespace windows
