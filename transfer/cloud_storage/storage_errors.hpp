#pragma once

// The cloud storage layer's errors that reach the application: the storage facade's error
// (StorageError), the library-level error (CloudStorageError), the sync-items store's record
// error (SyncModelError) and the endpoint configuration error (StorageConfigError).
// The backends' own errors (WebDAV, S3) and the database and JSON errors travel boxed.

#include <cstdint>
#include <string>
#include <variant>

#include "base/boxed_error.hpp"
#include "base/debug_form.hpp"
#include "base/display_formatter.hpp"
#include "base/error_holder.hpp"
#include "base/io_error.hpp"

namespace velmarin::cloud_storage {

struct StorageConfigError {
  struct UrlParse {
    VELMARIN_CASE(UrlParse);
    base::BoxedError error;
  };
  struct EmptyUrl {
    VELMARIN_CASE(EmptyUrl);
  };
  struct InvalidUrl {
    VELMARIN_CASE(InvalidUrl);
    std::string message;
  };
  struct PathNotInRoot {
    VELMARIN_CASE(PathNotInRoot);
  };
  std::variant<UrlParse, EmptyUrl, InvalidUrl, PathNotInRoot> value;

  std::string to_string() const;
};

struct SyncModelError {
  struct MissingSize {
    VELMARIN_CASE(MissingSize);
  };
  struct MissingCloudId {
    VELMARIN_CASE(MissingCloudId);
  };
  struct MissingName {
    VELMARIN_CASE(MissingName);
  };
  struct MissingMetadata {
    VELMARIN_CASE(MissingMetadata);
  };
  // A stored status number that names no SyncStatus.
  struct InvalidStatus {
    VELMARIN_CASE(InvalidStatus);
    std::int32_t value = 0;
  };
  struct Database {
    VELMARIN_CASE(Database);
    base::BoxedError error;  // the database library's DatabaseError
  };
  struct Json {
    VELMARIN_CASE(Json);
    base::BoxedError error;  // the JSON codec's error
  };
  std::variant<MissingSize, MissingCloudId, MissingName, MissingMetadata, InvalidStatus, Database,
               Json>
      value;

  std::string to_string() const;
};

struct CloudStorageError {
  struct Database {
    VELMARIN_CASE(Database);
    SyncModelError error;
  };
  struct Io {
    VELMARIN_CASE(Io);
    base::IoError error;
  };
  struct Config {
    VELMARIN_CASE(Config);
    StorageConfigError error;
  };
  std::variant<Database, Io, Config> value;

  std::string to_string() const;
};

// The storage facade's error.
struct StorageError {
  struct WebDAV {
    VELMARIN_CASE(WebDAV);
    base::BoxedError error;  // the WebDAV backend's error
  };
  struct S3 {
    VELMARIN_CASE(S3);
    base::BoxedError error;  // the S3 backend's error
  };
  struct ProgressSender {
    VELMARIN_CASE(ProgressSender);
    std::string message;
  };
  std::variant<WebDAV, S3, ProgressSender> value;

  std::string to_string() const;
};

std::string debug_form(const StorageConfigError& error, base::debug::Style style);
std::string debug_form(const SyncModelError& error, base::debug::Style style);
std::string debug_form(const CloudStorageError& error, base::debug::Style style);
std::string debug_form(const StorageError& error, base::debug::Style style);

}  // namespace velmarin::cloud_storage

template <>
struct fmt::formatter<velmarin::cloud_storage::SyncModelError>
    : velmarin::base::DisplayFormatter<velmarin::cloud_storage::SyncModelError> {};
template <>
struct fmt::formatter<velmarin::cloud_storage::CloudStorageError>
    : velmarin::base::DisplayFormatter<velmarin::cloud_storage::CloudStorageError> {};
template <>
struct fmt::formatter<velmarin::cloud_storage::StorageError>
    : velmarin::base::DisplayFormatter<velmarin::cloud_storage::StorageError> {};
