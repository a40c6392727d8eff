// vorna-server: the command line around the server library.
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <exception>

#include "server/HttpServer.h"
#include "server/OpenStorage.h"
#include "server/ServerOptions.h"
#include "server/Service.h"
#include "server/SqliteStorage.h"

using namespace vorna::server;

namespace {

// Prints one tab-separated row per car, the player count first, and returns the process's exit
// status.
int ListReports(Storage& storage, int limit) {
    for (const ReportCount& count : storage.TopReports(limit)) {
        std::printf("%lld\t%s\n", static_cast<long long>(count.players), count.car.c_str());
    }
    return 0;
}

int ListEvents(Storage& storage, int limit) {
    for (const StoredEvent& stored : storage.RecentEvents(limit)) {
        // The parameters come last in the row, after time, player and event name.
        std::printf("%s\t%s\t%s\t%s\n", stored.event.time.c_str(), stored.playerId.c_str(), stored.event.name.c_str(),
                    stored.event.params.c_str());
    }
    return 0;
}

}  // namespace

// Exit status is 2 for a bad command line, 1 for a failure while running and 0 otherwise. The
// listing modes return before any service or server is made.
int main(int argc, char** argv) {
    SqliteStorage::TuneProcess();
    ServerOptions options;
    // Set before parsing, so it is the port the parser starts from.
    options.listen.port = 8080;
    std::string error;
    if (!ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc), &options, &error)) {
        std::fprintf(stderr, "vorna-server: %s\n\n%s", error.c_str(), ServerUsage());
        return 2;
    }
    if (options.mode == ServerOptions::Mode::Help) {
        std::fputs(ServerUsage(), stdout);
        return 0;
    }
    // The signals are waited for on this thread only; the workers never see them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Threads inherit this mask when they are created, so it must be set before the storage or
    // server can start any. A signal that comes before sigwait stays pending and is not lost.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Writing to a connection the peer has closed would otherwise end the process; ignored, it
    // comes back as an error from the write.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        // Storage, service and server are declared in order of use and destroyed in reverse, so
        // what the server refers to outlives it.
        auto storage = OpenStorage(options.db);
        if (options.mode == ServerOptions::Mode::Reports) {
            return ListReports(*storage, options.listLimit);
        }
        if (options.mode == ServerOptions::Mode::Events) return ListEvents(*storage, options.listLimit);
        Service service(*storage, options.service);
        HttpServer server(service, options.listen);
        server.Start();
        std::fprintf(stderr, "vorna-server: listening on %s:%u\n", options.listen.address.c_str(),
                     static_cast<unsigned>(server.Port()));
        int received = 0;
        // Blocks here until SIGINT or SIGTERM arrives.
        sigwait(&signals, &received);
        std::fprintf(stderr, "vorna-server: stopping\n");
        server.Stop();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "vorna-server: %s\n", failure.what());
        return 1;
    }
    return 0;
}
