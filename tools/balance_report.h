#pragma once
// The balance report: the stats lines of `lifespan --autoplay N --bot-skill S
// --stats FILE.jsonl` turned into one self-contained HTML page of SVG
// pictures, one column per skill, so that a designer sees at a glance whether
// a weak player is stuck and a strong one bored (tools/README.md).
//
// Every plotted point carries its numbers as data attributes
// (data-fig, data-series, data-skill, data-x, data-y), so that the page can
// be checked against the lines it was made from.
#include <istream>
#include <string>
#include <vector>

/// One run of the built-in player, as its stats line gives it.
struct BalanceRun {
    int run = 0;
    double skill = 1.0;
    int level = 0;
    int age = 0;  ///< months
    int genEarned = 0;
    int genTotal = 0;  ///< owned at the death, before the result screen
    /// Upgrade levels after the run's result screen (the store's; the run line's when the store has none).
    int timeLevel = 0, speedLevel = 0, jumpLevel = 0;
    int jumps = 0, walls = 0, pickups = 0;
    double lifeSeconds = 0.0;
};

/// Reads stats lines; a line that is not a stats line is left out and said in
/// `problems` as "NAME:LINE: why". Runs keep the order of the lines.
std::vector<BalanceRun> ReadBalanceRuns(std::istream& in, const std::string& name,
                                        std::vector<std::string>& problems);

/// The figures of the page, in their order: id and title.
struct BalanceFigure {
    const char* id;
    const char* title;
};
const std::vector<BalanceFigure>& BalanceFigures();

/// The whole page. Skills are the columns (ascending), the figures the rows;
/// a row shares its axes across the columns.
std::string BalanceReportHtml(const std::vector<BalanceRun>& runs, const std::string& title);

/// One figure (by id) for every skill side by side, as a standalone SVG (for the README).
std::string BalanceFigureSvg(const std::vector<BalanceRun>& runs, const std::string& figureId);
