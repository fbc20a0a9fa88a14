// Foreign bytes against the clipboard's parsers: the first byte picks the parser, the rest is
// its input. CF_HTML texts and file lists go through the real read of the clipboard (set by
// this thread), pickles through the reader, texts through the local path and file URI rules.
// Every parser must fail cleanly or succeed, never read past its input.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "clipboard/chromium-pickle/pickle.hpp"
#include "clipboard/clipboard/paths.hpp"
#include "clipboard/clipboard/read.hpp"
#include "clipboard/clipboard_sys/access.hpp"
#include "clipboard/clipboard_sys/cf_html.hpp"
#include "clipboard/clipboard_sys/formats.hpp"
#include "clipboard/clipboard_sys/image_convert.hpp"
#include "platform/win32/windows.hpp"

namespace {

namespace sys = velmarin::clipboard_sys;

// Puts one format on the clipboard and reads it back the way a capture does.
void read_as(UINT format, std::span<const std::uint8_t> bytes) {
  auto guard = sys::open_clipboard();
  if (!guard) std::abort();
  EmptyClipboard();
  (void)sys::write_format_bytes(format, bytes);
  auto content = velmarin::clipboard::read_clipboard_content();
  (void)content;
  (void)sys::read_formats(sys::ReadOptions{std::nullopt, false, false, true});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const std::uint8_t> input(data + 1, size - 1);
  const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
  switch (data[0] % 5) {
    case 0: {
      if (auto html = sys::parse_cf_html(text)) (void)html->fragment();
      break;
    }
    case 1:
      read_as(sys::register_format("HTML Format").value(), input);
      break;
    case 2:
      read_as(CF_HDROP, input);
      break;
    case 3:
      (void)velmarin::chromium_pickle::read_custom_data(input);
      break;
    case 4:
      for (auto kind : {velmarin::clipboard::OsPathKind::Windows, velmarin::clipboard::OsPathKind::Unix}) {
        (void)velmarin::clipboard::parse_local_path_or_file_uri(text, kind);
      }
      break;
  }
  return 0;
}
