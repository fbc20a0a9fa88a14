#pragma once

// A plugin program as its loaders judge it: its functions (contracts, remote-task entries and
// markers, icons, options that follow a setting), its localized texts and its automation
// presets; the load-time checks of remote tasks and presets with their messages; and the texts
// the plugin service shows for a function in a caller's language.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/display_formatter.hpp"
#include "base/error_holder.hpp"
#include "plugin/core/automation_preset.hpp"
#include "plugin/core/contract.hpp"
#include "plugin/core/icon.hpp"
#include "plugin/core/localized_text.hpp"
#include "plugin/core/remote_task.hpp"

namespace velmarin::plugin {

inline constexpr std::size_t kMaxPresets = 16;
inline constexpr std::uint64_t kMaxFixedInputBytes = 65536;

struct FunctionDecl {
  std::string name;
  ContractIr contract;
  std::string description;
  std::optional<RemoteTaskDeclaration> remote_task;
  std::optional<InternalEntry> internal;  // an entry of a remote task: not offered by itself
  std::optional<FnIcon> icon;
  // Options that take a plugin setting's value when the caller leaves them out.
  std::vector<std::string> following_options;

  bool is_public() const noexcept { return !internal.has_value(); }
};

struct ProgramErrorCases {
  struct TooManyPresets {
    std::uint64_t count = 0;
  };
  struct PresetId {
    std::string id;
  };
  struct DuplicatePreset {
    std::string id;
  };
  struct PresetName {
    std::string id;
  };
  struct PresetCallsUnknown {
    std::string id;
    std::string function;
  };
  struct PresetInvalid {
    std::string id;
    std::string message;
  };
  using Variant = std::variant<TooManyPresets, PresetId, DuplicatePreset, PresetName,
                               PresetCallsUnknown, PresetInvalid>;
};

class ProgramError : public base::ErrorHolder<ProgramErrorCases> {
 public:
  using ErrorHolder::ErrorHolder;
  std::string to_string() const;
};

// A refused remote task: the program, the function judged and the broken rule.
struct RemoteTaskProgramRefusal {
  std::string program;
  std::string function;
  RemoteTaskError error;
};

struct Program {
  std::string id;
  std::vector<FunctionDecl> functions;
  LocalizedText texts;
  std::vector<AutomationPreset> presets;

  const FunctionDecl* find(std::string_view function) const;
  // The program with another function list.
  Program with_functions(std::vector<FunctionDecl> functions) &&;
};

std::expected<void, RemoteTaskProgramRefusal> validate_remote_tasks(const Program& program);
std::expected<void, ProgramError> validate_automation_presets(const Program& program);

// "fn.{name}.title" in the locale.
std::optional<std::string> function_title(const Program& program, std::string_view function,
                                          std::string_view locale);
// "fn.{name}.mark" in the locale, else the mark declared with the icon; public functions with
// an icon only.
std::optional<std::string> function_mark(const Program& program, std::string_view function,
                                         std::string_view locale);
// The description with one line per option that follows a setting, in option-name order.
std::string option_follow_notes(const FunctionDecl& function, std::string_view locale);

// (id, label) of every object item whose "id" is text; a missing or non-text label is empty.
std::vector<std::pair<std::string, std::string>> id_label_pairs(const nlohmann::json& items,
                                                                std::string_view label_key);

}  // namespace velmarin::plugin

template <>
struct fmt::formatter<velmarin::plugin::ProgramError>
    : velmarin::base::DisplayFormatter<velmarin::plugin::ProgramError> {};
