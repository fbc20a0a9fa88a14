// The clipboard's costs against their baselines in the same run: reads against raw block
// copies (the read holds the clipboard open for all of its work, so its time is the time the
// clipboard stays open), a bitmap read against PNG encoding alone, content ids against plain
// BLAKE3, type lookups against an unordered_map, and the facade frame against a direct await.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <boost/asio/awaitable.hpp>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>

#include "base/runtime.hpp"
#include "base/task.hpp"
#include "clipboard/clipboard/identities.hpp"
#include "clipboard/clipboard/read.hpp"
#include "clipboard/clipboard_sys/access.hpp"
#include "clipboard/clipboard_sys/cf_html.hpp"
#include "clipboard/clipboard_sys/formats.hpp"
#include "clipboard/clipboard_sys/image_convert.hpp"
#include "clipboard/uti/type_family.hpp"
#include "clipboard/uti/uti.hpp"
#include "platform/win32/windows.hpp"
#include "third_party/blake3/blake3_hash.hpp"
#include "velmarin-kit/src/ffi/frame.hpp"

namespace {

namespace cb = velmarin::clipboard;
namespace sys = velmarin::clipboard_sys;
using Bytes = std::vector<std::uint8_t>;

// Copies every format's block out, as the least any read must do.
void copy_raw_blocks() {
  OpenClipboard(nullptr);
  for (UINT f = EnumClipboardFormats(0); f != 0; f = EnumClipboardFormats(f)) {
    if (f != CF_UNICODETEXT && f != CF_HDROP && f != CF_DIBV5 && f < 0xC000) continue;
    HANDLE h = GetClipboardData(f);
    if (!h) continue;
    const SIZE_T size = GlobalSize(h);
    void* p = GlobalLock(h);
    if (!p) continue;
    Bytes copy(static_cast<const std::uint8_t*>(p), static_cast<const std::uint8_t*>(p) + size);
    benchmark::DoNotOptimize(copy.data());
    GlobalUnlock(h);
  }
  CloseClipboard();
}

void read_content() {
  auto guard = sys::open_clipboard();
  auto content = cb::read_clipboard_content();
  benchmark::DoNotOptimize(content);
}

std::filesystem::path g_files_dir;

// Puts formats on the clipboard the way another program would.
void put(std::vector<std::pair<UINT, Bytes>> formats) {
  auto guard = sys::open_clipboard();
  EmptyClipboard();
  for (auto& [format, bytes] : formats) (void)sys::write_format_bytes(format, bytes);
}

Bytes utf16(std::u16string_view text) {
  Bytes out;
  for (char16_t c : text) {
    out.push_back(static_cast<std::uint8_t>(c));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  out.insert(out.end(), {0, 0});
  return out;
}

void setup_clipboard(int kind) {
  if (kind == 0) {
    put({{CF_UNICODETEXT, utf16(std::u16string(512, u'x'))}});
  } else if (kind == 1) {
    const std::string html = sys::wrap_cf_html(std::string(100 * 1024, 'h')).value();
    put({{sys::register_format("HTML Format").value(), Bytes(html.begin(), html.end())}});
  } else {
    g_files_dir = std::filesystem::temp_directory_path() / ("clipbench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(g_files_dir);
    std::u16string list;
    for (int i = 0; i < 100; ++i) {
      const auto p = g_files_dir / ("f" + std::to_string(i) + ".txt");
      std::ofstream(p) << std::string(4096, 'a' + i % 26);
      list += p.u16string();
      list.push_back(0);
    }
    list.push_back(0);
    Bytes drop(20, 0);
    drop[0] = 20;
    drop[16] = 1;
    for (char16_t c : list) {
      drop.push_back(static_cast<std::uint8_t>(c));
      drop.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    put({{CF_HDROP, drop}});
  }
}

const char* kKinds[] = {"text_1KB", "html_100KB", "files_100"};

void BM_RawBlockCopies(benchmark::State& state) {
  setup_clipboard(static_cast<int>(state.range(0)));
  for (auto _ : state) copy_raw_blocks();
  state.SetLabel(kKinds[state.range(0)]);
}
BENCHMARK(BM_RawBlockCopies)->Arg(0)->Arg(1)->Arg(2);

void BM_ReadClipboardContent(benchmark::State& state) {
  setup_clipboard(static_cast<int>(state.range(0)));
  for (auto _ : state) read_content();
  state.SetLabel(kKinds[state.range(0)]);
}
BENCHMARK(BM_ReadClipboardContent)->Arg(0)->Arg(1)->Arg(2);

// A 1920x1080 32-bit bitmap as a picture program offers it.
Bytes full_hd_dibv5() {
  Bytes d(124, 0);
  auto put = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) d[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put(0, 124);
  put(4, 1920);
  put(8, 1080);
  d[12] = 1;
  d[14] = 32;
  put(16, 3);
  put(40, 0x00FF0000);
  put(44, 0x0000FF00);
  put(48, 0x000000FF);
  d.reserve(124 + 1920 * 1080 * 4);
  for (int y = 0; y < 1080; ++y) {
    for (int x = 0; x < 1920; ++x) {
      d.insert(d.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                         static_cast<std::uint8_t>(x ^ y), 255});
    }
  }
  return d;
}

void BM_PngEncodeAlone(benchmark::State& state) {
  const auto image = sys::decode_bmp(sys::dibv5_to_bmp_file(full_hd_dibv5())).value();
  for (auto _ : state) benchmark::DoNotOptimize(sys::encode_png(image));
}
BENCHMARK(BM_PngEncodeAlone)->Unit(benchmark::kMillisecond);

void BM_ReadFullHdBitmap(benchmark::State& state) {
  put({{CF_DIBV5, full_hd_dibv5()}});
  for (auto _ : state) read_content();
}
BENCHMARK(BM_ReadFullHdBitmap)->Unit(benchmark::kMillisecond);

Bytes g_big(100u * 1024 * 1024, 0x5A);

void BM_Blake3_100MB(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(velmarin::blake3::to_hex(velmarin::blake3::hash(g_big)));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(g_big.size()));
}
BENCHMARK(BM_Blake3_100MB)->Unit(benchmark::kMillisecond);

void BM_ContentId_100MB(benchmark::State& state) {
  cb::ClipItem item;
  item.entries.emplace_back(cb::ClipData{cb::ClipDescriptor{"public.data"}, cb::InMemory{g_big}});
  cb::ClipContent content;
  content.items.push_back(std::move(item));
  for (auto _ : state) benchmark::DoNotOptimize(cb::content_id(content));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(g_big.size()));
}
BENCHMARK(BM_ContentId_100MB)->Unit(benchmark::kMillisecond);

const std::vector<std::string> kIds = {"public.png", "public.utf8-plain-text", "org.openxmlformats.wordprocessingml.document",
                                       "com.apple.quicktime-movie", "public.folder", "net.daringfireball.markdown",
                                       "com.apple.iWork.Pages.pages", "public.json"};

void BM_UnorderedMapFind(benchmark::State& state) {
  std::unordered_map<std::string, int> map;
  for (const auto& r : cb::uti_records()) map.emplace(std::string(r.identifier), 1);
  std::size_t i = 0;
  for (auto _ : state) {
    std::string_view key = kIds[i++ % kIds.size()];
    benchmark::DoNotOptimize(map.find(std::string(key)));
  }
}
BENCHMARK(BM_UnorderedMapFind);

void BM_LookupUti(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(cb::lookup_uti(kIds[i++ % kIds.size()]));
}
BENCHMARK(BM_LookupUti);

void BM_TypeFamily(benchmark::State& state) {
  std::vector<const cb::UtiRecord*> records;
  for (const auto& id : kIds) records.push_back(cb::lookup_uti(id));
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(cb::type_family(*records[i++ % records.size()]));
}
BENCHMARK(BM_TypeFamily);

namespace asio = boost::asio;
using velmarin::kit::KitError;

asio::awaitable<std::expected<int, KitError>> small_work(int x) { co_return x + 1; }

void BM_DirectAwait(benchmark::State& state) {
  velmarin::base::Runtime rt(velmarin::base::RuntimeOptions{.workers = 2});
  for (auto _ : state) {
    auto r = velmarin::base::block_on(rt, []() -> asio::awaitable<int> {
      int sum = 0;
      for (int i = 0; i < 100; ++i) sum += (co_await small_work(i)).value();
      co_return sum;
    }());
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_DirectAwait);

void BM_SpawnAndJoin(benchmark::State& state) {
  velmarin::base::Runtime rt(velmarin::base::RuntimeOptions{.workers = 2});
  for (auto _ : state) {
    auto r = velmarin::base::block_on(rt, []() -> asio::awaitable<int> {
      int sum = 0;
      for (int i = 0; i < 100; ++i) {
        auto work = small_work(i);
        sum += (co_await velmarin::kit::ffi::spawn_and_join<int>(std::move(work))).value();
      }
      co_return sum;
    }());
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_SpawnAndJoin);

}  // namespace
