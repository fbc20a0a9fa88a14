// Build step: turns uti_table.txt into the static tables that uti.cpp searches: the records,
// the ancestor lists, and four open-addressing hash tables (two of identifiers, two of
// extensions) placed with the same hash the lookups probe with.
// Usage: uti_table_gen <uti_table.txt> <out.inc>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "clipboard/uti/uti_hash.hpp"

namespace {

struct Row {
  int table = 0;
  std::string id;
  std::vector<std::string> parents, extensions, mimes;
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

int fail(const std::string& message) {
  std::cerr << "uti_table_gen: " << message << "\n";
  return 1;
}

std::size_t capacity_for(std::size_t n) {
  std::size_t cap = 16;
  while (cap < 2 * n) cap *= 2;
  return cap;
}

// Slots of an open-addressing table: each holds an index into `keys`, or -1.
std::vector<int> place(const std::vector<std::string>& keys) {
  std::vector<int> slots(capacity_for(keys.size()), -1);
  const std::size_t mask = slots.size() - 1;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    std::size_t at = velmarin::clipboard::detail::uti_hash(keys[i]) & mask;
    while (slots[at] != -1) at = (at + 1) & mask;
    slots[at] = static_cast<int>(i);
  }
  return slots;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return fail("usage: uti_table_gen <table> <out>");
  std::ifstream in(argv[1]);
  if (!in) return fail(std::string("cannot read ") + argv[1]);
  std::vector<Row> rows;
  std::map<std::string, int> index;
  std::map<std::pair<int, std::string>, std::vector<std::string>> prefer;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    auto f = split(line, '\t');
    if (f[0] == "prefer") {
      if (f.size() != 4) return fail("bad prefer line: " + line);
      prefer[{std::stoi(f[1]), f[2]}] = split(f[3], ',');
      continue;
    }
    if (f.size() != 6) return fail("expected 6 fields: " + line);
    Row row{std::stoi(f[0]), f[1], split(f[2], ','), split(f[3], ','), split(f[4], ','), f[5]};
    if (row.table != 1 && row.table != 2) return fail("bad table: " + line);
    if (!index.emplace(row.id, static_cast<int>(rows.size())).second) return fail("twice: " + row.id);
    rows.push_back(row);
  }
  for (const auto& r : rows) {
    for (const auto& p : r.parents) {
      if (!index.count(p)) return fail(r.id + " names unknown parent " + p);
    }
  }

  // Ancestors, depth first in declaration order, repeats kept.
  std::vector<std::vector<std::string>> ancestors(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::vector<std::pair<std::string, int>> stack;
    for (auto it = rows[i].parents.rbegin(); it != rows[i].parents.rend(); ++it) stack.push_back({*it, 1});
    while (!stack.empty()) {
      auto [id, depth] = stack.back();
      stack.pop_back();
      if (depth > 64) return fail("parent cycle at " + rows[i].id);
      ancestors[i].push_back(id);
      const auto& ps = rows[index[id]].parents;
      for (auto it = ps.rbegin(); it != ps.rend(); ++it) stack.push_back({*it, depth + 1});
    }
  }

  std::ofstream out(argv[2]);
  std::vector<std::string> pool;
  auto span_of = [&](const std::vector<std::string>& items) {
    const auto at = pool.size();
    pool.insert(pool.end(), items.begin(), items.end());
    return "std::span<const std::string_view>(kPool + " + std::to_string(at) + ", " +
           std::to_string(items.size()) + ")";
  };
  std::ostringstream records;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& r = rows[i];
    records << "    {" << quoted(r.id) << ", ";
    records << (r.parents.empty() ? std::string("std::nullopt") : span_of(r.parents)) << ", ";
    if (r.extensions.empty() && r.mimes.empty()) {
      records << "std::nullopt, ";
    } else {
      records << "UtiTags{"
              << (r.extensions.empty() ? std::string("std::nullopt") : span_of(r.extensions)) << ", "
              << (r.mimes.empty() ? std::string("std::nullopt") : span_of(r.mimes)) << "}, ";
    }
    records << (r.description == "-" ? std::string("std::nullopt") : quoted(r.description)) << ", ";
    records << span_of(ancestors[i]) << "},\n";
  }

  // Extension tables: the claimants of each extension of a table's records.
  std::vector<std::string> ext_keys[2];
  std::vector<std::vector<int>> ext_claims[2];
  for (int t = 1; t <= 2; ++t) {
    std::map<std::string, std::size_t> at;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].table != t) continue;
      for (const auto& e : rows[i].extensions) {
        auto [it, fresh] = at.emplace(e, ext_keys[t - 1].size());
        if (fresh) {
          ext_keys[t - 1].push_back(e);
          ext_claims[t - 1].push_back({});
        }
        ext_claims[t - 1][it->second].push_back(static_cast<int>(i));
      }
    }
    for (const auto& [key, order] : prefer) {
      if (key.first != t) continue;
      const auto it = at.find(key.second);
      if (it == at.end()) return fail("prefer names unknown extension " + key.second);
      std::vector<int> wanted;
      for (const auto& id : order) wanted.push_back(index.at(id));
      auto sorted = [](std::vector<int> v) { std::sort(v.begin(), v.end()); return v; };
      if (sorted(wanted) != sorted(ext_claims[t - 1][it->second])) {
        return fail("prefer lists other claimants for " + key.second);
      }
      ext_claims[t - 1][it->second] = wanted;
    }
  }

  out << "// Generated from uti_table.txt by uti_table_gen. Do not edit.\n\n";
  out << "inline constexpr std::string_view kPool[] = {\n";
  for (const auto& s : pool) out << "    " << quoted(s) << ",\n";
  out << "};\n\n";
  out << "inline constexpr UtiRecord kRecords[] = {\n" << records.str() << "};\n\n";

  std::vector<int> claim_pool;
  std::ostringstream ext_entries[2];
  for (int t = 0; t < 2; ++t) {
    for (std::size_t k = 0; k < ext_keys[t].size(); ++k) {
      ext_entries[t] << "    {" << quoted(ext_keys[t][k]) << ", " << claim_pool.size() << ", "
                     << ext_claims[t][k].size() << "},\n";
      claim_pool.insert(claim_pool.end(), ext_claims[t][k].begin(), ext_claims[t][k].end());
    }
  }
  out << "inline constexpr std::uint16_t kClaims[] = {";
  for (int c : claim_pool) out << c << ",";
  out << "};\n\n";
  for (int t = 0; t < 2; ++t) {
    out << "inline constexpr ExtensionEntry kExtensions" << t + 1 << "[] = {\n"
        << ext_entries[t].str() << "};\n";
  }

  auto emit_slots = [&](const std::string& name, const std::vector<std::string>& keys,
                        const std::vector<int>& map_to) {
    const auto slots = place(keys);
    out << "inline constexpr std::int16_t " << name << "[" << slots.size() << "] = {";
    for (int s : slots) out << (s < 0 ? -1 : map_to[s]) << ",";
    out << "};\n";
  };
  for (int t = 1; t <= 2; ++t) {
    std::vector<std::string> ids;
    std::vector<int> to;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].table == t) {
        ids.push_back(rows[i].id);
        to.push_back(static_cast<int>(i));
      }
    }
    emit_slots("kIdSlots" + std::to_string(t), ids, to);
    std::vector<int> identity(ext_keys[t - 1].size());
    for (std::size_t k = 0; k < identity.size(); ++k) identity[k] = static_cast<int>(k);
    emit_slots("kExtSlots" + std::to_string(t), ext_keys[t - 1], identity);
  }
  out << "inline constexpr std::size_t kTableSizes[2] = {";
  int counts[2] = {0, 0};
  for (const auto& r : rows) ++counts[r.table - 1];
  out << counts[0] << ", " << counts[1] << "};\n";
  return out ? 0 : fail("cannot write the output");
}
