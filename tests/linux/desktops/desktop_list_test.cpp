// SPDX-License-Identifier: MIT
// The table of desktops (data/desktops) against the copies of it that are
// not made from it: the chooser gives each desktop its back end, every
// document that lists the desktops lists them all, and the tests' packages
// run each one for real.
#include "platform/linux/desktops/desktop_backend.h"

#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace tapisto {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = TAPISTO_SOURCE_DIR;

struct Desktop {
    std::string name, shortName, session, backEnd;
    bool kept = false, linked = false;
    std::string package;
};

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<Desktop> readTable()
{
    std::vector<Desktop> rows;
    std::istringstream in(readFile(kSource / "data/desktops"));
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, '|');)
            f.push_back(field);
        EXPECT_EQ(f.size(), 7u) << "data/desktops: " << line;
        if (f.size() != 7)
            continue;
        rows.push_back({f[0], f[1] == "-" ? "" : f[1], f[2], f[3], f[4] == "yes", f[5] == "yes", f[6]});
    }
    return rows;
}

class DesktopList : public ::testing::Test {
protected:
    void SetUp() override
    {
        table = readTable();
        ASSERT_FALSE(table.empty()) << "no desktops in " << kSource / "data/desktops";
    }
    std::vector<Desktop> table;
};

TEST_F(DesktopList, TheChooserGivesEachItsBackEnd)
{
    for (const Desktop& d : table) {
        const DesktopEnvironment env{d.session, "", "", "", ""};
        EXPECT_EQ(desktopKindName(chooseDesktop(env)), d.backEnd)
            << d.name << " (XDG_CURRENT_DESKTOP=" << d.session << ")";
    }
}

// The program's own table (desktopTable()) and this one name the same back
// ends: a desktop added to one is in the other.
TEST_F(DesktopList, TheProgramsTableHasTheSameBackEnds)
{
    std::set<std::string> listed, inCode;
    for (const Desktop& d : table)
        listed.insert(d.backEnd);
    for (const DesktopRow& row : desktopTable()) {
        if (row.make)
            inCode.insert(row.name);
    }
    EXPECT_EQ(listed, inCode);
}

TEST_F(DesktopList, TheTestsRunEachDesktopForReal)
{
    const std::string deps = readFile(kSource / "scripts/deps.sh");
    const QRegularExpressionMatch list =
        QRegularExpression(R"((^|\n)test=\(([^)]*)\))").match(QString::fromStdString(deps));
    ASSERT_TRUE(list.hasMatch()) << "no test=(...) list in scripts/deps.sh";
    std::istringstream words(list.captured(2).toStdString());
    const std::set<std::string> packages{std::istream_iterator<std::string>(words), {}};
    for (const Desktop& d : table)
        EXPECT_TRUE(packages.count(d.package)) << d.name << ": " << d.package << " is not in deps.sh's test list";
}

// A list in prose that names more than half of the desktops claims to be
// one of the whole lists: all of them, those whose setting stays after
// logging out, or those named a hard link. Shorter ones (the dconf
// desktops, say) are about some of them and are left alone. The release
// notes are history and are not read.
TEST_F(DesktopList, EachDocumentListsThemAll)
{
    std::set<std::string> all, kept, linked;
    std::vector<std::string> names;
    std::map<std::string, std::string> canonical;
    for (const Desktop& d : table) {
        all.insert(d.name);
        if (d.kept)
            kept.insert(d.name);
        if (d.linked)
            linked.insert(d.name);
        for (const std::string& n : {d.name, d.shortName}) {
            if (!n.empty()) {
                names.push_back(n);
                canonical[n] = d.name;
            }
        }
    }
    // The longest first: "KDE Plasma" before "Plasma".
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    // Qt's expressions rather than <regex>: gcc 12 warns falsely inside
    // <regex> under the sanitizers' -O2 -Werror build.
    QString name;
    for (const std::string& n : names)
        name += (name.isEmpty() ? "" : "|") + QRegularExpression::escape(QString::fromStdString(n));
    name = "(?:" + name + ")";
    const QRegularExpression list("\\b" + name + "(?:(?:,? and |, )" + name + ")*\\b");
    const QRegularExpression one(name);

    std::vector<fs::path> documents{kSource / "README.md", kSource / "CONTRIBUTING.md", kSource / "bench/README.md"};
    // The upstream tarball has no debian/.
    if (fs::exists(kSource / "debian/control"))
        documents.push_back(kSource / "debian/control");
    for (const auto& folder : {kSource / "docs", kSource / "data"}) {
        if (!fs::is_directory(folder))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            const auto ext = entry.path().extension();
            if (entry.is_regular_file() && (ext == ".md" || ext == ".in"))
                documents.push_back(entry.path());
        }
    }

    int checked = 0;
    for (const fs::path& document : documents) {
        // One line of prose, whatever the wrapping or indentation.
        const QString text = QString::fromStdString(readFile(document)).replace(QRegularExpression(R"(\s+)"), " ");
        for (auto m = list.globalMatch(text); m.hasNext();) {
            const QString found = m.next().captured();
            std::set<std::string> listed;
            for (auto n = one.globalMatch(found); n.hasNext();)
                listed.insert(canonical[n.next().captured().toStdString()]);
            if (listed.size() * 2 <= table.size())
                continue;
            ++checked;
            EXPECT_TRUE(listed == all || listed == kept || listed == linked)
                << fs::relative(document, kSource).string() << ": \"" << found.toStdString()
                << "\" is none of the lists data/desktops gives";
        }
    }
    // The README lists them: a pattern that matched nothing would pass anything.
    EXPECT_GE(checked, 2);
}

}  // namespace
}  // namespace tapisto
