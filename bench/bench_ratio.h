#pragma once
// A Google Benchmark main that also prints ratios of benchmarks measured in
// the same run: "ratio NAME / BASELINE = x". Each bench lists its pairs.
// With --benchmark_repetitions the ratio is of the medians. Ratios are of CPU
// time (what a shared machine disturbs least), or of wall time for the
// benchmarks that measure it (UseRealTime, several threads).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const bool wall = r.run_name.time_type == "real_time";
            const double t = wall ? r.GetAdjustedRealTime() : r.GetAdjustedCPUTime();
            if (r.run_type == Run::RT_Iteration)
                times_[r.benchmark_name()] = t;
            else if (r.aggregate_name == "median")
                medians_[r.run_name.str()] = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatios(const std::vector<std::pair<std::string, std::string>>& pairs) const {
        const auto& t = medians_.empty() ? times_ : medians_;
        for (auto& [name, base] : pairs) {
            auto a = t.find(name), b = t.find(base);
            if (a == t.end() || b == t.end() || b->second <= 0) continue;
            std::printf("ratio %s / %s = %.2f\n", name.c_str(), base.c_str(), a->second / b->second);
        }
    }

private:
    std::map<std::string, double> times_;
    std::map<std::string, double> medians_;
};

inline int RunWithRatios(int argc, char** argv,
                         const std::vector<std::pair<std::string, std::string>>& pairs) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios(pairs);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
