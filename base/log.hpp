#pragma once

// Structured log records and their dispatch. Code emits records (level, target, message,
// fields in order, "event" among them); outputs (files, the console, test captures) are sinks.
// How a record becomes a line of text belongs to the output stage, not here.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmarin::base::log {

enum class Level : std::uint8_t { Error = 1, Warn, Info, Debug, Trace };

struct Field {
  std::string key;
  std::string value;
};

struct Record {
  Level level = Level::Info;
  std::string target;
  std::string message;
  std::vector<Field> fields;
};

using Sink = std::function<void(const Record&)>;
using SinkId = std::uint64_t;

// The most verbose level written; nullopt switches logging off. Info until set.
void set_max_level(std::optional<Level> level);
std::optional<Level> max_level();
bool enabled(Level level);

// "off", "error", "warn", "info", "debug" or "trace" (ASCII case ignored); absent or
// anything else means info.
std::optional<Level> level_from_text(const char* text);

SinkId add_sink(Sink sink);
void remove_sink(SinkId id);

// Hands the record to every sink when its level is enabled.
void emit(const Record& record);
void write(Level level, std::string_view target, std::string message,
           std::vector<Field> fields = {});

// Collects the records emitted while it lives (tests).
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  std::vector<Record> records() const;
  // Records of one target, in order.
  std::vector<Record> records(std::string_view target) const;

 private:
  mutable std::mutex mutex_;
  std::vector<Record> records_;
  SinkId id_;
};

}  // namespace velmarin::base::log
