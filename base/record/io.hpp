#pragma once

// Entry points: read a value of type T from each input path, and write one as JSON text.

#include <string>
#include <string_view>

#include "base/record/codec.hpp"
#include "base/record/content_source.hpp"
#include "base/record/text_source.hpp"
#include "base/record/tree_source.hpp"

namespace velmarin::record {

// JSON text holding one value; only blanks may stand around it. Every failure carries
// " at line {} column {}".
template <Readable T>
Result<T> read_text(std::string_view text) {
  TextSource s(text);
  T out{};
  if (auto r = Codec<T>::read(s, out); !r) return std::unexpected(s.locate(std::move(r.error())));
  VELMARIN_TRY(s.finish());
  return out;
}

// A buffered value (keys in text order, repeated keys kept), read by copy or taken over.
template <Readable T>
Result<T> read_buffered(const Content& value) {
  ContentSource s(value);
  T out{};
  VELMARIN_TRY(Codec<T>::read(s, out));
  return out;
}

template <Readable T>
Result<T> read_buffered(Content&& value) {
  ContentSource s(std::move(value));
  T out{};
  VELMARIN_TRY(Codec<T>::read(s, out));
  return out;
}

// A parsed value tree (command arguments), read by copy or taken over (strings moved out).
template <Readable T>
Result<T> read_value(const nlohmann::json& value) {
  TreeSource s(value);
  T out{};
  VELMARIN_TRY(Codec<T>::read(s, out));
  return out;
}

template <Readable T>
Result<T> read_value(nlohmann::json&& value) {
  TreeSource s(std::move(value));
  T out{};
  VELMARIN_TRY(Codec<T>::read(s, out));
  return out;
}

// JSON text of a value, compact unless asked otherwise. Fails only where a value's own writer
// does (a path that is not valid UTF-8), with that writer's error.
template <class T>
Result<std::string> write_text(const T& value, Style style = Style::compact) {
  std::string out;
  Writer w(out, style);
  VELMARIN_TRY(Codec<T>::write(w, value));
  return out;
}

// The same, streamed to a sink in chunks.
template <class T>
Result<void> write_to(Writer::Sink sink, const T& value, Style style = Style::compact) {
  Writer w(std::move(sink), style);
  VELMARIN_TRY(Codec<T>::write(w, value));
  return w.finish();
}

}  // namespace velmarin::record
