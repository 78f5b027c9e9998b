// The parts layer's routines as the kernel reaches them.
#include "partservices.h"

#include "partdistribution.h"
#include "tmisckernel.h"

bool DistributeParts(TMiscKernel& kernel) {
    return DistributePartsJob(kernel);
}
