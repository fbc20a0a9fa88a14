#include "velmarin-kit/src/search/search_index_error.hpp"

#include <gtest/gtest.h>

#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "base/debug_form.hpp"

namespace velmarin::kit::search {
namespace {

TEST(SearchIndexErrorText, EachCase) {
  const base::IoError io(std::make_error_code(std::errc::io_error));
  const database::DatabaseError engine =
      database::DatabaseError::query(database::QueryError::from_code(1, "no such table: clips_fts"));
  const std::vector<std::pair<SearchIndexError, std::string>> cases = {
      {SearchIndexError::Engine{engine}, "Fts5: " + engine.to_string()},
      {SearchIndexError::Serialization{record::Error::missing_field("fields").at(1, 9)},
       "Json: missing field `fields` at line 1 column 9"},
      {SearchIndexError::Io{io}, "Io: Input/output error"},
      {SearchIndexError::NoPreview{}, "NoPreview"},
      {SearchIndexError::NoData{}, "NoData"},
      {SearchIndexError::NoFilename{}, "NoFilename"},
      {SearchIndexError::Unsupported{"no index"}, "Unsupported: no index"},
  };
  for (const auto& [error, text] : cases) EXPECT_EQ(error.to_string(), text);
}

// A failed recovery prints the error it started from with the same table.
TEST(SearchIndexErrorText, RecoveryFailureNestsItsOriginal) {
  const base::IoError io(std::make_error_code(std::errc::io_error));
  const base::IoError busy(std::make_error_code(std::errc::device_or_resource_busy));
  const SearchIndexError failed =
      SearchIndexError::recovery_failed(SearchIndexError::Io{io}, busy);
  EXPECT_EQ(failed.to_string(),
            "Index recovery failed; original=Io: Input/output error; cleanup=Device or resource "
            "busy");
  EXPECT_EQ(SearchIndexError::recovery_failed(failed, io).to_string(),
            "Index recovery failed; original=" + failed.to_string() +
                "; cleanup=Input/output error");
  EXPECT_EQ(base::debug::form(SearchIndexError{SearchIndexError::NoData{}},
                              base::debug::Style::Plain),
            "NoData");
}

}  // namespace
}  // namespace velmarin::kit::search
