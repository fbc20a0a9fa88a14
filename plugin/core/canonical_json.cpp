#include "plugin/core/canonical_json.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "base/expected.hpp"

namespace velmarin::plugin {
namespace {

constexpr char kHex[] = "0123456789abcdef";

std::expected<void, WriteFailure> put(LimitedSink& sink, std::string_view bytes) {
  if (auto r = sink.write(bytes); !r) return std::unexpected(std::move(r.error()));
  return {};
}

// Small pieces are gathered locally and written in one go, so a long string costs one limit
// check per run of plain bytes.
std::expected<void, WriteFailure> write_escaped(LimitedSink& sink, std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  for (unsigned char c : text) {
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
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out.push_back(kHex[c >> 4]);
          out.push_back(kHex[c & 0xF]);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  out.push_back('"');
  return put(sink, out);
}

std::expected<void, WriteFailure> write_value(LimitedSink& sink, const nlohmann::json& value) {
  using T = nlohmann::json::value_t;
  switch (value.type()) {
    case T::null:
    case T::discarded:
      return put(sink, "null");
    case T::boolean:
      return put(sink, value.get<bool>() ? "true" : "false");
    case T::number_integer:
    case T::number_unsigned:
    case T::number_float:
      return put(sink, canonical_number_text(value));
    case T::string:
      return write_escaped(sink, value.get_ref<const std::string&>());
    case T::binary:
      return std::unexpected(WriteFailure{"binary values have no JSON form"});
    case T::array: {
      VELMARIN_TRY(put(sink, "["));
      bool first = true;
      for (const auto& item : value) {
        if (!first) VELMARIN_TRY(put(sink, ","));
        first = false;
        VELMARIN_TRY(write_value(sink, item));
      }
      return put(sink, "]");
    }
    case T::object: {
      // The tree's map already iterates its names in byte order.
      VELMARIN_TRY(put(sink, "{"));
      bool first = true;
      for (const auto& item : value.items()) {
        if (!first) VELMARIN_TRY(put(sink, ","));
        first = false;
        VELMARIN_TRY(write_escaped(sink, item.key()));
        VELMARIN_TRY(put(sink, ":"));
        VELMARIN_TRY(write_value(sink, item.value()));
      }
      return put(sink, "}");
    }
  }
  return put(sink, "null");
}

}  // namespace

std::expected<std::size_t, WriteFailure> LimitedSink::write(std::string_view bytes) {
  if (bytes.size() > limit_ || buffer_.size() > limit_ - bytes.size()) {
    return std::unexpected(WriteFailure{std::string(kSizeLimitText)});
  }
  buffer_.append(bytes);
  return bytes.size();
}

void append_canonical_float(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<std::size_t>(end - buf));
  if (!sci.empty() && sci[0] == '-') {
    out.push_back('-');
    sci.remove_prefix(1);
  }
  const auto e_pos = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e_pos)) {
    if (c != '.') digits.push_back(c);
  }
  const int exponent = std::atoi(std::string(sci.substr(e_pos + 1)).c_str());
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  if (exponent >= -5 && exponent <= 15) {
    if (exponent < 0) {
      out += "0.";
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out += digits;
      return;
    }
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= whole) {
      out += digits;
      out.append(whole - digits.size(), '0');
      out += ".0";
    } else {
      out += digits.substr(0, whole);
      out.push_back('.');
      out += digits.substr(whole);
    }
    return;
  }
  out.push_back(digits[0]);
  if (digits.size() > 1) {
    out.push_back('.');
    out += digits.substr(1);
  }
  out.push_back('e');
  out.push_back(exponent < 0 ? '-' : '+');
  out += std::to_string(std::abs(exponent));
}

std::string canonical_number_text(const nlohmann::json& number) {
  if (number.is_number_unsigned()) return std::to_string(number.get<std::uint64_t>());
  if (number.is_number_integer()) return std::to_string(number.get<std::int64_t>());
  std::string out;
  append_canonical_float(out, number.get<double>());
  return out;
}

std::expected<void, WriteFailure> write_canonical_json(LimitedSink& sink,
                                                       const nlohmann::json& value) {
  return write_value(sink, value);
}

std::expected<void, WriteFailure> write_json_string(LimitedSink& sink, std::string_view text) {
  return write_escaped(sink, text);
}

SchemaError canonical_write_error(const WriteFailure& failure) {
  if (failure.text == kSizeLimitText) {
    return SchemaError::CanonicalSizeLimit{"function_io", kCanonicalContractLimit};
  }
  return SchemaError::CanonicalEncoding{failure.text};
}

std::expected<std::string, IrError> canonical_bytes(const nlohmann::json& value,
                                                    std::uint64_t limit) {
  LimitedSink sink(limit);
  if (auto r = write_canonical_json(sink, value); !r) {
    const SchemaError e = canonical_write_error(r.error());
    if (e.get_if<SchemaError::CanonicalSizeLimit>())
      return std::unexpected(IrError::CanonicalSizeLimit{limit});
    return std::unexpected(IrError::CanonicalEncoding{e.to_string()});
  }
  return std::move(sink).take();
}

}  // namespace velmarin::plugin
