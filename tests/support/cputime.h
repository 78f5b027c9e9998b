// For the tests of what a pass costs as its input grows: the processor time this thread spends in
// one run of a pass, so that other work on the machine counts for as little as it can. Such a test
// runs its sizes in turn a few times and takes the least time of each.
#pragma once
#include <ctime>

template <typename Pass> double ThreadSeconds(Pass pass) {
    timespec start{}, end{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    pass();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    return double(end.tv_sec - start.tv_sec) + 1e-9 * double(end.tv_nsec - start.tv_nsec);
}
