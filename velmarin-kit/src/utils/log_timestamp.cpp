// Log timestamps: local time to the millisecond with the zone's offset from UTC.

#include <chrono>
#include <ctime>
#include <iterator>
#include <string>

#include <fmt/format.h>

#include "base/async_clock.hpp"
#include "velmarin-kit/src/utils/logging.hpp"

namespace velmarin::kit::utils::logging {
namespace {

// Offset of the local zone from UTC at `t`; 0 when the C library cannot tell.
std::chrono::seconds local_offset(std::chrono::system_clock::time_point t) {
  const std::time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm local{};
  if (localtime_r(&secs, &local) == nullptr) return std::chrono::seconds(0);
  return std::chrono::seconds(local.tm_gmtoff);
}

}  // namespace

std::string format_timestamp(std::chrono::system_clock::time_point time,
                             std::chrono::seconds utc_offset) {
  using namespace std::chrono;
  const sys_time<milliseconds> local = floor<milliseconds>(time) + utc_offset;
  const sys_days day = floor<days>(local);
  const year_month_day ymd(day);
  const hh_mm_ss hms(local - day);

  const long long offset_minutes = duration_cast<minutes>(utc_offset).count();
  const char sign = offset_minutes < 0 ? '-' : '+';
  const long long abs_minutes = offset_minutes < 0 ? -offset_minutes : offset_minutes;

  std::string out;
  out.reserve(29);
  fmt::format_to(std::back_inserter(out), "{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}{}{:02}:{:02}",
                 static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                 static_cast<unsigned>(ymd.day()), hms.hours().count(), hms.minutes().count(),
                 hms.seconds().count(), hms.subseconds().count(), sign, abs_minutes / 60,
                 abs_minutes % 60);
  return out;
}

std::string local_timestamp(const base::Clock& clock) {
  const auto now = clock.wall_now();
  return format_timestamp(now, local_offset(now));
}

std::string local_timestamp() { return local_timestamp(*base::system_clock()); }

}  // namespace velmarin::kit::utils::logging
