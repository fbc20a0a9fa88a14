#pragma once

// Forms of enums.
//
// Unit enums (an enum class whose values carry no data) are read from the value's name as a
// string, or from a one-key object whose key is the name and whose value is null (on the
// buffered path also an empty object); any other value under the name fails with "invalid
// type: ..., expected unit". A variant may accept several names; the unknown-variant message
// lists every accepted name in declaration order.
//
//   constexpr auto json_form(velmarin::record::tag<OsPathKind>) {
//     using namespace velmarin::record;
//     return unit_enum<OsPathKind>("OsPathKind",
//         unit(OsPathKind::Unix, "unix").reads("Unix", "unix"),
//         unit(OsPathKind::Windows, "windows").reads("Windows", "windows"));
//   }
//
// Enums with data are a std::variant of one type per variant, declared with cases:
//   unit_variant<Alt>(ident, name)                 no data
//   newtype_variant<Alt>(ident, name)              Alt itself is the content
//   newtype_variant(ident, name, &Alt::member)     the content is one member of Alt
//   struct_variant<Alt>(ident, name, fields...)    named fields, like a record
//   other_variant(ident, &Alt::text)               (externally tagged only) any other name
//                                                  given as a bare string, kept as text
// `ident` is the variant's name in messages ("struct variant ClipApp::MacOS"); `name` is the
// name written, and the only one read unless .reads(...) lists the accepted names.
//
// external_enum (the default representation): a unit variant is the JSON string of its name;
// a variant with data is an object with exactly one key, the name, holding the content.

#include <optional>
#include <variant>

#include "base/record/record_form.hpp"

namespace velmarin::record {

// ---- unit enums ---------------------------------------------------------------------------

template <class E, std::size_t K>
struct UnitCase {
  static constexpr std::size_t kNames = K;
  E value;
  std::string_view write_name;
  std::array<std::string_view, K> read_names;

  template <class... N>
  constexpr UnitCase<E, sizeof...(N)> reads(N... names) const {
    return {value, write_name, {std::string_view(names)...}};
  }
};

template <class E>
constexpr UnitCase<E, 1> unit(E value, std::string_view name) {
  return {value, name, {name}};
}

template <class E, std::size_t V, std::size_t R>
class UnitEnumForm {
 public:
  template <class... C>
  constexpr UnitEnumForm(std::string_view name, C... cases) : name_(name) {
    std::size_t vi = 0, ri = 0;
    (
        [&] {
          values_[vi] = cases.value;
          write_names_[vi] = cases.write_name;
          for (auto n : cases.read_names) {
            read_names_[ri] = n;
            targets_[ri++] = vi;
          }
          ++vi;
        }(),
        ...);
  }

  std::string_view name() const noexcept { return name_; }
  const std::array<std::string_view, R>& accepted_names() const noexcept { return read_names_; }

  // The variant a name selects, if any.
  std::optional<E> parse(std::string_view text) const {
    const auto i = detail::find_name(read_names_, text);
    if (i == R) return std::nullopt;
    return values_[targets_[i]];
  }

  // The name written for a value; empty for a value the enum does not declare.
  std::string_view name_of(E v) const {
    for (std::size_t i = 0; i < V; ++i)
      if (values_[i] == v) return write_names_[i];
    return {};
  }

  Result<void> read(Source& s, E& out) const {
    const VariantHead head = VELMARIN_TRY(s.begin_enum());
    const auto i = detail::find_name(read_names_, head.name);
    if (i == R) return std::unexpected(s.locate(Error::unknown_variant(head.name, read_names_)));
    const E value = values_[targets_[i]];
    if (head.has_body) {
      if (auto r = s.read_unit(); !r) return std::unexpected(s.locate(std::move(r.error())));
    }
    VELMARIN_TRY(s.end_enum(head.has_body));
    out = value;
    return {};
  }

  WriteResult write(Writer& w, E v) const {
    const auto n = name_of(v);
    if (n.empty())
      return std::unexpected(Error::custom(
          fmt::format("{} has no variant numbered {}", name_, static_cast<long long>(v))));
    w.string(n);
    return {};
  }

 private:
  std::string_view name_;
  std::array<E, V> values_{};
  std::array<std::string_view, V> write_names_{};
  std::array<std::string_view, R> read_names_{};
  std::array<std::size_t, R> targets_{};
};

template <class E, class... C>
constexpr auto unit_enum(std::string_view name, C... cases) {
  return UnitEnumForm<E, sizeof...(C), (C::kNames + ... + 0)>(name, cases...);
}

// ---- cases of enums with data -------------------------------------------------------------

namespace body {

struct Unit {
  // Internally tagged enums only: values after the name in the array form are ignored instead
  // of refused.
  bool ignores_rest = false;
};

// The content is Alt itself.
struct Whole {};

// The content is one member of Alt.
template <class Alt, class M>
struct Member {
  M Alt::*member;
};

// Named fields.
template <class Form>
struct Fields {
  Form form;
};

// Any other name, given as a bare string, kept in a text member.
template <class Alt>
struct Other {
  std::string Alt::*text;
};

}  // namespace body

template <class Alt, std::size_t K, class Body>
struct Case {
  using alt_type = Alt;
  using body_type = Body;
  static constexpr std::size_t kNames = K;

  std::string_view ident;
  std::string_view write_name;
  std::array<std::string_view, K> read_names;
  Body body;

  template <class... N>
  constexpr Case<Alt, sizeof...(N), Body> reads(N... names) const {
    return {ident, write_name, {std::string_view(names)...}, body};
  }
  // For struct variants: refuse keys the variant does not have.
  constexpr Case refuse_unknown() const {
    Case c = *this;
    c.body.form = body.form.refuse_unknown();
    return c;
  }
  // For struct variants: no array form.
  constexpr Case object_only() const {
    Case c = *this;
    c.body.form = body.form.object_only();
    return c;
  }
  // For unit variants of internally tagged enums: values after the name in the array form are
  // ignored (by default they fail as too many).
  constexpr Case ignores_rest() const {
    static_assert(std::is_same_v<Body, body::Unit>, "ignores_rest is for unit variants");
    Case c = *this;
    c.body.ignores_rest = true;
    return c;
  }
};

template <class Alt>
constexpr Case<Alt, 1, body::Unit> unit_variant(std::string_view ident, std::string_view name) {
  return {ident, name, {name}, {}};
}

template <class Alt>
constexpr Case<Alt, 1, body::Whole> newtype_variant(std::string_view ident, std::string_view name) {
  return {ident, name, {name}, {}};
}

template <class Alt, class M>
constexpr Case<Alt, 1, body::Member<Alt, M>> newtype_variant(std::string_view ident,
                                                             std::string_view name,
                                                             M Alt::*member) {
  return {ident, name, {name}, {member}};
}

template <class Alt, class... F>
constexpr auto struct_variant(std::string_view ident, std::string_view name, F... fields) {
  using Form = RecordForm<Alt, F...>;
  return Case<Alt, 1, body::Fields<Form>>{ident, name, {name}, {Form(ident, fields...)}};
}

template <class Alt>
constexpr Case<Alt, 0, body::Other<Alt>> other_variant(std::string_view ident,
                                                       std::string Alt::*text) {
  return {ident, {}, {}, {text}};
}

namespace detail {

template <class B>
inline constexpr bool is_unit_body = std::is_same_v<B, body::Unit>;
template <class B>
inline constexpr bool is_whole_body = std::is_same_v<B, body::Whole>;
template <class B>
struct is_member_body : std::false_type {};
template <class A, class M>
struct is_member_body<body::Member<A, M>> : std::true_type {};
template <class B>
struct is_fields_body : std::false_type {};
template <class F>
struct is_fields_body<body::Fields<F>> : std::true_type {};
template <class B>
struct is_other_body : std::false_type {};
template <class A>
struct is_other_body<body::Other<A>> : std::true_type {};

// The content member of a newtype case.
template <class Case, class Alt>
auto& newtype_content(const Case& c, Alt& alt) {
  if constexpr (is_whole_body<typename Case::body_type>) {
    return alt;
  } else {
    return alt.*(c.body.member);
  }
}

// Names and case indices shared by the forms of enums with data.
template <class... C>
struct CaseTable {
  static constexpr std::size_t kCases = sizeof...(C);
  static constexpr std::size_t kNames = (C::kNames + ... + 0);

  std::string_view name;
  std::tuple<C...> cases;
  std::array<std::string_view, kNames> read_names{};
  std::array<std::size_t, kNames> targets{};

  constexpr CaseTable(std::string_view n, C... c) : name(n), cases(c...) {
    std::size_t ci = 0, ri = 0;
    (
        [&] {
          for (auto rn : c.read_names) {
            read_names[ri] = rn;
            targets[ri++] = ci;
          }
          ++ci;
        }(),
        ...);
  }

  // The case a name selects, or kCases.
  std::size_t find(std::string_view text) const {
    const auto i = find_name(read_names, text);
    return i == kNames ? kCases : targets[i];
  }

  // The case a tag value selects: a name, or on the buffered path a case index.
  Result<std::size_t> read_tag(Source& s) const {
    const VariantId id = VELMARIN_TRY(s.take_variant_identifier());
    if (id.index) {
      if (*id.index < kCases) return static_cast<std::size_t>(*id.index);
      return std::unexpected(s.locate(Error::invalid_value(
          Found::unsigned_integer(*id.index), "variant index 0 <= i < " + std::to_string(kCases))));
    }
    const auto ci = find(id.name);
    if (ci == kCases) return std::unexpected(s.locate(Error::unknown_variant(id.name, read_names)));
    return ci;
  }

  // Whether case `ci` carries no data.
  static bool is_unit(std::size_t ci) {
    return dispatch<kCases>(ci, [&]<std::size_t I>() {
      return is_unit_body<typename std::tuple_element_t<I, std::tuple<C...>>::body_type>;
    });
  }

  // Whether case `ci` is a unit variant that refuses values after its name in an array.
  bool unit_refuses_rest(std::size_t ci) const {
    return dispatch<kCases>(ci, [&]<std::size_t I>() -> bool {
      using B = typename std::tuple_element_t<I, std::tuple<C...>>::body_type;
      if constexpr (is_unit_body<B>) {
        return !std::get<I>(cases).body.ignores_rest;
      } else {
        return false;
      }
    });
  }

  template <class V>
  static constexpr std::size_t index_of() {
    std::size_t i = 0, found = kCases;
    ((std::is_same_v<typename C::alt_type, V> ? (found = i, ++i) : ++i), ...);
    return found;
  }

  // Reads the content of case `ci` as a whole buffered value or from the stream; struct
  // bodies name the variant and accept the array form.
  template <class Variant>
  Result<void> read_content(std::size_t ci, Source& s, Variant& out) const {
    return dispatch<kCases>(ci, [&]<std::size_t I>() -> Result<void> {
      const auto& c = std::get<I>(cases);
      using Alt = typename std::tuple_element_t<I, std::tuple<C...>>::alt_type;
      using B = typename std::tuple_element_t<I, std::tuple<C...>>::body_type;
      auto& alt = out.template emplace<Alt>();
      if constexpr (is_unit_body<B> || is_other_body<B>::value) {
        return {};
      } else if constexpr (is_fields_body<B>::value) {
        return c.body.form.read_body(s, alt, Shape{TypeName{"struct variant", name, c.ident}});
      } else {
        auto& content = newtype_content(c, alt);
        return Codec<std::remove_cvref_t<decltype(content)>>::read(s, content);
      }
    });
  }

  // Writes the content of the active case (nothing for a unit case).
  template <class Variant>
  WriteResult write_content(Writer& w, const Variant& v) const {
    return std::visit(
        [&](const auto& alt) -> WriteResult {
          using Alt = std::remove_cvref_t<decltype(alt)>;
          constexpr std::size_t I = index_of<Alt>();
          static_assert(I < kCases, "every alternative needs a case");
          const auto& c = std::get<I>(cases);
          using B = typename std::tuple_element_t<I, std::tuple<C...>>::body_type;
          if constexpr (is_unit_body<B> || is_other_body<B>::value) {
            return {};
          } else if constexpr (is_fields_body<B>::value) {
            return c.body.form.write(w, alt);
          } else {
            const auto& content = newtype_content(c, const_cast<Alt&>(alt));
            return Codec<std::remove_cvref_t<decltype(content)>>::write(w, content);
          }
        },
        v);
  }

  template <class Variant>
  std::string_view write_name(const Variant& v) const {
    return std::visit(
        [&](const auto& alt) {
          using Alt = std::remove_cvref_t<decltype(alt)>;
          return std::get<index_of<Alt>()>(cases).write_name;
        },
        v);
  }
};

}  // namespace detail

// ---- externally tagged --------------------------------------------------------------------

template <class V, class... C>
class ExternalEnumForm {
 public:
  constexpr ExternalEnumForm(std::string_view name, C... cases) : table_(name, cases...) {}

  const auto& accepted_names() const noexcept { return table_.read_names; }

  Result<void> read(Source& s, V& out) const {
    const VariantHead head = VELMARIN_TRY(s.begin_enum());
    const std::size_t ci = table_.find(head.name);
    if (ci == kCases) {
      if constexpr (kOther < kCases) {
        if (!head.has_body) {
          std::string text(head.name);
          const auto& c = std::get<kOther>(table_.cases);
          auto& alt = out.template emplace<
              typename std::tuple_element_t<kOther, std::tuple<C...>>::alt_type>();
          alt.*(c.body.text) = std::move(text);
          return {};
        }
      }
      return std::unexpected(s.locate(Error::unknown_variant(head.name, table_.read_names)));
    }
    if (auto r = read_case(ci, s, out, head.has_body); !r)
      return std::unexpected(s.locate(std::move(r.error())));
    return s.end_enum(head.has_body);
  }

  WriteResult write(Writer& w, const V& v) const {
    return std::visit(
        [&](const auto& alt) -> WriteResult {
          using Alt = std::remove_cvref_t<decltype(alt)>;
          constexpr std::size_t I = Table::template index_of<Alt>();
          static_assert(I < kCases, "every alternative needs a case");
          using B = typename std::tuple_element_t<I, std::tuple<C...>>::body_type;
          const auto& c = std::get<I>(table_.cases);
          if constexpr (detail::is_unit_body<B>) {
            w.string(c.write_name);
            return {};
          } else if constexpr (detail::is_other_body<B>::value) {
            w.string(alt.*(c.body.text));
            return {};
          } else {
            w.begin_object();
            w.key(c.write_name);
            VELMARIN_TRY(table_.write_content(w, v));
            w.end_object();
            return {};
          }
        },
        v);
  }

 private:
  using Table = detail::CaseTable<C...>;
  static constexpr std::size_t kCases = sizeof...(C);
  static constexpr std::size_t kOther = [] {
    std::size_t i = 0, found = sizeof...(C);
    ((detail::is_other_body<typename C::body_type>::value ? (found = i, ++i) : ++i), ...);
    return found;
  }();

  Result<void> read_case(std::size_t ci, Source& s, V& out, bool has_body) const {
    return detail::dispatch<kCases>(ci, [&]<std::size_t I>() -> Result<void> {
      const auto& c = std::get<I>(table_.cases);
      using Alt = typename std::tuple_element_t<I, std::tuple<C...>>::alt_type;
      using B = typename std::tuple_element_t<I, std::tuple<C...>>::body_type;
      if constexpr (detail::is_unit_body<B> || detail::is_other_body<B>::value) {
        if (has_body) VELMARIN_TRY(s.read_unit());
        out.template emplace<Alt>();
        return {};
      } else if constexpr (detail::is_fields_body<B>::value) {
        if (!has_body)
          return std::unexpected(Error::invalid_type(Found::unit_variant(), "struct variant"));
        const auto rules = s.struct_variant_rules();
        return c.body.form.read_body(s, out.template emplace<Alt>(),
                                     Shape{TypeName{"struct variant", table_.name, c.ident},
                                           !rules.names_variant, rules.accepts_array});
      } else {
        if (!has_body)
          return std::unexpected(Error::invalid_type(Found::unit_variant(), "newtype variant"));
        auto& content = detail::newtype_content(c, out.template emplace<Alt>());
        return Codec<std::remove_cvref_t<decltype(content)>>::read(s, content);
      }
    });
  }

  Table table_;
};

template <class V, class... C>
constexpr auto external_enum(std::string_view name, C... cases) {
  return ExternalEnumForm<V, C...>(name, cases...);
}

}  // namespace velmarin::record
