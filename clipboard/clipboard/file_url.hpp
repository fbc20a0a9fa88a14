#pragma once

// The parts of a "file:" URL that a local path is made from, parsed as the WHATWG URL
// standard parses the file scheme: host (with "localhost" as none), percent-encoded path
// segments, and whether a query or fragment was given (even empty).

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace velmarin::clipboard {

// The URL parser's failures, in order.
enum class UrlParseError {
  EmptyHost,
  IdnaError,
  InvalidPort,
  InvalidIpv4Address,
  InvalidIpv6Address,
  InvalidDomainCharacter,
  RelativeUrlWithoutBase,
  RelativeUrlWithCannotBeABaseBase,
  SetHostOnCannotBeABaseUrl,
  Overflow,
};

std::string_view to_string(UrlParseError e);

struct FileUrl {
  std::string host;  // serialised; empty for none
  std::vector<std::string> path;  // segments, percent-encoded
  bool has_query = false;
  bool has_fragment = false;
};

// `input` must begin with "file:" in any ASCII case.
std::expected<FileUrl, UrlParseError> parse_file_url(std::string_view input);

std::string percent_decode(std::string_view segment);

}  // namespace velmarin::clipboard
