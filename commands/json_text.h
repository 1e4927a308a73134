// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace velkaro {

// A text as a JSON string, or null when there is none.
//   textOrNull("Floating point overflow.") -> "Floating point overflow."   textOrNull({}) -> null
inline nlohmann::json textOrNull(const std::optional<std::string>& text) {
    return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

} // namespace velkaro
