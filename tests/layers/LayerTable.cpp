/*
 * Reads the library graph out of the CMake lists with regular expressions, lays the README table
 * over it and checks the includes of the source tree against the result. ReadBuild fills a Table
 * with folders and direct links, ReadLayers starts from that and adds a problem for each
 * disagreement, and CheckIncludes asks Owner who holds a file and Reach what that owner may
 * include. CMake itself is not run, so only the plain forms of the commands are understood.
 * Trouble is gathered as text instead of stopping at the first case.
 */
#include "layers/LayerTable.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace layers {
namespace {

// A file that cannot be opened gives an empty string, not an error, so ReadBuild and ReadLayers
// test for existence first.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The file without its comments ("#" to the end of the line).
std::string WithoutComments(const std::string& cmake) {
    std::string out;
    std::istringstream in(cmake);
    for (std::string line; std::getline(in, line);) {
        if (auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        // The newline goes back in so that the last word of one line and the first of the next
        // stay apart.
        out += line + '\n';
    }
    return out;
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// The argument lists of every call to `command`, split at whitespace.
std::vector<std::vector<std::string>> Calls(const std::string& cmake, const std::string& command) {
    std::vector<std::vector<std::string>> calls;
    // The first group wants the beginning or a character that cannot be part of a name, so a
    // search for "set" does not hit "reset(". The second takes everything up to the next ")", line
    // ends included, so the arguments must hold no parentheses.
    const std::regex call("(^|[^A-Za-z0-9_])" + command + "\\s*\\(([^)]*)\\)");
    for (std::sregex_iterator it(cmake.begin(), cmake.end(), call), end; it != end; ++it)
        calls.push_back(Words((*it)[2].str()));
    return calls;
}

// Names with "::" are packages such as Some::Package; they have no folder here and are kept out of
// the links.
bool IsOurs(const std::string& target) {
    return target.find("::") == std::string::npos;
}

// "${CMAKE_CURRENT_SOURCE_DIR}/game" or "${GAME}/art" (GAME set by set()) below src/.
std::string FolderOf(std::string dir, const std::map<std::string, std::string>& vars) {
    // With GAME set to "${CMAKE_CURRENT_SOURCE_DIR}/game", "${GAME}/core" first becomes
    // "${CMAKE_CURRENT_SOURCE_DIR}/game/core", and cutting the prefix and its slash below leaves
    // "game/core".
    for (const auto& [name, value] : vars) {
        const std::string ref = "${" + name + "}";
        for (auto at = dir.find(ref); at != std::string::npos; at = dir.find(ref))
            dir.replace(at, ref.size(), value);
    }
    const std::string here = "${CMAKE_CURRENT_SOURCE_DIR}";
    if (dir.rfind(here, 0) == 0)
        dir.erase(0, here.size());
    while (!dir.empty() && dir.front() == '/')
        dir.erase(0, 1);
    // ReadLayers trims the README's folders the same way, so the two compare equal with or without
    // a closing slash.
    while (!dir.empty() && dir.back() == '/')
        dir.pop_back();
    return dir;
}

void AddLinks(Table& table, const std::vector<std::string>& args) {
    // target_link_libraries(target [PRIVATE|PUBLIC|INTERFACE] libs...)
    if (args.empty() || !table.libraries.count(args[0]))
        return;
    // Adds only to a library already in the table, so ReadBuild must register the add_library
    // targets before it comes here. The visibility words are skipped wherever they stand.
    for (std::size_t i = 1; i < args.size(); ++i)
        if (args[i] != "PRIVATE" && args[i] != "PUBLIC" && args[i] != "INTERFACE" &&
            IsOurs(args[i]))
            table.libraries[args[0]].links.insert(args[i]);
}

bool IsSource(const fs::path& file) {
    const std::string ext = file.extension().string();
    return ext == ".h" || ext == ".cpp" || ext == ".inl";
}

// Names come out in the set's sorted order, so a message reads the same on each run; an empty set
// reads "nothing".
std::string Join(const std::set<std::string>& names) {
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "nothing" : out;
}

} // namespace

std::string Table::Owner(const std::string& pathInSrc) const {
    std::string best;
    std::size_t bestLength = 0;
    for (const auto& [name, lib] : libraries) {
        // A library made by plain add_library has no folder and can own no file.
        if (lib.folder.empty())
            continue;
        // The slash belongs to the prefix, so "game/core" does not own "game/corelib/x.h". With
        // nested folders the longer prefix wins: for "game/tower/records/a.h",
        // "game/tower/records/" with 19 characters beats "game/tower/" with 11.
        const std::string prefix = lib.folder + "/";
        if (pathInSrc.rfind(prefix, 0) == 0 && prefix.size() > bestLength) {
            best = name;
            bestLength = prefix.size();
        }
    }
    return best;
}

// Walks the links with a stack; the insert test queues each library once, so even a cycle comes to
// an end. The start is not in the result unless a cycle leads back to it, which is why
// CheckIncludes compares the owner separately. A name the table lacks stays in the result but
// leads no further.
std::set<std::string> Table::Reach(const std::string& name) const {
    std::set<std::string> reached;
    std::vector<std::string> todo{name};
    while (!todo.empty()) {
        const std::string next = todo.back();
        todo.pop_back();
        auto it = libraries.find(next);
        if (it == libraries.end())
            continue;
        for (const std::string& l : it->second.links)
            if (reached.insert(l).second)
                todo.push_back(l);
    }
    return reached;
}

Table ReadBuild(const fs::path& root) {
    Table table;
    const fs::path srcList = root / "src" / "CMakeLists.txt";
    if (!fs::exists(srcList)) {
        table.problems.push_back("no " + srcList.string());
        return table;
    }
    const std::string cmake = WithoutComments(ReadText(srcList));
    std::map<std::string, std::string> vars;
    for (const auto& args : Calls(cmake, "set"))
        if (args.size() == 2)
            vars[args[0]] = args[1];
    for (const auto& args : Calls(cmake, "poptower_library")) {
        if (args.size() < 2) {
            table.problems.push_back("a poptower_library call without a folder");
            continue;
        }
        Library lib{args[0], FolderOf(args[1], vars), {}};
        // Words count as links only after DEPS. EXCLUDE switches that off again, so its regex is
        // not taken for a library.
        bool inDeps = false;
        for (std::size_t i = 2; i < args.size(); ++i) {
            if (args[i] == "EXCLUDE") {
                ++i; // its regex; the subfolder it leaves out is another library's
                inDeps = false;
            } else if (args[i] == "DEPS") {
                inDeps = true;
            } else if (inDeps && IsOurs(args[i])) {
                lib.links.insert(args[i]);
            }
        }
        table.libraries[lib.name] = lib;
    }
    // Runs after the poptower_library calls, so a library that has a folder keeps it, and before
    // the links, so AddLinks finds these targets.
    for (const auto& args : Calls(cmake, "add_library"))
        if (!args.empty() && !table.libraries.count(args[0]))
            table.libraries[args[0]] = Library{args[0], "", {}};
    for (const auto& args : Calls(cmake, "target_link_libraries"))
        AddLinks(table, args);

    // The app folder: its targets may include whatever any of them links.
    const fs::path appList = root / "src" / "app" / "CMakeLists.txt";
    if (fs::exists(appList)) {
        const std::string app = WithoutComments(ReadText(appList));
        Library appLib{"app", "app", {}};
        // The app's own targets are all gathered before a link is read, so a link from one of them
        // to another is left out whatever the order of the calls.
        std::set<std::string> own;
        for (const char* command : {"add_library", "add_executable"})
            for (const auto& args : Calls(app, command))
                if (!args.empty())
                    own.insert(args[0]);
        for (const auto& args : Calls(app, "target_link_libraries"))
            for (std::size_t i = 1; i < args.size(); ++i)
                if (IsOurs(args[i]) && !own.count(args[i]) && args[i] != "PRIVATE" &&
                    args[i] != "PUBLIC" && args[i] != "INTERFACE")
                    appLib.links.insert(args[i]);
        table.libraries["app"] = appLib;
    }
    return table;
}

Table ReadLayers(const fs::path& root) {
    Table table = ReadBuild(root);
    const fs::path readme = root / "src" / "game" / "README.md";
    if (!fs::exists(readme)) {
        table.problems.push_back("no " + readme.string());
        return table;
    }
    // | `game_core` | `game/core` | `game_art`, `services_cloud` | ... |
    const std::regex row(R"(^\|\s*`(game_[A-Za-z0-9_]+)`\s*\|\s*`([^`]+)`\s*\|([^|]*)\|)");
    const std::regex name("`([^`]+)`");
    std::set<std::string> rowsBelow, seen;
    std::istringstream in(ReadText(readme));
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, row))
            continue;
        const std::string lib = m[1].str();
        std::string folder = m[2].str();
        while (!folder.empty() && folder.back() == '/')
            folder.pop_back();
        std::set<std::string> links;
        const std::string cell = m[3].str();
        for (std::sregex_iterator it(cell.begin(), cell.end(), name), end; it != end; ++it)
            links.insert((*it)[1].str());
        for (const std::string& l : links) {
            const bool game = l.rfind("game_", 0) == 0;
            // A row joins rowsBelow only after its links are checked, so the set holds just the
            // rows already read, and a library that links itself is reported too.
            if (game && !rowsBelow.count(l))
                table.problems.push_back("README: " + lib + " links " + l +
                                         ", which is not a row below it");
            else if (!game && !table.libraries.count(l))
                table.problems.push_back("README: " + lib + " links " + l +
                                         ", which the build does not define");
        }
        auto built = table.libraries.find(lib);
        if (built == table.libraries.end()) {
            table.problems.push_back("README: " + lib + " is not a library of the build");
        } else {
            if (built->second.folder != folder)
                table.problems.push_back("README: " + lib + " is in " + folder +
                                         ", the build takes " + built->second.folder);
            // Whole sets are compared: order and repeats in the cell do not matter, a missing or
            // extra link does.
            if (built->second.links != links)
                table.problems.push_back("README: " + lib + " links " + Join(links) +
                                         ", the build links " + Join(built->second.links));
        }
        rowsBelow.insert(lib);
        seen.insert(lib);
    }
    // The other direction: game libraries of the build that had no row. A library such as engine
    // needs none.
    for (const auto& [lib, info] : table.libraries)
        if (lib.rfind("game_", 0) == 0 && !seen.count(lib))
            table.problems.push_back("README: no row for the build's " + lib);
    return table;
}

std::vector<std::string> CheckIncludes(const Table& table, const fs::path& root) {
    std::vector<std::string> found;
    const fs::path src = root / "src";
    // Spaces around "#" are allowed; includes in angle brackets do not match and are not checked.
    const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
        std::vector<fs::path>
            files;
    for (const auto& entry : fs::recursive_directory_iterator(src))
        if (entry.is_regular_file() && IsSource(entry.path()))
            files.push_back(entry.path());
    // Directory iteration has no fixed order, so sorting keeps the findings in the same order on
    // each run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string path = fs::relative(file, src).generic_string();
        const std::string owner = table.Owner(path);
        if (owner.empty()) {
            found.push_back(path + ": in no library's folder");
            continue;
        }
        const std::set<std::string> reach = table.Reach(owner);
        std::istringstream in(ReadText(file));
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            if (!std::regex_search(line, m, include))
                continue;
            // From the include root, else beside the file; anything else is not ours.
            std::string target = m[1].str();
            if (!fs::exists(src / target)) {
                const fs::path beside = (file.parent_path() / target).lexically_normal();
                if (!fs::exists(beside))
                    continue;
                // "../core/Base.h" in game/board/Board.h becomes "game/core/Base.h", the form
                // below src/ that Owner expects.
                target = fs::relative(beside, src).generic_string();
            }
            const std::string to = table.Owner(target);
            // A target without an owner is passed over here; if it is a source file below src/,
            // the outer loop reports it under its own path.
            if (to.empty() || to == owner || reach.count(to))
                continue;
            // at() cannot miss, since owner is a key that Owner took from the same map.
            found.push_back(path + ": #include \"" + m[1].str() + "\" reaches " + to + " (" +
                            owner + " links " + Join(table.libraries.at(owner).links) + ")");
        }
    }
    return found;
}

} // namespace layers
