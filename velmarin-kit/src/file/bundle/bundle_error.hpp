#pragma once

// The errors of bundle files. Each prints as its case name, ": " and the inner text:
//
//   BundleError::InvalidPath{{PathErrorKind::NotDir, "/d"}}   "InvalidPath: Not directory - Path: /d"
//   DocBundleError::Bundle{that}                               "Bundle: InvalidPath: Not directory ..."
//
// The cases that carry an error of a library not yet in the tree join with it: BundleError's
// `Clipboard` (the clipboard library) between `Persist` and `Json`, DocBundleError's `Pack`
// (the pack format) first.

#include <filesystem>
#include <string>
#include <variant>

#include "base/debug_form.hpp"
#include "base/display_formatter.hpp"
#include "base/error_holder.hpp"
#include "base/io_error.hpp"
#include "base/record/error.hpp"
#include "velmarin-kit/src/file/bundle/path_error.hpp"

namespace velmarin::kit::file::bundle {

struct BundleErrorCases {
  // Moving a finished temporary file into place failed.
  struct Persist {
    VELMARIN_CASE(Persist);
    base::IoError error;
  };
  struct Json {
    VELMARIN_CASE(Json);
    record::Error error;
  };
  struct Io {
    VELMARIN_CASE(Io);
    base::IoError error;
  };
  // The name keeps its historical spelling: other programs compare the text.
  struct InvalidSummaryFiled {
    VELMARIN_CASE(InvalidSummaryFiled);
    SummaryField field = SummaryField::Id;
  };
  struct InvalidFile {
    VELMARIN_CASE(InvalidFile);
    std::string message;
  };
  struct InvalidBundle {
    VELMARIN_CASE(InvalidBundle);
    std::string message;  // the bundle's clip id
  };
  struct InvalidPath {
    VELMARIN_CASE(InvalidPath);
    PathError error;
  };
  struct InvalidFileAsset {
    VELMARIN_CASE(InvalidFileAsset);
    std::filesystem::path path;
  };
  using Variant = std::variant<Persist, Json, Io, InvalidSummaryFiled, InvalidFile, InvalidBundle,
                               InvalidPath, InvalidFileAsset>;
};

class BundleError : public base::ErrorHolder<BundleErrorCases> {
 public:
  using ErrorHolder::ErrorHolder;

  std::string to_string() const;
  friend std::string debug_form(const BundleError& error, base::debug::Style style);
};

struct DocBundleErrorCases {
  struct Bundle {
    VELMARIN_CASE(Bundle);
    BundleError error;
  };
  struct Io {
    VELMARIN_CASE(Io);
    base::IoError error;
  };
  struct Json {
    VELMARIN_CASE(Json);
    record::Error error;
  };
  struct InvalidDocBundle {
    VELMARIN_CASE(InvalidDocBundle);
    std::string message;
  };
  struct MissingSnapshotSource {
    VELMARIN_CASE(MissingSnapshotSource);
    std::string message;  // the snapshot's bundle id
  };
  struct InvalidSnapshot {
    VELMARIN_CASE(InvalidSnapshot);
    std::string message;
  };
  using Variant =
      std::variant<Bundle, Io, Json, InvalidDocBundle, MissingSnapshotSource, InvalidSnapshot>;
};

class DocBundleError : public base::ErrorHolder<DocBundleErrorCases> {
 public:
  using ErrorHolder::ErrorHolder;

  std::string to_string() const;
  friend std::string debug_form(const DocBundleError& error, base::debug::Style style);
};

}  // namespace velmarin::kit::file::bundle

template <>
struct fmt::formatter<velmarin::kit::file::bundle::BundleError>
    : velmarin::base::DisplayFormatter<velmarin::kit::file::bundle::BundleError> {};
template <>
struct fmt::formatter<velmarin::kit::file::bundle::DocBundleError>
    : velmarin::base::DisplayFormatter<velmarin::kit::file::bundle::DocBundleError> {};
