#include "server/CommandLine.h"

#include <csignal>
#include <iostream>
#include <pthread.h>

int main(int argc, char** argv) {
    // The server's threads inherit a mask without SIGINT and SIGTERM, so the main thread alone
    // takes them and stops the server in order.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::vector<std::string> args(argv, argv + argc);
    return server::CommandLine::Run(args, std::cin, std::cout, std::cerr, [&] {
        int received = 0;
        sigwait(&stopSignals, &received);
    });
}
