#pragma once
// Reading the columns of a row from a feature table: a NULL or a value of another
// type reads as empty text or 0, as a missing column would.

#include <cstdint>
#include <string>
#include <variant>

#include "db/sqlite.h"

namespace tavrimo::store {

inline std::string TextOf(const db::Value& v) {
  const auto* text = std::get_if<std::string>(&v);
  return text != nullptr ? *text : std::string();
}

inline std::int64_t IntOf(const db::Value& v) {
  const auto* number = std::get_if<std::int64_t>(&v);
  return number != nullptr ? *number : 0;
}

}  // namespace tavrimo::store
