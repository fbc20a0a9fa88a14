#pragma once

// The tag lists in use: documents and templates whose `tags` is neither NULL nor the empty
// list "[]" (the comparison is on the stored text). Reading the JSON is the caller's work.

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "stores/database/connection.hpp"
#include "stores/database/query_error.hpp"

namespace velmarin::kit::db {

using database::Connection;
using database::QueryError;

std::expected<std::vector<std::string>, QueryError> doc_tag_lists(Connection& conn);
std::expected<std::int64_t, QueryError> count_docs_with_tags(Connection& conn);
std::expected<std::vector<std::string>, QueryError> template_tag_lists(Connection& conn);
std::expected<std::int64_t, QueryError> count_templates_with_tags(Connection& conn);

}  // namespace velmarin::kit::db
