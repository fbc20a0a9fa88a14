#pragma once

// The call envelope: what a WebAssembly plugin and the host exchange. The input a called
// function receives, the call request by which a module calls a host operation or another
// function, and the outcome of a call (a response or a failure). Each record has a fixed
// constant layout, so its bytes are fixed too; the values a call means (request, options,
// response) travel inside as byte strings holding complete messages of their own.
//
// Failure codes travel by name: the wire index is the position of the name among the 18 code
// names sorted by bytes ("ConfigurationError" 0, "Unknown" 15, "VersionMismatch" 17).

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "plugin/codec/decode.hpp"
#include "plugin/codec/encode.hpp"
#include "plugin/codec/layout.hpp"
#include "plugin/core/failure.hpp"
#include "plugin/core/host_budget.hpp"

namespace velmarin::plugin::codec {

// A failure as it crosses the boundary; its details, when given, are meant to be a JSON object.
struct WireFailure {
  ErrorCode code = ErrorCode::Unknown;
  std::string message;
  bool retryable = false;
  std::optional<nlohmann::json> details;

  // The host's failure without its "execution" detail; details absent when nothing is left.
  static WireFailure from_host(Failure failure);
  // Details that are not a JSON object are refused; a plugin's "execution" member is dropped.
  DecodeResult<Failure> into_host() &&;

  friend bool operator==(const WireFailure&, const WireFailure&) = default;
};

// The input of a call: the request and options values as complete messages of their own.
struct Input {
  std::optional<Bytes> req;
  Bytes opts;

  // A message of its own: 0x01, then the record under the input layout in head mode Root.
  std::expected<Bytes, EncodeError> encode() const;
  friend bool operator==(const Input&, const Input&) = default;
};

struct OperationTarget {
  std::string id;
  std::uint32_t version = 0;
  friend bool operator==(const OperationTarget&, const OperationTarget&) = default;
};

struct FunctionTarget {
  std::string program;
  std::string function;
  friend bool operator==(const FunctionTarget&, const FunctionTarget&) = default;
};

// What a call request addresses: a host operation, or a function of an installed program.
using Target = std::variant<OperationTarget, FunctionTarget>;

struct CallRequest {
  Target target;
  Input input;
  friend bool operator==(const CallRequest&, const CallRequest&) = default;
};

// The result of a call: the response value as a message (absent when there is none), or a
// failure.
struct Outcome {
  struct Ok {
    std::optional<Bytes> response;
    friend bool operator==(const Ok&, const Ok&) = default;
  };
  struct Err {
    WireFailure failure;
    friend bool operator==(const Err&, const Err&) = default;
  };
  std::variant<Ok, Err> result;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

// The constant layouts, each the root of its own message (registered ids from 0).
const Layout& input_layout();
const Layout& call_request_layout();
const Layout& outcome_layout();
// The layout of the failure codes: 18 unit variants sorted by name.
const Layout& error_code_layout();

// The wire index of a code and the code of a variant name ("Timeout").
std::uint32_t wire_index(ErrorCode code);
std::optional<ErrorCode> error_code_of_name(std::string_view name);

// Appends an outcome message; on an error the buffer is cut back to where it was.
EncodeResult encode_outcome(const Outcome& outcome, Bytes& out);
// Appends a call request message the same way.
EncodeResult encode_call(const CallRequest& call, Bytes& out);

// The root decoders. On success the caller's budget takes the reader's counters; on any
// failure it stays as it was.
DecodeResult<CallRequest> decode_call(ByteView input, HostBudget& budget);
DecodeResult<Outcome> decode_call_result(ByteView input, HostBudget& budget);

// Targets that read the records (and a failure code) from whatever value the reader meets: a
// struct by name or by position, an enum by variant, or dynamic content (an object by member
// name, an array by position).
std::unique_ptr<ValueTarget> target_for(Input& out);
std::unique_ptr<ValueTarget> target_for(WireFailure& out);
std::unique_ptr<ValueTarget> target_for(Target& out);
std::unique_ptr<ValueTarget> target_for(CallRequest& out);
std::unique_ptr<ValueTarget> target_for(Outcome& out);
std::unique_ptr<ValueTarget> target_for(ErrorCode& out);

// The answer of a host that has no call scope when asked to fork one.
Failure caller_not_forkable();

}  // namespace velmarin::plugin::codec
