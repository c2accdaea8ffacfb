#include "game/core/Guard.h"

#include <string>

#include "engine/Debug.h"

namespace {

// "void O_Board_OnceGame::Start()" -> "O_Board_OnceGame::Start": the return type and the
// parameters say nothing the file and line do not.
std::string_view Caller(std::string_view function) {
    const std::size_t open = function.find('(');
    if (open != std::string_view::npos)
        function = function.substr(0, open);
    const std::size_t space = function.rfind(' ');
    if (space != std::string_view::npos)
        function = function.substr(space + 1);
    return function;
}

// The path from the source root, the same whichever folder the build ran in.
std::string_view SourcePath(std::string_view file) {
    const std::size_t src = file.rfind("src/");
    return src == std::string_view::npos ? file : file.substr(src);
}

} // namespace

namespace guard {

void LogFailure(std::string_view condition, std::string_view message,
                const std::source_location& where) {
    std::string line(Caller(where.function_name()));
    line += ": ";
    line += message;
    line += " (";
    line += condition;
    line += ", ";
    line += SourcePath(where.file_name());
    line += ':';
    line += std::to_string(where.line());
    line += ')';
    Debug::LogError(line);
}

} // namespace guard
