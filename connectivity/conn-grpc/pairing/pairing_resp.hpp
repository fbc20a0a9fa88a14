#pragma once

// What a successful pairing gives the requesting side: the new peer, its key and addresses.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/debug_form.hpp"
#include "connectivity/conn-core/peer_id.hpp"
#include "stores/devices/ip_addresses.hpp"

namespace velmarin::conn_grpc::pairing {

struct PairingResp {
  conn_core::PeerId peer_id;
  std::vector<std::uint8_t> public_key;                // as the peer sent it
  std::optional<std::vector<devices::IpAddress>> ips;  // none: the peer has no usable address
};

// PairingResp { peer_id: PeerId { … }, public_key: [1, 2], ips: Some([192.168.1.20]) }
std::string debug_form(const PairingResp& response, base::debug::Style style);

// Debug record "Pairing response: " and the printed response.
void log_pairing_response(const PairingResp& response);

}  // namespace velmarin::conn_grpc::pairing
