#include "velmarin-kit/src/file/pack/pack_file_error.hpp"

#include <gtest/gtest.h>

#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace velmarin::kit::file::pack {
namespace {

TEST(PackFileErrorText, CaseNameThenInnerText) {
  const std::vector<std::pair<PackFileError, std::string>> cases = {
      {PackFileError::Bundle{bundle::BundleError::InvalidBundle{"c"}}, "Bundle: InvalidBundle: c"},
      {PackFileError::Io{base::IoError(std::make_error_code(std::errc::no_space_on_device))},
       "Io: No space left on device"},
      {PackFileError::InvalidFilename{}, "InvalidFilename"},
      {PackFileError::StripPrefix{}, "StripPrefix: prefix not found"},
  };
  for (const auto& [error, text] : cases) EXPECT_EQ(error.to_string(), text);
}

}  // namespace
}  // namespace velmarin::kit::file::pack
