#include "velmarin-kit/src/file/bundle/bundle_error.hpp"

#include <gtest/gtest.h>

#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "base/debug_form.hpp"

namespace velmarin::kit::file::bundle {
namespace {

using base::debug::Style;

TEST(PathErrorText, KindThenPath) {
  const std::vector<std::pair<PathErrorKind, std::string>> cases = {
      {PathErrorKind::NotAbsolute, "Not absolute path - Path: /p"},
      {PathErrorKind::NotFileOrDir, "Not file or directory - Path: /p"},
      {PathErrorKind::NotFile, "Not file - Path: /p"},
      {PathErrorKind::NotDir, "Not directory - Path: /p"},
      {PathErrorKind::NotExists, "Not exists - Path: /p"},
      {PathErrorKind::NoFileName, "No file name - Path: /p"},
      {PathErrorKind::NoParent, "No parent - Path: /p"},
  };
  for (const auto& [kind, text] : cases) {
    EXPECT_EQ((PathError{kind, "/p"}).to_string(), text);
  }
  // Bytes that are not UTF-8 show as the replacement character.
  EXPECT_EQ((PathError{PathErrorKind::NotExists, "/a\xff"}).to_string(),
            "Not exists - Path: /a\xef\xbf\xbd");
  EXPECT_EQ(base::debug::form(PathError{PathErrorKind::NotDir, "/d"}, Style::Plain),
            R"(PathError { kind: NotDir, path: "/d" })");
}

TEST(BundleErrorText, CaseNameThenInnerText) {
  const base::IoError denied(std::make_error_code(std::errc::permission_denied));
  const std::vector<std::pair<BundleError, std::string>> cases = {
      {BundleError::Persist{denied},
       "Persist: failed to persist temporary file: Permission denied"},
      {BundleError::Json{record::Error::custom("trailing characters").at(1, 5)},
       "Json: trailing characters at line 1 column 5"},
      {BundleError::Io{denied}, "Io: Permission denied"},
      {BundleError::InvalidSummaryFiled{SummaryField::Id}, "InvalidSummaryFiled: id"},
      {BundleError::InvalidSummaryFiled{SummaryField::Descriptor},
       "InvalidSummaryFiled: descriptor"},
      {BundleError::InvalidFile{"file content is neither in the bundle nor at its original path"},
       "InvalidFile: file content is neither in the bundle nor at its original path"},
      {BundleError::InvalidBundle{"c1"}, "InvalidBundle: c1"},
      {BundleError::InvalidPath{{PathErrorKind::NotDir, "/b"}},
       "InvalidPath: Not directory - Path: /b"},
      {BundleError::InvalidFileAsset{"/b/items/x.clipdata"},
       "InvalidFileAsset: /b/items/x.clipdata"},
  };
  for (const auto& [error, text] : cases) EXPECT_EQ(error.to_string(), text);
  EXPECT_EQ(base::debug::form(BundleError{BundleError::InvalidSummaryFiled{SummaryField::Id}},
                              Style::Plain),
            "InvalidSummaryFiled(Id)");
}

TEST(DocBundleErrorText, CaseNameThenInnerText) {
  const std::vector<std::pair<DocBundleError, std::string>> cases = {
      {DocBundleError::Bundle{BundleError::InvalidBundle{"c"}}, "Bundle: InvalidBundle: c"},
      {DocBundleError::Io{base::IoError(std::make_error_code(std::errc::io_error))},
       "Io: Input/output error"},
      {DocBundleError::Json{record::Error::missing_field("id")}, "Json: missing field `id`"},
      {DocBundleError::InvalidDocBundle{"Missing current snapshot"},
       "InvalidDocBundle: Missing current snapshot"},
      {DocBundleError::MissingSnapshotSource{"b1"}, "MissingSnapshotSource: b1"},
      {DocBundleError::InvalidSnapshot{"x"}, "InvalidSnapshot: x"},
  };
  for (const auto& [error, text] : cases) EXPECT_EQ(error.to_string(), text);
}

}  // namespace
}  // namespace velmarin::kit::file::bundle
