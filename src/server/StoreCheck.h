#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace server {

// What a data folder's four store files (common, user, ranking, auth) must be before a server
// serves them: each passes SQLite's quick check and holds its tables, and none is missing or
// empty beside the others (players' records without their accounts, or accounts without their
// records). A folder with none of them is new. Run by the server at start and by
// `poptower-server admin check`.
class StoreCheck {
public:
    struct Finding {
        std::filesystem::path file;
        std::string problem;
        // "<file>: <problem>"
        std::string text() const;
    };

    // Empty when the folder may be served.
    static std::vector<Finding> Run(const std::filesystem::path& dataDir);
    // The findings as one message, one per line.
    static std::string Describe(const std::vector<Finding>& findings);
};

} // namespace server
