#include "base/record/writer.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "base/record/number_text.hpp"
#include "base/utf8.hpp"

namespace velmarin::record {
namespace {

constexpr std::size_t kChunk = 64 * 1024;

struct ByteTexts {
  char text[256][4]{};
  std::uint8_t size[256]{};
  ByteTexts() {
    for (int i = 0; i < 256; ++i) {
      const auto r = std::to_chars(text[i], text[i] + 4, i);
      size[i] = static_cast<std::uint8_t>(r.ptr - text[i]);
    }
  }
};

const ByteTexts& byte_texts() {
  static const ByteTexts t;
  return t;
}

void append_escaped(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text, run, i - run);
    run = i + 1;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
        break;
    }
  }
  out.append(text, run);
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  if (base::is_valid_utf8(text)) {
    append_escaped(out, text);
  } else {
    // Strings read by this toolkit are always valid; text from elsewhere that is not is
    // written with U+FFFD in place of each invalid sequence, so the output stays JSON.
    append_escaped(out, base::utf8_lossy(text));
  }
  out += '"';
}

Writer::Writer(std::string& out, Style style) : out_(out), style_(style) {}

Writer::Writer(Sink sink, Style style) : out_(own_), sink_(std::move(sink)), style_(style) {}

void Writer::newline_indent(std::size_t depth) {
  out_ += '\n';
  out_.append(depth * 2, ' ');
}

void Writer::separator() {
  Level& level = levels_.back();
  if (style_ == Style::pretty) {
    if (!level.empty) out_ += ',';
    newline_indent(levels_.size());
  } else if (!level.empty) {
    out_ += ',';
  }
  level.empty = false;
}

void Writer::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (!levels_.empty()) separator();
}

void Writer::maybe_flush() {
  if (!sink_ || out_.size() < kChunk) return;
  if (!sink_error_) {
    if (auto r = sink_(out_); !r) sink_error_ = std::move(r.error());
  }
  out_.clear();
}

void Writer::null() {
  before_value();
  out_ += "null";
}

void Writer::boolean(bool v) {
  before_value();
  out_ += v ? "true" : "false";
}

void Writer::unsigned_integer(std::uint64_t v) {
  before_value();
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out_.append(buf, r.ptr);
}

void Writer::signed_integer(std::int64_t v) {
  before_value();
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out_.append(buf, r.ptr);
}

void Writer::floating(double v) {
  if (!std::isfinite(v)) return null();
  before_value();
  append_double(out_, v);
}

void Writer::floating(float v) {
  if (!std::isfinite(v)) return null();
  before_value();
  append_float(out_, v);
}

void Writer::string(std::string_view text) {
  before_value();
  append_json_string(out_, text);
  maybe_flush();
}

void Writer::raw(std::string_view json) {
  before_value();
  out_ += json;
  maybe_flush();
}

void Writer::begin_array() {
  before_value();
  out_ += '[';
  levels_.push_back({true});
}

void Writer::end_array() {
  const bool empty = levels_.back().empty;
  levels_.pop_back();
  if (style_ == Style::pretty && !empty) newline_indent(levels_.size());
  out_ += ']';
  maybe_flush();
}

void Writer::begin_object() {
  before_value();
  out_ += '{';
  levels_.push_back({true});
}

void Writer::key(std::string_view name) {
  separator();
  append_json_string(out_, name);
  out_ += style_ == Style::pretty ? ": " : ":";
  after_key_ = true;
}

void Writer::end_object() {
  const bool empty = levels_.back().empty;
  levels_.pop_back();
  if (style_ == Style::pretty && !empty) newline_indent(levels_.size());
  out_ += '}';
  maybe_flush();
}

void Writer::byte_array(std::span<const std::uint8_t> bytes) {
  if (style_ == Style::pretty) {
    begin_array();
    for (auto b : bytes) unsigned_integer(b);
    end_array();
    return;
  }
  before_value();
  const auto& t = byte_texts();
  // Written in slices into room made up front: a comma and three digits per byte at most,
  // plus the slack of the last four-byte copy.
  constexpr std::size_t kSlice = 16 * 1024;
  out_ += '[';
  for (std::size_t start = 0; start < bytes.size(); start += kSlice) {
    const std::size_t end = std::min(bytes.size(), start + kSlice);
    const std::size_t used = out_.size();
    out_.resize(used + (end - start) * 4 + 4);
    char* p = out_.data() + used;
    for (std::size_t i = start; i < end; ++i) {
      if (i > 0) *p++ = ',';
      const auto b = bytes[i];
      std::memcpy(p, t.text[b], 4);
      p += t.size[b];
    }
    out_.resize(static_cast<std::size_t>(p - out_.data()));
    maybe_flush();
  }
  out_ += ']';
  maybe_flush();
}

Result<void> Writer::finish() {
  if (sink_ && !sink_error_ && !out_.empty()) {
    if (auto r = sink_(out_); !r) sink_error_ = std::move(r.error());
    out_.clear();
  }
  if (sink_error_) return std::unexpected(*sink_error_);
  return {};
}

}  // namespace velmarin::record
