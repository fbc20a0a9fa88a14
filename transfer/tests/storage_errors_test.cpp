#include "transfer/cloud_storage/storage_errors.hpp"

#include <gtest/gtest.h>

namespace velmarin::cloud_storage {
namespace {

using base::BoxedError;
using base::debug::Style;

struct Inner {
  std::string text;
  std::string to_string() const { return text; }
  friend std::string debug_form(const Inner&, Style) { return "Inner"; }
};
BoxedError boxed(std::string text) { return BoxedError(Inner{std::move(text)}); }

TEST(StorageErrors, TextsAndPrintedFormsNestEveryPrefix) {
  struct Case {
    std::string text;
    std::string printed;
    std::string got_text;
    std::string got_printed;
  };
  auto row = [](const auto& error, std::string text, std::string printed) {
    return Case{std::move(text), std::move(printed), error.to_string(),
                base::debug::form(error, Style::Plain)};
  };
  using M = SyncModelError;
  using C = CloudStorageError;
  using S = StorageError;
  using U = StorageConfigError;
  const Case cases[] = {
      row(M{M::MissingSize{}}, "MissingSize", "MissingSize"),
      row(M{M::MissingCloudId{}}, "MissingCloudId", "MissingCloudId"),
      row(M{M::MissingName{}}, "MissingName", "MissingName"),
      row(M{M::MissingMetadata{}}, "MissingMetadata", "MissingMetadata"),
      row(M{M::InvalidStatus{10}}, "InvalidStatus: 10", "InvalidStatus(10)"),
      row(M{M::InvalidStatus{-3}}, "InvalidStatus: -3", "InvalidStatus(-3)"),
      row(M{M::Database{boxed("Interact: Panic")}}, "Database: Interact: Panic", "Database(Inner)"),
      row(M{M::Json{boxed("missing field `modified`")}}, "Json: missing field `modified`",
          "Json(Inner)"),
      row(C{C::Database{M{M::Database{boxed("Pool: Pool has been closed")}}}},
          "Database: Database: Pool: Pool has been closed", "Database(Database(Inner))"),
      row(C{C::Io{base::IoError(std::make_error_code(std::errc::io_error), "disk")}}, "Io: disk",
          "Io(Os { category: \"generic\", code: " +
              std::to_string(static_cast<int>(std::errc::io_error)) + ", message: \"disk\" })"),
      row(C{C::Config{U{U::EmptyUrl{}}}}, "Config: EmptyUrl", "Config(EmptyUrl)"),
      row(C{C::Config{U{U::InvalidUrl{""}}}}, "Config: InvalidUrl: ", "Config(InvalidUrl(\"\"))"),
      row(C{C::Config{U{U::UrlParse{boxed("empty host")}}}}, "Config: UrlParse: empty host",
          "Config(UrlParse(Inner))"),
      row(C{C::Config{U{U::PathNotInRoot{}}}}, "Config: PathNotInRoot", "Config(PathNotInRoot)"),
      row(S{S::WebDAV{boxed("Downloader: Cancelled")}}, "WebDAV: Downloader: Cancelled",
          "WebDAV(Inner)"),
      row(S{S::S3{boxed("MissingETag")}}, "S3: MissingETag", "S3(Inner)"),
      row(S{S::ProgressSender{"closed"}}, "ProgressSender: closed", "ProgressSender(\"closed\")"),
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.got_text, c.text);
    EXPECT_EQ(c.got_printed, c.printed);
  }
}

TEST(StorageErrors, VariantPositionsFollowDeclarationOrder) {
  EXPECT_EQ(SyncModelError{SyncModelError::InvalidStatus{1}}.value.index(), 4u);
  EXPECT_EQ(SyncModelError{SyncModelError::Json{boxed("x")}}.value.index(), 6u);
  EXPECT_EQ(StorageError{StorageError::ProgressSender{"x"}}.value.index(), 2u);
  EXPECT_EQ(fmt::format("{}", StorageError{StorageError::S3{boxed("InvalidRegion")}}),
            "S3: InvalidRegion");
}

}  // namespace
}  // namespace velmarin::cloud_storage
