// The --report command's loop as a script sees it: what each form writes for several files,
// what stands between them and comes before them, which fault decides the status, saves read
// from pipes, and the bytes JSON and CSV give for names from outside.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/command_words.h"
#include "app/report_run.h"
#include "scratch_dir.h"

namespace {

std::string sample(const std::string& name) {
    const char* source = std::getenv("Z38_SOURCE_DIR");
    const std::string path =
        std::string(source != nullptr ? source : Z38_SOURCE_FALLBACK) + "/samples/" + name;
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

const app::FormatWord& format(std::string_view name) {
    for (const app::FormatWord& word : app::FormatWords)
        if (word.name == name) return word;
    throw std::invalid_argument(std::string(name));
}

struct Ran {
    int status = 0;
    std::string out;
    std::string err;
};

// A stream of memory that holds what was written once it is closed.
class Captured {
public:
    Captured() : file_(open_memstream(&text_, &size_)) {}
    ~Captured() {
        close();
        std::free(text_);  // NOLINT(cppcoreguidelines-no-malloc): open_memstream's buffer
    }
    Captured(const Captured&) = delete;
    Captured& operator=(const Captured&) = delete;
    FILE* file() const { return file_; }
    std::string text() {
        close();
        return {text_, size_};
    }

private:
    void close() {
        if (file_ != nullptr) std::fclose(file_);
        file_ = nullptr;
    }
    char* text_ = nullptr;
    std::size_t size_ = 0;
    FILE* file_;
};

Ran report(std::string_view form, const std::vector<std::string>& files,
           app::ReportKind kind = app::ReportKind::All, bool pageBreak = false) {
    Captured out;
    Captured err;
    Ran ran;
    ran.status = app::writeReports(
        {.kind = kind, .format = &format(form), .pageBreak = pageBreak, .files = files}, out.file(),
        err.file());
    ran.out = out.text();
    ran.err = err.text();
    return ran;
}

class ReportRun : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"TEASPOON.BSG", "PRAIRIE.BSG", "SHORT.BSG"})
            dir_.write(name, sample(name));
    }
    std::string path(const std::string& name) const { return dir_.file(name); }
    apptest::ScratchDir dir_{"z38run."};
};

TEST_F(ReportRun, EachFormHasItsHeaderOnceAndItsPageBetweenFiles) {
    struct Form {
        std::string_view name;
        app::ReportKind kind;
        bool pageBreak;
        std::string header;   // before the first file's report
        std::string between;  // between two
    };
    const std::vector<Form> forms = {
        {"text", app::ReportKind::All, false, "", "\f\n"},
        {"raw", app::ReportKind::Hospital, false, "", "\f\r\n"},
        // A report that ends on its own page break needs none more; Print All's ends with an
        // empty line after it.
        {"text", app::ReportKind::Active, true, "", ""},
        {"raw", app::ReportKind::All, true, "", "\f\r\n"},
        {"json", app::ReportKind::All, false, "", ""},
        {"csv", app::ReportKind::All, false, std::string(app::csvHeader), ""},
    };
    for (const Form& f : forms) {
        SCOPED_TRACE(std::string(f.name) + (f.pageBreak ? " --page-break" : ""));
        const Ran teaspoon = report(f.name, {path("TEASPOON.BSG")}, f.kind, f.pageBreak);
        const Ran prairie = report(f.name, {path("PRAIRIE.BSG")}, f.kind, f.pageBreak);
        ASSERT_EQ(teaspoon.status, 0) << teaspoon.err;
        ASSERT_TRUE(teaspoon.out.starts_with(f.header));
        ASSERT_TRUE(prairie.out.starts_with(f.header));
        // A file that cannot be used is left out with its line; the one before a good one is no
        // first file for the header.
        const Ran both =
            report(f.name,
                   {path("NOPE.BSG"), path("TEASPOON.BSG"), path("SHORT.BSG"), path("PRAIRIE.BSG")},
                   f.kind, f.pageBreak);
        EXPECT_EQ(both.status, 1);
        EXPECT_TRUE(both.out == teaspoon.out + f.between + prairie.out.substr(f.header.size()));
        EXPECT_EQ(both.err, "z38: " + path("NOPE.BSG") + ": File not found\nz38: " +
                                path("SHORT.BSG") + ": Not a Z38 Save File!\n");
    }
}

TEST_F(ReportRun, TheFirstFaultDecidesTheStatus) {
    // A file's fault (1) before a refused output stands; the output's line is still said.
    FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    Captured err;
    const std::vector<std::string> files = {path("NOPE.BSG"), path("TEASPOON.BSG")};
    const int status =
        app::writeReports({.format = &format("text"), .files = files}, full, err.file());
    std::fclose(full);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err.text(), "z38: " + path("NOPE.BSG") +
                              ": File not found\nz38: cannot write to standard output: No space "
                              "left on device\n");
}

TEST_F(ReportRun, AWorkbookIsNoTextForATerminal) {
    int master = -1;
    int slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    FILE* terminal = ::fdopen(slave, "w");
    ASSERT_NE(terminal, nullptr);
    Captured err;
    const std::vector<std::string> files = {path("TEASPOON.BSG")};
    const int status =
        app::writeReports({.format = &format("xlsx"), .files = files}, terminal, err.file());
    std::fclose(terminal);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(err.text(),
              "z38: --format xlsx is a workbook, not text for a terminal: add > crew.xlsx\n");
    // Nothing reached the terminal.
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    char byte = 0;
    EXPECT_LE(::read(master, &byte, 1), 0);
    ::close(master);
}

// --- Saves from pipes ---

// A pipe whose other end a thread fills with `bytes` and closes; its name as /dev/fd/N.
class FilledPipe {
public:
    explicit FilledPipe(std::string bytes) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        read_ = ends[0];
        writer_ = std::thread([fd = ends[1], bytes = std::move(bytes)] {
            std::size_t sent = 0;
            while (sent < bytes.size()) {
                const ssize_t n = ::write(fd, bytes.data() + sent, bytes.size() - sent);
                if (n <= 0) break;  // the reader stopped reading
                sent += static_cast<std::size_t>(n);
            }
            ::close(fd);
        });
    }
    ~FilledPipe() {
        ::close(read_);  // a writer still writing then meets EPIPE and ends
        writer_.join();
    }
    FilledPipe(const FilledPipe&) = delete;
    FilledPipe& operator=(const FilledPipe&) = delete;
    std::string name() const { return "/dev/fd/" + std::to_string(read_); }

private:
    int read_ = -1;
    std::thread writer_;
};

TEST_F(ReportRun, ASaveThroughAPipeIsReportedAsTheFileIs) {
    // A writer whose reader stopped is told so by EPIPE, as the program's own writes are.
    std::signal(SIGPIPE, SIG_IGN);
    const std::string save = sample("TEASPOON.BSG");
    const Ran byName = report("json", {path("TEASPOON.BSG")});
    ASSERT_EQ(byName.status, 0);
    {
        const FilledPipe pipe(save);
        const Ran piped = report("json", {pipe.name()});
        EXPECT_EQ(piped.status, 0) << piped.err;
        EXPECT_EQ(piped.err, "");
        EXPECT_EQ(piped.out, "{\"file\":\"" + pipe.name() +
                                 byName.out.substr(byName.out.find("\",\"bomber\"")));
    }
    // Judged by what came: a byte short or a byte over is no save, and so is an endless stream,
    // which is read no further than that byte over.
    for (const std::string& bytes : {save.substr(0, save.size() - 1), save + "x"}) {
        const FilledPipe pipe(bytes);
        const Ran piped = report("text", {pipe.name()});
        EXPECT_EQ(piped.status, 1);
        EXPECT_EQ(piped.err, "z38: " + pipe.name() + ": Not a Z38 Save File!\n");
    }
    const FilledPipe endless(std::string(8 << 20, 'Z'));
    const Ran piped = report("text", {endless.name(), "/dev/zero"});
    EXPECT_EQ(piped.err, "z38: " + endless.name() +
                             ": Not a Z38 Save File!\nz38: /dev/zero: " + "Not a Z38 Save File!\n");
    EXPECT_EQ(report("text", {dir_.path()}).err,
              "z38: " + dir_.path() + ": is a directory, not a save file\n");
}

// --- Names from outside in JSON and CSV ---

// TEASPOON.BSG with the Bombadier's name (entry 1, active) and the bomber's name replaced.
std::string withNames(const std::string& member, const std::string& bomber) {
    std::string save = sample("TEASPOON.BSG");
    save.replace(16, 16, (bomber + std::string(16, '\0')).substr(0, 16));
    save.replace(298 + 9, 22, (member + std::string(22, '\0')).substr(0, 22));
    return save;
}

// The field of column `column` of the first member row, as written: quotes and all.
std::string firstRowField(const std::string& csv, std::size_t column) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t at = csv.find("\r\n") + 2; at < csv.size(); ++at) {
        const char c = csv[at];
        if (c == '"') quoted = !quoted;  // a doubled quote turns it back at once
        if (!quoted && c == '\r') break;
        if (!quoted && c == ',') {
            fields.emplace_back();
        } else {
            fields.back().push_back(c);
        }
    }
    return column < fields.size() ? fields[column] : "<no column " + std::to_string(column) + ">";
}

TEST_F(ReportRun, ASpreadsheetRunsNoNameAsAFormula) {
    struct Case {
        std::string name;   // as the save holds it
        std::string field;  // as the CSV writes it
    };
    const std::vector<Case> cases = {
        {"=HYPERLINK(\"x\",\"y\")", "\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\""},
        {"=A1", "\"'=A1\""},
        {"+1", "\"'+1\""},
        {"-2+3", "\"'-2+3\""},
        {"@SUM(A1)", "\"'@SUM(A1)\""},
        // A quote with no comma is still quoted, the quote doubled.
        {"Say \"Ah\"", "\"Say \"\"Ah\"\"\""},
        {"Smith, J.", "\"Smith, J.\""},
        // Inside, or looking like a number or a date, nothing is changed.
        {"A=B-C", "A=B-C"},
        {"007", "007"},
        {"12/03", "12/03"},
        {"'quoted", "'quoted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir_.write("NAMES.BSG", withNames(c.name, c.name.substr(0, 16)));
        const Ran csv = report("csv", {path("NAMES.BSG")}, app::ReportKind::Active);
        ASSERT_EQ(csv.status, 0) << csv.err;
        EXPECT_EQ(firstRowField(csv.out, 7), c.field) << csv.out.substr(0, 400);
        if (c.name.size() <= 16) {
            EXPECT_EQ(firstRowField(csv.out, 1), c.field) << "the bomber";
        }
    }
}

TEST_F(ReportRun, FileNamesFromOutsideAreValidTextInJsonAndCsv) {
    struct Case {
        std::string name;  // the file's name, as the file system has it
        std::string json;  // its "file" value
        std::string csv;   // its field
    };
    const std::vector<Case> cases = {
        // Control characters as JSON escapes, the four hex digits in order.
        {"tab\there\x01\x1f.BSG", "\"tab\\there\\u0001\\u001f.BSG\"", "tab\there\x01\x1f.BSG"},
        // A byte that is no UTF-8 is U+FFFD, never the raw byte.
        {"caf\xe9.BSG", "\"caf\xef\xbf\xbd.BSG\"", "caf\xef\xbf\xbd.BSG"},
        {"=cmd.BSG", "\"=cmd.BSG\"", "\"'=cmd.BSG\""},
        {"\tlead.BSG", "\"\\tlead.BSG\"", "\"'\tlead.BSG\""},
    };
    // Named from their own folder, so that each name begins with its own first character.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir_.write(c.name, sample("TEASPOON.BSG"));
        const Ran json = report("json", {c.name}, app::ReportKind::Active);
        ASSERT_EQ(json.status, 0) << json.err;
        EXPECT_TRUE(json.out.starts_with("{\"file\":" + c.json + ",\"bomber\""))
            << json.out.substr(0, 100);
        const Ran csv = report("csv", {c.name}, app::ReportKind::Active);
        EXPECT_EQ(firstRowField(csv.out, 0), c.csv);
    }
    std::filesystem::current_path(before);
}

// Strings are looked at eight bytes at a time: a byte to escape is found wherever it stands, in
// the first eight, past them or in the last few, and so is one of several in a row.
TEST_F(ReportRun, JsonEscapesEachByteWhereverItStandsInTheName) {
    const std::vector<std::pair<std::string, std::string>> escapes = {
        {"\"", "\\\""}, {"\\", "\\\\"},   {"\x01", "\\u0001"}, {"\x1f", "\\u001f"},
        {"\n", "\\n"},  {"\x7f", "\x7f"}, {" ", " "},
    };
    const std::string plain = "ABCDEFGHIJKLMNOPQR";
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    for (const auto& [byte, escaped] : escapes) {
        for (std::size_t at = 0; at <= plain.size(); ++at) {
            for (const std::size_t count : {1U, 3U}) {
                std::string name = plain, expected = plain;
                for (std::size_t i = 0; i < count; ++i) {
                    name.insert(at, byte);
                    expected.insert(at, escaped);
                }
                SCOPED_TRACE(testing::Message() << "byte " << static_cast<int>(byte[0]) << " at "
                                                << at << ", " << count << " of them");
                dir_.write(name, sample("TEASPOON.BSG"));
                const Ran json = report("json", {name}, app::ReportKind::Active);
                ASSERT_EQ(json.status, 0) << json.err;
                EXPECT_TRUE(json.out.starts_with("{\"file\":\"" + expected + "\",\"bomber\""))
                    << json.out.substr(0, 100);
                std::filesystem::remove(name);
            }
        }
    }
    std::filesystem::current_path(before);
}

}  // namespace
