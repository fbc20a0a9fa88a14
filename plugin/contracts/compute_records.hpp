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
  return record::unit_enum<HmacAlgorithm>("HmacAlgorithm",
                                          record::unit(HmacAlgorithm::Sha256, "sha256"),
                                          record::unit(HmacAlgorithm::Sha512, "sha512"));
}

enum class SignatureAlgorithm : std::uint8_t { Ed25519 };
constexpr auto json_form(record::tag<SignatureAlgorithm>) {
  return record::unit_enum<SignatureAlgorithm>(
      "SignatureAlgorithm", record::unit(SignatureAlgorithm::Ed25519, "ed25519"));
}

struct CryptoHmacReq {
  HmacAlgorithm algo = HmacAlgorithm::Sha256;
  TypedData key;
  TypedData data;
};
constexpr auto json_form(record::tag<CryptoHmacReq>) {
  return record::record_form<CryptoHmacReq>(
      "CryptoHmacReq", record::field("algo", &CryptoHmacReq::algo),
      record::field("key", &CryptoHmacReq::key), record::field("data", &CryptoHmacReq::data));
}

struct CryptoHmacResp {
  std::vector<std::uint8_t> mac;
};
constexpr auto json_form(record::tag<CryptoHmacResp>) {
  return record::record_form<CryptoHmacResp>("CryptoHmacResp",
                                             record::field("mac", &CryptoHmacResp::mac));
}

struct CryptoSignReq {
  SignatureAlgorithm algo = SignatureAlgorithm::Ed25519;
  TypedData key;
  TypedData data;
};
constexpr auto json_form(record::tag<CryptoSignReq>) {
  return record::record_form<CryptoSignReq>(
      "CryptoSignReq", record::field("algo", &CryptoSignReq::algo),
      record::field("key", &CryptoSignReq::key), record::field("data", &CryptoSignReq::data));
}

struct CryptoSignResp {
  std::vector<std::uint8_t> signature;
};
constexpr auto json_form(record::tag<CryptoSignResp>) {
  return record::record_form<CryptoSignResp>(
      "CryptoSignResp", record::field("signature", &CryptoSignResp::signature));
}

struct CryptoVerifyReq {
  SignatureAlgorithm algo = SignatureAlgorithm::Ed25519;
  TypedData key;
  TypedData data;
  TypedData signature;
};
constexpr auto json_form(record::tag<CryptoVerifyReq>) {
  return record::record_form<CryptoVerifyReq>(
      "CryptoVerifyReq", record::field("algo", &CryptoVerifyReq::algo),
      record::field("key", &CryptoVerifyReq::key), record::field("data", &CryptoVerifyReq::data),
      record::field("signature", &CryptoVerifyReq::signature));
}

struct CryptoVerifyResp {
  bool valid = false;
};
constexpr auto json_form(record::tag<CryptoVerifyResp>) {
  return record::record_form<CryptoVerifyResp>("CryptoVerifyResp",
                                               record::field("valid", &CryptoVerifyResp::valid));
}

}  // namespace compute::crypto

namespace core::fs {

struct FsReadReq {
  std::string file_id;
  std::uint64_t offset = 0;
  std::optional<std::uint64_t> len;
};
constexpr auto json_form(record::tag<FsReadReq>) {
  return record::record_form<FsReadReq>("FsReadReq", record::field("file_id", &FsReadReq::file_id),
                                        record::field("offset", &FsReadReq::offset).or_default(),
                                        record::field("len", &FsReadReq::len).or_default());
}

struct FsReadResp {
  TypedData data;
};
constexpr auto json_form(record::tag<FsReadResp>) {
  return record::record_form<FsReadResp>("FsReadResp", record::field("data", &FsReadResp::data));
}

struct FsWriteReq {
  std::string file_id;
  TypedData data;
  bool append = false;
};
constexpr auto json_form(record::tag<FsWriteReq>) {
  return record::record_form<FsWriteReq>("FsWriteReq",
                                         record::field("file_id", &FsWriteReq::file_id),
                                         record::field("data", &FsWriteReq::data),
                                         record::field("append", &FsWriteReq::append).or_default());
}

struct FsWriteResp {
  std::uint64_t written = 0;
};
constexpr auto json_form(record::tag<FsWriteResp>) {
  return record::record_form<FsWriteResp>("FsWriteResp",
                                          record::field("written", &FsWriteResp::written));
}

// FsListDirReq, FsMetadataReq and FsDeleteReq: one field, the file's name for the host.
struct FsListDirReq {
  std::string file_id;
};
constexpr auto json_form(record::tag<FsListDirReq>) {
  return record::record_form<FsListDirReq>("FsListDirReq",
                                           record::field("file_id", &FsListDirReq::file_id));
}

struct FsListDirResp {
  std::vector<std::string> entries;
};
constexpr auto json_form(record::tag<FsListDirResp>) {
  return record::record_form<FsListDirResp>("FsListDirResp",
                                            record::field("entries", &FsListDirResp::entries));
}

struct FsMetadataReq {
  std::string file_id;
};
constexpr auto json_form(record::tag<FsMetadataReq>) {
  return record::record_form<FsMetadataReq>("FsMetadataReq",
                                            record::field("file_id", &FsMetadataReq::file_id));
}

struct FsMetadataResp {
  bool is_file = false;
  bool is_dir = false;
  std::uint64_t len = 0;
  std::optional<std::int64_t> modified_unix;
  std::optional<std::int64_t> created_unix;
};
constexpr auto json_form(record::tag<FsMetadataResp>) {
  return record::record_form<FsMetadataResp>(
      "FsMetadataResp", record::field("is_file", &FsMetadataResp::is_file),
      record::field("is_dir", &FsMetadataResp::is_dir), record::field("len", &FsMetadataResp::len),
      record::field("modified_unix", &FsMetadataResp::modified_unix).or_default(),
      record::field("created_unix", &FsMetadataResp::created_unix).or_default());
}

struct FsDeleteReq {
  std::string file_id;
};
constexpr auto json_form(record::tag<FsDeleteReq>) {
  return record::record_form<FsDeleteReq>("FsDeleteReq",
                                          record::field("file_id", &FsDeleteReq::file_id));
}

struct FsDeleteResp {
  bool success = false;
};
constexpr auto json_form(record::tag<FsDeleteResp>) {
  return record::record_form<FsDeleteResp>("FsDeleteResp",
                                           record::field("success", &FsDeleteResp::success));
}

}  // namespace core::fs

// The schema of one record, added to the definitions with every named type it reaches;
// gives the reference to it. `record` is the record's own name ("FsReadReq", "CryptoHmacReq").
nlohmann::json record_schema_reference(std::string_view record, SchemaDefinitions& defs);

// A function's published document: the JSON payload wrapper around a reference to the record.
nlohmann::json record_schema_document(std::string_view record);

}  // namespace velmarin::plugin::contracts
