// poptower-promo: the marketing service's stand-in on 127.0.0.1, run alone so the game can be
// pointed at it. Prints the settings to use and then each request as it arrives.
//
//   poptower-promo --port 8765 [--type slide]
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/promo/PromoArt.h"
#include "support/promo/PromoService.h"

namespace {

// A signal handler may portably write only a flag of this kind; the loop in main reads it.
volatile std::sig_atomic_t g_stop = 0;

// Only sets the flag, since Stop locks a mutex and joins a thread, which a signal handler must not
// do.
void OnSignal(int) {
    g_stop = 1;
}

int Usage() {
    std::fprintf(stderr, "usage: poptower-promo --port N [--type image|slide]\n"
                         "       poptower-promo --pictures DIR\n");
    return 2;
}

int WritePictures(const std::filesystem::path& folder) {
    std::error_code error;
    // The error is not tested here; a folder that could not be made shows up as a failed write
    // below.
    std::filesystem::create_directories(folder, error);
    const char* names[] = {"cp_101_image.png",   "cp_101_slide_1.png", "cp_101_slide_2.png",
                           "cp_101_slide_3.png", "badge_201.png",      "badge_202.png",
                           "badge_203.png"};
    for (const char* name : names) {
        std::vector<std::uint8_t> png = testsupport::PromoPicturePng(name);
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()),
                  static_cast<std::streamsize>(png.size()));
        // Writes are buffered, so the flush brings out a full disk as well as a file that never
        // opened. The first failure ends the run and leaves the earlier pictures in place.
        if (png.empty() || !out.flush()) {
            std::fprintf(stderr, "poptower-promo: cannot write %s\n", (folder / name).c_str());
            return 1;
        }
        std::printf("%s\n", (folder / name).c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    testsupport::PromoService::Options options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            char* end = nullptr;
            long port = std::strtol(argv[++i], &end, 10);
            // "80x" leaves `end` on the x, an empty argument parses as 0, and an overflow is
            // clamped far above 65535; all three print the usage.
            if (*end != '\0' || port < 1 || port > 65535)
                return Usage();
            options.port = static_cast<int>(port);
        } else if (arg == "--pictures" && i + 1 < argc) {
            // Returns at once, so no port is needed and later arguments are not read.
            return WritePictures(argv[++i]);
        } else if (arg == "--type" && i + 1 < argc) {
            options.type = argv[++i];
            if (options.type != "image" && options.type != "slide")
                return Usage();
        } else {
            // An option without its value lands here too, because each branch asks for a following
            // argument.
            return Usage();
        }
    }
    // Parsing accepts no 0, so 0 means --port was not given; the service itself would take it as
    // an ephemeral port.
    if (options.port == 0)
        return Usage();

    testsupport::PromoService service(options);
    // Set before Start so that the first request is printed too. The flush makes each line appear
    // at once when stdout is a pipe.
    service.SetOnRequest([](const std::string& target) {
        std::printf("%s\n", target.c_str());
        std::fflush(stdout);
    });
    std::string error;
    if (!service.Start(&error)) {
        std::fprintf(stderr, "poptower-promo: %s\n", error.c_str());
        return 1;
    }
    std::printf("poptower-promo: the marketing stand-in answers on %s\n"
                "Start the game with these settings (any game id works):\n"
                "  POPTOWER_SETTING_MARKETING_HOST=%s POPTOWER_SETTING_MARKETING_GAMEID=1\n"
                "Requests follow, one a line. Ctrl-C ends.\n",
                service.BaseUrl().c_str(), service.BaseUrl().c_str());
    std::fflush(stdout);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // The flag is polled, so a signal ends the loop within about a tenth of a second.
    while (!g_stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    service.Stop();
    return 0;
}
