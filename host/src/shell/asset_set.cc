#include "shell/asset_set.h"

#include <brotli/decode.h>

namespace tavrimo::shell {

AssetSet::AssetSet(std::span<const EmbeddedAsset> assets) {
  for (const EmbeddedAsset& asset : assets) by_key_.emplace(asset.key, asset);
}

bool AssetSet::contains(std::string_view key) const { return by_key_.find(key) != by_key_.end(); }

Result<std::string> AssetSet::decode(std::string_view key) const {
  auto found = by_key_.find(key);
  if (found == by_key_.end()) return Error::NotFound("asset not found: " + std::string(key));
  const EmbeddedAsset& asset = found->second;
  std::string bytes(asset.original_size, '\0');
  size_t decoded_size = bytes.size();
  // The original size is recorded at build time, so one call decodes into an exact buffer;
  // a stream that does not fill it exactly is corrupt.
  BrotliDecoderResult result =
      BrotliDecoderDecompress(asset.compressed_size, asset.compressed, &decoded_size,
                              reinterpret_cast<uint8_t*>(bytes.data()));
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded_size != asset.original_size) {
    return Error::IO("corrupt embedded asset: " + std::string(key));
  }
  return bytes;
}

}  // namespace tavrimo::shell
