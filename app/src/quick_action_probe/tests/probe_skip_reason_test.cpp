#include "app/src/quick_action_probe/probe_skip_reason.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "base/log.hpp"

namespace velmarin::app::quick_action_probe {
namespace {

using base::debug::Style;
using quick_action::CopySkipReason;
using Reason = ProbeSkipReason;

struct Case {
  ProbeSkipReason reason;
  std::string printed;
};

const std::vector<Case> kCases = {
    {{Reason::PrefOff{}}, "PrefOff"},
    {{Reason::SecureInput{}}, "SecureInput"},
    {{Reason::NoCopy{CopySkipReason::NoPermission}}, "NoCopy(NoPermission)"},
    {{Reason::NoCopy{CopySkipReason::NoFrontApp}}, "NoCopy(NoFrontApp)"},
    {{Reason::NoCopy{CopySkipReason::Terminal}}, "NoCopy(Terminal)"},
    {{Reason::NoCopy{CopySkipReason::ListedApp}}, "NoCopy(ListedApp)"},
};

TEST(ProbeSkipReason, PrintedForms) {
  for (const auto& c : kCases) EXPECT_EQ(debug_form(c.reason, Style::Plain), c.printed);
  EXPECT_EQ(debug_form(Reason{Reason::NoCopy{CopySkipReason::Terminal}}, Style::Pretty),
            "NoCopy(\n    Terminal,\n)");
  EXPECT_EQ(fmt::format("{}", CopySkipReason::ListedApp), "ListedApp");
}

TEST(ProbeSkipReason, EachSkipIsOneInfoRecordOfTheQuickActions) {
  base::log::Capture capture;
  for (const auto& c : kCases) log_probe_skip(c.reason);

  const auto records = capture.records("Velmarin::quick_actions");
  ASSERT_EQ(records.size(), kCases.size());
  for (std::size_t i = 0; i < kCases.size(); ++i) {
    EXPECT_EQ(records[i].level, base::log::Level::Info);
    EXPECT_EQ(records[i].message, "selection not probed: " + kCases[i].printed);
    ASSERT_EQ(records[i].fields.size(), 1u);
    EXPECT_EQ(records[i].fields[0].key, "event");
    EXPECT_EQ(records[i].fields[0].value, "probe.skip");
  }
}

}  // namespace
}  // namespace velmarin::app::quick_action_probe
