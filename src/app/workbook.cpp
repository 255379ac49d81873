// --format xlsx: one sheet of every save's rows, as the CSV has them, written by libxlsxwriter.
// The library is loaded at the first workbook, not linked: the full-screen program and every
// other report start without it and its own libraries, and a machine without it lacks only
// this form.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "app/report_formats.h"
#include "app/report_writers.h"
#include "system/library_symbol.h"

namespace app {

namespace {

constexpr const char* kLibrary = "libxlsxwriter.so.4";

// The library's calls the workbook makes.
struct XlsxApi {
    decltype(&::workbook_new_opt) workbookNewOpt = nullptr;
    decltype(&::workbook_add_worksheet) addWorksheet = nullptr;
    decltype(&::workbook_add_format) addFormat = nullptr;
    decltype(&::format_set_bold) setBold = nullptr;
    decltype(&::worksheet_write_string) writeString = nullptr;
    decltype(&::worksheet_write_number) writeNumber = nullptr;
    decltype(&::worksheet_set_column) setColumn = nullptr;
    decltype(&::worksheet_freeze_panes) freezePanes = nullptr;
    decltype(&::worksheet_autofilter) autofilter = nullptr;
    decltype(&::workbook_close) close = nullptr;
    decltype(&::lxw_strerror) strerror = nullptr;
};

// The library, loaded for the command's one workbook and unloaded with it.
class XlsxLibrary {
public:
    XlsxLibrary() : handle_(::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL)) {
        if (handle_ == nullptr) {
            const char* why = ::dlerror();
            fault_ = why != nullptr ? why : kLibrary;
            return;
        }
        const bool all = sys::resolveSymbol(handle_, "workbook_new_opt", api_.workbookNewOpt) &&
                         sys::resolveSymbol(handle_, "workbook_add_worksheet", api_.addWorksheet) &&
                         sys::resolveSymbol(handle_, "workbook_add_format", api_.addFormat) &&
                         sys::resolveSymbol(handle_, "format_set_bold", api_.setBold) &&
                         sys::resolveSymbol(handle_, "worksheet_write_string", api_.writeString) &&
                         sys::resolveSymbol(handle_, "worksheet_write_number", api_.writeNumber) &&
                         sys::resolveSymbol(handle_, "worksheet_set_column", api_.setColumn) &&
                         sys::resolveSymbol(handle_, "worksheet_freeze_panes", api_.freezePanes) &&
                         sys::resolveSymbol(handle_, "worksheet_autofilter", api_.autofilter) &&
                         sys::resolveSymbol(handle_, "workbook_close", api_.close) &&
                         sys::resolveSymbol(handle_, "lxw_strerror", api_.strerror);
        if (!all) fault_ = std::string(kLibrary) + " lacks a call a workbook needs";
    }
    ~XlsxLibrary() {
        if (handle_ != nullptr) ::dlclose(handle_);
    }
    XlsxLibrary(const XlsxLibrary&) = delete;
    XlsxLibrary& operator=(const XlsxLibrary&) = delete;

    // Why the library cannot be used, "" when it can.
    const std::string& fault() const { return fault_; }
    const XlsxApi& api() const { return api_; }

private:
    void* handle_;
    XlsxApi api_;
    std::string fault_;
};

// A file of the workbook's own that no other process can reach by name: created and unlinked
// at once, and named to the library by its descriptor. Closed, and so gone, on every way out.
class AnonymousFile {
public:
    AnonymousFile() {
        const char* dir = std::getenv("TMPDIR");
        std::string pattern =
            std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/z38-workbook-XXXXXX";
        fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd_ < 0) {
            error_ = errno;
            return;
        }
        ::unlink(pattern.c_str());
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    ~AnonymousFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    AnonymousFile(const AnonymousFile&) = delete;
    AnonymousFile& operator=(const AnonymousFile&) = delete;

    int error() const { return error_; }
    const std::string& path() const { return path_; }

    // Appends the whole file to `out`; false with errno when it cannot be read.
    bool readInto(std::string& out) const {
        std::array<char, 64 * 1024> block{};
        for (off_t at = 0;;) {
            const ssize_t n = ::pread(fd_, block.data(), block.size(), at);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return false;
            if (n == 0) return true;
            out.append(block.data(), static_cast<std::size_t>(n));
            at += n;
        }
    }

private:
    int fd_ = -1;
    int error_ = 0;
    std::string path_;
};

// Characters, not bytes, of UTF-8 text: what a column's width counts.
std::size_t characters(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

class WorkbookWriter : public ReportWriter {
public:
    std::string start() override {
        if (!library_.fault().empty()) {
            return "--format xlsx needs libxlsxwriter (" + library_.fault() + ")";
        }
        if (file_.error() != 0) {
            return std::string("cannot make the workbook: ") + std::strerror(file_.error());
        }
        const char* dir = std::getenv("TMPDIR");
        tmpdir_ = dir != nullptr && *dir != '\0' ? dir : "";
        // Rows go to the library's own temporary file as they come, so memory stays flat.
        lxw_workbook_options options{.constant_memory = 1,
                                     .tmpdir = tmpdir_.empty() ? nullptr : tmpdir_.data(),
                                     .use_zip64 = 0};
        workbook_ = api().workbookNewOpt(file_.path().c_str(), &options);
        if (workbook_ == nullptr) return "cannot make the workbook";
        sheet_ = api().addWorksheet(workbook_, "Crew");
        bold_ = api().addFormat(workbook_);
        if (sheet_ == nullptr || bold_ == nullptr) return "cannot make the workbook";
        api().setBold(bold_);
        for (std::size_t i = 0; i < Columns.size(); ++i) {
            const std::string name(Columns[i].name);
            api().writeString(sheet_, 0, column(i), name.c_str(), bold_);
            widths_[i] = name.size();
        }
        return {};
    }

    void add(const ShellReport& request, const LoadedSave& save, std::string& /*out*/) override {
        const SaveReport report = dataReport(request, save, crew_, hospital_);
        forEachRow(report, [this](std::span<const Cell> cells) { addRow(cells); });
        saves_ = true;
    }

    std::string finish(std::string& out) override {
        if (workbook_ == nullptr) return {};
        if (fault_ == LXW_NO_ERROR && saves_) {
            for (std::size_t i = 0; i < Columns.size(); ++i) {
                // Room for the text and the filter's button, within reason.
                const double width = static_cast<double>(std::min<std::size_t>(widths_[i], 60) + 3);
                api().setColumn(sheet_, column(i), column(i), width, nullptr);
            }
            api().freezePanes(sheet_, 1, 0);
            api().autofilter(sheet_, 0, 0, row_, column(Columns.size() - 1));
        }
        const lxw_error closed = api().close(workbook_);
        workbook_ = nullptr;
        if (fault_ == LXW_NO_ERROR) fault_ = closed;
        if (fault_ != LXW_NO_ERROR) {
            return std::string("cannot make the workbook: ") + api().strerror(fault_);
        }
        // Nothing loaded, nothing written, as the CSV writes nothing then.
        if (!saves_) return {};
        if (!file_.readInto(out)) {
            return std::string("cannot read the workbook back: ") + std::strerror(errno);
        }
        return {};
    }

    ~WorkbookWriter() override {
        if (workbook_ != nullptr) api().close(workbook_);
    }
    WorkbookWriter() = default;
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

private:
    const XlsxApi& api() const { return library_.api(); }
    static lxw_col_t column(std::size_t i) { return static_cast<lxw_col_t>(i); }

    void addRow(std::span<const Cell> cells) {
        if (fault_ != LXW_NO_ERROR) return;
        ++row_;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            lxw_error written = LXW_NO_ERROR;
            if (Columns[i].number) {
                written = api().writeNumber(sheet_, row_, column(i), cells[i].number, nullptr);
                widths_[i] = std::max<std::size_t>(widths_[i], 3);
            } else {
                // Every name a text cell, whatever it looks like: never a formula, a number or a
                // date.
                text_.assign(cells[i].text);
                written = api().writeString(sheet_, row_, column(i), text_.c_str(), nullptr);
                widths_[i] = std::max(widths_[i], characters(cells[i].text));
            }
            if (written != LXW_NO_ERROR) {
                fault_ = written;
                return;
            }
        }
    }

    XlsxLibrary library_;
    AnonymousFile file_;
    std::string tmpdir_;
    lxw_workbook* workbook_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* bold_ = nullptr;
    std::array<std::size_t, Columns.size()> widths_{};
    lxw_row_t row_ = 0;
    std::string text_;
    std::vector<reports::MemberData> crew_;
    std::vector<reports::MemberData> hospital_;
    lxw_error fault_ = LXW_NO_ERROR;
    bool saves_ = false;
};

}  // namespace

std::unique_ptr<ReportWriter> xlsxWriter() {
    return std::make_unique<WorkbookWriter>();
}

}  // namespace app
