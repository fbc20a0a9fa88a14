#include "app/src/quick_actions/session_mode.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/log.hpp"

namespace velmarin::app::quick_actions {
namespace {

namespace log = base::log;

// The record is at debug level, below the default; the level is put back afterwards.
class SessionOpenRecord : public ::testing::Test {
 protected:
  void SetUp() override { log::set_max_level(log::Level::Debug); }
  void TearDown() override { log::set_max_level(saved_); }

 private:
  std::optional<log::Level> saved_ = log::max_level();
};

TEST_F(SessionOpenRecord, NamesTheModeInTheMessage) {
  struct Case {
    SessionMode mode;
    std::string message;
  };
  const std::vector<Case> cases = {
      {SessionMode::Plain, "long-press session open (mode=Plain)"},
      {SessionMode::Enhanced, "long-press session open (mode=Enhanced)"},
  };
  log::Capture capture;
  for (const auto& c : cases) log_session_open(c.mode);

  const auto records = capture.records("Velmarin::quick_actions");
  ASSERT_EQ(records.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(records[i].level, log::Level::Debug);
    EXPECT_EQ(records[i].message, cases[i].message);
    ASSERT_EQ(records[i].fields.size(), 1u);
    EXPECT_EQ(records[i].fields[0].key, "event");
    EXPECT_EQ(records[i].fields[0].value, "session_open");
  }
}

}  // namespace
}  // namespace velmarin::app::quick_actions
