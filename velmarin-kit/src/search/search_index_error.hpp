#pragma once

// The error of the full-text index and its queries ("Query: NoData" through the core library's
// error). The index runs on SQLite's FTS5, so the engine's errors are the database library's,
// shown after the engine's short name: "Fts5: Query: no such table: clips_fts". JSON failures
// of the index's own files show after "Json: ". The case carrying the schema and tokenizer
// library's error joins, second, with that library.

#include <memory>
#include <string>
#include <variant>

#include "base/debug_form.hpp"
#include "base/display_formatter.hpp"
#include "base/error_holder.hpp"
#include "base/io_error.hpp"
#include "base/record/error.hpp"
#include "stores/database/database_error.hpp"

namespace velmarin::kit::search {

class SearchIndexError;

struct SearchIndexErrorCases {
  struct Engine {
    VELMARIN_CASE(Engine);
    database::DatabaseError error;
  };
  struct Serialization {
    VELMARIN_CASE(Serialization);
    record::Error error;
  };
  struct Io {
    VELMARIN_CASE(Io);
    base::IoError error;
  };
  // Recovering a broken index failed: the error that started the recovery, and the failure of
  // its clean-up.
  struct IndexRecoveryFailed {
    VELMARIN_CASE(IndexRecoveryFailed);
    std::shared_ptr<const SearchIndexError> original;
    base::IoError cleanup;
  };
  struct NoPreview {
    VELMARIN_CASE(NoPreview);
  };
  struct NoData {
    VELMARIN_CASE(NoData);
  };
  struct NoFilename {
    VELMARIN_CASE(NoFilename);
  };
  struct Unsupported {
    VELMARIN_CASE(Unsupported);
    std::string message;
  };
  using Variant = std::variant<Engine, Serialization, Io, IndexRecoveryFailed, NoPreview, NoData,
                               NoFilename, Unsupported>;
};

class SearchIndexError : public base::ErrorHolder<SearchIndexErrorCases> {
 public:
  using ErrorHolder::ErrorHolder;

  static SearchIndexError recovery_failed(SearchIndexError original, base::IoError cleanup) {
    return IndexRecoveryFailed{std::make_shared<const SearchIndexError>(std::move(original)),
                               std::move(cleanup)};
  }

  std::string to_string() const;
  friend std::string debug_form(const SearchIndexError& error, base::debug::Style style);
};

}  // namespace velmarin::kit::search

template <>
struct fmt::formatter<velmarin::kit::search::SearchIndexError>
    : velmarin::base::DisplayFormatter<velmarin::kit::search::SearchIndexError> {};
