#pragma once
// The set of assets the web view may load: a key → compressed asset index with Brotli
// decoding. Immutable after construction; `decode` may run on any thread.

#include <map>
#include <span>
#include <string>
#include <string_view>

#include "core/result.h"
#include "shell/embedded_assets.h"

namespace tavrimo::shell {

class AssetSet {
 public:
  explicit AssetSet(std::span<const EmbeddedAsset> assets);

  bool contains(std::string_view key) const;
  std::size_t size() const { return by_key_.size(); }

  /// The decoded bytes of `key`; NotFound when absent, IO when the stream is corrupt.
  Result<std::string> decode(std::string_view key) const;

 private:
  std::map<std::string, EmbeddedAsset, std::less<>> by_key_;
};

}  // namespace tavrimo::shell
