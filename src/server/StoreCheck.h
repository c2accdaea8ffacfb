#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace server {

// What a data folder's four store files (common, user, ranking, auth) must be before a server
// serves them: each passes SQLite's quick check and holds its tables, and all carry one store
// identity (StoreIdentity), so a missing, empty or foreign file is refused. A folder with none
// of them is new; a folder from before identities is accepted (and then adopted) when no file
// is missing beside players who signed in or records without their accounts. Run by the
// server at start and by `poptower-server admin check`.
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
