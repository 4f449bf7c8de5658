// A small balance report from the real program: a few runs of the built-in
// player at two skills write their stats lines, balance_report turns them into
// the page, and every plotted point of the page is checked against the lines
// (worked out here from the JSON, not by the report's own reader).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

#ifdef BALANCE_REPORT_BINARY
int Shell(const std::string& cmd) {
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

/// (figure, series, skill text, x) -> y
using Points = std::map<std::tuple<std::string, std::string, std::string, int>, int>;

std::string SkillText(double skill) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", skill);
    return buf;
}

/// What the page must plot for the runs of one stats file (one skill).
void Expect(const std::vector<nlohmann::json>& lines, Points& want) {
    const std::string skill = SkillText(lines.front()["skill"].get<double>());
    std::map<std::string, int> reached = {{"life", 0}, {"speed", 0}, {"jumps", 0}};
    for (size_t i = 0; i < lines.size(); ++i) {
        const nlohmann::json& l = lines[i];
        const int x = static_cast<int>(i + 1);
        want[{"age", "age (months)", skill, x}] = l["age_months"].get<int>();
        want[{"gen", "earned", skill, x}] = l["gen_earned"].get<int>();
        want[{"gen", "total", skill, x}] = l["gen_total"].get<int>();
        const nlohmann::json& store = l["store"];
        const std::pair<const char*, const char*> upgrades[] = {
            {"life", "timeLevel"}, {"speed", "speedLevel"}, {"jumps", "jumpLevel"}};
        for (const auto& [series, key] : upgrades) {
            // An upgrade never bought has no key yet: level 0.
            const int level = store.contains(key) ? store[key].get<int>() : 0;
            want[{"upgrades", series, skill, x}] = level;
            // The first run after which the upgrade stands at each level.
            while (reached[series] < level)
                want[{"reach", series, skill, ++reached[series]}] = x;
        }
    }
}

TEST(BalanceReport, ThePagePlotsWhatTheStatsLinesSay) {
    std::string tmpl = (fs::temp_directory_path() / "lifespan-balance-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const fs::path dir = tmpl;
    Points want;
    std::vector<std::string> files;
    for (const char* skill : {"0.3", "0.9"}) {
        const fs::path stats = dir / (std::string("stats-") + skill + ".jsonl");
        const std::string cmd = std::string(LIFESPAN_BINARY) + " --headless --autoplay 4 --seed 9 --bot-skill " +
                                skill + " --stats '" + stats.string() + "' --data-dir '" +
                                (dir / skill).string() + "' >/dev/null 2>&1";
        ASSERT_EQ(Shell(cmd), 0) << cmd;
        std::vector<nlohmann::json> lines;
        std::istringstream in(ReadText(stats));
        for (std::string line; std::getline(in, line);)
            lines.push_back(nlohmann::json::parse(line));
        ASSERT_EQ(lines.size(), 4u) << "one line per run";
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i]["run"].get<int>(), static_cast<int>(i + 1));
            EXPECT_EQ(lines[i]["skill"].get<double>(), std::stod(skill));
            for (const char* key : {"life_seconds", "jumps_used", "walls_hit", "pickups", "store", "level"})
                EXPECT_TRUE(lines[i].contains(key)) << key;
            // The store after the run holds the next level.
            EXPECT_EQ(lines[i]["store"]["LevelNum"].get<int>(), lines[i]["level"].get<int>() + 1);
        }
        Expect(lines, want);
        files.push_back(stats.string());
    }
    // The runs start where a weak player stands: there is something to see.
    ASSERT_FALSE(want.empty());

    const fs::path page = dir / "report.html";
    ASSERT_EQ(Shell(std::string(BALANCE_REPORT_BINARY) + " -o '" + page.string() + "' '" + files[0] + "' '" +
                    files[1] + "' >/dev/null"),
              0);
    const std::string html = ReadText(page);
    EXPECT_EQ(html.find("<script"), std::string::npos) << "self-contained, nothing to run";
    EXPECT_EQ(html.find("http://www.w3.org/2000/svg"), html.find("http")) << "no outside link but the SVG name";
    const std::regex point(
        "<circle class=\"pt\" data-fig=\"([a-z]+)\" data-series=\"([^\"]+)\" data-skill=\"([0-9.]+)\" "
        "data-x=\"([0-9]+)\" data-y=\"(-?[0-9]+)\"");
    Points got;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), point); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        const auto key = std::make_tuple(m[1].str(), m[2].str(), m[3].str(), std::stoi(m[4].str()));
        EXPECT_EQ(got.count(key), 0u) << "a point drawn twice";
        got[key] = std::stoi(m[5].str());
    }
    EXPECT_EQ(got, want);
    // The skills side by side: one chart per figure and skill.
    for (const char* fig : {"age", "gen", "upgrades", "reach"})
        for (const char* skill : {"0.3", "0.9"})
            EXPECT_NE(html.find(std::string("<g class=\"chart\" data-fig=\"") + fig + "\" data-skill=\"" + skill + "\""),
                      std::string::npos)
                << fig << " " << skill;
    EXPECT_NE(html.find("<tr class=\"summary\" data-skill=\"0.3\" data-runs=\"4\">"), std::string::npos);
    std::error_code ec;
    fs::remove_all(dir, ec);
}
#endif

}  // namespace
