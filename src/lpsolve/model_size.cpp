/*
 * Estimates a model's memory from its row, column and nonzero counts and ends the call when the
 * process cannot get that much. Small estimates pass without a system query; larger ones are
 * compared with memory_left, which has one version for Windows and one for other systems. A limit
 * that cannot be read is left out, so it refuses no model. Nothing is kept between calls, so each
 * check sees the memory left at that moment.
 */
#include "model_size.h"

#include <cstdio>
#include <limits>
#include <string_view>

#include "../gateway/gateway.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

// What lp_solve 5.5.2.5 holds per row, column and nonzero, measured (about
// 165, 155 and 19 bytes, its growth reserve included), with room to spare
// for the copies it makes while it grows.
constexpr double bytes_per_row = 200;
constexpr double bytes_per_column = 200;
constexpr double bytes_per_nonzero = 32;

// Below this a model is taken to fit without asking the system.
constexpr double checked_from = 64.0 * 1024 * 1024;

#if defined(_WIN32)
double memory_left() {
    MEMORYSTATUSEX status;
    // Windows requires the structure's size to be set before the call.
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) return std::numeric_limits<double>::infinity();
    double left = static_cast<double>(status.ullAvailVirtual);
    double committable = static_cast<double>(status.ullAvailPageFile);
    return committable < left ? committable : left;
}
#else
// The number after `key` in /proc/meminfo, in bytes; -1 when absent.
double meminfo_bytes(const char *key) {
    std::FILE *file = std::fopen("/proc/meminfo", "r");
    if (!file) return -1;
    char line[256];
    double found = -1;
    while (std::fgets(line, sizeof line, file)) {
        double kib;
        char name[64];
        // The scan splits at the colon, so "MemAvailable: 2048 kB" gives 2048 and returns 2097152.
        if (std::sscanf(line, "%63[^:]: %lf", name, &kib) == 2 && std::string_view(name) == key) {
            found = kib * 1024;
            break;
        }
    }
    std::fclose(file);
    return found;
}

double address_space_used() {
    std::FILE *file = std::fopen("/proc/self/statm", "r");
    if (!file) return 0;
    double pages = 0;
    // The first field is the total virtual size in pages; unreadable, it counts as nothing used.
    if (std::fscanf(file, "%lf", &pages) != 1) pages = 0;
    std::fclose(file);
    return pages * static_cast<double>(sysconf(_SC_PAGESIZE));
}

double memory_left() {
    double left = std::numeric_limits<double>::infinity();
    double space = sizeof(void *) == 4 ? 4294967296.0 : left;  // a 32-bit process
    rlimit limit;
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<double>(limit.rlim_cur) < space)
        space = static_cast<double>(limit.rlim_cur);
    // Infinity here means no address limit, so usage need not be read.
    if (space != left) left = space - address_space_used();
    double available = meminfo_bytes("MemAvailable");
    double swap = meminfo_bytes("SwapFree");
    if (available >= 0) {
        double system = available + (swap > 0 ? swap : 0);
        if (system < left) left = system;
    }
    return left;
}
#endif

}  // namespace

bool dimensions_fit(int64_t rows, int64_t columns) {
    // Both counts are bounded before they are added, so large ones cannot overflow the sum.
    return rows <= largest_model_dimension && columns <= largest_model_dimension &&
           rows + columns <= largest_model_dimension;
}

void ensure_memory_for(int64_t rows, int64_t columns, int64_t nonzeros) {
    double need = bytes_per_row * static_cast<double>(rows > 0 ? rows : 0) +
                  bytes_per_column * static_cast<double>(columns > 0 ? columns : 0) +
                  bytes_per_nonzero * static_cast<double>(nonzeros > 0 ? nonzeros : 0);
    // 100000 rows, 100000 columns and 1000000 nonzeros need 72000000 bytes, above the 67108864
    // threshold, so memory_left is asked.
    if (need >= checked_from && need > memory_left()) fail("Out of memory.");
}
