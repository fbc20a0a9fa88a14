#include "plugin/codec/diagnostic.hpp"

#include "base/debug_form.hpp"
#include "plugin/core/overloaded.hpp"

namespace velmarin::plugin::codec {

std::string debug_form(HashAlgo algo) {
  return algo == HashAlgo::Blake3 ? "Blake3" : "Sha256";
}

std::string debug_form(const ContentHash& hash) {
  return std::visit(Overloaded{
                        [](const UnknownHash&) { return std::string("Unknown"); },
                        [](const ComputedHash& h) {
                          return base::debug::Record(base::debug::Style::Plain, "Computed")
                              .printed_field("algo", debug_form(h.algo))
                              .field("hex", h.hex)
                              .finish();
                        },
                    },
                    hash);
}

}  // namespace velmarin::plugin::codec
