#pragma once
// Which address a request comes from. Behind a reverse proxy every request arrives from the
// proxy, so throttling by the peer address would lump all clients together; the proxy's
// X-Forwarded-For names the real client. That header is believed only from trusted proxies:
// anyone else could write any address into it.

#include <string>
#include <string_view>
#include <vector>

namespace tavrimo::http {

/// The client address of a request from `peer`. When `peer` is one of `trusted_proxies`, the
/// right-most address in `forwarded_for` (a comma-separated X-Forwarded-For list) that is not
/// itself a trusted proxy; otherwise, or when the header holds no valid address, `peer`.
/// Addresses are compared in canonical form (so "::ffff:10.0.0.1" matches "10.0.0.1").
std::string ClientAddress(std::string_view peer, std::string_view forwarded_for,
                          const std::vector<std::string>& trusted_proxies);

/// The canonical text of an IP address (IPv4-mapped IPv6 as IPv4); empty when not an address.
std::string CanonicalAddress(std::string_view text);

}  // namespace tavrimo::http
