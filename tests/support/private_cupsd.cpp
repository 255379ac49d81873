/*
 * Runs a throwaway CUPS scheduler in a temporary folder, so that tests can print to real queues
 * and look at what came out. The constructor writes the configuration and shell-script backends,
 * starts cupsd, waits until its socket answers and then adds the queues with the CUPS command-line
 * tools. Jobs leave through a backend that stores them under "out", named by job number, and the
 * waiting methods poll that folder or ask the scheduler over IPP. The scheduler's process id and
 * the root folder are the shared state, and stop() must come before the folder is removed. The
 * fixture at the end keeps one scheduler for a whole test suite.
 */
#include "support/private_cupsd.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

// POSIX leaves this declaration to the program; posix_spawn below needs it to hand the children
// this process's environment.
extern char** environ;

namespace testsupport {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Where Debian keeps the scheduler's helpers (cups-exec runs every backend); the private
// ServerBin links to them and adds its own backends beside.
const fs::path systemServerBin = "/usr/lib/cups";
// The generic PDF printer of Debian's cups-filters: text goes through texttopdf and pdftopdf.
const fs::path genericPdfDriver = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";

// Searches PATH first and then the usual system folders, since an ordinary user's PATH often lacks
// the sbin ones. Returns an empty string when nothing executable is found, which callers use as
// "not installed".
std::string findProgram(const std::string& name) {
    const char* inherited = std::getenv("PATH");
    std::string path = inherited ? inherited : "";
    path += ":/usr/sbin:/sbin:/usr/bin:/bin";
    std::istringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // An empty entry, as in "/a::/b", would mean the current directory to a shell; here it is
        // passed over.
        if (dir.empty()) continue;
        const fs::path candidate = fs::path(dir) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

void writeFile(const fs::path& path, const std::string& text, fs::perms perms) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing before the check flushes the buffer, so a full disk shows up as a failed stream here
    // and not unnoticed in the destructor.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
    // Set after writing, so the result does not depend on the umask the file was created under.
    fs::permissions(path, perms);
}

// A file that is missing or cannot be opened reads as an empty string, which lets callers read
// logs that may not exist yet.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Starts `program` with its output appended to `log`; returns the child's id.
pid_t spawn(const std::string& program, const std::vector<std::string>& args, const fs::path& log) {
    // posix_spawn wants mutable char pointers, so the arguments are copied. The pointers are taken
    // once all strings are in place, because a growing vector would move them.
    std::vector<std::string> argvText{program};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argvText)
        argv.push_back(arg.data());
    // The argument list has no length; the null pointer marks its end.
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With /dev/null as input, a tool that tries to ask for something gets end of file and does
    // not hang the test.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
    // The actions run in the order they were added, so standard output already points to the log
    // when standard error is made a copy of it.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    // The error number is the return value and not errno, hence strerror(failed) below. On success
    // the caller owns the child and must wait for it.
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(failed));
    }
    return pid;
}

// Tells whether something is listening on the socket by connecting and hanging up at once. A
// socket file that exists with no listener behind it gives false.
bool socketAnswers(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The structure starts zeroed and the last byte is never written, so the path stays
    // terminated; a longer path would be cut off.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

// Polls every 10 ms. The condition is tested before the clock, so it runs at least once even with
// a zero timeout, and once more after the last sleep. The call can therefore outlast the timeout
// by a sleep plus the time the condition itself takes.
template <typename Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// Lets a unique_ptr close the connection on every way out, exceptions included.
struct HttpClose {
    void operator()(http_t* http) const { httpClose(http); }
};
using Http = std::unique_ptr<http_t, HttpClose>;

// libcups takes a host name that starts with a slash as a local socket path, so the port is 0 and
// the address family is left open. The attempt is given up after 5000 ms, and the caller never
// receives a null connection.
Http connectTo(const std::string& socket) {
    Http http(httpConnect2(socket.c_str(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1,
                           5000, nullptr));
    if (!http) throw std::runtime_error("private cupsd does not answer on " + socket);
    return http;
}

int countJobs(const std::string& socket, const std::string& queue, int which) {
    const Http http = connectTo(socket);
    cups_job_t* jobs = nullptr;
    // The 0 asks for the jobs of all users, not just those of the current one.
    const int count = cupsGetJobs2(http.get(), &jobs, queue.c_str(), 0, which);
    // cupsGetJobs2 returns -1 on an error. It is raised to 0 both for the freeing call and for the
    // result, so a failed query counts as no jobs.
    cupsFreeJobs(std::max(count, 0), jobs);
    return std::max(count, 0);
}

// The state stays 0 when the scheduler gave no answer; the IPP printer states start at 3, so 0
// cannot be mistaken for one.
struct PrinterAttributes {
    int state = 0;
    std::vector<std::string> reasons;
};

PrinterAttributes printerAttributes(const std::string& socket, const std::string& queue) {
    const Http http = connectTo(socket);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", queue.c_str());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    // cupsDoRequest frees the request itself, so just the response is left to delete.
    ipp_t* response = cupsDoRequest(http.get(), request, "/");
    PrinterAttributes result;
    if (!response) return result;
    if (ipp_attribute_t* attr = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM)) {
        result.state = ippGetInteger(attr, 0);
    }
    if (ipp_attribute_t* attr =
            ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD)) {
        // The attribute may hold several keywords, for instance one set by a backend beside one
        // set by the scheduler, so each value is collected.
        for (int i = 0; i < ippGetCount(attr); ++i) {
            result.reasons.emplace_back(ippGetString(attr, i, nullptr));
        }
    }
    ippDelete(response);
    return result;
}

}  // namespace

// Checks for the programs the constructor cannot do without, and for the helper folder that holds
// cups-exec. Nothing is started.
bool PrivateCupsd::available() {
    return !findProgram("cupsd").empty() && !findProgram("lpadmin").empty() &&
           !findProgram("cupsdisable").empty() && fs::exists(systemServerBin / "daemon");
}

// The driver queue needs more than the scheduler: the PPD and both filters that turn text into
// PDF. pdfinfo is required too, because pdfPages() runs it.
bool PrivateCupsd::driverAvailable() {
    return available() && fs::exists(genericPdfDriver) &&
           fs::exists(systemServerBin / "filter/texttopdf") &&
           fs::exists(systemServerBin / "filter/pdftopdf") && !findProgram("pdfinfo").empty();
}

// A constructor that throws gets no destructor call, so the catch block repeats the destructor's
// work before passing the error on. The order matters: the scheduler reads the files at its start,
// and the tools need a scheduler that answers.
PrivateCupsd::PrivateCupsd() {
    // A short folder: the socket path must fit a sockaddr_un.
    std::string pattern = "/tmp/z38cupsd.XXXXXX";
    // mkdtemp replaces the six X characters in place, so afterwards the pattern holds the real
    // folder name.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
    }
    root_ = pattern;
    try {
        writeFiles();
        start();
        // The scheme of the device URI names the backend script to run, here
        // bin/backend/z38capture. -E placed after -p enables the queue and makes it accept jobs.
        runTool("lpadmin", {"-p", captureQueue, "-E", "-v", "z38capture:/capture"});
        runTool("lpadmin", {"-p", disabledQueue, "-E", "-v", "z38capture:/disabled"});
        // The disabled queue still accepts jobs but does not print them, unlike the rejecting
        // queue below, which stays enabled and turns new jobs away.
        runTool("cupsdisable", {disabledQueue});
        runTool("lpadmin", {"-p", noPaperQueue, "-E", "-v", "z38nopaper:/nopaper"});
        runTool("lpadmin", {"-p", rejectingQueue, "-E", "-v", "z38capture:/rejecting"});
        runTool("lpadmin", {"-p", offlineQueue, "-E", "-v", "z38offline:/offline"});
        runTool("lpadmin", {"-p", slowQueue, "-E", "-v", "z38slow:/slow"});
        runTool("cupsreject", {"-r", "Toner being replaced", rejectingQueue});
        // This queue exists only where the filters are installed, so a test that uses it has to
        // ask driverAvailable() first.
        if (driverAvailable()) {
            runTool("lpadmin", {"-p", driverQueue, "-E", "-v", "z38capture:/desktop", "-P",
                                genericPdfDriver.string()});
        }
    } catch (...) {
        // The scheduler goes first, since it still writes logs and spool files into the folder
        // about to be deleted.
        stop();
        std::error_code ignored;
        fs::remove_all(root_, ignored);
        throw;
    }
}

PrivateCupsd::~PrivateCupsd() {
    stop();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

std::string PrivateCupsd::socketPath() const {
    return (root_ / "cups.sock").string();
}

void PrivateCupsd::writeFiles() {
    // create_directories also makes the parents, so "bin" comes from "bin/backend". That folder is
    // a real one, not a link, because the private backends are written into it.
    for (const char* dir :
         {"etc", "spool", "spool/tmp", "cache", "state", "log", "bin/backend", "out", "home"}) {
        fs::create_directories(root_ / dir);
    }
    // Filters run as User lp under a root scheduler and must reach the spool and the PPD.
    fs::permissions(root_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    // Helper folders absent on this machine are left out, as a dangling link would be no use to
    // the scheduler.
    for (const char* helper : {"daemon", "filter", "notifier", "monitor", "driver", "cgi-bin"}) {
        if (fs::exists(systemServerBin / helper)) {
            fs::create_directory_symlink(systemServerBin / helper, root_ / "bin" / helper);
        }
    }
    const std::string r = root_.string();
    // Listening on the socket only; everyone may do everything, there is nobody else.
    writeFile(root_ / "etc/cupsd.conf",
              "Listen " + socketPath() +
                  "\n"
                  "LogLevel warn\n"
                  "Browsing No\n"
                  "WebInterface No\n"
                  "DefaultAuthType None\n"
                  "ErrorPolicy stop-printer\n"
                  // Keeps each job's document, to show what the filters were handed.
                  "PreserveJobFiles Yes\n"
                  "<Policy default>\n"
                  "  JobPrivateAccess all\n  JobPrivateValues none\n"
                  "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n"
                  "  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                  "</Policy>\n",
              fs::perms::owner_read | fs::perms::owner_write);
    // Every writable path is moved below the root folder, which keeps the machine's own spool,
    // cache and logs untouched and lets one remove_all clear everything. Only the data files are
    // shared with the system.
    writeFile(root_ / "etc/cups-files.conf",
              "ServerRoot " + r + "/etc\nRequestRoot " + r + "/spool\nTempDir " + r +
                  "/spool/tmp\nCacheDir " + r + "/cache\nStateDir " + r + "/state\nServerBin " + r +
                  "/bin\nDataDir /usr/share/cups\nDocumentRoot /usr/share/cups/doc-root\n" +
                  "ErrorLog " + r + "/log/error_log\nAccessLog " + r + "/log/access_log\n" +
                  "PageLog " + r + "/log/page_log\nFileDevice No\n" +
                  // The list of queues for old lpd clients; by default the machine's own.
                  "Printcap " + r + "/state/printcap\n",
              fs::perms::owner_read | fs::perms::owner_write);
    // A backend run with no arguments is being asked to list devices; these have none. The
    // capture file appears complete or not at all, so a reader never sees half a job.
    const fs::perms backendPerms = fs::perms::owner_all;  // cupsd runs only 0700 backends as root
    // CUPS passes the job number as the first argument and, when there is a file to print, its
    // name as the sixth; otherwise the data comes on standard input. Job 12 is written to
    // out/12.part and then renamed to out/12, a name captureFiles() accepts.
    writeFile(root_ / "bin/backend/z38capture",
              "#!/bin/sh\n"
              "[ $# -eq 0 ] && exit 0\n"
              "out='" +
                  r +
                  "/out'\n"
                  "if [ -n \"$6\" ]; then cat \"$6\"; else cat; fi > \"$out/$1.part\" || exit 1\n"
                  "mv \"$out/$1.part\" \"$out/$1\"\n",
              backendPerms);
    // The STATE line on standard error adds a reason to the queue, which queueReasons() then
    // returns.
    writeFile(root_ / "bin/backend/z38nopaper",
              "#!/bin/sh\n"
              "[ $# -eq 0 ] && exit 0\n"
              "echo 'STATE: +media-empty-error' >&2\n"
              "exit 4\n",  // CUPS_BACKEND_STOP: the queue stops, the job waits
              backendPerms);
    // Stops the queue the same way as the backend without paper, with a different reason, so the
    // two cases can be told apart.
    writeFile(root_ / "bin/backend/z38offline",
              "#!/bin/sh\n"
              "[ $# -eq 0 ] && exit 0\n"
              "echo 'STATE: +offline-report' >&2\n"
              "exit 4\n",
              backendPerms);
    // Holds the job active for two seconds, then becomes the capture backend. The quoted "$@"
    // passes the arguments on unchanged, even a job title with spaces.
    writeFile(root_ / "bin/backend/z38slow",
              "#!/bin/sh\n"
              "[ $# -eq 0 ] && exit 0\n"
              "sleep 2\n"
              "exec '" +
                  r + "/bin/backend/z38capture' \"$@\"\n",
              backendPerms);
}

void PrivateCupsd::start() {
    // -f keeps cupsd in the foreground, so the id returned is that of the scheduler itself and can
    // be waited for and signalled.
    pid_ = spawn(findProgram("cupsd"),
                 {"-f", "-c", (root_ / "etc/cupsd.conf").string(), "-s",
                  (root_ / "etc/cups-files.conf").string()},
                 root_ / "log/cupsd.out");
    const std::string socket = socketPath();
    bool exited = false;
    const bool ready = waitUntil(
        [&] {
            int status = 0;
            // A scheduler that dies at once, say over a bad configuration, ends the wait early
            // instead of using up the 5 seconds. waitpid has then already collected it, so the id
            // is cleared and stop() will not signal a number that may belong to another process.
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                exited = true;
                pid_ = -1;
                return true;
            }
            return socketAnswers(socket);
        },
        5s);
    // After a mere timeout pid_ is still set, and the constructor's catch block stops the process
    // through it. The log text goes into the message because the folder is deleted on the way out.
    if (exited || !ready) {
        throw std::runtime_error(std::string("private cupsd ") +
                                 (exited ? "exited" : "did not answer") + ":\n" + logText());
    }
}

// Asks politely first and gives the scheduler 3 seconds to finish, then kills it. Either way the
// child is collected, so no zombie remains.
void PrivateCupsd::stop() noexcept {
    // Also a guard for kill(): an id of -1 would send the signal to every process this user may
    // signal.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    const bool gone = waitUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, 3s);
    if (!gone) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
    }
    pid_ = -1;
}

// Joins the scheduler's console output and its error log, since a failure before the log is opened
// shows up in the first alone.
std::string PrivateCupsd::logText() const {
    return readFile(root_ / "log/cupsd.out") + readFile(root_ / "log/error_log");
}

// Builds NAME=value strings that point a CUPS client at this scheduler. The private HOME keeps the
// user's own lpoptions out of the result. With an empty queue name no default printer is set.
std::vector<std::string> PrivateCupsd::environment(const std::string& queue) const {
    std::vector<std::string> env{"CUPS_SERVER=" + socketPath(),
                                 "HOME=" + (root_ / "home").string()};
    if (!queue.empty()) {
        env.push_back("LPDEST=" + queue);
        env.push_back("PRINTER=" + queue);
    }
    return env;
}

// Must name each variable that environment() can set; keep the two lists in step.
std::vector<std::string> PrivateCupsd::clientVariables() {
    return {"CUPS_SERVER", "HOME", "LPDEST", "PRINTER"};
}

// Changes this process's own environment. The two printer variables are removed first because
// environment("") leaves them out, and a queue from an earlier call would otherwise remain the
// default.
void PrivateCupsd::applyEnvironment(const std::string& queue) const {
    ::unsetenv("LPDEST");
    ::unsetenv("PRINTER");
    for (const std::string& assignment : environment(queue)) {
        // Splits at the first equals sign, so a value may contain further ones.
        const auto equals = assignment.find('=');
        ::setenv(assignment.substr(0, equals).c_str(), assignment.substr(equals + 1).c_str(), 1);
    }
    // libcups keeps the server it read first; make it read CUPS_SERVER again.
    cupsSetServer(nullptr);
}

// Runs a CUPS tool against the private scheduler and waits for it. A missing tool, a non-zero exit
// or death by a signal becomes an exception that carries the tool's output where there is any.
void PrivateCupsd::runTool(const std::string& tool, const std::vector<std::string>& args) const {
    const std::string program = findProgram(tool);
    if (program.empty()) throw std::runtime_error(tool + " is not installed");
    // -h with the socket path comes before the other arguments, so the tool never turns to the
    // machine's own scheduler.
    std::vector<std::string> all{"-h", socketPath()};
    all.insert(all.end(), args.begin(), args.end());
    const fs::path log = root_ / "log/tool.out";
    std::error_code ignored;
    // spawn() appends, so the old log is removed to keep an error message to the output of this
    // one run.
    fs::remove(log, ignored);
    const pid_t pid = spawn(program, all, log);
    int status = 0;
    // A signal arriving in this process can interrupt the wait; the child is still running then,
    // so the wait is repeated.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(tool + " failed:\n" + readFile(log));
    }
}

// Cancels before enabling, otherwise the job that stopped the queue would start printing again at
// once. The last two calls undo a stopped and a rejecting queue respectively.
void PrivateCupsd::resume(const std::string& queue) const {
    runTool("cancel", {"-a", queue});
    runTool("cupsenable", {queue});
    runTool("cupsaccept", {queue});
}

// Includes finished and cancelled jobs, so the number does not drop when a job completes.
int PrivateCupsd::jobCount(const std::string& queue) const {
    return countJobs(socketPath(), queue, CUPS_WHICHJOBS_ALL);
}

// Counts jobs not yet finished. A job waiting in a stopped queue is among them.
int PrivateCupsd::activeJobCount(const std::string& queue) const {
    return countJobs(socketPath(), queue, CUPS_WHICHJOBS_ACTIVE);
}

int PrivateCupsd::queueState(const std::string& queue) const {
    return printerAttributes(socketPath(), queue).state;
}

std::vector<std::string> PrivateCupsd::queueReasons(const std::string& queue) const {
    return printerAttributes(socketPath(), queue).reasons;
}

// A queue that has not received its job yet is idle too, so submit first and wait afterwards. With
// a job stuck in a stopped queue this runs into the timeout.
bool PrivateCupsd::waitForIdle(const std::string& queue, std::chrono::milliseconds timeout) const {
    return waitUntil([&] { return activeJobCount(queue) == 0; }, timeout);
}

bool PrivateCupsd::waitForStopped(const std::string& queue,
                                  std::chrono::milliseconds timeout) const {
    return waitUntil([&] { return queueState(queue) == IPP_PSTATE_STOPPED; }, timeout);
}

namespace {

// The finished captures in the folder, in job order.
std::vector<std::pair<long, fs::path>> captureFiles(const fs::path& out) {
    std::vector<std::pair<long, fs::path>> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(out)) {
        const std::string name = entry.path().filename().string();
        // Takes names made of digits alone, so "12" counts and the unfinished "12.part" does not.
        // The unsigned char matters because isdigit is undefined for negative values.
        if (name.empty() || !std::all_of(name.begin(), name.end(),
                                         [](unsigned char c) { return std::isdigit(c) != 0; }))
            continue;
        files.emplace_back(std::stol(name), entry.path());
    }
    // Sorts by the number, not the text: job 9 comes before job 10, whereas as strings "10" would
    // come first.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

// The order is that of the job numbers, not of completion, so a slow job that finishes late can
// move the later captures up by one index.
std::vector<std::string> PrivateCupsd::captures() const {
    std::vector<std::string> result;
    for (const auto& file : captureFiles(root_ / "out"))
        result.push_back(readFile(file.second));
    return result;
}

// The index counts from 0, so index 1 waits until two captures exist. An empty optional means the
// timeout passed, which differs from a capture with no content.
std::optional<std::string> PrivateCupsd::waitForCapture(std::size_t index,
                                                        std::chrono::milliseconds timeout) const {
    std::vector<std::string> found;
    if (!waitUntil(
            [&] {
                // Keeps the list that met the condition, so the result below comes from the same
                // look at the folder.
                found = captures();
                return found.size() > index;
            },
            timeout)) {
        return std::nullopt;
    }
    return found[index];
}

// Like waitForCapture(), but also returns the job number, which jobName(), document() and
// documentFormat() take. While polling it looks at names alone and reads one file at the end; the
// rename in the backend guarantees that file is complete.
std::optional<PrivateCupsd::Capture> PrivateCupsd::waitForJob(
    std::size_t index, std::chrono::milliseconds timeout) const {
    std::vector<std::pair<long, fs::path>> found;
    if (!waitUntil(
            [&] {
                found = captureFiles(root_ / "out");
                return found.size() > index;
            },
            timeout)) {
        return std::nullopt;
    }
    return Capture{static_cast<int>(found[index].first), readFile(found[index].second)};
}

std::string PrivateCupsd::document(int job) const {
    char name[32];
    // Follows the scheduler's naming in the spool folder: job 7, first document, becomes
    // "d00007-001". The file outlasts the job because of PreserveJobFiles in the configuration,
    // and a job without one gives an empty string.
    std::snprintf(name, sizeof name, "d%05d-001", job);
    return readFile(root_ / "spool" / name);
}

namespace {

// One attribute of a job, as text.
std::string jobAttribute(const std::string& socket, int job, const char* name, ipp_tag_t tag) {
    const Http http = connectTo(socket);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/jobs/%d", job);
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    // Limits the answer to the one attribute wanted.
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 name);
    ipp_t* response = cupsDoRequest(http.get(), request, "/");
    std::string value;
    // The tag has to match the attribute's type as well as its name; if either differs nothing is
    // found and the value stays empty.
    if (ipp_attribute_t* attr = ippFindAttribute(response, name, tag)) {
        if (const char* text = ippGetString(attr, 0, nullptr)) value = text;
    }
    ippDelete(response);
    return value;
}

}  // namespace

std::string PrivateCupsd::jobName(int job) const {
    return jobAttribute(socketPath(), job, "job-name", IPP_TAG_NAME);
}

// Returns the MIME type recorded for the job's document, or an empty string when the scheduler
// reports none.
std::string PrivateCupsd::documentFormat(int job) const {
    const Http http = connectTo(socketPath());
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/jobs/%d", job);
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "document-format-supplied");
    ipp_t* response = cupsDoRequest(http.get(), request, "/");
    std::string format;
    if (ipp_attribute_t* attr =
            ippFindAttribute(response, "document-format-supplied", IPP_TAG_MIMETYPE)) {
        format = ippGetString(attr, 0, nullptr);
    }
    ippDelete(response);
    return format;
}

// Lets pdfinfo count the pages. Each call overwrites the same two files in the root folder, so
// calls must not overlap.
int PrivateCupsd::pdfPages(const std::string& pdf) const {
    const fs::path file = root_ / "count.pdf";
    const fs::path log = root_ / "log/pdfinfo.out";
    writeFile(file, pdf, fs::perms::owner_read | fs::perms::owner_write);
    std::error_code ignored;
    fs::remove(log, ignored);
    const pid_t pid = spawn(findProgram("pdfinfo"), {file.string()}, log);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::istringstream lines(readFile(log));
    for (std::string line; std::getline(lines, line);) {
        // Skips the six characters of "Pages:", and atoi passes over the blanks that follow, so
        // "Pages:          3" gives 3.
        if (line.starts_with("Pages:")) return std::atoi(line.c_str() + 6);
    }
    // Reached when pdfinfo printed no page line, for example because the data is not a PDF.
    return -1;
}

// Holds either a running scheduler or the reason why it did not start; both are empty when CUPS is
// not installed.
struct PrivateCupsdTest::Shared {
    std::unique_ptr<PrivateCupsd> cupsd;
    std::string startError;
};

// A static inside the function is created at first use, so it does not depend on the order in
// which other files' globals are set up.
PrivateCupsdTest::Shared& PrivateCupsdTest::shared() {
    static Shared suite;
    return suite;
}

// Starting the scheduler and its queues is slow, so it happens once per suite. An exception is
// kept as text here and reported by SetUp() for each test.
void PrivateCupsdTest::SetUpTestSuite() {
    Shared& suite = shared();
    // The object is shared by all suites built on this fixture, so an error from an earlier one
    // must not linger.
    suite.startError.clear();
    if (!PrivateCupsd::available()) return;
    try {
        suite.cupsd = std::make_unique<PrivateCupsd>();
    } catch (const std::exception& e) {
        suite.startError = e.what();
    }
}

// Stops the scheduler and deletes its folder now, rather than at program exit; the next suite
// starts a fresh one with empty queues.
void PrivateCupsdTest::TearDownTestSuite() {
    shared().cupsd.reset();
}

// Tells two cases apart: without CUPS the test is skipped, but an installed scheduler that failed
// to start is a test failure. Both leave SetUp() early, and GoogleTest then does not run the test
// body.
void PrivateCupsdTest::SetUp() {
    if (!PrivateCupsd::available()) {
        GTEST_SKIP()
            << "cupsd is not installed (Debian package cups-daemon); spooler tests skipped";
    }
    ASSERT_TRUE(shared().cupsd) << "private cupsd did not start: " << shared().startError;
}

// Valid once SetUp() has passed, as that is where the pointer is checked; the reference ends with
// the suite.
PrivateCupsd& PrivateCupsdTest::cupsd() {
    return *shared().cupsd;
}

}  // namespace testsupport
