#pragma once
// The interface's built files, Brotli-compressed into the executable at build time
// (see host/tools/embed_assets.cc). The table is immutable and safe to read from any thread.

#include <cstddef>
#include <span>

namespace tavrimo::shell {

struct EmbeddedAsset {
  const char* key;  // path relative to the build root, "/" separated ("assets/x.js")
  const unsigned char* compressed;  // Brotli stream
  std::size_t compressed_size;
  std::size_t original_size;
};

/// Defined by the generated source linked into tavrimo_shell_lib.
std::span<const EmbeddedAsset> embedded_assets();

}  // namespace tavrimo::shell
