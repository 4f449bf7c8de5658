/*
 * Reads JSON stats lines into runs, groups them by skill and draws them as SVG charts, either
 * within an HTML page or as one standalone picture. Both outputs take the same path: group the
 * runs, find one extent over all groups, then turn each group into series and each series into a
 * line with circles. The extent must be known before the first chart of a figure is drawn, because
 * every column is scaled by it. The only state that outlives a call is the constant list of
 * figures.
 */
#include "tools/balance_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::json;

struct Point {
    double x, y;
};
struct Series {
    std::string name;
    const char* colour;
    std::vector<Point> points;
};

const char* const kColours[] = {"#d9480f", "#1971c2", "#2f9e44", "#862e9c"};

std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Replaces the double quote too, so the result fits element text and double-quoted attributes
// alike. A single quote passes unchanged, so it must not go into a single-quoted attribute.
std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

/// A step of 1, 2 or 5 times a power of ten giving about five ticks up to `max`.
double TickStep(double max) {
    // The logarithm below needs a positive number.
    if (max <= 0) return 1;
    const double raw = max / 5.0;
    // For a max of 37, raw is 7.4 and p is 1; 1, 2 and 5 fall short of raw, so the step is 10.
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    // The lower limit of 1 keeps ticks on whole numbers, as the plotted values are integers: a max
    // of 2 has raw 0.4 and would otherwise get a step of 0.5.
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * p >= raw) return std::max(1.0, m * p);
    // Reached only when rounding in log10 and pow leaves 10 * p just below raw.
    return std::max(1.0, 10 * p);
}

/// The series of one figure for the runs of one skill (x: the run's place among them, from 1).
std::vector<Series> FigureSeries(const std::string& id, const std::vector<BalanceRun>& runs) {
    // Pointers to members choose the fields, so one lambda builds every figure that plots values
    // against runs.
    auto per = [&](std::initializer_list<std::pair<const char*, int BalanceRun::*>> fields) {
        std::vector<Series> out;
        size_t c = 0;
        for (const auto& [name, field] : fields) {
            Series s{name, kColours[c++ % 4], {}};
            for (size_t i = 0; i < runs.size(); ++i)
                s.points.push_back({static_cast<double>(i + 1), static_cast<double>(runs[i].*field)});
            out.push_back(std::move(s));
        }
        return out;
    };
    if (id == "age") return per({{"age (months)", &BalanceRun::age}});
    if (id == "gen") return per({{"earned", &BalanceRun::genEarned}, {"total", &BalanceRun::genTotal}});
    if (id == "upgrades")
        return per({{"life", &BalanceRun::timeLevel},
                    {"speed", &BalanceRun::speedLevel},
                    {"jumps", &BalanceRun::jumpLevel}});
    if (id == "reach") {
        // For each upgrade level k, the first run after which the upgrade stands at k or more.
        std::vector<Series> out;
        size_t c = 0;
        for (const auto& [name, field] : {std::pair{"life", &BalanceRun::timeLevel},
                                          std::pair{"speed", &BalanceRun::speedLevel},
                                          std::pair{"jumps", &BalanceRun::jumpLevel}})
        {
            Series s{name, kColours[c++ % 4], {}};
            int reached = 0;
            for (size_t i = 0; i < runs.size(); ++i) {
                // A rise of several levels in one run gives one point per level, all at that run:
                // levels 0, 2, 2, 3 give (1, 2), (2, 2) and (3, 4). A later drop adds nothing,
                // since reached never falls.
                while (runs[i].*field > reached) {
                    ++reached;
                    s.points.push_back({static_cast<double>(reached), static_cast<double>(i + 1)});
                }
            }
            out.push_back(std::move(s));
        }
        return out;
    }
    // An unknown id has no series, so Extent stays at 1 by 1 and the chart is an empty frame.
    return {};
}

struct Axes {
    const char* x;
    const char* y;
};
// The last return serves "age" as well as any id not compared above.
Axes AxesOf(const std::string& id) {
    if (id == "reach") return {"upgrade level", "runs needed"};
    if (id == "upgrades") return {"run", "level"};
    if (id == "gen") return {"run", "gen"};
    return {"run", "months"};
}

// Size and margins of one chart in SVG units. The plot area is what the margins leave: 380 - 56 -
// 14 = 310 wide and 240 - 30 - 38 = 172 high.
constexpr double kW = 380, kH = 240, kLeft = 56, kRight = 14, kTop = 30, kBottom = 38;

/// One chart; `xMax`/`yMax` shared by the row so that the columns compare.
std::string Chart(const std::string& id, double skill, const std::vector<Series>& series, double xMax,
                  double yMax, double dx = 0, double dy = 0) {
    const Axes axes = AxesOf(id);
    // Both maxima are divisors in X and Y below, so they must not be zero.
    xMax = std::max(1.0, xMax);
    yMax = std::max(1.0, yMax);
    const double xStep = TickStep(xMax), yStep = TickStep(yMax);
    // Rounding up to whole steps puts the last tick on the edge of the frame: 37 with a step of 10
    // becomes 40.
    xMax = std::ceil(xMax / xStep) * xStep;
    yMax = std::ceil(yMax / yStep) * yStep;
    const double pw = kW - kLeft - kRight, ph = kH - kTop - kBottom;
    auto X = [&](double x) { return dx + kLeft + x / xMax * pw; };
    // SVG's y grows downwards, so the value is taken off the bottom edge: with dy at 0, a value of
    // 0 lands at 202 and yMax at 30.
    auto Y = [&](double y) { return dy + kTop + ph - y / yMax * ph; };
    std::string s;
    s += "<g class=\"chart\" data-fig=\"" + id + "\" data-skill=\"" + Num(skill) + "\">\n";
    s += "<rect x=\"" + Num(dx + kLeft) + "\" y=\"" + Num(dy + kTop) + "\" width=\"" + Num(pw) + "\" height=\"" +
         Num(ph) + "\" fill=\"#fafafa\" stroke=\"#999\"/>\n";
    // The slack lets the last tick through when repeated addition ends slightly above the maximum.
    for (double t = 0; t <= yMax + 1e-9; t += yStep) {
        s += "<line x1=\"" + Num(X(0)) + "\" x2=\"" + Num(X(xMax)) + "\" y1=\"" + Num(Y(t)) + "\" y2=\"" +
             Num(Y(t)) + "\" stroke=\"#e3e3e3\"/>";
        s += "<text x=\"" + Num(X(0) - 4) + "\" y=\"" + Num(Y(t) + 4) + "\" text-anchor=\"end\">" + Num(t) +
             "</text>\n";
    }
    for (double t = 0; t <= xMax + 1e-9; t += xStep)
        s += "<text x=\"" + Num(X(t)) + "\" y=\"" + Num(Y(0) + 14) + "\" text-anchor=\"middle\">" + Num(t) +
             "</text>\n";
    s += "<text x=\"" + Num(X(xMax / 2)) + "\" y=\"" + Num(dy + kH - 6) + "\" text-anchor=\"middle\">" + axes.x +
         "</text>\n";
    s += "<text transform=\"translate(" + Num(dx + 12) + "," + Num(Y(yMax / 2)) +
         ") rotate(-90)\" text-anchor=\"middle\">" + axes.y + "</text>\n";
    s += "<text x=\"" + Num(dx + kLeft) + "\" y=\"" + Num(dy + 14) + "\" font-weight=\"bold\">skill " + Num(skill) +
         "</text>\n";
    // The legend shares its line with the skill caption and starts 70 units in to leave room for
    // it.
    double lx = dx + kLeft + 70;
    for (const Series& se : series) {
        s += "<rect x=\"" + Num(lx) + "\" y=\"" + Num(dy + 5) + "\" width=\"10\" height=\"10\" fill=\"" + se.colour +
             "\"/><text x=\"" + Num(lx + 14) + "\" y=\"" + Num(dy + 14) + "\">" + Escape(se.name) + "</text>\n";
        // 24 covers the swatch and the gaps, and 7 is a rough width per character, so "life"
        // advances the legend by 52. The unescaped name is counted, as that is what shows.
        lx += 24 + 7 * static_cast<double>(se.name.size());
    }
    // The limit is on the points of all series together: three series of 200 runs still get dots,
    // three of 201 do not.
    const bool dots = [&] {
        size_t n = 0;
        for (const Series& se : series)
            n += se.points.size();
        return n <= 600;
    }();
    for (const Series& se : series) {
        std::string poly;
        for (const Point& p : se.points)
            poly += Num(X(p.x)) + "," + Num(Y(p.y)) + " ";
        // A series may have no points, as in "reach" for an upgrade never bought; it then keeps
        // its legend entry but gets no line.
        if (!poly.empty())
            s += "<polyline fill=\"none\" stroke=\"" + std::string(se.colour) + "\" stroke-width=\"1.5\" points=\"" +
                 poly + "\"/>\n";
        // The numbers of each point ride on it (invisible when there are too many to draw as dots).
        for (const Point& p : se.points)
            s += "<circle class=\"pt\" data-fig=\"" + id + "\" data-series=\"" + Escape(se.name) +
                 "\" data-skill=\"" + Num(skill) + "\" data-x=\"" + Num(p.x) + "\" data-y=\"" + Num(p.y) +
                 "\" cx=\"" + Num(X(p.x)) + "\" cy=\"" + Num(Y(p.y)) + "\" r=\"" + (dots ? "2.2" : "0") +
                 "\" fill=\"" + se.colour + "\"/>\n";
    }
    s += "</g>\n";
    return s;
}

// Keys are rounded to three decimals, so that skills differing only by floating-point noise share
// a column: 0.3 and 0.30000001 meet. The map's order gives ascending columns, and the order within
// a group gives each run's place on the x axis. A group exists only once a run is put in it, so
// none is empty.
std::map<double, std::vector<BalanceRun>> BySkill(const std::vector<BalanceRun>& runs) {
    std::map<double, std::vector<BalanceRun>> out;
    for (const BalanceRun& r : runs)
        out[std::round(r.skill * 1000.0) / 1000.0].push_back(r);
    return out;
}

/// The largest x and y of a figure over every skill (the row's shared axes).
std::pair<double, double> Extent(const std::string& id, const std::map<double, std::vector<BalanceRun>>& groups) {
    // Starting at 1 gives a usable axis even with no runs or with zeros alone.
    double xMax = 1, yMax = 1;
    for (const auto& [skill, runs] : groups)
        for (const Series& s : FigureSeries(id, runs))
            for (const Point& p : s.points) {
                xMax = std::max(xMax, p.x);
                yMax = std::max(yMax, p.y);
            }
    return {xMax, yMax};
}

double Mean(const std::vector<BalanceRun>& runs, int BalanceRun::*field) {
    if (runs.empty()) return 0;
    double sum = 0;
    for (const BalanceRun& r : runs)
        sum += r.*field;
    return sum / static_cast<double>(runs.size());
}

// Clears ok on a missing or non-integer value but never sets it, so one flag can gather many
// calls. The contains test must come first, because reading a const json by key requires the key
// to exist. A value written as 3.0 counts as a float and is refused.
int Int(const json& j, const char* key, bool& ok) {
    if (!j.contains(key) || !j[key].is_number_integer()) {
        ok = false;
        return 0;
    }
    return j[key].get<int>();
}

}  // namespace

// The ids must match those compared in FigureSeries and AxesOf; an entry added here alone would
// give empty charts.
const std::vector<BalanceFigure>& BalanceFigures() {
    static const std::vector<BalanceFigure> figures = {
        {"age", "Age reached per run"},
        {"gen", "Gen earned and gen owned per run"},
        {"upgrades", "Upgrade levels over the runs (after each result screen)"},
        {"reach", "Runs needed to reach each upgrade level"},
    };
    return figures;
}

std::vector<BalanceRun> ReadBalanceRuns(std::istream& in, const std::string& name,
                                        std::vector<std::string>& problems) {
    std::vector<BalanceRun> runs;
    std::string line;
    // Blank lines are counted too, so the number in a problem matches the line in the file.
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        // With exceptions turned off, malformed JSON yields a discarded value, which is not an
        // object and is refused just below.
        const json j = json::parse(line, nullptr, false);
        auto refuse = [&](const std::string& why) { problems.push_back(name + ":" + std::to_string(n) + ": " + why); };
        if (!j.is_object()) {
            refuse("not a JSON object");
            continue;
        }
        bool ok = true;
        BalanceRun r;
        // The required fields share one flag, so a line with several gaps is reported once.
        r.run = Int(j, "run", ok);
        r.level = Int(j, "level", ok);
        r.age = Int(j, "age_months", ok);
        r.genEarned = Int(j, "gen_earned", ok);
        r.genTotal = Int(j, "gen_total", ok);
        r.timeLevel = Int(j, "time_level", ok);
        r.speedLevel = Int(j, "speed_level", ok);
        r.jumpLevel = Int(j, "jump_level", ok);
        if (!ok || !j.contains("skill") || !j["skill"].is_number()) {
            refuse("not a stats line (it lacks run, skill, level, age_months, gen_* or *_level)");
            continue;
        }
        r.skill = j["skill"].get<double>();
        if (!std::isfinite(r.skill) || r.skill < 0 || r.skill > 1) {
            refuse("skill outside [0, 1]");
            continue;
        }
        // These counts are optional: the flag is there only because Int needs one, and a missing
        // count stays 0.
        bool extra = true;
        r.jumps = Int(j, "jumps_used", extra);
        r.walls = Int(j, "walls_hit", extra);
        r.pickups = Int(j, "pickups", extra);
        if (j.contains("life_seconds") && j["life_seconds"].is_number()) r.lifeSeconds = j["life_seconds"].get<double>();
        // The levels after the result screen from the store (a key not there yet
        // is an upgrade never bought: level 0, as the game reads it).
        if (j.contains("store") && j["store"].is_object()) {
            const json& s = j["store"];
            // A store object replaces all three levels, even where it lacks the key: a time_level
            // of 3 beside an empty store becomes 0.
            bool any = true;
            r.timeLevel = Int(s, "timeLevel", any);
            r.speedLevel = Int(s, "speedLevel", any);
            r.jumpLevel = Int(s, "jumpLevel", any);
        }
        runs.push_back(r);
    }
    return runs;
}

std::string BalanceReportHtml(const std::vector<BalanceRun>& runs, const std::string& title) {
    const auto groups = BySkill(runs);
    std::string h;
    h += "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" + Escape(title) +
         "</title>\n<style>body{font-family:sans-serif;margin:24px;color:#222}table{border-collapse:collapse}"
         "td,th{padding:4px 10px;border-bottom:1px solid #ddd;text-align:right}th:first-child,td:first-child{"
         "text-align:left}.row{display:flex;flex-wrap:nowrap;gap:8px;overflow-x:auto}svg text{font-size:11px;font-family:sans-serif}"
         "</style></head><body>\n";
    h += "<h1>" + Escape(title) + "</h1>\n";
    h += "<p>" + std::to_string(runs.size()) + " runs of the built-in player at " + std::to_string(groups.size()) +
         " skill settings. Each column is one skill; the charts of a row share their axes.</p>\n";
    // The figures that tell a stuck player from a bored one, in numbers.
    h += "<table><tr><th>skill</th><th>runs</th><th>mean age (months)</th><th>mean gen earned</th>"
         "<th>mean walls hit</th><th>mean jumps</th><th>mean pick-ups</th><th>levels at the end (life/speed/jumps)"
         "</th></tr>\n";
    for (const auto& [skill, g] : groups) {
        char buf[512];
        // Groups are never empty, so back() is valid; it is the last run in input order, whose
        // levels stand for the end state.
        const BalanceRun& last = g.back();
        std::snprintf(buf, sizeof buf,
                      "<tr class=\"summary\" data-skill=\"%g\" data-runs=\"%zu\"><td>%g</td><td>%zu</td><td>%.1f</td>"
                      "<td>%.1f</td><td>%.2f</td><td>%.2f</td><td>%.2f</td><td>%d / %d / %d</td></tr>\n",
                      skill, g.size(), skill, g.size(), Mean(g, &BalanceRun::age), Mean(g, &BalanceRun::genEarned),
                      Mean(g, &BalanceRun::walls), Mean(g, &BalanceRun::jumps), Mean(g, &BalanceRun::pickups),
                      last.timeLevel, last.speedLevel, last.jumpLevel);
        h += buf;
    }
    h += "</table>\n";
    for (const BalanceFigure& f : BalanceFigures()) {
        h += "<h2>" + std::string(f.title) + "</h2>\n<div class=\"row\">\n";
        // Taken over all groups before the row's first chart, which is what makes its columns
        // comparable.
        const auto [xMax, yMax] = Extent(f.id, groups);
        for (const auto& [skill, g] : groups) {
            // Each chart has its own svg element here, so Chart keeps its default offsets of 0.
            h += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(kW) + "\" height=\"" + Num(kH) +
                 "\" viewBox=\"0 0 " + Num(kW) + " " + Num(kH) + "\">\n";
            h += Chart(f.id, skill, FigureSeries(f.id, g), xMax, yMax);
            h += "</svg>\n";
        }
        h += "</div>\n";
    }
    h += "</body></html>\n";
    return h;
}

std::string BalanceFigureSvg(const std::vector<BalanceRun>& runs, const std::string& figureId) {
    const auto groups = BySkill(runs);
    const auto [xMax, yMax] = Extent(figureId, groups);
    // At least one chart wide, so that an empty input still gives a picture with a size: three
    // skills give 1140, none gives 380.
    const double width = kW * static_cast<double>(std::max<size_t>(1, groups.size()));
    std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(width) + "\" height=\"" + Num(kH) +
                    "\" viewBox=\"0 0 " + Num(width) + " " + Num(kH) +
                    "\" font-family=\"sans-serif\" font-size=\"11\">\n<rect width=\"100%\" height=\"100%\" "
                    "fill=\"white\"/>\n";
    // All charts share one svg element here, so each is shifted right by the width of those before
    // it.
    double dx = 0;
    for (const auto& [skill, g] : groups) {
        s += Chart(figureId, skill, FigureSeries(figureId, g), xMax, yMax, dx, 0);
        dx += kW;
    }
    s += "</svg>\n";
    return s;
}
