// How long the file list takes to read, sort and filter a directory, and to find a typed name in
// another case: on a directory of 100,000 files and on one of ten. The trees are made once in
// /tmp before the runs and removed afterwards.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "system/dirlist.h"
#include "system/pattern.h"

namespace {

// Half the names match "*.BSG", in mixed case, as a game folder with notes beside it would.
class BenchTree {
public:
    explicit BenchTree(int fileCount) {
        std::string pattern = "/tmp/z38-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        for (int i = 0; i < fileCount; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, i % 2 ? "Crew%06d.BSG" : "notes%06d.txt", i);
            int fd = ::open((root_ + "/" + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            if (fd < 0) throw std::runtime_error("cannot create bench files");
            ::close(fd);
        }
        ::mkdir((root_ + "/Sub").c_str(), 0755);
    }
    ~BenchTree() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    BenchTree(const BenchTree&) = delete;
    BenchTree& operator=(const BenchTree&) = delete;
    const std::string& root() const { return root_; }

private:
    std::string root_;
};

void listAndFilter(benchmark::State& state, const std::string& dir) {
    std::size_t shown = 0;
    for (auto _ : state) {
        sys::DirListing listing = sys::listDirectory(dir);
        shown = 0;
        for (const auto& name : listing.files)
            shown += sys::matchesPattern("*.BSG", name);
        benchmark::DoNotOptimize(shown);
    }
    state.counters["shown"] = static_cast<double>(shown);
}

// The file list's own road: the pattern applied while reading, so only shown names are sorted.
void listFiltered(benchmark::State& state, const std::string& dir) {
    std::size_t shown = 0;
    for (auto _ : state) {
        sys::DirListing listing = sys::listDirectory(dir, "*.BSG");
        shown = listing.files.size();
        benchmark::DoNotOptimize(listing);
    }
    state.counters["shown"] = static_cast<double>(shown);
}

void resolveFolded(benchmark::State& state, const std::string& dir, const std::string& typed) {
    for (auto _ : state)
        benchmark::DoNotOptimize(sys::resolveName(dir, typed));
}

}  // namespace

int main(int argc, char** argv) {
    BenchTree large(100000);
    BenchTree small(10);
    benchmark::RegisterBenchmark("listDirectory+filter/100000", listAndFilter, large.root())
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("listDirectory+filter/10", listAndFilter, small.root())
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("listDirectory(*.BSG)/100000", listFiltered, large.root())
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("listDirectory(*.BSG)/10", listFiltered, small.root())
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("resolveName folded/100000", resolveFolded, large.root(),
                                 std::string("crew000001.bsg"))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("resolveName folded/10", resolveFolded, small.root(),
                                 std::string("crew000001.bsg"))
        ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
