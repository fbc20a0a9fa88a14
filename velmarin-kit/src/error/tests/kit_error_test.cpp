#include "velmarin-kit/src/error/kit_error.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "base/debug_form.hpp"

namespace velmarin::kit {
namespace {

using base::debug::Style;

TEST(KitErrorText, AKeychainFailureKeepsItsCase) {
  const KitError wrapped = KitError::Keychain{keychain::KeychainError::Query{"n", "m"}};
  EXPECT_EQ(wrapped.to_string(), "Keychain: Query: n, m");
  EXPECT_EQ(base::debug::form(wrapped, Style::Plain), R"(Keychain(Query("n", "m")))");
}

TEST(KitErrorText, EachCasePrintsItsNameAndWhatItCarries) {
  const base::IoError not_found(std::make_error_code(std::errc::no_such_file_or_directory));
  const std::vector<std::pair<KitError, std::string>> cases = {
      {KitError::Bundle{file::bundle::BundleError::InvalidBundle{"abc"}},
       "Bundle: InvalidBundle: abc"},
      {KitError::Doc{file::bundle::DocBundleError::InvalidDocBundle{"Missing current snapshot"}},
       "Doc: InvalidDocBundle: Missing current snapshot"},
      {KitError::Database{db::ClipDbError::query(database::QueryError::not_found())},
       "Database: Query: " + database::QueryError::not_found().to_string()},
      {KitError::InvalidArgument{"in_folder must not be empty"},
       "InvalidArgument: in_folder must not be empty"},
      {KitError::Io{not_found}, "Io: No such file or directory"},
      {KitError::Join{"task 4 was cancelled"}, "Join: task 4 was cancelled"},
      {KitError::Pack{file::pack::PackFileError::InvalidFilename{}}, "Pack: InvalidFilename"},
      {KitError::Query{search::SearchIndexError::NoData{}}, "Query: NoData"},
      {KitError::RwLock{"poisoned lock: another task failed inside"},
       "RwLock: poisoned lock: another task failed inside"},
      {KitError::Json{record::Error::missing_field("kind").at(1, 2)},
       "Json: missing field `kind` at line 1 column 2"},
      {KitError::Template{templates::TemplateError::EmptyTemplate{}},
       "Template: Template content cannot be empty"},
      {KitError::Unknown{""}, "Unknown: "},
      {KitError::Unsupported{"TempClipManager only supports single History scope"},
       "Unsupported: TempClipManager only supports single History scope"},
      {KitError::VacuumBusy{}, "VacuumBusy: database is locked during VACUUM, please retry later"},
      {KitError::RestartRequired{},
       "RestartRequired: a backup restore has taken place; the app must be restarted before any "
       "further writes are allowed"},
      {KitError::IndexUnavailable{},
       "IndexUnavailable: search index not built on this process (non-owner role)"},
  };
  for (const auto& [error, text] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(error.to_string(), text);
    EXPECT_EQ(fmt::format("{}", error), text);
    EXPECT_EQ(text.rfind(std::string(error.variant_name()) + ":", 0), 0u);
  }
}

TEST(KitErrorText, CasesKeepTheirDeclarationOrder) {
  const std::vector<std::string_view> expected = {
      "Bundle",  "Doc",     "Database", "InvalidArgument", "Io",         "Join",
      "Keychain", "Pack",   "Query",    "RwLock",          "Json",       "Template",
      "Unknown", "Unsupported", "VacuumBusy", "RestartRequired", "IndexUnavailable"};
  std::vector<std::string_view> declared;
  [&]<class... Cases>(std::variant<Cases...>*) {
    (declared.push_back(Cases::case_name), ...);
  }(static_cast<KitError::Variant*>(nullptr));
  EXPECT_EQ(declared, expected);
}

TEST(KitErrorText, PrintedFormsNameTheCase) {
  EXPECT_EQ(base::debug::form(KitError{KitError::Unknown{"x"}}, Style::Plain), R"(Unknown("x"))");
  EXPECT_EQ(base::debug::form(KitError{KitError::RestartRequired{}}, Style::Plain),
            "RestartRequired");
  EXPECT_EQ(base::debug::form(KitError{KitError::Query{search::SearchIndexError::NoFilename{}}},
                              Style::Plain),
            "Query(NoFilename)");
}

}  // namespace
}  // namespace velmarin::kit
