#include "stores/database/migration.hpp"

#include <algorithm>

namespace velmarin::database {

std::string migration_version(std::string_view name) {
  std::string version(name.substr(0, name.find('_')));
  std::erase(version, '-');
  return version;
}

}  // namespace velmarin::database
