#pragma once

// The metadata of a cloud object, kept as JSON text in the sync journal's `metadata` column:
// compact, members in field order, "name" and "size" written as null when absent, "sha1" and
// "etag" left out when absent.
//
//   {"name":"x","size":12,"modified":1700000000000,"etag":"\"5d41\""}

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/record/record.hpp"

namespace velmarin::cloud_storage {

struct Metadata {
  std::optional<std::string> name;
  std::optional<std::uint64_t> size;  // bytes
  std::uint64_t modified = 0;         // milliseconds since the Unix epoch
  std::optional<std::string> sha1;    // as the storage reports it
  std::optional<std::string> etag;    // as the server sent it, quotes included

  friend bool operator==(const Metadata&, const Metadata&) = default;
};

// Reading takes the members in any order, skips unknown ones, refuses a repeated one, and
// also takes an array in field order (at least name, size and modified).
constexpr auto json_form(record::tag<Metadata>) {
  using namespace record;
  return record_form<Metadata>("Metadata", field("name", &Metadata::name),
                               field("size", &Metadata::size),
                               field("modified", &Metadata::modified),
                               field("sha1", &Metadata::sha1).or_default().skip_if_absent(),
                               field("etag", &Metadata::etag).or_default().skip_if_absent());
}

// Reads the stored text (one JSON value, blanks around it allowed).
record::Result<Metadata> read_metadata(std::string_view text);

}  // namespace velmarin::cloud_storage

namespace velmarin::kit::cloud_sync {

// The JSON text of a metadata record. A name, digest or entity tag that is not valid UTF-8
// is refused rather than written altered.
record::Result<std::string> metadata_json(const cloud_storage::Metadata& metadata);

}  // namespace velmarin::kit::cloud_sync
