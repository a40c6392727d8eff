// What the window benchmark's child processes report once settled: the process's CPU share,
// its first thread's, and its resident memory. Shared by the game's child and the minimal
// SDL program, which links nothing but SDL, so both are measured the same way.
#pragma once

#include <SDL2/SDL.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

namespace vorna::bench {

// A "Key: N kB" line of a /proc file, or -1.
inline long ProcKb(const char* file, std::string_view key) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (line.starts_with(key)) return std::strtol(line.c_str() + key.size(), nullptr, 10);
    return -1;
}

inline long ResidentKb() { return ProcKb("/proc/self/status", "VmRSS:"); }

// Of the resident memory, what is anonymous (heap, stacks, the driver's textures); the rest
// is mostly the code and data pages of the libraries, read from their files.
inline long AnonymousKb() { return ProcKb("/proc/self/smaps_rollup", "Anonymous:"); }

inline double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// CPU seconds of the process's first thread: the game's own.
inline double MainThreadCpuSeconds() {
    std::ifstream in("/proc/self/task/" + std::to_string(getpid()) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(stat.substr(close + 2));
    std::string f;
    double ticks = 0;
    for (int i = 3; fields >> f; ++i)
        if (i == 14 || i == 15) ticks += std::stod(f);  // utime, stime
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

inline constexpr double kSettle = 5.0, kMeasure = 5.0;

inline void ReportLater(const char* what) {
    std::thread([what] {
        std::this_thread::sleep_for(std::chrono::duration<double>(kSettle));
        const double c0 = CpuSeconds(), m0 = MainThreadCpuSeconds();
        std::this_thread::sleep_for(std::chrono::duration<double>(kMeasure));
        const double share = (CpuSeconds() - c0) / kMeasure;
        const double mainShare = (MainThreadCpuSeconds() - m0) / kMeasure;
        std::printf("%s cpu %.4f rss %ld main %.4f anon %ld\n", what, share, ResidentKb(), mainShare, AnonymousKb());
        std::fflush(stdout);
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }).detach();
}

// The window's width for the memory children; its height is 16:9 of it.
inline int ChildWidth() {
    const char* w = std::getenv("VORNA_BENCH_WIDTH");
    return w ? std::clamp(std::atoi(w), 180, 2160) : 540;
}

}  // namespace vorna::bench
