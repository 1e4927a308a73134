// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace velkaro::live {

// How a wss:// or https:// server's certificate is trusted.
//   {}                        the system's certificate store, and the name
//   {.caFile = "boat-ca.pem"} these CA certificates (PEM) instead, and the name
//   {.pinned = "AB:CD:..."}   only a certificate of this SHA-256 fingerprint;
//                             its chain and name go unchecked
//   {.firstUse = true}        no pin yet: whatever certificate comes is taken,
//                             and its fingerprint handed on to be kept
struct TlsTrust {
    std::string caFile;
    std::string pinned; // upper-case hex pairs with colons, as `openssl x509 -fingerprint -sha256`
    bool firstUse = false;

    bool pinning() const { return firstUse || !pinned.empty(); }
};

// What a pinning connection made of the server's certificate.
struct PinnedCertificate {
    std::string fingerprint; // the one the server was held to, or took on first use
    bool changed = false;    // the server showed another one
};

} // namespace velkaro::live
