#include "base/log.hpp"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <shared_mutex>

namespace velmarin::base::log {
namespace {

// 0 means off.
std::atomic<int> g_max_level{static_cast<int>(Level::Info)};

struct Sinks {
  std::shared_mutex mutex;
  std::vector<std::pair<SinkId, Sink>> list;
  SinkId next = 1;
};

Sinks& sinks() {
  static Sinks s;
  return s;
}

}  // namespace

void set_max_level(std::optional<Level> level) {
  g_max_level.store(level ? static_cast<int>(*level) : 0);
}

std::optional<Level> max_level() {
  const int v = g_max_level.load();
  if (v == 0) return std::nullopt;
  return static_cast<Level>(v);
}

bool enabled(Level level) { return static_cast<int>(level) <= g_max_level.load(); }

std::optional<Level> level_from_text(const char* text) {
  if (!text) return Level::Info;
  std::string t(text);
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
  if (t == "off") return std::nullopt;
  if (t == "error") return Level::Error;
  if (t == "warn") return Level::Warn;
  if (t == "debug") return Level::Debug;
  if (t == "trace") return Level::Trace;
  return Level::Info;
}

SinkId add_sink(Sink sink) {
  auto& s = sinks();
  std::unique_lock lock(s.mutex);
  const SinkId id = s.next++;
  s.list.emplace_back(id, std::move(sink));
  return id;
}

void remove_sink(SinkId id) {
  auto& s = sinks();
  std::unique_lock lock(s.mutex);
  std::erase_if(s.list, [&](const auto& e) { return e.first == id; });
}

void emit(const Record& record) {
  if (!enabled(record.level)) return;
  auto& s = sinks();
  std::shared_lock lock(s.mutex);
  for (const auto& [id, sink] : s.list) sink(record);
}

void write(Level level, std::string_view target, std::string message, std::vector<Field> fields) {
  if (!enabled(level)) return;
  emit(Record{level, std::string(target), std::move(message), std::move(fields)});
}

Capture::Capture() {
  id_ = add_sink([this](const Record& r) {
    std::lock_guard lock(mutex_);
    records_.push_back(r);
  });
}

Capture::~Capture() { remove_sink(id_); }

std::vector<Record> Capture::records() const {
  std::lock_guard lock(mutex_);
  return records_;
}

std::vector<Record> Capture::records(std::string_view target) const {
  std::lock_guard lock(mutex_);
  std::vector<Record> out;
  for (const auto& r : records_)
    if (r.target == target) out.push_back(r);
  return out;
}

}  // namespace velmarin::base::log
