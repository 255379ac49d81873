// The crew reports byte for byte on a capturing printer: the member report, the three commands,
// their confirmations and the printer error messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/program_fixture.h"
#include "crew/record_builder.h"
#include "forms/errors.h"
#include "reports/report.h"

namespace {

using crew::Skill;
using crewtest::RecordBuilder;
using forms::Key;

const std::string T(9, ' ');  // the tab to column 10 that starts every labelled line
// Sixteen bytes, ten of name and six NULs. The byte 0x81 is expected on the printer unchanged.
const std::string kBomber = std::string("K\x81hler Kid") + std::string(6, '\0');

// Bombadier: no medals, no missions. Pilot: in hospital, 3 missions left, replaced by a
// Lieutenant with medal byte 6. Engineer: wounded flag but no missions flown, so not in
// hospital. Ball Turret Gunner: in hospital, medal byte 128.
crew::CrewTable testCrew() {
    std::array<crew::CrewRecord, 20> e;
    for (int k = 1; k <= 20; ++k) {
        // Missions and morale grow with k, so a report taken from the wrong record shows other
        // numbers.
        e[static_cast<std::size_t>(k - 1)] = RecordBuilder()
                                                 .name("Man " + std::to_string(k))
                                                 .rank(k % 10)
                                                 .missions(10 + k)
                                                 .score(Skill::Morale, 30 + k)
                                                 .score(Skill::Gunnery, 60);
    }
    // The scores sit beside the limits of the ratings: 20 is Poor and 21 Fair, 50 is Good. The
    // same 49 is Unqualified for piloting but Good for gunnery, so the skill decides which scale
    // applies.
    e[0] = RecordBuilder()
               .name("Ada Quill")
               .rank(7)
               .missions(0)
               .score(Skill::Morale, 75)
               .score(Skill::Health, 100)
               .score(Skill::Medical, 20)
               .score(Skill::Navigation, 21)
               .score(Skill::Piloting, 49)
               .score(Skill::Bombing, 50)
               .score(Skill::Gunnery, 49);
    e[2] = RecordBuilder()
               .wounded(1)
               .missionsLeft(3)
               .missions(12)
               .name("Mort Gall")
               .rank(3)
               .medals(1)
               .score(Skill::Health, 5)
               .score(Skill::Piloting, 88);
    // The replacement for a position is ten entries after its own man, here 2 + 10. His scores
    // cover the ends of the byte, 0 and 255, as well as 40 and 41, on either side of the limit
    // between Fair and Good.
    e[12] = RecordBuilder()
                .name("Ulric Spare")
                .rank(6)
                .missions(4)
                .medals(6)
                .score(Skill::Morale, 56)
                .score(Skill::Health, 41)
                .score(Skill::Medical, 40)
                .score(Skill::Navigation, 99)
                .score(Skill::Piloting, 50)
                .score(Skill::Bombing, 0)
                .score(Skill::Gunnery, 255);
    e[4] = RecordBuilder().wounded(1).missions(0).name("Eng Flag").rank(1);
    // A wounded flag of 2 puts a man in hospital just as 1 does.
    e[6] = RecordBuilder().wounded(2).missionsLeft(1).missions(30).name("Bo Ball").medals(128);
    return crew::CrewTable(e);
}

crew::CrewTable nobodyInHospital() {
    std::array<crew::CrewRecord, 20> e;
    // The ten spares carry the wounded flag and have flown missions, yet none of them counts as a
    // hospital patient: only the positions' own men can.
    for (int k = 1; k <= 20; ++k)
        e[static_cast<std::size_t>(k - 1)] =
            RecordBuilder().name("Man " + std::to_string(k)).missions(k).wounded(k > 10);
    return crew::CrewTable(e);
}

// The last line gets its CR LF as well, which is how the printer's bytes end.
std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines)
        out += l + "\r\n";
    return out;
}

std::vector<std::string> splitLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    // A form feed is no separator here and comes back as a line of its own. Empty input gives no
    // lines.
    for (std::size_t at; (at = bytes.find("\r\n", from)) != std::string::npos; from = at + 2)
        lines.push_back(bytes.substr(from, at - from));
    // ASSERT cannot be used here, because it returns without a value and this function has one to
    // return.
    EXPECT_EQ(from, bytes.size()) << "bytes after the last CR LF";
    return lines;
}

// A started program with a crew loaded, a scripted user and a capturing printer. Queue the answers
// before calling the command, since the boxes take them from the script while the command is
// running.
struct Reports : apptest::ProgramFixture {
    explicit Reports(const crew::CrewTable& table = testCrew(), bool pageBreak = false,
                     const std::string& bomber = kBomber) {
        startUp();
        useCrew(table, bomber);
        // The page break is a setting of the main menu, so it is set there and reaches the report
        // through reportInput().
        program.frmMainMenu.mnuPageBreak.setChecked(pageBreak);
    }

    // Answers the command's confirmation after checking its question and title.
    Reports& answer(const std::string& question, Key key) {
        // The check runs later, with the box on the screen and before the key closes it. The
        // question is captured by value because the argument may be gone by then.
        backend
            .then([this, question] {
                EXPECT_TRUE(shows(question)) << screen().text();
                EXPECT_TRUE(shows(" Print ")) << screen().text();
            })
            .key(key);
        return *this;
    }
    // Expects `count` printer error boxes in a row with this text, each closed by OK.
    Reports& errors(int count, const std::string& text) {
        // If fewer boxes appear than expected, their steps stay in the script, and the tests catch
        // that with scriptEmpty().
        for (int i = 0; i < count; ++i) {
            backend
                .then([this, text, i] {
                    EXPECT_TRUE(shows(text)) << "box " << i + 1 << "\n" << screen().text();
                    EXPECT_TRUE(shows(" Printer Error ")) << screen().text();
                    // There is nothing to choose in an error box, so a second button would be
                    // wrong.
                    EXPECT_FALSE(shows("Cancel"));
                })
                .key(Key::Enter);
        }
        return *this;
    }
    void expectOneClosedJob() {
        // The check on the size protects the indexing below. It leaves only this helper, and the
        // calling test carries on.
        ASSERT_EQ(printer.jobs().size(), 1u);
        EXPECT_TRUE(printer.jobs()[0].closed);
        EXPECT_FALSE(printer.jobs()[0].title.empty());
    }
};

// What the Print button prints for one position, on a fresh program with the same crew.
std::string memberBytes(int position, int viewMode, const crew::CrewTable& table = testCrew(),
                        bool pageBreak = false) {
    // Each call has its own program and printer, so the bytes belong to this one report and can be
    // joined to build what a command should print.
    Reports f(table, pageBreak);
    reports::PrintMember(f.program.reportInput(), position, viewMode);
    return f.printer.bytes();
}

std::string allMembers(int viewMode, const crew::CrewTable& table = testCrew(),
                       bool pageBreak = false) {
    // In the hospital view a man who is not in hospital adds nothing, so for testCrew() the result
    // is just the reports of positions 3 and 7.
    std::string out;
    for (int p = 1; p <= 10; ++p)
        out += memberBytes(p, viewMode, table, pageBreak);
    return out;
}

TEST(MemberReport, ActiveMemberLineByLine) {
    Reports f;
    reports::PrintMember(f.program.reportInput(), 1, crew::CrewView);
    // Three empty lines come first, then twelve labelled ones, an empty one and the medals.
    // Numbers are not aligned: 0, 75 and 100 all start two spaces after the colon. The literal
    // with the byte 0x81 is split only for reading.
    EXPECT_EQ(f.printer.bytes(), joinLines({
                                     "",
                                     "",
                                     "",
                                     T + "      RANK/NAME: Captain Ada Quill",
                                     T + "ASSIGNED BOMBER: K\x81"
                                         "hler Kid",
                                     T + "       POSITION: Bombadier",
                                     T + "         STATUS: Active",
                                     T + "       MISSIONS:  0",
                                     T + "         MORALE:  75 - Excellent",
                                     T + "         HEALTH:  100 - Outstanding",
                                     T + "        MEDICAL:  20 - Poor",
                                     T + "     NAVIGATION:  21 - Fair",
                                     T + "       PILOTING:  49 - Unqualified",
                                     T + "        BOMBING:  50 - Good",
                                     T + "        GUNNERY:  49 - Good",
                                     "",
                                     T + "         MEDALS:",
                                     std::string(12, ' ') + "None",
                                 }));
    f.expectOneClosedJob();
    EXPECT_TRUE(f.backend.scriptEmpty());
}

TEST(MemberReport, CrewViewOfAWoundedMemberPrintsHisReplacementUnderThePositionTitle) {
    Reports f;
    reports::PrintMember(f.program.reportInput(), 3, crew::CrewView);
    // Name, scores and medals come from record 13, but the title is that of position 3. Medal byte
    // 6 is 4 + 2, printed from the higher bit down: Bronze Star, then Air Medal.
    EXPECT_EQ(f.printer.bytes(), joinLines({
                                     "",
                                     "",
                                     "",
                                     T + "      RANK/NAME: Lieutenant Ulric Spare",
                                     T + "ASSIGNED BOMBER: K\x81"
                                         "hler Kid",
                                     T + "       POSITION: Pilot",
                                     T + "         STATUS: Replacement",
                                     T + "       MISSIONS:  4",
                                     T + "         MORALE:  56 - Excellent",
                                     T + "         HEALTH:  41 - Good",
                                     T + "        MEDICAL:  40 - Fair",
                                     T + "     NAVIGATION:  99 - Superb",
                                     T + "       PILOTING:  50 - Good",
                                     T + "        BOMBING:  0 - Unqualified",
                                     T + "        GUNNERY:  255 - Outstanding",
                                     "",
                                     T + "         MEDALS:",
                                     std::string(17, ' ') + "Bronze Star",
                                     std::string(17, ' ') + "Air Medal",
                                 }));
}

TEST(MemberReport, HospitalViewPrintsTheWoundedManWithTheLongStatus) {
    Reports f;
    reports::PrintMember(f.program.reportInput(), 3, crew::HospitalView);
    const auto lines = splitLines(f.printer.bytes());
    // Eighteen is three empty lines, twelve labelled ones, an empty one, the medal heading and one
    // medal. Stopping here on another count keeps the indexes below in range.
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[3], T + "      RANK/NAME: Master Sergeant Mort Gall");
    EXPECT_EQ(lines[5], T + "       POSITION: Pilot");
    EXPECT_EQ(lines[6], T + "         STATUS: Wounded -  3 more missions.");
    EXPECT_EQ(lines[7], T + "       MISSIONS:  12");
    EXPECT_EQ(lines[12], T + "       PILOTING:  88 - Superb");
    EXPECT_EQ(lines[17], std::string(17, ' ') + "Purple Heart");
}

TEST(MemberReport, HospitalViewOfAManNotInHospitalPrintsNothingAndAsksThePrinterNothing) {
    for (int position : {1, 5}) {  // not wounded; wounded flag without missions flown
        Reports f;
        // No key is scripted for an error box either, so the printer must not even be checked
        // before the man is found to be out of hospital.
        f.printer.failChecks(25);  // an offline printer would show a box if it were asked
        reports::PrintMember(f.program.reportInput(), position, crew::HospitalView);
        EXPECT_EQ(f.printer.bytes(), "") << position;
        EXPECT_TRUE(f.backend.scriptEmpty());
    }
    // The same man in the crew view is himself, "Active".
    Reports f;
    reports::PrintMember(f.program.reportInput(), 5, crew::CrewView);
    EXPECT_EQ(splitLines(f.printer.bytes())[6], T + "         STATUS: Active");
}

TEST(MemberReport, MedalLines) {
    struct Case {
        int medals;
        std::vector<std::string> lines;
    };
    // Medal names start in column 18, while "None" starts in column 13.
    const std::string at18(17, ' ');
    // Each set bit gives one line, the highest first: 129 is 128 + 1, so the empty entry comes
    // before the Purple Heart. An empty entry still prints its indent, and it keeps "None" away.
    const std::vector<Case> cases = {
        {0, {std::string(12, ' ') + "None"}},
        {6, {at18 + "Bronze Star", at18 + "Air Medal"}},
        {128, {at18}},  // the top bit: an empty entry
        {129, {at18, at18 + "Purple Heart"}},
        {64, {at18 + "Congressional Medal of Honor"}},
    };
    for (const auto& c : cases) {
        std::array<crew::CrewRecord, 20> e;
        e[0] = RecordBuilder().name("M").medals(c.medals);
        // The braces are needed: with parentheses this line would declare a function taking a
        // CrewTable named e.
        Reports f{crew::CrewTable(e)};
        reports::PrintMember(f.program.reportInput(), 1, crew::CrewView);
        const auto lines = splitLines(f.printer.bytes());
        // The iterator begin() + 17 below is valid only with at least 17 lines.
        ASSERT_GE(lines.size(), 17u);
        EXPECT_EQ(lines[16], T + "         MEDALS:");
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 17, lines.end()), c.lines) << c.medals;
    }
}

TEST(MemberReport, BomberLineIsTheCaptionUpToItsFirstNul) {
    struct Case {
        std::string bomber;
        std::string line;
    };
    // Each caption is 16 bytes long. The second fills them all and has no NUL to stop at, the
    // third starts with one and leaves the label bare, and the fourth shows that nothing after the
    // first NUL comes back.
    const std::vector<Case> cases = {
        {kBomber, T + "ASSIGNED BOMBER: K\x81"
                      "hler Kid"},
        {"Quiet Marmalade!", T + "ASSIGNED BOMBER: Quiet Marmalade!"},
        {std::string("\0Stray fill byte", 16), T + "ASSIGNED BOMBER: "},
        {std::string("Ab\0cd\0", 6) + std::string(10, 'x'), T + "ASSIGNED BOMBER: Ab"},
    };
    for (const auto& c : cases) {
        Reports f(testCrew(), false, c.bomber);
        reports::PrintMember(f.program.reportInput(), 2, crew::CrewView);
        EXPECT_EQ(splitLines(f.printer.bytes())[4], c.line);
    }
}

TEST(MemberReport, PageBreakEndsTheReportWithAFormFeedLine) {
    const std::string plain = memberBytes(1, crew::CrewView, testCrew(), false);
    const std::string broken = memberBytes(1, crew::CrewView, testCrew(), true);
    // The form feed has its own CR LF and follows the complete report, which is otherwise the same
    // to the byte.
    EXPECT_EQ(broken, plain + "\f\r\n");
    EXPECT_EQ(plain.find('\f'), std::string::npos);
}

TEST(MemberReport, PrinterErrorShowsItsMessageAndEndsTheReport) {
    struct Case {
        std::function<void(printer::CapturePrinter&)> fail;
        std::string message;
        std::string printed;
    };
    const std::vector<Case> cases = {
        {[](auto& p) { p.failChecks(25); }, "Printer is not online!", ""},
        {[](auto& p) { p.failChecks(27); }, "Printer is out of paper!", ""},
        {[](auto& p) { p.failAtLine(4, 24); }, "Cannot print. Error= 24", "\r\n\r\n\r\n"},
        {[](auto& p) { p.failFromLine(2, 57); }, "Cannot print. Error= 57", "\r\n"},
    };
    for (const auto& c : cases) {
        Reports f;
        c.fail(f.printer);
        // One box is enough even when the printer goes on failing, because the report gives up at
        // its first error.
        f.errors(1, c.message);
        reports::PrintMember(f.program.reportInput(), 1, crew::CrewView);
        EXPECT_EQ(f.printer.bytes(), c.printed) << c.message;
        EXPECT_TRUE(f.backend.scriptEmpty()) << c.message;
        // The job is closed after an error too, even when nothing was printed in it.
        f.expectOneClosedJob();
    }
}

TEST(PrintCommands, AnythingButOkPrintsNothingAndStartsNoJob) {
    struct Case {
        void (*command)(const reports::ReportInput&);
        std::string question;
    };
    const std::vector<Case> cases = {
        {reports::printActive, "Print Active Crew Members?"},
        {reports::printHospital, "Print Entire Hospital?"},
        {reports::printAll, "Print All Crew Members?"},
    };
    for (const auto& c : cases) {
        for (bool byMouse : {false, true}) {
            Reports f;
            if (byMouse) {
                // The click is itself the answer, so no key follows. Capturing f by reference is
                // fine because the step runs inside the command below, while f still exists.
                f.backend.then([&] { f.clickOn("Cancel"); });
            } else {
                f.answer(c.question, Key::Escape);
            }
            c.command(f.program.reportInput());
            // The question is asked before a job is opened, so a refusal leaves no empty job
            // behind.
            EXPECT_TRUE(f.printer.jobs().empty()) << c.question;
            EXPECT_TRUE(f.backend.scriptEmpty());
        }
    }
}

TEST(PrintCommands, PrintActiveIsAnEmptyLineAndTheTenCrewViewReportsInOneJob) {
    for (bool pageBreak : {false, true}) {
        Reports f(testCrew(), pageBreak);
        f.answer("Print Active Crew Members?", Key::Enter);
        reports::printActive(f.program.reportInput());
        const std::string bytes = f.printer.bytes();
        // The first empty line is the command's own; the rest is what ten separate member reports
        // would print.
        EXPECT_EQ(bytes, "\r\n" + allMembers(crew::CrewView, testCrew(), pageBreak));
        // The Pilot is in hospital, so the active crew shows his replacement in his place.
        EXPECT_NE(bytes.find("POSITION: Pilot\r\n" + T + "         STATUS: Replacement"),
                  std::string::npos);
        // Page breaks come only from the member reports: one per report, the last one included.
        const auto breaks = std::count(bytes.begin(), bytes.end(), '\f');
        EXPECT_EQ(breaks, pageBreak ? 10 : 0);
        // Holds both ways: with page breaks the last report's form feed ends the job, and without
        // them that ending must be absent.
        EXPECT_EQ(bytes.ends_with("\r\n\f\r\n"), pageBreak);
        f.expectOneClosedJob();
    }
}

TEST(PrintCommands, PrintHospitalPrintsOnlyTheWounded) {
    Reports f;
    f.answer("Print Entire Hospital?", Key::Enter);
    reports::printHospital(f.program.reportInput());
    // The reports come in the order of the positions. The Engineer is left out despite his wounded
    // flag, as he has flown no missions.
    EXPECT_EQ(f.printer.bytes(),
              "\r\n" + memberBytes(3, crew::HospitalView) + memberBytes(7, crew::HospitalView));
    f.expectOneClosedJob();
}

TEST(PrintCommands, PrintHospitalWithNobodyInHospitalIsOneEmptyLine) {
    // Page breaks are on, yet no form feed is expected, since there is no member report to end
    // with one.
    Reports f(nobodyInHospital(), true);
    f.answer("Print Entire Hospital?", Key::Enter);
    reports::printHospital(f.program.reportInput());
    EXPECT_EQ(f.printer.bytes(), "\r\n");
    f.expectOneClosedJob();
}

TEST(PrintCommands, PrintAllPutsBothSeriesUnderTheirHeadings) {
    const std::string heading = std::string(7, ' ');
    {
        Reports f;
        f.answer("Print All Crew Members?", Key::Enter);
        reports::printAll(f.program.reportInput());
        // Two empty lines separate the series and one closes the job. These belong to the command,
        // as do the headings.
        EXPECT_EQ(f.printer.bytes(),
                  "\r\n" + heading + "ACTIVE CREW:\r\n" + allMembers(crew::CrewView) + "\r\n\r\n" +
                      heading + "HOSPITAL ROSTER:\r\n" + allMembers(crew::HospitalView) + "\r\n");
        f.expectOneClosedJob();
    }
    {
        Reports f(nobodyInHospital());
        f.answer("Print All Crew Members?", Key::Enter);
        reports::printAll(f.program.reportInput());
        // The roster's heading is printed even with nobody under it, and the closing empty line
        // follows it directly.
        EXPECT_EQ(f.printer.bytes(), "\r\n" + heading + "ACTIVE CREW:\r\n" +
                                         allMembers(crew::CrewView, nobodyInHospital()) +
                                         "\r\n\r\n" + heading + "HOSPITAL ROSTER:\r\n\r\n");
    }
}

TEST(PrintCommands, FailureOnTheCommandsFirstLineShowsOneMessageAndPrintsNothing) {
    struct Case {
        std::function<void(printer::CapturePrinter&)> fail;
        std::string message;
    };
    // A failure of one line, a failed check and a lasting failure must all end the same way. After
    // the first kind the printer would work again, but the command does not go on to the reports.
    const std::vector<Case> failures = {
        {[](auto& p) { p.failAtLine(1, 25); }, "Printer is not online!"},
        {[](auto& p) { p.failChecks(27); }, "Printer is out of paper!"},
        {[](auto& p) { p.failFromLine(1, 70); }, "Cannot print. Error= 70"},
    };
    const std::vector<std::pair<void (*)(const reports::ReportInput&), std::string>> commands = {
        {reports::printActive, "Print Active Crew Members?"},
        {reports::printHospital, "Print Entire Hospital?"},
        {reports::printAll, "Print All Crew Members?"},
    };
    for (const auto& [command, question] : commands) {
        for (const auto& c : failures) {
            Reports f;
            c.fail(f.printer);
            // The script is in the order the boxes appear: the confirmation first, then the single
            // error. A command that went on to its member reports would show more boxes than there
            // are keys for.
            f.answer(question, Key::Enter).errors(1, c.message);
            command(f.program.reportInput());
            EXPECT_EQ(f.printer.bytes(), "") << question << " / " << c.message;
            EXPECT_TRUE(f.backend.scriptEmpty()) << question << " / " << c.message;
            // Unlike a refusal, a failure after OK does leave a job, empty but closed.
            f.expectOneClosedJob();
        }
    }
}

TEST(PrintCommands, OneFailedMemberReportLetsTheCommandGoOn) {
    Reports f;
    f.printer.failAtLine(5, 24);  // the first report's RANK/NAME line
    f.answer("Print Active Crew Members?", Key::Enter).errors(1, "Cannot print. Error= 24");
    reports::printActive(f.program.reportInput());
    std::string rest;
    for (int p = 2; p <= 10; ++p)
        rest += memberBytes(p, crew::CrewView);
    // Four empty lines got out before the error. The rest of the Bombadier's report is dropped,
    // and the Navigator's starts from its beginning.
    EXPECT_EQ(f.printer.bytes(), "\r\n\r\n\r\n\r\n" + rest);
    EXPECT_TRUE(f.backend.scriptEmpty());
    f.expectOneClosedJob();
}

TEST(PrintCommands, OfflinePrinterShowsTheMessageOncePerReportWithSomethingToPrint) {
    // Hospital: the Pilot and the Ball Turret Gunner have something to print; the printer goes
    // off line after the command's first line.
    Reports f;
    f.printer.failFromLine(2, 25);
    // Eight positions have nothing to print in this view and so never reach the printer; with a
    // box for each position there would be ten.
    f.answer("Print Entire Hospital?", Key::Enter).errors(2, "Printer is not online!");
    reports::printHospital(f.program.reportInput());
    EXPECT_EQ(f.printer.bytes(), "\r\n");
    EXPECT_TRUE(f.backend.scriptEmpty());
    f.expectOneClosedJob();
}

TEST(PrintCommands, PrintAllOfflineMidwayEndsAtItsOwnNextLine) {
    Reports full;
    full.answer("Print All Crew Members?", Key::Enter);
    reports::printAll(full.program.reportInput());
    // A run without errors gives the reference, so the expected bytes below are simply its first
    // 24 lines.
    const auto allLines = splitLines(full.printer.bytes());

    // Lines 1-2 are the opening, 3-20 the Bombadier's report; the 25th is the Navigator's 5th.
    Reports f;
    f.printer.failFromLine(25, 25);
    // The Navigator's report and the eight after it, then the command's own empty line.
    f.answer("Print All Crew Members?", Key::Enter).errors(10, "Printer is not online!");
    reports::printAll(f.program.reportInput());
    const std::vector<std::string> sent(allLines.begin(), allLines.begin() + 24);
    EXPECT_EQ(f.printer.bytes(), joinLines(sent));
    EXPECT_TRUE(f.backend.scriptEmpty());
    f.expectOneClosedJob();
}

}  // namespace

namespace {

// Every job's title names the save file and the report, so that the jobs of two saves can be
// told apart in a queue.
TEST(JobTitles, NameTheSaveFileAndTheReport) {
    apptest::ProgramFixture f;
    f.startUp();
    // The save is opened through the main menu because the titles need a file name; the directory
    // must not appear in them.
    f.program.frmMainMenu.openSaveFile(std::string(Z38_SOURCE_DIR_DEFAULT) + "/samples",
                                       "TEASPOON.BSG");
    for (void (*command)(const reports::ReportInput&) :
         {reports::printActive, reports::printHospital, reports::printAll}) {
        // Queued anew for each command, as each asks its own question. The single member report
        // further down asks none.
        f.backend.key(Key::Enter);  // the confirmation
        command(f.program.reportInput());
    }
    reports::PrintMember(f.program.reportInput(), 2, crew::CrewView);
    std::vector<std::string> titles;
    // All four jobs went to the same printer and are listed in the order they were started.
    for (const auto& job : f.printer.jobs())
        titles.push_back(job.title);
    EXPECT_EQ(titles, (std::vector<std::string>{
                          "TEASPOON.BSG: active crew", "TEASPOON.BSG: hospital roster",
                          "TEASPOON.BSG: all crew", "TEASPOON.BSG: crew report, Navigator"}));
}

}  // namespace
