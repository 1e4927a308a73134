// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <boost/asio/ssl.hpp>

#include <stdexcept>
#include <string>

namespace velkaro::live {

// TLS as a client: the system's certificate store, and the peer checked.
inline void trustSystemCertificates(boost::asio::ssl::context& tls) {
    tls.set_default_verify_paths();
    tls.set_verify_mode(boost::asio::ssl::verify_peer);
}

// Before the handshake: the server's name sent (SNI) and its certificate
// held to that name.
template <class SslStream> void expectServer(SslStream& stream, const std::string& host) {
    if (!SSL_set_tlsext_host_name(stream.native_handle(), host.c_str())) {
        throw std::runtime_error("cannot name the server for TLS");
    }
    stream.set_verify_callback(boost::asio::ssl::host_name_verification(host));
}

} // namespace velkaro::live
