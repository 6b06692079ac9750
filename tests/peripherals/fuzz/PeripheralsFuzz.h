#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace zenta::fuzz {

// Seeded random testing for the wire-format parsers: every input is generated from
// (seed, target, index), so any failure is replayed with --seed S --target T --first I
// --inputs 1. A target generates its own input (valid frames, mutated frames, random bytes),
// runs it and checks its invariants with require().
struct Target {
    const char* name;
    std::function<void(std::mt19937_64& rng)> runOne;
};

// The box string and the Aplipack message (StringCaixaTargets.cpp).
void stringCaixa(std::mt19937_64& rng);
void mensagemAplipack(std::mt19937_64& rng);

// Registered targets; add a parser here to have it fuzzed by the test and the long run.
std::vector<Target> peripheralTargets();

// Aborts with the message and the input being run when the condition fails.
void require(bool condition, const char* what);

// Helpers for targets.
QByteArray randomBytes(std::mt19937_64& rng, int maxLength);
QByteArray mutate(std::mt19937_64& rng, QByteArray data);
int uniform(std::mt19937_64& rng, int lo, int hi);

// Command line: --inputs N (per target), --seed S, --target NAME, --first I,
// --time-limit SECONDS (one input running longer than that is reported as a hang).
int runFuzzMain(int argc, char** argv);

} // namespace zenta::fuzz
