// Arbitrary bytes against declared records on every input path. Reads must fail cleanly or
// succeed; a value that reads is written and must read back equal.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/record/record.hpp"
#include "base/record/tests/records.hpp"

namespace {

using namespace velmarin::record;
using namespace velmarin::record::testing;

[[noreturn]] void fail() { std::abort(); }

template <class T>
void check_round_trip(const T& value) {
  for (auto style : {Style::compact, Style::pretty}) {
    auto text = write_text(value, style);
    if (!text) fail();
    auto back = read_text<T>(*text);
    if (!back || !(*back == value)) fail();
  }
}

template <class T>
void exercise(std::string_view text, const Content* buffered, const nlohmann::json* tree) {
  if (auto r = read_text<T>(text)) check_round_trip(*r);
  if (buffered) {
    if (auto r = read_buffered<T>(*buffered)) check_round_trip(*r);
  }
  if (tree) {
    if (auto r = read_value<T>(*tree)) check_round_trip(*r);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  std::optional<Content> buffered;
  if (auto c = read_text<Content>(text)) buffered = std::move(*c);
  std::optional<nlohmann::json> tree;
  if (buffered) tree = to_json(*buffered);

  const Content* b = buffered ? &*buffered : nullptr;
  const nlohmann::json* t = tree ? &*tree : nullptr;
  exercise<Settings>(text, b, t);
  exercise<ClipApp>(text, b, t);
  exercise<ClipFileRef>(text, b, t);
  exercise<Trigger>(text, b, t);
  exercise<Encryption>(text, b, t);
  exercise<ContentHash>(text, b, t);
  exercise<ControlMessage>(text, b, t);
  exercise<StorageCompat>(text, b, t);
  exercise<WebToken>(text, b, t);
  exercise<Numbers>(text, b, t);
  exercise<RecentFunction>(text, b, t);
  exercise<Cell>(text, b, t);

  // Every buffered value writes back as text that reads to the same value.
  if (buffered) {
    auto again = write_text(*buffered);
    if (!again) fail();
    auto back = read_text<Content>(*again);
    if (!back || !(*back == *buffered)) fail();
  }
  return 0;
}
