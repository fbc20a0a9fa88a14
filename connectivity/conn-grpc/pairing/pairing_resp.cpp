#include "connectivity/conn-grpc/pairing/pairing_resp.hpp"

#include "base/log.hpp"

namespace velmarin::conn_grpc::pairing {

using base::debug::Style;

namespace {

// Addresses print in their text form, unquoted.
std::string addresses_form(const std::optional<std::vector<devices::IpAddress>>& ips, Style style) {
  if (!ips) return "None";
  base::debug::Group list(style, std::string(), '[', ']', false);
  for (const auto& address : *ips) list.item(devices::ip_address_text(address));
  return base::debug::wrapped(style, "Some", list.finish(true));
}

}  // namespace

std::string debug_form(const PairingResp& response, Style style) {
  return base::debug::Record(style, "PairingResp")
      .field("peer_id", response.peer_id)
      .field("public_key", response.public_key)
      .printed_field("ips", addresses_form(response.ips, style))
      .finish();
}

void log_pairing_response(const PairingResp& response) {
  base::log::write(base::log::Level::Debug, "conn_grpc::pairing::client",
                   "Pairing response: " + debug_form(response, Style::Plain));
}

}  // namespace velmarin::conn_grpc::pairing
