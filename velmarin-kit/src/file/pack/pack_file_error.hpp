#pragma once

// The error of writing and reading clip pack and bundle files ("Pack: InvalidFilename" through
// the core library's error). The case carrying the pack format's own error joins, first, with
// the pack format.

#include <string>
#include <variant>

#include "base/debug_form.hpp"
#include "base/display_formatter.hpp"
#include "base/error_holder.hpp"
#include "base/io_error.hpp"
#include "velmarin-kit/src/file/bundle/bundle_error.hpp"

namespace velmarin::kit::file::pack {

struct PackFileErrorCases {
  struct Bundle {
    VELMARIN_CASE(Bundle);
    bundle::BundleError error;
  };
  struct Io {
    VELMARIN_CASE(Io);
    base::IoError error;
  };
  struct InvalidFilename {
    VELMARIN_CASE(InvalidFilename);
  };
  // A path is not inside the folder it was to be made relative to: "StripPrefix: prefix not
  // found".
  struct StripPrefix {
    VELMARIN_CASE(StripPrefix);
  };
  using Variant = std::variant<Bundle, Io, InvalidFilename, StripPrefix>;
};

class PackFileError : public base::ErrorHolder<PackFileErrorCases> {
 public:
  using ErrorHolder::ErrorHolder;

  std::string to_string() const;
  friend std::string debug_form(const PackFileError& error, base::debug::Style style);
};

}  // namespace velmarin::kit::file::pack

template <>
struct fmt::formatter<velmarin::kit::file::pack::PackFileError>
    : velmarin::base::DisplayFormatter<velmarin::kit::file::pack::PackFileError> {};
