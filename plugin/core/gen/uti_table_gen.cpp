// Build step: turns uti_table.txt into the sorted constant table that uti.cpp searches.
// Usage: uti_table_gen <uti_table.txt> <out.inc>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Row {
  std::string identifier;
  std::vector<std::string> parents, extensions, mime_types;
  std::string description;  // "-": none
};

std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> out;
  if (text == "-") return out;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, sep)) out.push_back(part);
  return out;
}

std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

bool fail(const std::string& message) {
  std::cerr << "uti_table_gen: " << message << "\n";
  return false;
}

bool ancestors_of(const std::string& id, const std::map<std::string, Row>& rows,
                  std::vector<std::string>& out, int depth) {
  if (depth > 64) return fail("parent cycle at " + id);
  for (const auto& parent : rows.at(id).parents) {
    out.push_back(parent);
    if (!ancestors_of(parent, rows, out, depth + 1)) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return fail("usage: uti_table_gen <table> <out>"), 2;
  std::ifstream in(argv[1]);
  if (!in) return fail(std::string("cannot read ") + argv[1]), 1;
  std::map<std::string, Row> rows;  // byte order of identifiers
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    auto fields = split(line, '\t');
    if (fields.size() != 5) return fail("expected 5 fields: " + line), 1;
    Row row{fields[0], split(fields[1], ','), split(fields[2], ','), split(fields[3], ','),
            fields[4]};
    if (!rows.emplace(row.identifier, row).second) return fail("twice: " + fields[0]), 1;
  }
  for (const auto& [id, row] : rows) {
    for (const auto& p : row.parents) {
      if (!rows.count(p)) return fail(id + " names unknown parent " + p), 1;
    }
  }

  std::vector<std::string> pool;
  auto add = [&](const std::vector<std::string>& items) {
    const auto at = pool.size();
    pool.insert(pool.end(), items.begin(), items.end());
    return "{kUtiPool + " + std::to_string(at) + ", " + std::to_string(items.size()) + "}";
  };
  std::ostringstream records;
  for (const auto& [id, row] : rows) {
    std::vector<std::string> ancestors;
    if (!ancestors_of(id, rows, ancestors, 0)) return 1;
    const bool has_tags = !row.extensions.empty() || !row.mime_types.empty();
    records << "    {" << quoted(id) << ", " << add(row.parents) << ", "
            << (has_tags ? "true" : "false") << ", " << add(row.extensions) << ", "
            << add(row.mime_types) << ", "
            << (row.description == "-" ? std::string("std::nullopt")
                                       : "std::string_view(" + quoted(row.description) + ")")
            << ", " << add(ancestors) << "},\n";
  }

  std::ofstream out(argv[2]);
  out << "// Generated from plugin/core/uti_table.txt by uti_table_gen; do not edit.\n";
  out << "inline constexpr std::string_view kUtiPool[] = {\n";
  for (const auto& s : pool) out << "    " << quoted(s) << ",\n";
  out << "    \"\"};\n";
  out << "inline constexpr UtiRecord kUtiRecords[] = {\n" << records.str() << "};\n";
  return out ? 0 : 1;
}
