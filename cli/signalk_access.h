// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "live/net/token_store.h"
#include "live/net/trust.h"
#include "live/source_address.h"

#include <chrono>
#include <iosfwd>
#include <string>

namespace velkaro {

// The token store lives beside the transport, for every program that
// publishes; velkaro-cli names it as before.
using live::accessFilePath;
using live::accessServerKey;
using live::storeAccess;
using live::StoredAccess;
using live::storedAccess;

// velkaro-cli live --request-access SOURCE: asks the server for a token,
// waits up to `wait` for its owner's answer and keeps the token. Exit 0
// approved, 3 the server cannot be reached, 4 denied or refused, 5 no answer,
// 6 a certificate that is not the one kept. With `trust.firstUse` the
// certificate's fingerprint is kept with the token (and a kept one held to).
int runRequestAccess(const live::SourceAddress& server, const std::string& sourceText,
                     std::chrono::seconds wait, live::TlsTrust trust, std::ostream& out,
                     std::ostream& err);

} // namespace velkaro
