#pragma once
// Values bound to and read from statements on either database engine.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace tavrimo::db {

/// A value bound to or read from a statement.
using Value = std::variant<std::monostate, std::int64_t, double, std::string>;

using Row = std::vector<Value>;

}  // namespace tavrimo::db
