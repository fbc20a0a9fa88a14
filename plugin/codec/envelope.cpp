#include "plugin/codec/envelope.hpp"

#include <algorithm>
#include <array>
#include <span>

#include "base/expected.hpp"
#include "base/utf8.hpp"
#include "plugin/codec/dynamic.hpp"
#include "plugin/core/overloaded.hpp"

namespace velmarin::plugin::codec {
namespace {

using record::Found;

// ---- constant layouts ---------------------------------------------------------------------

Layout named(std::uint32_t id, std::vector<FieldLayout> fields) {
  return Layout::structure(StructLayout{std::move(fields), id, StructForm::Named});
}

Layout input_struct(std::uint32_t id) {
  return named(id, {{"opts", Layout(LayoutKind::Bytes), FieldPresence::Required},
                    {"req", Layout::option(Layout(LayoutKind::Bytes)), FieldPresence::Optional}});
}

Layout error_codes(std::uint32_t id) {
  EnumLayout e;
  e.registered_id = id;
  e.tag = tag::External{};
  for (std::size_t i = 0; i < kErrorCodeCount; ++i) {
    e.variants.push_back({std::string(variant_name(static_cast<ErrorCode>(i))), std::nullopt});
  }
  std::stable_sort(e.variants.begin(), e.variants.end(),
                   [](const VariantLayout& a, const VariantLayout& b) {
                     return compare_text(a.name, b.name) < 0;
                   });
  return Layout::enumeration(std::move(e));
}

Layout failure_struct(std::uint32_t id) {
  return named(id, {{"retryable", Layout(LayoutKind::Bool), FieldPresence::Required},
                    {"code", error_codes(id + 1), FieldPresence::Required},
                    {"details", Layout::option(Layout(LayoutKind::Json)), FieldPresence::Optional},
                    {"message", Layout(LayoutKind::String), FieldPresence::Required}});
}

Layout target_enum(std::uint32_t id) {
  EnumLayout e;
  e.registered_id = id;
  e.tag = tag::External{};
  e.variants = {
      {"function", named(id + 1, {{"function", Layout(LayoutKind::String), FieldPresence::Required},
                                  {"program", Layout(LayoutKind::String), FieldPresence::Required}})},
      {"operation", named(id + 2, {{"version", Layout(LayoutKind::U32), FieldPresence::Required},
                                   {"id", Layout(LayoutKind::String), FieldPresence::Required}})},
  };
  return Layout::enumeration(std::move(e));
}

// ---- field targets ------------------------------------------------------------------------

// "unknown variant `x`, expected ..." with the names a target knows.
std::unexpected<DecodeError> unknown_variant(std::string_view name,
                                             std::span<const std::string_view> known) {
  return std::unexpected(DecodeError::message(record::Error::unknown_variant(name, known).message()));
}

class TextTarget final : public ValueTarget {
 public:
  explicit TextTarget(std::string& out) : out_(out) {}
  std::string_view expecting() const noexcept override { return "a string"; }
  DecodeResult<void> visit_str(std::string_view text) override {
    out_.assign(text);
    return {};
  }
  DecodeResult<void> visit_bytes(ByteView bytes) override {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!base::is_valid_utf8(text)) return std::unexpected(refuse(Found::of(Found::Kind::byte_array)));
    out_.assign(text);
    return {};
  }

 private:
  std::string& out_;
};

class BoolTarget final : public ValueTarget {
 public:
  explicit BoolTarget(bool& out) : out_(out) {}
  std::string_view expecting() const noexcept override { return "a boolean"; }
  DecodeResult<void> visit_bool(bool v) override {
    out_ = v;
    return {};
  }

 private:
  bool& out_;
};

// An unsigned integer of at most `max`, from any integer that fits.
class UnsignedTarget final : public ValueTarget {
 public:
  UnsignedTarget(std::uint64_t& out, std::uint64_t max, std::string_view expecting)
      : out_(out), max_(max), expecting_(expecting) {}
  std::string_view expecting() const noexcept override { return expecting_; }
  DecodeResult<void> visit_u64(std::uint64_t v) override {
    if (v > max_) return std::unexpected(refuse_value(Found::unsigned_integer(v)));
    out_ = v;
    return {};
  }
  DecodeResult<void> visit_i64(std::int64_t v) override {
    if (v < 0) return std::unexpected(refuse_value(Found::signed_integer(v)));
    return visit_u64(static_cast<std::uint64_t>(v));
  }

 private:
  std::uint64_t& out_;
  std::uint64_t max_;
  std::string_view expecting_;
};

// A byte string, its text's UTF-8 bytes, or a list of u8 items.
class BytesTarget final : public ValueTarget {
 public:
  explicit BytesTarget(Bytes& out) : out_(out) {}
  std::string_view expecting() const noexcept override { return "byte array"; }
  DecodeResult<void> visit_bytes(ByteView bytes) override {
    out_.assign(bytes.begin(), bytes.end());
    return {};
  }
  DecodeResult<void> visit_str(std::string_view text) override {
    out_.assign(text.begin(), text.end());
    return {};
  }
  DecodeResult<void> visit_seq(SeqAccess& seq) override {
    out_.clear();
    out_.reserve(reserve_ahead(seq.size_hint()));
    std::uint64_t b = 0;
    UnsignedTarget item(b, 0xFF, "u8");
    while (VELMARIN_TRY(seq.next_element(item))) out_.push_back(static_cast<std::uint8_t>(b));
    return {};
  }

 private:
  Bytes& out_;
};

// An optional byte string: absent for a missing value or null, else the bytes.
class OptionalBytesTarget final : public ValueTarget {
 public:
  explicit OptionalBytesTarget(std::optional<Bytes>& out) : out_(out) {}
  std::string_view expecting() const noexcept override { return "option"; }
  DecodeResult<void> visit_none() override {
    out_.reset();
    return {};
  }
  DecodeResult<void> visit_unit() override { return visit_none(); }
  DecodeResult<ValueTarget*> visit_some() override { return &present(); }
  DecodeResult<void> visit_bytes(ByteView bytes) override { return present().visit_bytes(bytes); }
  DecodeResult<void> visit_str(std::string_view text) override { return present().visit_str(text); }
  DecodeResult<void> visit_seq(SeqAccess& seq) override { return present().visit_seq(seq); }

 private:
  BytesTarget& present() {
    out_.emplace();
    inner_.emplace(*out_);
    return *inner_;
  }
  std::optional<Bytes>& out_;
  std::optional<BytesTarget> inner_;
};

// An optional JSON value: absent for a missing value or null.
class OptionalJsonTarget final : public ValueTarget {
 public:
  explicit OptionalJsonTarget(std::optional<nlohmann::json>& out) : out_(out) {}
  std::string_view expecting() const noexcept override { return "option"; }
  DecodeResult<void> visit_none() override {
    out_.reset();
    return {};
  }
  DecodeResult<void> visit_unit() override { return visit_none(); }
  DecodeResult<ValueTarget*> visit_some() override { return &present(); }
  DecodeResult<void> visit_bool(bool v) override { return present().visit_bool(v); }
  DecodeResult<void> visit_i64(std::int64_t v) override { return present().visit_i64(v); }
  DecodeResult<void> visit_u64(std::uint64_t v) override { return present().visit_u64(v); }
  DecodeResult<void> visit_f64(double v) override { return present().visit_f64(v); }
  DecodeResult<void> visit_str(std::string_view t) override { return present().visit_str(t); }
  DecodeResult<void> visit_bytes(ByteView b) override { return present().visit_bytes(b); }
  DecodeResult<void> visit_map(MapAccess& m) override { return present().visit_map(m); }
  DecodeResult<void> visit_seq(SeqAccess& s) override { return present().visit_seq(s); }

 private:
  JsonValueTarget& present() {
    out_.emplace();
    inner_.emplace(*out_);
    return *inner_;
  }
  std::optional<nlohmann::json>& out_;
  std::optional<JsonValueTarget> inner_;
};

class ErrorCodeTarget final : public ValueTarget {
 public:
  explicit ErrorCodeTarget(ErrorCode& out) : out_(out) {}
  std::string_view expecting() const noexcept override { return "enum ErrorCode"; }
  bool takes_enum() const noexcept override { return true; }
  DecodeResult<void> visit_enum(const VariantLayout& variant, VariantAccess& access) override {
    const auto code = error_code_of_name(variant.name);
    if (!code) {
      std::array<std::string_view, kErrorCodeCount> names;
      for (std::size_t i = 0; i < kErrorCodeCount; ++i) {
        names[i] = variant_name(static_cast<ErrorCode>(i));
      }
      return unknown_variant(variant.name, names);
    }
    VELMARIN_TRY(access.unit());
    out_ = *code;
    return {};
  }

 private:
  ErrorCode& out_;
};

// ---- records ------------------------------------------------------------------------------

struct RecordField {
  std::string_view name;
  bool required;
  ValueTarget* target;
  bool seen = false;
};

// A record read by field name (a struct's fields, an enum's entries, a JSON object) or in
// declaration order (a tuple, a list, a JSON array). Names it does not know are read and
// dropped; a name given twice and a required field that never came are refused.
class RecordTarget : public ValueTarget {
 public:
  RecordTarget(std::string_view expecting, std::string_view positional)
      : expecting_(expecting), positional_(positional) {}

  std::string_view expecting() const noexcept override { return expecting_; }

  DecodeResult<void> visit_map(MapAccess& map) override {
    const std::span<RecordField> fields_ = fields();
    DiscardTarget discard;
    while (const auto key = VELMARIN_TRY(map.next_key())) {
      const auto it = std::find_if(fields_.begin(), fields_.end(),
                                   [&](const RecordField& f) { return f.name == *key; });
      if (it == fields_.end()) {
        VELMARIN_TRY(map.next_value(discard));
        continue;
      }
      if (it->seen) {
        return std::unexpected(
            DecodeError::message(record::Error::duplicate_field(it->name).message()));
      }
      it->seen = true;
      VELMARIN_TRY(map.next_value(*it->target));
    }
    for (const auto& f : fields_) {
      if (f.required && !f.seen) {
        return std::unexpected(DecodeError::message(record::Error::missing_field(f.name).message()));
      }
    }
    return {};
  }

  // Exactly as many elements as fields are taken; the reader refuses what is left.
  DecodeResult<void> visit_seq(SeqAccess& seq) override {
    const std::span<RecordField> fields_ = fields();
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      if (!VELMARIN_TRY(seq.next_element(*fields_[i].target))) {
        return std::unexpected(DecodeError::message(
            record::Error::invalid_length(i, record::with_elements(positional_, fields_.size()))
                .message()));
      }
      fields_[i].seen = true;
    }
    return {};
  }

 protected:
  // The record's fields in declaration order, each with the target of its value.
  virtual std::span<RecordField> fields() = 0;

 private:
  std::string_view expecting_;
  std::string_view positional_;
};

class InputTarget final : public RecordTarget {
 public:
  explicit InputTarget(Input& out)
      : RecordTarget("struct Input", "struct Input"), req_(out.req), opts_(out.opts),
        fields_{{{"req", false, &req_}, {"opts", true, &opts_}}} {}

 private:
  OptionalBytesTarget req_;
  BytesTarget opts_;
  std::array<RecordField, 2> fields_;
  std::span<RecordField> fields() override { return fields_; }
};

class FailureTarget final : public RecordTarget {
 public:
  explicit FailureTarget(WireFailure& out)
      : RecordTarget("struct Failure", "struct Failure"), code_(out.code),
        message_(out.message), retryable_(out.retryable), details_(out.details),
        fields_{{{"code", true, &code_},
                 {"message", true, &message_},
                 {"retryable", true, &retryable_},
                 {"details", false, &details_}}} {}

 private:
  ErrorCodeTarget code_;
  TextTarget message_;
  BoolTarget retryable_;
  OptionalJsonTarget details_;
  std::array<RecordField, 4> fields_;
  std::span<RecordField> fields() override { return fields_; }
};

class OperationTargetTarget final : public RecordTarget {
 public:
  explicit OperationTargetTarget(OperationTarget& out)
      : RecordTarget("struct variant Target::Operation", "struct variant Target::Operation"),
        out_(out), id_(out.id), version_(version_value_, 0xFFFFFFFFull, "u32"),
        fields_{{{"id", true, &id_}, {"version", true, &version_}}} {}
  DecodeResult<void> visit_map(MapAccess& map) override {
    VELMARIN_TRY(RecordTarget::visit_map(map));
    out_.version = static_cast<std::uint32_t>(version_value_);
    return {};
  }
  DecodeResult<void> visit_seq(SeqAccess& seq) override {
    VELMARIN_TRY(RecordTarget::visit_seq(seq));
    out_.version = static_cast<std::uint32_t>(version_value_);
    return {};
  }

 private:
  OperationTarget& out_;
  std::uint64_t version_value_ = 0;
  TextTarget id_;
  UnsignedTarget version_;
  std::array<RecordField, 2> fields_;
  std::span<RecordField> fields() override { return fields_; }
};

class FunctionTargetTarget final : public RecordTarget {
 public:
  explicit FunctionTargetTarget(FunctionTarget& out)
      : RecordTarget("struct variant Target::Function", "struct variant Target::Function"),
        program_(out.program), function_(out.function),
        fields_{{{"program", true, &program_}, {"function", true, &function_}}} {}

 private:
  TextTarget program_;
  TextTarget function_;
  std::array<RecordField, 2> fields_;
  std::span<RecordField> fields() override { return fields_; }
};

// The call target, read by variant name.
class CallTargetTarget final : public ValueTarget {
 public:
  explicit CallTargetTarget(Target& out) : out_(out) {}
  std::string_view expecting() const noexcept override { return "enum Target"; }
  bool takes_enum() const noexcept override { return true; }
  DecodeResult<void> visit_enum(const VariantLayout& variant, VariantAccess& access) override {
    if (variant.name == "operation") {
      auto& op = out_.emplace<OperationTarget>();
      OperationTargetTarget t(op);
      return access.struct_variant(t);
    }
    if (variant.name == "function") {
      auto& fn = out_.emplace<FunctionTarget>();
      FunctionTargetTarget t(fn);
      return access.struct_variant(t);
    }
    static constexpr std::array<std::string_view, 2> kNames = {"operation", "function"};
    return unknown_variant(variant.name, kNames);
  }

 private:
  Target& out_;
};

class CallRequestTarget final : public RecordTarget {
 public:
  explicit CallRequestTarget(CallRequest& out)
      : RecordTarget("struct CallReq", "struct CallReq"), target_(out.target),
        input_(out.input), fields_{{{"target", true, &target_}, {"input", true, &input_}}} {}

 private:
  CallTargetTarget target_;
  InputTarget input_;
  std::array<RecordField, 2> fields_;
  std::span<RecordField> fields() override { return fields_; }
};

class OutcomeTarget final : public ValueTarget {
 public:
  explicit OutcomeTarget(Outcome& out) : out_(out) {}
  std::string_view expecting() const noexcept override { return "enum Outcome"; }
  bool takes_enum() const noexcept override { return true; }
  DecodeResult<void> visit_enum(const VariantLayout& variant, VariantAccess& access) override {
    if (variant.name == "ok") {
      auto& ok = out_.result.emplace<Outcome::Ok>();
      OptionalBytesTarget t(ok.response);
      return access.newtype(t);
    }
    if (variant.name == "err") {
      auto& err = out_.result.emplace<Outcome::Err>();
      FailureTarget t(err.failure);
      return access.newtype(t);
    }
    static constexpr std::array<std::string_view, 2> kNames = {"ok", "err"};
    return unknown_variant(variant.name, kNames);
  }

 private:
  Outcome& out_;
};

// ---- writers ------------------------------------------------------------------------------

nlohmann::json bytes_json(const Bytes& bytes) {
  nlohmann::json out = nlohmann::json::array();
  for (std::uint8_t b : bytes) out.push_back(b);
  return out;
}

struct BytesWritable final : Writable {
  explicit BytesWritable(const Bytes& b) : bytes(b) {}
  const Bytes& bytes;
  EncodeResult write(Encoder& e) const override { return e.write_bytes(bytes); }
  std::expected<nlohmann::json, EncodeError> to_json() const override { return bytes_json(bytes); }
};

struct OptionalBytesWritable final : Writable {
  explicit OptionalBytesWritable(const std::optional<Bytes>& b) : bytes(b) {}
  const std::optional<Bytes>& bytes;
  EncodeResult write(Encoder& e) const override {
    if (!bytes) return e.write_none();
    return e.write_some(BytesWritable(*bytes));
  }
  std::expected<nlohmann::json, EncodeError> to_json() const override {
    if (!bytes) return nullptr;
    return bytes_json(*bytes);
  }
};

struct TextWritable final : Writable {
  explicit TextWritable(std::string_view t) : text(t) {}
  std::string_view text;
  EncodeResult write(Encoder& e) const override { return e.write_str(text); }
  std::expected<nlohmann::json, EncodeError> to_json() const override { return std::string(text); }
};

struct BoolWritable final : Writable {
  explicit BoolWritable(bool b) : value(b) {}
  bool value;
  EncodeResult write(Encoder& e) const override { return e.write_bool(value); }
  std::expected<nlohmann::json, EncodeError> to_json() const override { return value; }
};

struct U32Writable final : Writable {
  explicit U32Writable(std::uint32_t v) : value(v) {}
  std::uint32_t value;
  EncodeResult write(Encoder& e) const override { return e.write_u32(value); }
  std::expected<nlohmann::json, EncodeError> to_json() const override { return value; }
};

struct ErrorCodeWritable final : Writable {
  explicit ErrorCodeWritable(ErrorCode c) : code(c) {}
  ErrorCode code;
  EncodeResult write(Encoder& e) const override { return e.write_unit_variant(variant_name(code)); }
  std::expected<nlohmann::json, EncodeError> to_json() const override {
    return std::string(variant_name(code));
  }
};

struct OptionalJsonWritable final : Writable {
  explicit OptionalJsonWritable(const std::optional<nlohmann::json>& j) : json(j) {}
  const std::optional<nlohmann::json>& json;
  EncodeResult write(Encoder& e) const override {
    if (!json) return e.write_none();
    return e.write_some(JsonWritable(*json));
  }
  std::expected<nlohmann::json, EncodeError> to_json() const override {
    return json ? *json : nlohmann::json(nullptr);
  }
};

struct FailureWritable final : Writable {
  explicit FailureWritable(const WireFailure& f) : failure(f) {}
  const WireFailure& failure;
  EncodeResult write(Encoder& e) const override {
    FieldWriter w = VELMARIN_TRY(e.begin_struct("Failure", 4));
    VELMARIN_TRY(w.field("code", ErrorCodeWritable(failure.code)));
    VELMARIN_TRY(w.field("message", TextWritable(failure.message)));
    VELMARIN_TRY(w.field("retryable", BoolWritable(failure.retryable)));
    VELMARIN_TRY(w.field("details", OptionalJsonWritable(failure.details)));
    return w.end();
  }
  std::expected<nlohmann::json, EncodeError> to_json() const override {
    return nlohmann::json{{"code", std::string(variant_name(failure.code))},
                          {"message", failure.message},
                          {"retryable", failure.retryable},
                          {"details", failure.details ? *failure.details : nullptr}};
  }
};

struct InputWritable final : Writable {
  explicit InputWritable(const Input& i) : input(i) {}
  const Input& input;
  EncodeResult write(Encoder& e) const override {
    FieldWriter w = VELMARIN_TRY(e.begin_struct("Input", 2));
    VELMARIN_TRY(w.field("req", OptionalBytesWritable(input.req)));
    VELMARIN_TRY(w.field("opts", BytesWritable(input.opts)));
    return w.end();
  }
  std::expected<nlohmann::json, EncodeError> to_json() const override {
    return nlohmann::json{{"req", input.req ? bytes_json(*input.req) : nullptr},
                          {"opts", bytes_json(input.opts)}};
  }
};

struct TargetWritable final : Writable {
  explicit TargetWritable(const Target& t) : target(t) {}
  const Target& target;
  EncodeResult write(Encoder& e) const override {
    struct Payload final : Writable {
      explicit Payload(const Target& t) : target(t) {}
      const Target& target;
      EncodeResult write(Encoder& e) const override {
        FieldWriter w = VELMARIN_TRY(e.begin_struct("Target", 2));
        if (const auto* op = std::get_if<OperationTarget>(&target)) {
          VELMARIN_TRY(w.field("id", TextWritable(op->id)));
          VELMARIN_TRY(w.field("version", U32Writable(op->version)));
        } else {
          const auto& fn = std::get<FunctionTarget>(target);
          VELMARIN_TRY(w.field("program", TextWritable(fn.program)));
          VELMARIN_TRY(w.field("function", TextWritable(fn.function)));
        }
        return w.end();
      }
      std::expected<nlohmann::json, EncodeError> to_json() const override {
        if (const auto* op = std::get_if<OperationTarget>(&target)) {
          return nlohmann::json{{"id", op->id}, {"version", op->version}};
        }
        const auto& fn = std::get<FunctionTarget>(target);
        return nlohmann::json{{"program", fn.program}, {"function", fn.function}};
      }
    };
    const std::string_view name =
        std::holds_alternative<OperationTarget>(target) ? "operation" : "function";
    const Layout* payload = VELMARIN_TRY(e.begin_variant(name, "struct variant"));
    return write_value(e.out(), *payload, HeadMode::Payload, Payload(target));
  }
  std::expected<nlohmann::json, EncodeError> to_json() const override {
    return std::unexpected(EncodeError::message("a call target has no JSON form"));
  }
};

struct CallRequestWritable final : Writable {
  explicit CallRequestWritable(const CallRequest& c) : call(c) {}
  const CallRequest& call;
  EncodeResult write(Encoder& e) const override {
    FieldWriter w = VELMARIN_TRY(e.begin_struct("CallReq", 2));
    VELMARIN_TRY(w.field("target", TargetWritable(call.target)));
    VELMARIN_TRY(w.field("input", InputWritable(call.input)));
    return w.end();
  }
  std::expected<nlohmann::json, EncodeError> to_json() const override {
    return std::unexpected(EncodeError::message("a call request has no JSON form"));
  }
};

struct OutcomeWritable final : Writable {
  explicit OutcomeWritable(const Outcome& o) : outcome(o) {}
  const Outcome& outcome;
  EncodeResult write(Encoder& e) const override {
    if (const auto* ok = std::get_if<Outcome::Ok>(&outcome.result)) {
      const Layout* payload = VELMARIN_TRY(e.begin_variant("ok", "newtype variant"));
      return write_value(e.out(), *payload, HeadMode::Payload, OptionalBytesWritable(ok->response));
    }
    const auto& err = std::get<Outcome::Err>(outcome.result);
    const Layout* payload = VELMARIN_TRY(e.begin_variant("err", "newtype variant"));
    return write_value(e.out(), *payload, HeadMode::Payload, FailureWritable(err.failure));
  }
  std::expected<nlohmann::json, EncodeError> to_json() const override {
    return std::unexpected(EncodeError::message("an outcome has no JSON form"));
  }
};

EncodeResult root_message(Bytes& out, const Layout& layout, const Writable& value) {
  const std::size_t mark = out.size();
  out.push_back(0x01);
  if (auto r = write_value(out, layout, HeadMode::Root, value); !r) {
    out.resize(mark);
    return r;
  }
  return {};
}

template <class T, class Tgt>
DecodeResult<T> decode_root(ByteView input, HostBudget& budget, const Layout& layout) {
  Reader reader(input, budget);
  T value{};
  {
    Tgt target(value);
    VELMARIN_TRY(read_root(reader, layout, target));
  }
  budget = reader.budget();
  return value;
}

}  // namespace

const Layout& input_layout() {
  static const Layout l = input_struct(0);
  return l;
}

const Layout& call_request_layout() {
  static const Layout l = named(0, {{"input", input_struct(1), FieldPresence::Required},
                                    {"target", target_enum(2), FieldPresence::Required}});
  return l;
}

const Layout& outcome_layout() {
  static const Layout l = [] {
    EnumLayout e;
    e.registered_id = 0;
    e.tag = tag::External{};
    e.variants = {{"err", failure_struct(1)}, {"ok", Layout::option(Layout(LayoutKind::Bytes))}};
    return Layout::enumeration(std::move(e));
  }();
  return l;
}

const Layout& error_code_layout() {
  static const Layout l = error_codes(0);
  return l;
}

std::uint32_t wire_index(ErrorCode code) {
  return *error_code_layout().enumeration().find(variant_name(code));
}

std::optional<ErrorCode> error_code_of_name(std::string_view name) {
  return error_code_from_variant_name(name);
}

WireFailure WireFailure::from_host(Failure failure) {
  WireFailure out;
  out.code = failure.code;
  out.message = std::move(failure.message);
  out.retryable = failure.retryable;
  failure.details.erase("execution");
  if (!failure.details.empty()) {
    nlohmann::json details = nlohmann::json::object();
    for (auto& [k, v] : failure.details) details[k] = std::move(v);
    out.details = std::move(details);
  }
  return out;
}

DecodeResult<Failure> WireFailure::into_host() && {
  Failure out(code, std::move(message), retryable);
  if (details) {
    if (!details->is_object()) {
      return std::unexpected(DecodeError::message("failure details are not a JSON object"));
    }
    for (auto& [k, v] : details->items()) {
      if (k != "execution") out.details.emplace(k, std::move(v));
    }
  }
  return out;
}

std::expected<Bytes, EncodeError> Input::encode() const {
  Bytes out;
  VELMARIN_TRY(root_message(out, input_layout(), InputWritable(*this)));
  return out;
}

EncodeResult encode_outcome(const Outcome& outcome, Bytes& out) {
  return root_message(out, outcome_layout(), OutcomeWritable(outcome));
}

EncodeResult encode_call(const CallRequest& call, Bytes& out) {
  return root_message(out, call_request_layout(), CallRequestWritable(call));
}

DecodeResult<CallRequest> decode_call(ByteView input, HostBudget& budget) {
  return decode_root<CallRequest, CallRequestTarget>(input, budget, call_request_layout());
}

DecodeResult<Outcome> decode_call_result(ByteView input, HostBudget& budget) {
  return decode_root<Outcome, OutcomeTarget>(input, budget, outcome_layout());
}

std::unique_ptr<ValueTarget> target_for(Input& out) { return std::make_unique<InputTarget>(out); }
std::unique_ptr<ValueTarget> target_for(WireFailure& out) {
  return std::make_unique<FailureTarget>(out);
}
std::unique_ptr<ValueTarget> target_for(Target& out) {
  return std::make_unique<CallTargetTarget>(out);
}
std::unique_ptr<ValueTarget> target_for(CallRequest& out) {
  return std::make_unique<CallRequestTarget>(out);
}
std::unique_ptr<ValueTarget> target_for(Outcome& out) { return std::make_unique<OutcomeTarget>(out); }
std::unique_ptr<ValueTarget> target_for(ErrorCode& out) {
  return std::make_unique<ErrorCodeTarget>(out);
}

Failure caller_not_forkable() {
  return Failure(ErrorCode::ExecutionFailed, "the host has no call scope to fork", false)
      .with_detail("kind", "caller_not_forkable");
}

}  // namespace velmarin::plugin::codec
