#include "platform/exceptions.h"

namespace velkaro {

std::string errorBoxText(const std::string& message) {
    // A byte of 0x80 or above belongs to a non-ASCII character, whose code is
    // above that of "." too.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        return message + ".";
    }
    return message;
}

} // namespace velkaro
