// For the tests of what a pass costs as its input grows: the processor time this thread spends in
// a pass, the least of a few runs, so that other work on the machine and a first run's warming up
// count for as little as they can.
#pragma once
#include <algorithm>
#include <ctime>

template <typename Pass> double LeastThreadSeconds(int runs, Pass pass) {
    double least = 1e300;
    for (int run = 0; run < runs; ++run) {
        timespec start{}, end{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
        pass();
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
        least =
            std::min(least, double(end.tv_sec - start.tv_sec) + 1e-9 * double(end.tv_nsec - start.tv_nsec));
    }
    return least;
}
