/*
 * Runs seeded random inputs through the registered parser targets and aborts the process on the
 * first failed check or hang. The argument loop fills the run settings, then each selected target
 * gets a fresh generator per input, derived from seed, target name and index. The main thread
 * records the running input in g_current, which require() and a watchdog thread read to print a
 * replay command. The helpers for random and mutated bytes draw from the generator they are
 * handed, so an input doesn't depend on the ones before it.
 */
#include "PeripheralsFuzz.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace zenta::fuzz {

namespace {

// Written by the main thread and read by the watchdog, hence the atomics. startedNs is 0 while no
// input is running; target and seed are filled in before a target's first start time is stored.
struct Current {
    const char* target = "";
    std::uint64_t seed = 0;
    std::atomic<std::uint64_t> index{0};
    std::atomic<std::int64_t> startedNs{0};
};

Current g_current;

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// With seed 7 and input 42 of target framer this prints "--seed 7 --target framer --first 42
// --inputs 1". Both callers abort straight after it, so the text must be out before it returns.
void printReplay(const char* why) {
    std::fprintf(stderr,
                 "fuzz: %s\n  target %s, input %llu; replay with --seed %llu --target %s "
                 "--first %llu --inputs 1\n",
                 why, g_current.target, static_cast<unsigned long long>(g_current.index.load()),
                 static_cast<unsigned long long>(g_current.seed), g_current.target,
                 static_cast<unsigned long long>(g_current.index.load()));
    std::fflush(stderr);
}

// splitmix64: decorrelates the per-input seeds.
std::uint64_t mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// The hash feeds each input's seed, so changing it changes what an index stands for and makes
// noted replay commands useless. The unsigned cast gives the same hash whether plain char is
// signed or not.
std::uint64_t nameHash(const char* s) {
    std::uint64_t h = 1469598103934665603ULL;
    for (; *s; ++s)
        h = (h ^ static_cast<unsigned char>(*s)) * 1099511628211ULL;
    return h;
}

// Accepts only text that strtoull consumes to its end: "12x" stops at x, and an empty string
// leaves end at text. out is overwritten even on failure, so a caller must not go on with it.
bool parseNumber(const char* text, std::uint64_t& out) {
    char* end = nullptr;
    out = std::strtoull(text, &end, 10);
    return end != text && *end == '\0';
}

} // namespace

void require(bool condition, const char* what) {
    if (condition)
        return;
    printReplay(what);
    std::abort();
}

// Both ends are included and lo must not exceed hi. The standard fixes the output of mt19937_64
// but not of the distributions, so a replay needs the same standard library.
int uniform(std::mt19937_64& rng, int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

QByteArray randomBytes(std::mt19937_64& rng, int maxLength) {
    QByteArray b(uniform(rng, 0, maxLength), '\0');
    for (char& c : b)
        c = static_cast<char>(uniform(rng, 0, 255));
    return b;
}

// Small edits that keep most of a valid frame, so that the parser gets past its first checks.
QByteArray mutate(std::mt19937_64& rng, QByteArray data) {
    static const char interesting[] = "0123456789 .,-+[]UuSMeE\r\n\x02\x03";
    const int edits = uniform(rng, 1, 4);
    for (int e = 0; e < edits; ++e) {
        // An empty array gets position 0, where inserting and truncating still work; the edits
        // that touch an existing byte check for emptiness themselves.
        const int pos = data.isEmpty() ? 0 : uniform(rng, 0, static_cast<int>(data.size()) - 1);
        switch (uniform(rng, 0, 6)) {
        case 0:
            if (!data.isEmpty())
                data[pos] = static_cast<char>(data[pos] ^ (1 << uniform(rng, 0, 7)));
            break;
        case 1:
            // sizeof counts the terminating NUL, so the last usable index is sizeof - 2.
            data.insert(pos, interesting[uniform(rng, 0, sizeof interesting - 2)]);
            break;
        case 2:
            if (!data.isEmpty())
                data.remove(pos, 1);
            break;
        case 3:
            if (!data.isEmpty())
                data[pos] = interesting[uniform(rng, 0, sizeof interesting - 2)];
            break;
        case 4:
            data.truncate(pos);
            break;
        case 5:
            // mid() returns a copy, so a piece of the data can be inserted into the data itself. A
            // start equal to the size gives an empty piece.
            data.insert(
                pos, data.mid(uniform(rng, 0, static_cast<int>(data.size())), uniform(rng, 0, 8)));
            break;
        default:
            data.insert(pos, randomBytes(rng, 4));
        }
    }
    return data;
}

int runFuzzMain(int argc, char** argv) {
    std::uint64_t inputs = 10000;
    std::uint64_t seed = 20240601;
    std::uint64_t first = 0;
    std::uint64_t timeLimit = 20;
    const char* only = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        // An option given last has no value, falls through to the final else and ends in the usage
        // text. That is also the way --help gets there, with exit code 0 instead of 2.
        bool ok = hasValue;
        if (a == "--inputs" && hasValue)
            ok = parseNumber(argv[++i], inputs);
        else if (a == "--seed" && hasValue)
            ok = parseNumber(argv[++i], seed);
        else if (a == "--first" && hasValue)
            ok = parseNumber(argv[++i], first);
        else if (a == "--time-limit" && hasValue)
            ok = parseNumber(argv[++i], timeLimit) && timeLimit > 0;
        else if (a == "--target" && hasValue)
            only = argv[++i];
        else
            ok = false;
        if (!ok) {
            std::fprintf(stderr,
                         "usage: %s [--inputs N] [--seed S] [--target NAME] [--first I] "
                         "[--time-limit SECONDS]\n"
                         "Runs N seeded random inputs through each parser (per target).\n",
                         argv[0]);
            return a == "--help" || a == "-h" ? 0 : 2;
        }
    }

    const std::vector<Target> targets = peripheralTargets();
    std::atomic<bool> done{false};
    // One input running past the limit is a hang: report it with its replay line.
    std::thread watchdog([&] {
        while (!done.load()) {
            // Polling means a hang is noticed up to about 100 ms late, and the final join may wait
            // as long.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const std::int64_t started = g_current.startedNs.load();
            if (started != 0 &&
                nowNs() - started > static_cast<std::int64_t>(timeLimit) * 1000000000LL) {
                printReplay("input did not finish within the time limit");
                // A stuck thread can't be stopped from outside, so the whole process ends.
                std::abort();
            }
        }
    });

    int ran = 0;
    for (const Target& t : targets) {
        if (only && std::strcmp(only, t.name) != 0)
            continue;
        ++ran;
        g_current.target = t.name;
        g_current.seed = seed;
        const auto begin = std::chrono::steady_clock::now();
        for (std::uint64_t i = first; i < first + inputs; ++i) {
            g_current.index = i;
            // The inner mix spreads neighbouring indices apart before the seed is combined with
            // them. Nothing here depends on first or on earlier inputs, so index 42 yields the
            // same input in a long run and when run alone.
            std::mt19937_64 rng(mix(seed ^ mix(nameHash(t.name) + i)));
            g_current.startedNs = nowNs();
            t.runOne(rng);
            // Back to 0 before the next input is prepared, so that time spent between inputs isn't
            // counted as a hang.
            g_current.startedNs = 0;
        }
        const double secs =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        std::printf("%-10s %llu inputs in %.2f s (%.0f inputs/s), no failure\n", t.name,
                    static_cast<unsigned long long>(inputs), secs,
                    secs > 0 ? static_cast<double>(inputs) / secs : 0.0);
        std::fflush(stdout);
    }
    // Must come before the join, or the watchdog loop never ends.
    done = true;
    watchdog.join();
    // A mistyped target name must not look like a passed run.
    if (ran == 0) {
        std::fprintf(stderr, "no target named %s\n", only ? only : "");
        return 2;
    }
    return 0;
}

} // namespace zenta::fuzz
