// The game's entry point: reads the command line and runs the game.
#include <cstdio>

#include "engine/app/Application.h"

int main(int argc, char** argv) {
    vorna::AppOptions options;
    std::string error;
    if (!vorna::ParseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "vorna: %s\n%s", error.c_str(), vorna::Usage());
        return 2;
    }
    if (options.version) {
        std::printf("vorna %s\n", VORNA_VERSION);
        return 0;
    }
    if (options.help) {
        std::fputs(vorna::Usage(), stdout);
        return 0;
    }
    vorna::Application app(std::move(options));
    return app.Run();
}
