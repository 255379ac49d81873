// How long the file list takes to read, sort and filter a directory, and to find a typed name in
// another case: on a directory of 100,000 files and on one of ten. The trees are made once in
// /tmp before the runs and removed afterwards.
#include <benchmark/benchmark.h>
#include <dirent.h>

#include <stdexcept>
#include <string>

#include "bench_tree.h"
#include "system/dirlist.h"
#include "system/pattern.h"

namespace {

// The kernel's share: a bare readdir loop that keeps nothing, the floor under every reading.
void readdirFloor(benchmark::State& state, const std::string& dir) {
    std::size_t entries = 0;
    for (auto _ : state) {
        DIR* handle = ::opendir(dir.c_str());
        if (handle == nullptr) throw std::runtime_error("cannot open the bench directory");
        entries = 0;
        while (const dirent* entry = ::readdir(handle))
            entries += entry->d_name[0] != '.';
        ::closedir(handle);
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = static_cast<double>(entries);
}

// Reading alone: every visible name kept, directories sorted, files left in reading order.
void listOnly(benchmark::State& state, const std::string& dir) {
    std::size_t files = 0;
    for (auto _ : state) {
        sys::DirListing listing = sys::listDirectory(dir);
        files = listing.fileCount();
        benchmark::DoNotOptimize(listing);
    }
    state.counters["files"] = static_cast<double>(files);
}

// The file list's own road: read once, then the files its pattern picks, in list order.
void listAndFilter(benchmark::State& state, const std::string& dir, const std::string& pattern) {
    std::size_t shown = 0;
    for (auto _ : state) {
        sys::DirListing listing = sys::listDirectory(dir);
        auto order = listing.filesMatching(sys::Pattern(pattern));
        shown = order.size();
        benchmark::DoNotOptimize(order);
    }
    state.counters["shown"] = static_cast<double>(shown);
}

// A new pattern on a listing already in memory, as typing "*.TXT" in the dialog costs.
void filterOnly(benchmark::State& state, const std::string& dir, const std::string& pattern) {
    const sys::DirListing listing = sys::listDirectory(dir);
    std::size_t shown = 0;
    for (auto _ : state) {
        auto order = listing.filesMatching(sys::Pattern(pattern));
        shown = order.size();
        benchmark::DoNotOptimize(order);
    }
    state.counters["shown"] = static_cast<double>(shown);
}

void resolveFolded(benchmark::State& state, const std::string& dir, const std::string& typed) {
    for (auto _ : state)
        benchmark::DoNotOptimize(sys::resolveName(dir, typed));
}

}  // namespace

int main(int argc, char** argv) {
    BenchTree large("z38-bench-", 100000);
    BenchTree small("z38-bench-", 10);
    large.addFolder("Sub");
    small.addFolder("Sub");
    benchmark::RegisterBenchmark("readdir floor/100000", readdirFloor, large.root())
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("listDirectory/100000", listOnly, large.root())
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("listDirectory/10", listOnly, small.root())
        ->Unit(benchmark::kMicrosecond);
    for (const char* pattern : {"*.BSG", "*.*"}) {
        const std::string p = pattern;
        benchmark::RegisterBenchmark(("listDirectory+filter(" + p + ")/100000").c_str(),
                                     listAndFilter, large.root(), p)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("listDirectory+filter(" + p + ")/10").c_str(), listAndFilter,
                                     small.root(), p)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("filter(" + p + ")/100000").c_str(), filterOnly, large.root(),
                                     p)
            ->Unit(benchmark::kMillisecond);
    }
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
