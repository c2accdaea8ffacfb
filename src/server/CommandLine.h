#pragma once
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace server {

// poptower-server's commands:
//   poptower-server --data DIR [--port N] [--host H] [--tz ZONE] [--playgames-secret FILE]
//   poptower-server admin --data DIR check   (the stores as the server checks them at start)
//   poptower-server admin --data DIR set-common <json-file-or-text>
//   poptower-server admin --data DIR add-email-account <email> [<password>]
// (the password is read from the input's first line when not given).
class CommandLine {
public:
    // Runs a command and returns the exit status. `waitForStop` blocks while the server serves
    // (until a signal, in the program).
    static int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err, const std::function<void()>& waitForStop);
};

} // namespace server
