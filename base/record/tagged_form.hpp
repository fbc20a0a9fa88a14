#pragma once

// Enums whose content is held in full before the variant is read, and the tolerant wrapper.
//
// internal_enum(name, tag, cases...): an object whose tag key names the variant, beside the
//   variant's own keys; the tag is written first. Also read from an array [tag, fields...].
//   The other keys are set aside in order (duplicates kept) and read as the variant's content.
//   A missing tag fails with "missing field `tag`"; a tag that is not a string with "invalid
//   type: ..., expected variant identifier" (a buffered value may give the variant's index);
//   any other value with "invalid type: ..., expected internally tagged enum X". Unit variants
//   ignore the other keys, but take no values after their name in the array form (unless
//   declared with .ignores_rest(), which ignores those values too). A newtype case
//   must hold a record, whose fields stand beside the tag.
//
// adjacent_enum(name, tag, content, cases...): {"tag": name, "content": ...}; when the content
//   comes first it is held until the tag is known. Also read from [tag, content].
//
// untagged_enum<V>(name): the alternatives of V are tried in order on the buffered value; when
//   none reads, "data did not match any variant of untagged enum X".
//
// Maybe<T>: T when the value reads as T, otherwise the value itself, kept as received.

#include <variant>

#include "base/record/enum_form.hpp"

namespace velmarin::record {

template <class V, class... C>
class InternalEnumForm {
 public:
  constexpr InternalEnumForm(std::string_view name, std::string_view tag, C... cases)
      : tag_(tag), table_(name, cases...) {}

  Result<void> read(Source& s, V& out) const {
    std::size_t ci = kCases;
    Content content;
    const Token t = VELMARIN_TRY(s.peek());
    if (t == Token::object) {
      VELMARIN_TRY(s.begin_object());
      Content::Map rest;
      auto walk = [&]() -> Result<void> {
        while (const auto key = VELMARIN_TRY(s.next_key())) {
          if (*key == tag_) {
            if (ci != kCases) return std::unexpected(Error::duplicate_field(tag_));
            ci = VELMARIN_TRY(table_.read_tag(s));
          } else {
            // Built in locals first: an early return from inside a braced initializer would
            // leave the key already moved in undestroyed.
            std::string k(*key);
            Content value = VELMARIN_TRY(s.capture());
            rest.push_back({std::move(k), std::move(value)});
          }
        }
        return {};
      };
      if (auto r = walk(); !r) return std::unexpected(s.close_and_locate(std::move(r.error())));
      VELMARIN_TRY(s.end_object());
      if (ci == kCases) return std::unexpected(s.locate(Error::missing_field(tag_)));
      content = Content::map(std::move(rest));
    } else if (t == Token::array) {
      VELMARIN_TRY(s.begin_array());
      Content::Seq rest;
      auto walk = [&]() -> Result<void> {
        if (!VELMARIN_TRY(s.next_element()))
          return std::unexpected(Error::invalid_length(0, expectation()));
        ci = VELMARIN_TRY(table_.read_tag(s));
        while (VELMARIN_TRY(s.next_element())) rest.push_back(VELMARIN_TRY(s.capture()));
        return {};
      };
      if (auto r = walk(); !r) return std::unexpected(s.close_and_locate(std::move(r.error())));
      VELMARIN_TRY(s.end_array());
      content = Content::seq(std::move(rest));
    } else {
      return std::unexpected(s.invalid_type(expectation()));
    }
    ContentSource buffered(std::move(content));
    if (t == Token::array && table_.unit_refuses_rest(ci)) {
      // A unit variant has no fields: values after its name are too many, unless it says it
      // ignores them.
      VELMARIN_TRY(buffered.begin_array());
      if (auto r = buffered.end_array(); !r) return std::unexpected(s.locate(std::move(r.error())));
    }
    if (auto r = table_.read_content(ci, buffered, out); !r)
      return std::unexpected(s.locate(std::move(r.error())));
    return {};
  }

  WriteResult write(Writer& w, const V& v) const {
    w.begin_object();
    w.key(tag_);
    w.string(table_.write_name(v));
    VELMARIN_TRY(std::visit(
        [&](const auto& alt) -> WriteResult {
          using Alt = std::remove_cvref_t<decltype(alt)>;
          constexpr std::size_t I = Table::template index_of<Alt>();
          static_assert(I < kCases, "every alternative needs a case");
          const auto& c = std::get<I>(table_.cases);
          using B = typename std::tuple_element_t<I, std::tuple<C...>>::body_type;
          if constexpr (detail::is_unit_body<B>) {
            return {};
          } else if constexpr (detail::is_fields_body<B>::value) {
            return c.body.form.write_members(w, alt);
          } else {
            const auto& content = detail::newtype_content(c, const_cast<Alt&>(alt));
            using Inner = std::remove_cvref_t<decltype(content)>;
            static_assert(is_record_form<std::remove_cvref_t<decltype(form_of<Inner>())>>::value,
                          "a newtype case of an internally tagged enum must hold a record");
            return form_of<Inner>().write_members(w, content);
          }
        },
        v));
    w.end_object();
    return {};
  }

 private:
  using Table = detail::CaseTable<C...>;
  static constexpr std::size_t kCases = sizeof...(C);

  std::string expectation() const { return "internally tagged enum " + std::string(table_.name); }

  std::string_view tag_;
  Table table_;
};

template <class V, class... C>
constexpr auto internal_enum(std::string_view name, std::string_view tag, C... cases) {
  return InternalEnumForm<V, C...>(name, tag, cases...);
}

template <class V, class... C>
class AdjacentEnumForm {
 public:
  constexpr AdjacentEnumForm(std::string_view name, std::string_view tag, std::string_view content,
                             C... cases)
      : tag_(tag), content_(content), table_(name, cases...) {}

  Result<void> read(Source& s, V& out) const {
    const Token t = VELMARIN_TRY(s.peek());
    if (t == Token::object) return read_object(s, out);
    if (t == Token::array) {
      VELMARIN_TRY(s.begin_array());
      auto walk = [&]() -> Result<void> {
        if (!VELMARIN_TRY(s.next_element()))
          return std::unexpected(Error::invalid_length(0, expectation()));
        const std::size_t ci = VELMARIN_TRY(table_.read_tag(s));
        if (!VELMARIN_TRY(s.next_element()))
          return std::unexpected(Error::invalid_length(1, expectation()));
        return read_direct(ci, s, out);
      };
      if (auto r = walk(); !r) return std::unexpected(s.close_and_locate(std::move(r.error())));
      return s.end_array();
    }
    return std::unexpected(s.invalid_type(expectation()));
  }

  WriteResult write(Writer& w, const V& v) const {
    w.begin_object();
    w.key(tag_);
    w.string(table_.write_name(v));
    const bool unit = std::visit(
        [](const auto& alt) {
          using Alt = std::remove_cvref_t<decltype(alt)>;
          using B = typename std::tuple_element_t<Table::template index_of<Alt>(),
                                                  std::tuple<C...>>::body_type;
          return detail::is_unit_body<B>;
        },
        v);
    if (!unit) {
      w.key(content_);
      VELMARIN_TRY(table_.write_content(w, v));
    }
    w.end_object();
    return {};
  }

 private:
  using Table = detail::CaseTable<C...>;
  static constexpr std::size_t kCases = sizeof...(C);

  std::string expectation() const { return "adjacently tagged enum " + std::string(table_.name); }

  // The content read where it stands, once the tag is known.
  Result<void> read_direct(std::size_t ci, Source& s, V& out) const {
    if (Table::is_unit(ci)) {
      VELMARIN_TRY(s.read_unit());
      return table_.read_content(ci, s, out);
    }
    return table_.read_content(ci, s, out);
  }

  Result<void> read_object(Source& s, V& out) const {
    VELMARIN_TRY(s.begin_object());
    std::size_t ci = kCases;
    std::optional<Content> held;
    bool content_read = false;
    auto walk = [&]() -> Result<void> {
      while (const auto key = VELMARIN_TRY(s.next_key())) {
        if (*key == tag_) {
          if (ci != kCases) return std::unexpected(Error::duplicate_field(tag_));
          ci = VELMARIN_TRY(table_.read_tag(s));
        } else if (*key == content_) {
          if (held || content_read) return std::unexpected(Error::duplicate_field(content_));
          if (ci != kCases) {
            VELMARIN_TRY(read_direct(ci, s, out));
            content_read = true;
          } else {
            held = VELMARIN_TRY(s.capture());
          }
        } else {
          VELMARIN_TRY(s.skip());
        }
      }
      return {};
    };
    if (auto r = walk(); !r) return std::unexpected(s.close_and_locate(std::move(r.error())));
    VELMARIN_TRY(s.end_object());
    if (ci == kCases) return std::unexpected(s.locate(Error::missing_field(tag_)));
    if (held) {
      ContentSource buffered(std::move(*held));
      if (auto r = read_direct(ci, buffered, out); !r)
        return std::unexpected(s.locate(std::move(r.error())));
      return {};
    }
    if (!content_read) {
      if (!Table::is_unit(ci)) return std::unexpected(s.locate(Error::missing_field(content_)));
      Content none;
      ContentSource buffered(std::move(none));
      return table_.read_content(ci, buffered, out);
    }
    return {};
  }

  std::string_view tag_;
  std::string_view content_;
  Table table_;
};

template <class V, class... C>
constexpr auto adjacent_enum(std::string_view name, std::string_view tag, std::string_view content,
                             C... cases) {
  return AdjacentEnumForm<V, C...>(name, tag, content, cases...);
}

template <class V>
class UntaggedForm;

template <class... A>
class UntaggedForm<std::variant<A...>> {
 public:
  constexpr explicit UntaggedForm(std::string_view name) : name_(name) {}

  Result<void> read(Source& s, std::variant<A...>& out) const {
    const Content content = VELMARIN_TRY(s.capture());
    const bool matched = (try_one<A>(content, out) || ...);
    if (!matched) return std::unexpected(s.locate(Error::no_untagged_match(name_)));
    return {};
  }

  WriteResult write(Writer& w, const std::variant<A...>& v) const {
    return std::visit(
        [&](const auto& alt) { return Codec<std::remove_cvref_t<decltype(alt)>>::write(w, alt); },
        v);
  }

 private:
  template <class Alt>
  static bool try_one(const Content& content, std::variant<A...>& out) {
    ContentSource buffered(content);
    Alt alt{};
    if (!Codec<Alt>::read(buffered, alt)) return false;
    out = std::move(alt);
    return true;
  }

  std::string_view name_;
};

template <class V>
constexpr UntaggedForm<V> untagged_enum(std::string_view name) {
  return UntaggedForm<V>(name);
}

// A tolerant entry: the record when the value reads as one, otherwise the value as received.
template <class T>
struct Maybe {
  std::variant<T, nlohmann::ordered_json> value;

  bool valid() const noexcept { return value.index() == 0; }
  const T* get() const noexcept { return std::get_if<0>(&value); }
  const nlohmann::ordered_json* raw() const noexcept { return std::get_if<1>(&value); }
  friend bool operator==(const Maybe&, const Maybe&) = default;
};

template <class T>
struct Codec<Maybe<T>> {
  static Result<void> read(Source& s, Maybe<T>& out) {
    const Content content = VELMARIN_TRY(s.capture());
    ContentSource buffered(content);
    T v{};
    if (Codec<T>::read(buffered, v)) {
      out.value = std::move(v);
    } else {
      out.value = to_ordered_json(content);
    }
    return {};
  }
  static WriteResult write(Writer& w, const Maybe<T>& v) {
    if (const T* t = v.get()) return Codec<T>::write(w, *t);
    return Codec<nlohmann::ordered_json>::write(w, *v.raw());
  }
};

}  // namespace velmarin::record
