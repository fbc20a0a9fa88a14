#pragma once

// The budgets of a clipboard read: how many entries, and how many bytes per entry and in all,
// a read may return; and the same for a read of the clipboard's file paths. Options outside
// their valid values are refused before anything is read; content over budget after.

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "plugin/core/failure.hpp"
#include "plugin/core/operation_checks.hpp"

namespace velmarin::plugin::contracts {

using ClipboardItem = std::vector<operation::ClipboardEntry>;

struct ReadOptions {
  static constexpr std::uint64_t kMaxEntries = 128;
  static constexpr std::uint64_t kMaxBytes = 67108864;

  std::uint64_t max_entries = kMaxEntries;
  std::uint64_t max_entry_bytes = kMaxBytes;
  std::uint64_t max_total_bytes = kMaxBytes;

  std::expected<void, Failure> validate(const std::vector<ClipboardItem>& snapshot) const;
  std::expected<void, Failure> validate_entry(const operation::ClipboardEntry& entry) const;
};

struct FileReadOptions {
  std::uint64_t max_paths = 256;
  std::uint64_t max_path_bytes = 131072;
  std::uint64_t max_total_bytes = 4194304;

  std::expected<void, Failure> validate(const std::vector<std::string>& paths) const;
};

}  // namespace velmarin::plugin::contracts
