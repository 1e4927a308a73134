#include "calc/gps_runs.h"

#include "platform/extended.h"

#include <cstdint>

namespace velkaro {

double meanSpeed(const std::vector<double>& runs) {
    FpStep step;
    Extended sum;
    for (const double run : runs) {
        sum = sum + run;
    }
    return step.store(sum / Extended::fromInt(static_cast<std::int64_t>(runs.size())));
}

} // namespace velkaro
