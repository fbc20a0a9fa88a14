#pragma once

// The form of a record: its name (used in messages) and its fields in declaration order.
//
//   constexpr auto json_form(velmarin::record::tag<LinkRecord>) {
//     using namespace velmarin::record;
//     return record_form<LinkRecord>("LinkRecord",
//         field("at_ms", &LinkRecord::at_ms),
//         field("command", &LinkRecord::command),
//         field("result", &LinkRecord::result),
//         field("sender", &LinkRecord::sender));
//   }
//
// Reading, on every path:
// - an object: keys in any order, matched exactly; a key given twice fails with "duplicate
//   field"; a key the record does not have is skipped with its value (refuse_unknown() makes
//   it "unknown field `x`, expected ..."). After the last key, fields are settled in
//   declaration order and the first required one absent fails with "missing field".
// - an array (unless object_only()): the values in field order; trailing defaulted fields may
//   be left off; a shorter array fails with "invalid length N, expected struct X with K
//   elements", N being the position of the first field left without a value (defaulted
//   fields before it count); a longer one with the path's own text.
// - anything else: "invalid type: <found>, expected struct X".
// Writing: an object with the keys in declaration order, skip rules applied.

#include <array>
#include <tuple>

#include "base/record/field.hpp"

namespace velmarin::record {

template <class T, class... F>
class RecordForm {
 public:
  static constexpr std::size_t kFields = sizeof...(F);

  constexpr RecordForm(std::string_view name, F... fields)
      : name_(name), fields_(fields...), names_{fields.name...} {
    static_assert((std::is_same_v<typename F::owner_type, T> && ...),
                  "every field must be a member of the record");
  }

  // Read from an object only; an array is a wrong type.
  constexpr RecordForm object_only() const {
    RecordForm f = *this;
    f.positional_ = false;
    return f;
  }
  // Keys the record does not have fail with "unknown field".
  constexpr RecordForm refuse_unknown() const {
    RecordForm f = *this;
    f.refuse_unknown_ = true;
    return f;
  }

  std::string_view name() const noexcept { return name_; }
  const std::array<std::string_view, kFields>& field_names() const noexcept { return names_; }

  Result<void> read(Source& s, T& out) const {
    return read_body(s, out, Shape{TypeName{"struct", {}, name_}});
  }

  Result<void> read_body(Source& s, T& out, const Shape& shape) const {
    const Token t = VELMARIN_TRY(s.peek());
    if (t == Token::object) return read_object(s, out);
    if (t == Token::array && shape.allow_array && positional_) return read_array(s, out, shape);
    return std::unexpected(s.invalid_type(shape.generic_variant_text ? std::string("struct variant")
                                                                     : shape.type.text()));
  }

  WriteResult write(Writer& w, const T& v) const {
    w.begin_object();
    VELMARIN_TRY(write_members(w, v));
    w.end_object();
    return {};
  }

  // The fields as key-value entries of an object the caller has opened.
  WriteResult write_members(Writer& w, const T& v) const {
    WriteResult r{};
    std::apply(
        [&](const auto&... f) {
          (void)((r && (f.skip(v.*f.member)
                            ? true
                            : (w.key(f.name), r = f.codec.write(w, v.*f.member), bool(r)))) &&
                 ...);
        },
        fields_);
    return r;
  }

 private:
  Result<void> read_field(std::size_t i, Source& s, T& out) const {
    return detail::dispatch<kFields>(i, [&]<std::size_t I>() -> Result<void> {
      const auto& f = std::get<I>(fields_);
      return f.codec.read(s, out.*f.member);
    });
  }

  Result<void> read_object(Source& s, T& out) const {
    VELMARIN_TRY(s.begin_object());
    std::array<bool, kFields> seen{};
    auto walk = [&]() -> Result<void> {
      while (const auto key = VELMARIN_TRY(s.next_key())) {
        const std::size_t i = detail::find_name(names_, *key);
        if (i == kFields) {
          if (refuse_unknown_) return std::unexpected(Error::unknown_field(*key, names_));
          VELMARIN_TRY(s.skip());
          continue;
        }
        if (seen[i]) return std::unexpected(Error::duplicate_field(names_[i]));
        seen[i] = true;
        VELMARIN_TRY(read_field(i, s, out));
      }
      return {};
    };
    if (auto r = walk(); !r) return std::unexpected(s.close_and_locate(std::move(r.error())));
    VELMARIN_TRY(s.end_object());
    std::size_t missing = kFields;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (void)(((seen[I] || std::get<I>(fields_).fill_missing(out) ? true : (missing = I, false))) &&
             ...);
    }
    (std::make_index_sequence<kFields>{});
    if (missing != kFields) return std::unexpected(s.locate(Error::missing_field(names_[missing])));
    return {};
  }

  Result<void> read_array(Source& s, T& out, const Shape& shape) const {
    VELMARIN_TRY(s.begin_array());
    bool ended = false;
    auto one = [&]<std::size_t I>() -> Result<void> {
      const auto& f = std::get<I>(fields_);
      if (!ended) ended = !VELMARIN_TRY(s.next_element());
      if (!ended) return f.codec.read(s, out.*f.member);
      using FieldType = std::remove_cvref_t<decltype(f)>;
      if constexpr (FieldType::has_default) {
        f.fill_missing(out);
        return {};
      } else {
        // The length named is the position of the field that has no value: defaulted fields
        // the array ended before still count, so [a, b] for fields a, b, c = default, d gives 3.
        return std::unexpected(Error::invalid_length(I, with_elements(shape.type.text(), kFields)));
      }
    };
    Result<void> r{};
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (void)((r = one.template operator()<I>(), bool(r)) && ...);
    }
    (std::make_index_sequence<kFields>{});
    if (!r) return std::unexpected(s.close_and_locate(std::move(r.error())));
    return s.end_array();
  }

  std::string_view name_;
  std::tuple<F...> fields_;
  std::array<std::string_view, kFields> names_;
  bool positional_ = true;
  bool refuse_unknown_ = false;
};

template <class T, class... F>
constexpr RecordForm<T, F...> record_form(std::string_view name, F... fields) {
  return RecordForm<T, F...>(name, fields...);
}

template <class T>
struct is_record_form : std::false_type {};
template <class T, class... F>
struct is_record_form<RecordForm<T, F...>> : std::true_type {};

}  // namespace velmarin::record
