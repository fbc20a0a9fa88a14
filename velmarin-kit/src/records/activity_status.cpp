#include "velmarin-kit/src/records/activity_status.hpp"

namespace velmarin::kit {

std::string debug_form(const AutomaticSizeLimit& limit, base::debug::Style style) {
  return base::debug::Record(style, "AutomaticSizeLimit")
      .field("actual_bytes", limit.actual_bytes)
      .field("limit_bytes", limit.limit_bytes)
      .finish();
}

namespace activity_status {

namespace {
using base::debug::Record;
using base::debug::Style;

struct Printer {
  Style style;
  std::string operator()(const Success&) const { return "Success"; }
  std::string operator()(const Failed& f) const {
    return Record(style, "Failed").field("code", f.code).field("message", f.message).finish();
  }
  std::string operator()(const Deferred& d) const {
    const auto& limit = std::get<AutomaticSizeLimit>(d.reason);
    return Record(style, "Deferred").field("reason", limit).finish();
  }
  std::string operator()(const Unconfirmed& u) const {
    return Record(style, "Unconfirmed").field("reason", u.reason).finish();
  }
};
}  // namespace

std::string debug_form(const ActivityStatus& status, base::debug::Style style) {
  return std::visit(Printer{style}, status);
}

}  // namespace activity_status
}  // namespace velmarin::kit
