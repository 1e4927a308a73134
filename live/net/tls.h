// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "live/net/trust.h"

#include <boost/asio/ssl.hpp>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <array>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace velkaro::live {

// TLS as a client: the system's certificate store (or the CA file of
// `trust`), and the peer checked.
inline void trustSystemCertificates(boost::asio::ssl::context& tls, const TlsTrust& trust = {}) {
    if (trust.caFile.empty()) {
        tls.set_default_verify_paths();
    } else {
        boost::system::error_code error;
        tls.load_verify_file(trust.caFile, error);
        if (error) {
            throw std::runtime_error("cannot take the CA certificates in " + trust.caFile + " (" +
                                     error.message() + ")");
        }
    }
    tls.set_verify_mode(boost::asio::ssl::verify_peer);
}

// "AB:CD:...": the SHA-256 of the certificate (DER), as `openssl x509
// -fingerprint -sha256` shows it.
inline std::string certificateFingerprint(X509* certificate) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    if (!certificate || !X509_digest(certificate, EVP_sha256(), digest.data(), &size)) {
        return {};
    }
    std::string text;
    for (unsigned int i = 0; i < size; ++i) {
        char pair[4];
        std::snprintf(pair, sizeof pair, i + 1 < size ? "%02X:" : "%02X", digest[i]);
        text += pair;
    }
    return text;
}

// What the handshake saw of a pinned server.
struct PinCheck {
    std::string seen;     // the fingerprint of the server's certificate
    bool changed = false; // it is not the pinned one
};

// Before the handshake: the server's name sent (SNI) and its certificate
// held to that name, or, pinning, to the pinned fingerprint alone (`check`
// tells what was seen; it must outlive the handshake).
template <class SslStream>
void expectServer(SslStream& stream, const std::string& host, const TlsTrust& trust = {},
                  PinCheck* check = nullptr) {
    if (!SSL_set_tlsext_host_name(stream.native_handle(), host.c_str())) {
        throw std::runtime_error("cannot name the server for TLS");
    }
    if (!trust.pinning() || !check) {
        stream.set_verify_callback(boost::asio::ssl::host_name_verification(host));
        return;
    }
    const std::string pinned = trust.pinned;
    stream.set_verify_callback([pinned, check](bool, boost::asio::ssl::verify_context& context) {
        X509_STORE_CTX* store = context.native_handle();
        if (X509_STORE_CTX_get_error_depth(store) != 0) {
            return true; // the pin on the server's own certificate decides
        }
        check->seen = certificateFingerprint(X509_STORE_CTX_get_current_cert(store));
        check->changed = !pinned.empty() && check->seen != pinned;
        return !check->seen.empty() && !check->changed;
    });
}

} // namespace velkaro::live
