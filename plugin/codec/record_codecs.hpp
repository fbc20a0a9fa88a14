#pragma once

// Record toolkit adapters the codec's readers share: a form used as the codec of one field, and
// a JSON array read element by element with another codec. Both only read: what the codec writes
// goes through the core model's JSON form or the canonical writer.

#include <vector>

#include "base/record/record.hpp"

namespace velmarin::plugin::codec {

inline record::WriteResult read_only() {
  return std::unexpected(record::Error::custom("written through the core model's JSON form"));
}

// A form as a field's codec. Tagged forms refuse an empty array as having no "kind", as their
// object form does.
template <class Form>
struct FormCodec {
  Form form;
  template <class T>
  record::Result<void> read(record::Source& s, T& out) const {
    auto r = form.read(s, out);
    if (!r && r.error().message().starts_with("invalid length 0, expected internally tagged")) {
      return std::unexpected(s.locate(record::Error::missing_field("kind")));
    }
    return r;
  }
  template <class T>
  record::WriteResult write(record::Writer&, const T&) const {
    return read_only();
  }
};

template <class Form>
constexpr FormCodec<Form> form_codec(Form form) {
  return {form};
}

// A JSON array ("a sequence" otherwise), each element read with `item`.
template <class Item>
struct ListOf {
  Item item;
  template <class T>
  record::Result<void> read(record::Source& s, std::vector<T>& out) const {
    out.clear();
    return record::detail::read_sequence(s, [&] { return item.read(s, out.emplace_back()); });
  }
  template <class T>
  record::WriteResult write(record::Writer&, const std::vector<T>&) const {
    return read_only();
  }
};

template <class Item>
constexpr ListOf<Item> list_of(Item item) {
  return {item};
}

}  // namespace velmarin::plugin::codec
