// The spooler's client library, loaded by the first print and not before; a machine without it
// prints the way a machine without a running scheduler does.
#include "printer/cups_library.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "printer/printer.h"
#include "support/descriptors_taken.h"
#include "support/error_of.h"
#include "system/error.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using testsupport::errorOf;

bool cupsInProcess() {
    void* handle = ::dlopen(printer::CupsLibrary::defaultName, RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) ::dlclose(handle);
    return handle != nullptr;
}

TEST(CupsLibrary, UnusableLibrariesGiveNoFunctions) {
    // Missing altogether, and present but not the spooler's (none of its functions).
    for (const char* name : {"libz38-no-such-cups.so.2", "libc.so.6"}) {
        printer::CupsLibrary library(name);
        EXPECT_EQ(library.api(), nullptr) << name;
        EXPECT_EQ(library.api(), nullptr) << name << ", asked again";
    }
    printer::CupsLibrary installed;
    const printer::CupsApi* api = installed.api();
    ASSERT_NE(api, nullptr) << "libcups.so.2 is a build dependency and should load";
    EXPECT_EQ(installed.api(), api);
    EXPECT_NE(api->httpSetTimeout, nullptr);
}

// A folder with a FIFO for the port and no scheduler behind CUPS_SERVER, so that nothing of
// the machine's own printing system answers.
class NoCups : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = "/tmp/z38nocups.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fifo_ = dir_ / "lp0";
        ASSERT_EQ(::mkfifo(fifo_.c_str(), 0600), 0);
        ::setenv("CUPS_SERVER", (dir_ / "no-cupsd.sock").c_str(), 1);
        ::setenv("HOME", dir_.c_str(), 1);
    }
    void TearDown() override {
        if (reader_ >= 0) ::close(reader_);
        fs::remove_all(dir_);
    }
    std::string drain() {
        std::string got;
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(reader_, buffer, sizeof buffer)) > 0)
            got.append(buffer, static_cast<std::size_t>(n));
        return got;
    }

    fs::path dir_;
    fs::path fifo_;
    int reader_ = -1;
};

TEST_F(NoCups, MissingLibraryIsNoSchedulerRunning) {
    const std::string missing = "libz38-no-such-cups.so.2";
    {
        auto printer = printer::makeSystemPrinter({(dir_ / "lp9").string(), 1s, missing});
        auto job = printer->startJob("Print All");
        EXPECT_EQ(errorOf([&] { job->checkReady(); }), sys::err::DeviceFault);
        EXPECT_EQ(errorOf([&] { job->writeLine("x"); }), sys::err::DeviceFault);
        // The package to install is named.
        EXPECT_EQ(job->cause(), "no parallel port at " + (dir_ / "lp9").string() +
                                    ", and the print spooler's library is missing; install "
                                    "libcups2");
        EXPECT_NO_THROW(job->close());
    }
    reader_ = ::open(fifo_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader_, 0);
    auto printer = printer::makeSystemPrinter({fifo_.string(), 1s, missing});
    auto job = printer->startJob("Print All");
    job->checkReady();
    job->writeLine("via port");
    job->close();
    EXPECT_EQ(drain(), "via port\r\n");

    // A destination named is never the port, with or without the library.
    ::setenv("LPDEST", "office", 1);
    auto named = printer->startJob("Print All");
    EXPECT_EQ(errorOf([&] { named->writeLine("x"); }), sys::err::DeviceFault);
    EXPECT_EQ(named->destination().name, "office");
    EXPECT_EQ(named->cause(), "the print spooler's library is missing; install libcups2");
    ::unsetenv("LPDEST");
    EXPECT_EQ(drain(), "");
}

// Out of file descriptors, neither the spooler nor the port can be reached: that is the error
// reported (67, too many files), whether a port is there or not.
TEST_F(NoCups, NoDescriptorToSpareIsReportedAsSuch) {
    // The undefined-behaviour checker reads memory through a descriptor of its own the first
    // time it checks an object of a type: one job and one error first, with descriptors to spare.
    printer::makeSystemPrinter({(dir_ / "lp9").string(), 1s})->startJob("Print All")->close();
    errorOf([] { throw sys::RuntimeError(sys::err::TooManyFiles); });
    for (const fs::path& port : {dir_ / "lp9", fifo_}) {
        auto printer = printer::makeSystemPrinter({port.string(), 1s});
        const testsupport::DescriptorsTaken taken;
        auto job = printer->startJob("Print All");
        EXPECT_EQ(errorOf([&] { job->checkReady(); }), sys::err::TooManyFiles) << port;
        EXPECT_EQ(errorOf([&] { job->writeLine("x"); }), sys::err::TooManyFiles) << port;
    }
}

TEST_F(NoCups, LibraryIsLoadedByTheFirstJobNotAtStart) {
    if (cupsInProcess()) GTEST_SKIP() << "an earlier test in this process left libcups loaded";
    auto printer = printer::makeSystemPrinter({(dir_ / "lp9").string(), 1s});
    EXPECT_FALSE(cupsInProcess()) << "made before any print, the printer loaded libcups";
    auto job = printer->startJob("Print All");
    EXPECT_TRUE(cupsInProcess());
    EXPECT_EQ(errorOf([&] { job->checkReady(); }), sys::err::DeviceFault);
}

}  // namespace
