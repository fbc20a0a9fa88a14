#pragma once

// The request and answer records of the built-in Files and Crypto functions, with their JSON
// forms and the JSON Schemas the plugin manager publishes for them. These are not the records
// of the `system.fs.` host operations, which share some names: the two families live apart.
// Optional fields are written as null, never left out.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/record/record.hpp"
#include "plugin/core/payload.hpp"

namespace velmarin::plugin::contracts {

namespace compute::crypto {

enum class HmacAlgorithm : std::uint8_t { Sha256, Sha512 };
constexpr auto json_form(record::tag<HmacAlgorithm>) {
  using namespace record;
  return unit_enum<HmacAlgorithm>("HmacAlgorithm", unit(HmacAlgorithm::Sha256, "sha256"),
                                  unit(HmacAlgorithm::Sha512, "sha512"));
}

enum class SignatureAlgorithm : std::uint8_t { Ed25519 };
constexpr auto json_form(record::tag<SignatureAlgorithm>) {
  using namespace record;
  return unit_enum<SignatureAlgorithm>("SignatureAlgorithm",
                                       unit(SignatureAlgorithm::Ed25519, "ed25519"));
}

struct CryptoHmacReq {
  HmacAlgorithm algo = HmacAlgorithm::Sha256;
  TypedData key;
  TypedData data;
};
constexpr auto json_form(record::tag<CryptoHmacReq>) {
  using namespace record;
  return record_form<CryptoHmacReq>("CryptoHmacReq", field("algo", &CryptoHmacReq::algo),
                                    field("key", &CryptoHmacReq::key),
                                    field("data", &CryptoHmacReq::data));
}

struct CryptoHmacResp {
  std::vector<std::uint8_t> mac;
};
constexpr auto json_form(record::tag<CryptoHmacResp>) {
  using namespace record;
  return record_form<CryptoHmacResp>("CryptoHmacResp", field("mac", &CryptoHmacResp::mac));
}

struct CryptoSignReq {
  SignatureAlgorithm algo = SignatureAlgorithm::Ed25519;
  TypedData key;
  TypedData data;
};
constexpr auto json_form(record::tag<CryptoSignReq>) {
  using namespace record;
  return record_form<CryptoSignReq>("CryptoSignReq", field("algo", &CryptoSignReq::algo),
                                    field("key", &CryptoSignReq::key),
                                    field("data", &CryptoSignReq::data));
}

struct CryptoSignResp {
  std::vector<std::uint8_t> signature;
};
constexpr auto json_form(record::tag<CryptoSignResp>) {
  using namespace record;
  return record_form<CryptoSignResp>("CryptoSignResp",
                                     field("signature", &CryptoSignResp::signature));
}

struct CryptoVerifyReq {
  SignatureAlgorithm algo = SignatureAlgorithm::Ed25519;
  TypedData key;
  TypedData data;
  TypedData signature;
};
constexpr auto json_form(record::tag<CryptoVerifyReq>) {
  using namespace record;
  return record_form<CryptoVerifyReq>(
      "CryptoVerifyReq", field("algo", &CryptoVerifyReq::algo), field("key", &CryptoVerifyReq::key),
      field("data", &CryptoVerifyReq::data), field("signature", &CryptoVerifyReq::signature));
}

struct CryptoVerifyResp {
  bool valid = false;
};
constexpr auto json_form(record::tag<CryptoVerifyResp>) {
  using namespace record;
  return record_form<CryptoVerifyResp>("CryptoVerifyResp",
                                       field("valid", &CryptoVerifyResp::valid));
}

}  // namespace compute::crypto

namespace core::fs {

struct FsReadReq {
  std::string file_id;
  std::uint64_t offset = 0;
  std::optional<std::uint64_t> len;
};
constexpr auto json_form(record::tag<FsReadReq>) {
  using namespace record;
  return record_form<FsReadReq>("FsReadReq", field("file_id", &FsReadReq::file_id),
                                field("offset", &FsReadReq::offset).or_default(),
                                field("len", &FsReadReq::len).or_default());
}

struct FsReadResp {
  TypedData data;
};
constexpr auto json_form(record::tag<FsReadResp>) {
  using namespace record;
  return record_form<FsReadResp>("FsReadResp", field("data", &FsReadResp::data));
}

struct FsWriteReq {
  std::string file_id;
  TypedData data;
  bool append = false;
};
constexpr auto json_form(record::tag<FsWriteReq>) {
  using namespace record;
  return record_form<FsWriteReq>("FsWriteReq", field("file_id", &FsWriteReq::file_id),
                                 field("data", &FsWriteReq::data),
                                 field("append", &FsWriteReq::append).or_default());
}

struct FsWriteResp {
  std::uint64_t written = 0;
};
constexpr auto json_form(record::tag<FsWriteResp>) {
  using namespace record;
  return record_form<FsWriteResp>("FsWriteResp", field("written", &FsWriteResp::written));
}

// FsListDirReq, FsMetadataReq and FsDeleteReq: one field, the file's name for the host.
struct FsListDirReq {
  std::string file_id;
};
constexpr auto json_form(record::tag<FsListDirReq>) {
  using namespace record;
  return record_form<FsListDirReq>("FsListDirReq", field("file_id", &FsListDirReq::file_id));
}

struct FsListDirResp {
  std::vector<std::string> entries;
};
constexpr auto json_form(record::tag<FsListDirResp>) {
  using namespace record;
  return record_form<FsListDirResp>("FsListDirResp", field("entries", &FsListDirResp::entries));
}

struct FsMetadataReq {
  std::string file_id;
};
constexpr auto json_form(record::tag<FsMetadataReq>) {
  using namespace record;
  return record_form<FsMetadataReq>("FsMetadataReq", field("file_id", &FsMetadataReq::file_id));
}

struct FsMetadataResp {
  bool is_file = false;
  bool is_dir = false;
  std::uint64_t len = 0;
  std::optional<std::int64_t> modified_unix;
  std::optional<std::int64_t> created_unix;
};
constexpr auto json_form(record::tag<FsMetadataResp>) {
  using namespace record;
  return record_form<FsMetadataResp>(
      "FsMetadataResp", field("is_file", &FsMetadataResp::is_file),
      field("is_dir", &FsMetadataResp::is_dir), field("len", &FsMetadataResp::len),
      field("modified_unix", &FsMetadataResp::modified_unix).or_default(),
      field("created_unix", &FsMetadataResp::created_unix).or_default());
}

struct FsDeleteReq {
  std::string file_id;
};
constexpr auto json_form(record::tag<FsDeleteReq>) {
  using namespace record;
  return record_form<FsDeleteReq>("FsDeleteReq", field("file_id", &FsDeleteReq::file_id));
}

struct FsDeleteResp {
  bool success = false;
};
constexpr auto json_form(record::tag<FsDeleteResp>) {
  using namespace record;
  return record_form<FsDeleteResp>("FsDeleteResp", field("success", &FsDeleteResp::success));
}

}  // namespace core::fs

// The schema of one record, added to the definitions with every named type it reaches;
// gives the reference to it. `record` is the record's own name ("FsReadReq", "CryptoHmacReq").
nlohmann::json record_schema_reference(std::string_view record, SchemaDefinitions& defs);

// A function's published document: the JSON payload wrapper around a reference to the record.
nlohmann::json record_schema_document(std::string_view record);

}  // namespace velmarin::plugin::contracts
