#include "plugin/core/plugin.hpp"

#include <algorithm>
#include <unordered_set>

#include <fmt/format.h>

#include "plugin/core/overloaded.hpp"
#include "plugin/core/text_classes.hpp"

namespace velmarin::plugin {
namespace {

bool preset_id_ok(std::string_view id) {
  return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

const LocalizedText& follow_note() {
  static const LocalizedText note = [] {
    LocalizedText t;
    t.locales["en"]["follows"] = "`{option}`: uses the plugin setting when omitted.";
    t.locales["zh-Hans"]["follows"] = "`{option}`：不传则使用插件设置。";
    return t;
  }();
  return note;
}

std::string replaced(std::string_view text, std::string_view what, std::string_view with) {
  std::string out;
  std::size_t start = 0;
  for (auto at = text.find(what); at != std::string_view::npos; at = text.find(what, start)) {
    out.append(text.substr(start, at - start)).append(with);
    start = at + what.size();
  }
  return out.append(text.substr(start));
}

}  // namespace

std::string ProgramError::to_string() const {
  return std::visit(
      Overloaded{
          [](const TooManyPresets& e) {
            return fmt::format("a program declares at most 16 presets, this one {}", e.count);
          },
          [](const PresetId& e) {
            return fmt::format("preset `{}`: an id is 1 to 64 characters of [a-z0-9_-]", e.id);
          },
          [](const DuplicatePreset& e) {
            return fmt::format("preset `{}` is declared twice", e.id);
          },
          [](const PresetName& e) {
            return fmt::format("preset `{}`: a name is 1 to 128 bytes", e.id);
          },
          [](const PresetCallsUnknown& e) {
            return fmt::format(
                "preset `{}` calls `{}`, which is not a public function of the program", e.id,
                e.function);
          },
          [](const PresetInvalid& e) { return fmt::format("preset `{}`: {}", e.id, e.message); },
      },
      value());
}

const FunctionDecl* Program::find(std::string_view function) const {
  for (const auto& f : functions) {
    if (f.name == function) return &f;
  }
  return nullptr;
}

Program Program::with_functions(std::vector<FunctionDecl> replacement) && {
  functions = std::move(replacement);
  return std::move(*this);
}

std::expected<void, RemoteTaskProgramRefusal> validate_remote_tasks(const Program& program) {
  std::vector<ProgramFunction> view;
  view.reserve(program.functions.size());
  for (const auto& f : program.functions)
    view.push_back({f.name, &f.contract, f.remote_task, f.internal});
  auto checked = check_remote_tasks(view);
  if (!checked) {
    return std::unexpected(RemoteTaskProgramRefusal{program.id, std::move(checked.error().function),
                                                    std::move(checked.error().error)});
  }
  return {};
}

std::expected<void, ProgramError> validate_automation_presets(const Program& program) {
  if (program.presets.size() > kMaxPresets) {
    return std::unexpected(ProgramError::TooManyPresets{program.presets.size()});
  }
  std::unordered_set<std::string_view> seen;
  for (const auto& preset : program.presets) {
    if (!preset_id_ok(preset.id)) return std::unexpected(ProgramError::PresetId{preset.id});
    if (!seen.insert(preset.id).second)
      return std::unexpected(ProgramError::DuplicatePreset{preset.id});
    if (text::trim_blanks(preset.name).empty() || preset.name.size() > 128) {
      return std::unexpected(ProgramError::PresetName{preset.id});
    }
    const FunctionDecl* target = program.find(preset.function);
    if (!target || !target->is_public()) {
      return std::unexpected(ProgramError::PresetCallsUnknown{preset.id, preset.function});
    }
    if (auto ok = validate_trigger(preset.trigger); !ok) {
      return std::unexpected(ProgramError::PresetInvalid{preset.id, std::move(ok.error())});
    }
    if (const auto size = fixed_input_size(preset.input); size > kMaxFixedInputBytes) {
      return std::unexpected(ProgramError::PresetInvalid{
          preset.id,
          fmt::format("the fixed input is {} bytes, more than the 65536 a rule may hold", size)});
    }
  }
  return {};
}

std::optional<std::string> function_title(const Program& program, std::string_view function,
                                          std::string_view locale) {
  const auto text = program.texts.resolve(locale, fmt::format("fn.{}.title", function));
  return text ? std::optional<std::string>(*text) : std::nullopt;
}

std::optional<std::string> function_mark(const Program& program, std::string_view function,
                                         std::string_view locale) {
  const FunctionDecl* f = program.find(function);
  if (!f || !f->is_public() || !f->icon) return std::nullopt;
  if (const auto text = program.texts.resolve(locale, fmt::format("fn.{}.mark", function))) {
    return std::string(*text);
  }
  return f->icon->mark;
}

std::string option_follow_notes(const FunctionDecl& function, std::string_view locale) {
  std::string out = function.description;
  const auto note = follow_note().resolve(locale, "follows");
  std::vector<std::string> options = function.following_options;
  std::sort(options.begin(), options.end());
  for (const auto& option : options) out += "\n" + replaced(*note, "{option}", option);
  return out;
}

std::vector<std::pair<std::string, std::string>> id_label_pairs(const nlohmann::json& items,
                                                                std::string_view label_key) {
  std::vector<std::pair<std::string, std::string>> out;
  if (!items.is_array()) return out;
  for (const auto& item : items) {
    if (!item.is_object()) continue;
    const auto id = item.find("id");
    if (id == item.end() || !id->is_string()) continue;
    const auto label = item.find(std::string(label_key));
    out.emplace_back(id->get<std::string>(), label != item.end() && label->is_string()
                                                 ? label->get<std::string>()
                                                 : std::string());
  }
  return out;
}

}  // namespace velmarin::plugin
