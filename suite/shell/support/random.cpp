// The suite's pseudo-random numbers.
#include "random.h"

#include <cmath>

double RandomSeed = 7486.0;

double randomx(double* seed) {
    // Exact in double: the product stays below 2^53.
    *seed = std::fmod(16807.0 * *seed, 2147483647.0);
    return *seed;
}

int random(int n) {
    const int v = int(randomx(&RandomSeed));
    if (n < 1) return 0; // no caller asks for that; a division by zero must not follow
    return v - (v / n) * n;
}
