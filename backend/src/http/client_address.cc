/*
 * Works out a request's client address by walking the forwarded list from its right end, going one
 * entry further left only while the address in hand is a trusted proxy. Peer, header entries and
 * configured proxies all pass through CanonicalAddress, so different spellings of one address
 * compare equal.
 */
#include "http/client_address.h"

#include <algorithm>
#include <boost/asio/ip/address.hpp>

namespace tavrimo::http {
namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// `address` must already be canonical, as only the proxies are converted here.
bool Trusted(const std::string& address, const std::vector<std::string>& trusted_proxies) {
  return std::any_of(trusted_proxies.begin(), trusted_proxies.end(),
                     [&](const std::string& proxy) { return CanonicalAddress(proxy) == address; });
}

}  // namespace

std::string CanonicalAddress(std::string_view text) {
  boost::system::error_code ec;
  auto address = boost::asio::ip::make_address(std::string(Trim(text)), ec);
  // The error_code overload turns bad text into an empty result, where the other would throw.
  if (ec) return {};
  if (address.is_v6() && address.to_v6().is_v4_mapped()) {
    return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, address.to_v6())
        .to_string();
  }
  return address.to_string();
}

std::string ClientAddress(std::string_view peer, std::string_view forwarded_for,
                          const std::vector<std::string>& trusted_proxies) {
  std::string client = CanonicalAddress(peer);
  if (client.empty()) client = std::string(peer);
  if (forwarded_for.empty() || !Trusted(client, trusted_proxies)) return client;
  // Each proxy appends the address it heard from: walk back from the right past our own proxies.
  while (!forwarded_for.empty()) {
    const auto comma = forwarded_for.rfind(',');
    const auto item =
        comma == std::string_view::npos ? forwarded_for : forwarded_for.substr(comma + 1);
    // The entry is cut off before it is judged, so each round shortens the list and the loop ends.
    forwarded_for =
        comma == std::string_view::npos ? std::string_view{} : forwarded_for.substr(0, comma);
    const std::string address = CanonicalAddress(item);
    if (address.empty()) return client;  // a malformed entry: trust nothing left of it
    client = address;
    if (!Trusted(address, trusted_proxies)) return client;
  }
  // The whole list was trusted proxies, so its left-most entry is the answer.
  return client;
}

}  // namespace tavrimo::http
