#pragma once

// The root of realtime staging inside a sync folder.

#include <filesystem>

namespace velmarin::kit::sync {

// `dir`/".realtime-v2".
inline std::filesystem::path realtime_staging_root(const std::filesystem::path& dir) {
  return dir / ".realtime-v2";
}

}  // namespace velmarin::kit::sync
