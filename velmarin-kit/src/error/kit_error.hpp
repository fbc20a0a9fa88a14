#pragma once

// The core library's error: one case per area, each carrying that area's error, a message, or
// standing for one fixed situation. Its text is the case name, ": " and the inner error's text
// or the message ("Keychain: Query: mcp.token.a, ...", "InvalidArgument: in_folder must not be
// empty"), or a fixed sentence ("VacuumBusy: database is locked during VACUUM, please retry
// later"). Cases keep their order of declaration; cases of other areas join as their areas are
// written.

#include <string>
#include <variant>

#include "base/debug_form.hpp"
#include "base/display_formatter.hpp"
#include "base/error_holder.hpp"
#include "base/io_error.hpp"
#include "base/record/error.hpp"
#include "velmarin-kit/src/db/error/clip_db_error.hpp"
#include "velmarin-kit/src/file/bundle/bundle_error.hpp"
#include "velmarin-kit/src/file/pack/pack_file_error.hpp"
#include "velmarin-kit/src/keychain/keychain_error.hpp"
#include "velmarin-kit/src/search/search_index_error.hpp"
#include "velmarin-kit/src/templates/template_error.hpp"

namespace velmarin::kit {

struct KitErrorCases {
  struct Bundle {
    VELMARIN_CASE(Bundle);
    file::bundle::BundleError error;
  };
  struct Doc {
    VELMARIN_CASE(Doc);
    file::bundle::DocBundleError error;
  };
  // The history store's failures.
  struct Database {
    VELMARIN_CASE(Database);
    db::ClipDbError error;
  };
  struct InvalidArgument {
    VELMARIN_CASE(InvalidArgument);
    std::string message;
  };
  struct Io {
    VELMARIN_CASE(Io);
    base::IoError error;
  };
  // A task that panicked or was cancelled.
  struct Join {
    VELMARIN_CASE(Join);
    std::string message;
  };
  struct Keychain {
    VELMARIN_CASE(Keychain);
    keychain::KeychainError error;
  };
  struct Pack {
    VELMARIN_CASE(Pack);
    file::pack::PackFileError error;
  };
  // The search index's failures.
  struct Query {
    VELMARIN_CASE(Query);
    search::SearchIndexError error;
  };
  // A poisoned lock that must be reported ("poisoned lock: another task failed inside").
  struct RwLock {
    VELMARIN_CASE(RwLock);
    std::string message;
  };
  struct Json {
    VELMARIN_CASE(Json);
    record::Error error;
  };
  struct Template {
    VELMARIN_CASE(Template);
    templates::TemplateError error;
  };
  struct Unknown {
    VELMARIN_CASE(Unknown);
    std::string message;
  };
  struct Unsupported {
    VELMARIN_CASE(Unsupported);
    std::string message;
  };
  // A VACUUM found the database locked.
  struct VacuumBusy {
    VELMARIN_CASE(VacuumBusy);
  };
  // A backup was restored in this process: no further writes until the app restarts.
  struct RestartRequired {
    VELMARIN_CASE(RestartRequired);
  };
  // This process does not own the search index.
  struct IndexUnavailable {
    VELMARIN_CASE(IndexUnavailable);
  };

  using Variant = std::variant<Bundle, Doc, Database, InvalidArgument, Io, Join, Keychain, Pack,
                               Query, RwLock, Json, Template, Unknown, Unsupported, VacuumBusy,
                               RestartRequired, IndexUnavailable>;
};

class KitError : public base::ErrorHolder<KitErrorCases> {
 public:
  using ErrorHolder::ErrorHolder;

  std::string to_string() const;

  friend std::string debug_form(const KitError& error, base::debug::Style style);
};

}  // namespace velmarin::kit

template <>
struct fmt::formatter<velmarin::kit::KitError>
    : velmarin::base::DisplayFormatter<velmarin::kit::KitError> {};
