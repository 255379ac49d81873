// The tables of the peer benchmark, in the form docs/benchmarks.md shows them.
#include <sstream>
#include <string>

#include "peers/bench.h"

namespace bench {
namespace {

std::string verdict(bool met) {
    return met ? "met" : "**not met**";
}

}  // namespace

// Only formats what the measuring methods have left in the maps. Missing figures become dashes in
// the tables, while a target lacking one of its figures is left out altogether: an absent line
// means not measured, neither met nor missed.
std::string Bench::report() const {
    std::ostringstream out;
    out << "### First complete screen, memory, idle\n\n"
        << "| program | first screen median ms | min ms | bytes | peak memory KiB (VmHWM) | "
           "idle CPU ms in "
        << config_.idleSeconds << " s | idle wake-ups | idle bytes |\n"
        << "|---|---|---|---|---|---|---|---|\n";
    // Walks programs_ rather than the maps, so the rows keep the order of the run and a program
    // without figures still gets its row.
    for (const auto& program : programs_) {
        const auto p = paint_.find(program.label);
        const auto i = idle_.find(program.label);
        out << "| " << program.label << " | ";
        if (p != paint_.end() && !p->second.ms.empty()) {
            out << fixed(median(p->second.ms)) << " | " << fixed(minimum(p->second.ms)) << " | "
                << fixed(median(p->second.bytes), 0) << " | "
                << fixed(median(p->second.peakKiB), 0);
        } else {
            out << "- | - | - | -";
        }
        out << " | ";
        if (i != idle_.end() && i->second.measured) {
            const auto& c = i->second.cost;
            // The cost is kept in nanoseconds: 2,500,000 of them are 2.5 ms. Wake-ups are the sum
            // of both kinds of context switch.
            out << fixed(static_cast<double>(c.cpuNanoseconds) / 1e6, 3) << " | "
                << c.voluntarySwitches + c.involuntarySwitches << " | " << i->second.bytes;
        } else {
            out << "- | - | -";
        }
        out << " |";
        if (p != paint_.end() && !p->second.note.empty()) out << " " << p->second.note;
        out << "\n";
    }

    out << "\n### One keystroke (Down) in a list\n\n"
        << "| list | keys | median ms to last byte | max ms | median ms to first byte | "
           "program's CPU ms per key | "
           "bytes per key | cells changed per key | bytes / glyph bytes of the changed cells | "
           "bytes / least encoding of the change |\n"
        << "|---|---|---|---|---|---|---|---|---|---|\n";
    for (const auto& [label, k] : keys_) {
        out << "| " << label << " | " << k.keys.size() << " | ";
        // Ends the row here, which also keeps the divisions by n below from dividing by zero.
        if (k.keys.empty()) {
            out << "- | - | - | - | - | - | - | - | " << k.note << "\n";
            continue;
        }
        const double n = static_cast<double>(k.keys.size());
        // Times are medians over the single keys, while processor time, bytes and cells are totals
        // shared out among them: 5,700,000 ns over 57 keys are 0.1 ms each. The lower bound of 1
        // on the divisors keeps both byte ratios defined when nothing was counted.
        out << fixed(median(k.complete()), 3) << " | " << fixed(maximum(k.complete()), 3) << " | "
            << fixed(median(k.firstByte()), 3) << " | "
            << fixed(static_cast<double>(k.cpuNanoseconds) / 1e6 / n, 3) << " | "
            << fixed(static_cast<double>(k.bytes()) / n, 1) << " | "
            << fixed(static_cast<double>(k.cells()) / n, 1) << " | "
            << fixed(static_cast<double>(k.bytes()) /
                     static_cast<double>(std::max<std::size_t>(k.cellBytes(), 1)))
            << " (worst key " << fixed(k.worstByteRatio()) << ") | "
            << fixed(static_cast<double>(k.bytes()) /
                     static_cast<double>(std::max<std::size_t>(k.leastBytes(), 1)))
            << " (worst key " << fixed(k.worstLeastRatio()) << ") |";
        if (!k.note.empty()) out << " " << k.note;
        out << "\n";
    }

    out << "\n### " << bench::TestData::kBigFiles << " files\n\n"
        << "| program | what | runs | median ms | min ms |\n|---|---|---|---|---|\n";
    for (const auto& [label, b] : big_) {
        out << "| " << label << " | " << b.what << " | " << b.ms.size() << " | ";
        if (b.ms.empty()) {
            out << "- | - | " << b.note << "\n";
        } else {
            out << fixed(median(b.ms), 1) << " | " << fixed(minimum(b.ms), 1) << " |"
                << (b.note.empty() ? "" : " " + b.note) << "\n";
        }
    }
    // Empty unless a run listed the big directory and could then be sampled.
    if (z38BigPeakKiB_) {
        out << "\nz38 peak memory with the big directory listed: " << fixed(*z38BigPeakKiB_, 0)
            << " KiB\n";
    }

    // Targets, each a ratio of this run's medians.
    out << "\n### Targets\n\n| target | figure | |\n|---|---|---|\n";
    // Gives nothing instead of zero when there are no times, so the tests below drop the target
    // rather than compare with a made-up figure.
    auto paintMedian = [&](const std::string& label) -> std::optional<double> {
        auto p = paint_.find(label);
        if (p == paint_.end() || p->second.ms.empty()) return std::nullopt;
        return median(p->second.ms);
    };
    // Looked up apart from the times, because sampling can fail in a run that was timed.
    auto peak = [&](const std::string& label) -> std::optional<double> {
        auto p = paint_.find(label);
        if (p == paint_.end() || p->second.peakKiB.empty()) return std::nullopt;
        return median(p->second.peakKiB);
    };
    auto z = paintMedian("z38");
    // With the floor at 4 ms and z38 at 5 ms the figure is 1.25x, and 5 <= 6 meets the target. The
    // verdict uses the medians themselves, not the rounded text.
    if (auto f = paintMedian("floor"); z && f) {
        out << "| first screen within 1.5x the floor | " << fixed(*z / *f) << "x | "
            << verdict(*z <= 1.5 * *f) << " |\n";
    }
    // The comparison is strict, so equal medians miss the target.
    for (const char* peer : {"dialog --menu", "whiptail --menu"}) {
        if (auto d = paintMedian(peer); z && d) {
            out << "| first screen faster than " << peer << " | " << fixed(*z / *d) << "x | "
                << verdict(*z < *d) << " |\n";
        }
    }
    // Both peaks are in KiB, so 2 MiB are 2048. For 5000 against a floor of 3464 the difference of
    // 1536 is shown as 1.5 MiB and meets the target.
    if (auto zm = peak("z38"), fm = peak("floor"); zm && fm) {
        out << "| peak memory within the floor + 2 MiB | floor + " << fixed((*zm - *fm) / 1024)
            << " MiB | " << verdict(*zm <= *fm + 2048) << " |\n";
    }
    // Zero is meant literally: one context switch in the idle span, voluntary or not, misses the
    // target.
    if (auto i = idle_.find("z38"); i != idle_.end() && i->second.measured) {
        const auto& c = i->second.cost;
        const auto wakeups = c.voluntarySwitches + c.involuntarySwitches;
        out << "| no CPU and no wake-ups while idle | " << c.cpuNanoseconds << " ns, " << wakeups
            << " wake-ups | " << verdict(c.cpuNanoseconds == 0 && wakeups == 0) << " |\n";
    }
    // A series that ended early still counts here, with the keys recorded up to that point.
    if (auto k = keys_.find("z38 file list"); k != keys_.end() && !k->second.keys.empty()) {
        const double ms = median(k->second.complete());
        out << "| a list keystroke under 1 ms | " << fixed(ms, 3) << " ms | " << verdict(ms < 1)
            << " |\n";
        const double ratio = static_cast<double>(k->second.bytes()) /
                             static_cast<double>(std::max<std::size_t>(k->second.cellBytes(), 1));
        // Both the total and the worst single key must stay within 2, so a good average cannot
        // hide one costly key: 1.5x overall with a worst key of 2.4x is a miss.
        out << "| no more than twice the bytes of the cells it changes: their glyphs | "
            << fixed(ratio) << "x (worst key " << fixed(k->second.worstByteRatio()) << "x) | "
            << verdict(ratio <= 2 && k->second.worstByteRatio() <= 2) << " |\n";
        // The same target with each run of changed cells given its cursor position and colours:
        // what any terminal program must send for them.
        const double least = static_cast<double>(k->second.bytes()) /
                             static_cast<double>(std::max<std::size_t>(k->second.leastBytes(), 1));
        // The divisor comes from leastEncoding, by way of pressAndMeasure.
        out << "| the same, against the least encoding of the change | " << fixed(least)
            << "x (worst key " << fixed(k->second.worstLeastRatio()) << "x) | "
            << verdict(least <= 2 && k->second.worstLeastRatio() <= 2) << " |\n";
    }
    auto bigMedian = [&](const std::string& label) -> std::optional<double> {
        auto b = big_.find(label);
        if (b == big_.end() || b->second.ms.empty()) return std::nullopt;
        return median(b->second.ms);
    };
    // For 120 ms against 600 ms the figure is 0.20x, which meets the limit of 0.25.
    if (auto zo = bigMedian("z38 open"), d = bigMedian("dialog --fselect"); zo && d) {
        out << "| 100,000 files shown in a quarter of dialog --fselect's time | " << fixed(*zo / *d)
            << "x | " << verdict(*zo <= 0.25 * *d) << " |\n";
    }
    auto big = keys_.find("z38 big list");
    auto ten = keys_.find("z38 ten list");
    if (big != keys_.end() && ten != keys_.end() && !big->second.keys.empty() &&
        !ten->second.keys.empty()) {
        // The same moves in both: the first Downs, within the visible rows.
        KeyFigures same;
        // Cuts the big series to the length of the ten-file one in case that ended early: of 57
        // and 40 keys, the first 40 are compared.
        same.keys.assign(
            big->second.keys.begin(),
            big->second.keys.begin() +
                static_cast<long>(std::min(big->second.keys.size(), ten->second.keys.size())));
        const double timeRatio = median(same.complete()) / median(ten->second.complete());
        // The quotient of the key counts turns the totals into bytes per key, which matters when
        // the big series is the shorter one: 4000 bytes in 40 keys against 5700 in 57 give 1.0.
        const double byteRatio =
            static_cast<double>(same.bytes()) /
            static_cast<double>(std::max<std::size_t>(ten->second.bytes(), 1)) *
            static_cast<double>(ten->second.keys.size()) / static_cast<double>(same.keys.size());
        // The target's text names the limit for time; the bytes have to stay within 1.1x as well.
        out << "| moving in 100,000 files as cheaply as in 10 (within 1.5x) | " << fixed(timeRatio)
            << "x the time, " << fixed(byteRatio) << "x the bytes | "
            << verdict(timeRatio <= 1.5 && byteRatio <= 1.1) << " |\n";
    }
    return out.str();
}

}  // namespace bench
