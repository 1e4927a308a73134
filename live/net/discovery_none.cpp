// SPDX-License-Identifier: GPL-3.0-or-later
// A build without Avahi's client library: nothing is looked for.
#include "live/net/discovery.h"

namespace velkaro::live {

bool canFindServices() {
    return false;
}

FoundServices findServices(std::chrono::milliseconds) {
    return {{}, "this build cannot look for services on the network (it has no Avahi)"};
}

} // namespace velkaro::live
