#pragma once

// One field of a record form: its key, the member it fills, what an absent key gives, when the
// writer leaves the key out, and the codec of its value.
//
//   field("kinds", &RecentFunction::kinds).or_default()            absent: empty list
//   field("desc", &Sort::desc).defaults_to(true)                    absent: the given value
//   field("title", &Description::title).skip_if_absent()            not written when nullopt
//   field("copy_sound", &Prefs::copy_sound)
//       .defaults_to(true).lenient(false)                           unreadable: false
//
// A field that is neither optional (std::optional) nor defaulted is required ("missing field").
// An optional field without a default reads absent or null as no value, and is written as null
// unless skip_if_absent() is given.

#include <iterator>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "base/record/content_source.hpp"
#include "base/record/form.hpp"

namespace velmarin::record {

namespace rule {

struct Required {};
struct TypeDefault {};
template <class F>
struct Given {
  F value;  // a value, or a function that makes one
};

struct NeverSkip {
  template <class M>
  constexpr bool operator()(const M&) const {
    return false;
  }
};
struct SkipIfAbsent {
  template <class M>
  constexpr bool operator()(const M& m) const {
    return !m.has_value();
  }
};
struct SkipIfEmpty {
  template <class M>
  constexpr bool operator()(const M& m) const {
    return std::empty(m);
  }
};

}  // namespace rule

template <class M, class F>
M make_value(const F& f) {
  if constexpr (std::is_invocable_v<const F&>) {
    return M(f());
  } else {
    return M(f);
  }
}

// The codec of a field by default: the member type's Codec.
template <class M>
struct DefaultCodec {
  Result<void> read(Source& s, M& out) const { return Codec<M>::read(s, out); }
  WriteResult write(Writer& w, const M& v) const { return Codec<M>::write(w, v); }
};

// Reads the whole value first (malformed JSON still fails), then tries the inner codec on it;
// a value it cannot read gives the fallback, and nothing is reported.
template <class Inner, class F>
struct LenientCodec {
  Inner inner;
  F fallback;

  template <class M>
  Result<void> read(Source& s, M& out) const {
    auto content = VELMARIN_TRY(s.capture());
    ContentSource buffered(std::move(content));
    if (!inner.read(buffered, out)) out = make_value<M>(fallback);
    return {};
  }
  template <class M>
  WriteResult write(Writer& w, const M& v) const {
    return inner.write(w, v);
  }
};

template <class Owner, class M, class C, class D, class S>
struct Field {
  using owner_type = Owner;
  using member_type = M;

  std::string_view name;
  M Owner::*member;
  C codec;
  D missing;
  S skip;

  static constexpr bool has_default = !std::is_same_v<D, rule::Required>;

  constexpr auto or_default() const {
    return Field<Owner, M, C, rule::TypeDefault, S>{name, member, codec, {}, skip};
  }
  template <class F>
  constexpr auto defaults_to(F value) const {
    return Field<Owner, M, C, rule::Given<F>, S>{name, member, codec, {value}, skip};
  }
  constexpr auto skip_if_absent() const {
    static_assert(detail::is_optional<M>::value, "skip_if_absent needs an optional member");
    return Field<Owner, M, C, D, rule::SkipIfAbsent>{name, member, codec, missing, {}};
  }
  constexpr auto skip_if_empty() const {
    return Field<Owner, M, C, D, rule::SkipIfEmpty>{name, member, codec, missing, {}};
  }
  template <class P>
  constexpr auto skip_if(P pred) const {
    return Field<Owner, M, C, D, P>{name, member, codec, missing, pred};
  }
  template <class C2>
  constexpr auto with(C2 other) const {
    return Field<Owner, M, C2, D, S>{name, member, other, missing, skip};
  }
  template <class F>
  constexpr auto lenient(F fallback) const {
    return with(LenientCodec<C, F>{codec, fallback});
  }

  // What an absent key gives; false when the field is required.
  bool fill_missing(Owner& out) const {
    if constexpr (std::is_same_v<D, rule::TypeDefault>) {
      out.*member = M{};
    } else if constexpr (std::is_same_v<D, rule::Required>) {
      if constexpr (detail::is_optional<M>::value) {
        (out.*member).reset();
      } else {
        return false;
      }
    } else {
      out.*member = make_value<M>(missing.value);
    }
    return true;
  }
};

template <class Owner, class M>
constexpr auto field(std::string_view name, M Owner::*member) {
  return Field<Owner, M, DefaultCodec<M>, rule::Required, rule::NeverSkip>{
      name, member, {}, {}, {}};
}

}  // namespace velmarin::record
