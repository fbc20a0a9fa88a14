#include "plugin/contracts/clipboard_budget.hpp"

namespace velmarin::plugin::contracts {
namespace {

std::unexpected<Failure> refuse(ErrorCode code, const char* message) {
  return std::unexpected(Failure(code, message));
}

bool within(std::uint64_t value, std::uint64_t max) { return value >= 1 && value <= max; }

bool options_valid(const ReadOptions& o) {
  return within(o.max_entries, ReadOptions::kMaxEntries) &&
         within(o.max_entry_bytes, ReadOptions::kMaxBytes) &&
         within(o.max_total_bytes, ReadOptions::kMaxBytes) &&
         o.max_entry_bytes <= o.max_total_bytes;
}

const InlineBytes* bytes_of(const operation::ClipboardEntry& entry) {
  return std::get_if<InlineBytes>(&entry.content);
}

}  // namespace

std::expected<void, Failure> ReadOptions::validate(
    const std::vector<ClipboardItem>& snapshot) const {
  if (!options_valid(*this))
    return refuse(ErrorCode::InvalidInput, "invalid clipboard read options");
  std::uint64_t count = 0;
  std::uint64_t total = 0;
  for (const auto& item : snapshot) {
    for (const auto& entry : item) {
      if (++count > max_entries) {
        return refuse(ErrorCode::ResourceLimitExceeded, "clipboard entry budget exhausted");
      }
      const InlineBytes* bytes = bytes_of(entry);
      if (!bytes) continue;
      if (bytes->size() > max_entry_bytes) {
        return refuse(ErrorCode::ResourceLimitExceeded, "clipboard entry byte budget exhausted");
      }
      total += bytes->size();
      if (total > max_total_bytes) {
        return refuse(ErrorCode::ResourceLimitExceeded, "clipboard total byte budget exhausted");
      }
    }
  }
  return {};
}

std::expected<void, Failure> ReadOptions::validate_entry(
    const operation::ClipboardEntry& entry) const {
  if (!options_valid(*this))
    return refuse(ErrorCode::InvalidInput, "invalid clipboard read options");
  const InlineBytes* bytes = bytes_of(entry);
  if (bytes && bytes->size() > max_entry_bytes) {
    return refuse(ErrorCode::ResourceLimitExceeded, "clipboard entry byte budget exhausted");
  }
  return {};
}

std::expected<void, Failure> FileReadOptions::validate(
    const std::vector<std::string>& paths) const {
  if (!within(max_paths, 256) || !within(max_path_bytes, 131072) ||
      !within(max_total_bytes, 4194304) || max_path_bytes > max_total_bytes) {
    return refuse(ErrorCode::InvalidInput, "invalid clipboard file read options");
  }
  if (paths.size() > max_paths) {
    return refuse(ErrorCode::ResourceLimitExceeded, "clipboard file path count budget exhausted");
  }
  std::uint64_t total = 0;
  for (const auto& path : paths) {
    if (path.size() > max_path_bytes) {
      return refuse(ErrorCode::ResourceLimitExceeded, "clipboard file path byte budget exhausted");
    }
    total += path.size();
    if (total > max_total_bytes) {
      return refuse(ErrorCode::ResourceLimitExceeded,
                    "clipboard total file path byte budget exhausted");
    }
  }
  return {};
}

}  // namespace velmarin::plugin::contracts
