// balance_report: stats lines of the built-in player (lifespan --autoplay N
// --bot-skill S --stats FILE.jsonl) to one self-contained HTML page.
//   balance_report [-o report.html] [--title TEXT] [--svg FIGURE FILE.svg] STATS.jsonl...
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/balance_report.h"

namespace {

// Returns the exit code for bad usage, so that main can print and leave in one statement; the help
// option ignores it and exits with 0.
int Usage() {
    std::fprintf(stderr,
                 "usage: balance_report [-o report.html] [--title TEXT] [--svg FIGURE FILE.svg] STATS.jsonl...\n"
                 "  FIGURE: age, gen, upgrades or reach\n");
    return 2;
}

// The stream is tested after close because buffered text may fail only when flushed. A failed open
// leaves the stream failed as well, so one test covers every stage.
bool Write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) std::fprintf(stderr, "balance_report: '%s' cannot be written\n", path.c_str());
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    std::string outPath = "balance_report.html", title = "lifespan balance report", svgFigure, svgPath;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option short of its values fails the argc test and falls through to the dash branch,
        // so a final "-o" prints the usage.
        if ((a == "-o" || a == "--title") && i + 1 < argc) {
            (a == "-o" ? outPath : title) = argv[++i];
        } else if (a == "--svg" && i + 2 < argc) {
            svgFigure = argv[++i];
            svgPath = argv[++i];
        } else if (a == "-h" || a == "--help") {
            Usage();
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            return Usage();
        } else {
            inputs.push_back(a);
        }
    }
    if (inputs.empty()) return Usage();
    // Without --svg the figure is empty and counts as known. A wrong id is refused before any
    // input is read.
    bool known = svgFigure.empty();
    for (const BalanceFigure& f : BalanceFigures())
        known |= svgFigure == f.id;
    if (!known) return Usage();
    std::vector<BalanceRun> runs;
    std::vector<std::string> problems;
    for (const std::string& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "balance_report: '%s' cannot be read\n", path.c_str());
            return 2;
        }
        // Runs are joined in argument order, which decides their places on the x axis within a
        // skill.
        std::vector<BalanceRun> some = ReadBalanceRuns(in, path, problems);
        runs.insert(runs.end(), some.begin(), some.end());
    }
    for (const std::string& p : problems)
        std::fprintf(stderr, "balance_report: %s (line left out)\n", p.c_str());
    // Tested after the problems are printed, so that input with only refused lines still shows
    // why.
    if (runs.empty()) {
        std::fprintf(stderr, "balance_report: no stats lines in the files given\n");
        return 1;
    }
    if (!Write(outPath, BalanceReportHtml(runs, title))) return 1;
    if (!svgPath.empty() && !Write(svgPath, BalanceFigureSvg(runs, svgFigure))) return 1;
    std::printf("balance_report: %zu runs -> %s\n", runs.size(), outPath.c_str());
    return 0;
}
