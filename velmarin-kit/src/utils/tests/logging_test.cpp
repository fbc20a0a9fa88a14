#include "base/async_clock.hpp"
#include "velmarin-kit/src/utils/logging.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

namespace velmarin::kit::utils::logging {
namespace {

using base::log::Level;
using base::log::Record;

constexpr std::string_view kTs = "2024-05-01T09:30:00.125+08:00";

std::string value_form(std::string_view v) {
  std::string out;
  write_field_value(out, v);
  return out;
}

struct ValueCase {
  std::string_view name;
  std::string_view value;
  std::string_view written;
};

TEST(LogValue, QuotesOnlyWhatCouldBeMisread) {
  const ValueCase cases[] = {
      {"letters and digits", "abc123", "abc123"},
      {"punctuation and non-ASCII", "a.b-c/d:é", "a.b-c/d:é"},
      {"zero-width space is no blank", "a\u200Bb", "a\u200Bb"},
      {"U+2027 is no blank", "a\u2027b", "a\u2027b"},
      {"empty", "", R"("")"},
      {"space", "a b", R"("a b")"},
      {"equals sign", "a=b", R"("a=b")"},
      {"double quote", R"(say "hi")", R"("say \"hi\"")"},
      {"backslash", R"(C:\x)", R"("C:\\x")"},
      {"tab", "a\tb", R"("a\tb")"},
      {"line feed", "one\ntwo", R"("one\ntwo")"},
      {"carriage return", "a\rb", R"("a\rb")"},
      {"vertical tab kept", "a\vb", "\"a\vb\""},
      {"form feed kept", "a\fb", "\"a\fb\""},
      {"U+0085", "a\u0085b", "\"a\u0085b\""},
      {"U+00A0", "a\u00A0b", "\"a\u00A0b\""},
      {"U+1680", "a\u1680b", "\"a\u1680b\""},
      {"U+2000", "a\u2000b", "\"a\u2000b\""},
      {"U+200A", "a\u200Ab", "\"a\u200Ab\""},
      {"U+2028", "a\u2028b", "\"a\u2028b\""},
      {"U+2029", "a\u2029b", "\"a\u2029b\""},
      {"U+202F", "a\u202Fb", "\"a\u202Fb\""},
      {"U+205F", "a\u205Fb", "\"a\u205Fb\""},
      {"U+3000", "a\u3000b", "\"a\u3000b\""},
      {"blank at the very end", "x\u3000", "\"x\u3000\""},
      {"cut-off sequence at the end", "x\xE2\x80", "x\xE2\x80"},
      {"escapes mixed with plain runs", "\\\"\t\n\r x", R"("\\\"\t\n\r x")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(value_form(c.value), c.written) << c.name;
  }
}

TEST(LogValue, AppendsToWhatIsThere) {
  std::string line = "k=";
  write_field_value(line, "v w");
  EXPECT_EQ(line, R"(k="v w")");
}

struct LineCase {
  std::string_view name;
  Record record;
  std::string_view line;
};

TEST(LogLine, TokensInOrder) {
  const LineCase cases[] = {
      {"event, field and quoted message",
       {Level::Warn,
        "velmarin_kit::history",
        "promote kept, sync intent not set",
        {{"event", "intent.set_failed"}, {"clip", "abc"}}},
       R"(2024-05-01T09:30:00.125+08:00 W windows/app history intent.set_failed clip=abc msg="promote kept, sync intent not set")"},
      {"no event writes a dash",
       {Level::Info, "Velmarin::runtime", "started", {{"kind", "cold"}}},
       "2024-05-01T09:30:00.125+08:00 I windows/app Velmarin.runtime - kind=cold msg=started"},
      {"empty message ends after the last field",
       {Level::Error, "velmarin_kit::sync::cloud", "", {{"code", "7"}, {"event", "push.failed"}}},
       "2024-05-01T09:30:00.125+08:00 E windows/app sync.cloud push.failed code=7"},
      {"no fields and no message end after the event",
       {Level::Debug, "velmarin_kit::db", "", {}},
       "2024-05-01T09:30:00.125+08:00 D windows/app db -"},
      {"a bare prefix leaves an empty target",
       {Level::Trace, "velmarin_kit::", "", {{"event", "a.b"}}},
       "2024-05-01T09:30:00.125+08:00 T windows/app  a.b"},
      {"the prefix later on is kept",
       {Level::Info, "x::velmarin_kit::y", "", {}},
       "2024-05-01T09:30:00.125+08:00 I windows/app x.velmarin_kit.y -"},
      {"a later event replaces an earlier one, fields keep their order",
       {Level::Info, "t", "", {{"b", "2"}, {"event", "first"}, {"a", "1"}, {"event", "second"}}},
       "2024-05-01T09:30:00.125+08:00 I windows/app t second b=2 a=1"},
      {"values quoted, keys never",
       {Level::Warn, "t", "", {{"odd key", "a=b"}, {"empty", ""}, {"nl", "x\ny"}}},
       R"(2024-05-01T09:30:00.125+08:00 W windows/app t - odd key="a=b" empty="" nl="x\ny")"},
      {"bytes that are not UTF-8 are shown as U+FFFD",
       {Level::Info,
        "velmarin_kit::file\xC3",
        "caf\xC3",
        {{"path", "a\xFF b"}, {"cut", "x\xE2\x80"}}},
       "2024-05-01T09:30:00.125+08:00 I windows/app file\uFFFD - path=\"a\uFFFD b\" "
       "cut=x\uFFFD msg=caf\uFFFD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_record_line(c.record, kTs), c.line) << c.name;
  }
}

TEST(LogLine, TargetRewrite) {
  EXPECT_EQ(rewrite_target("velmarin_kit::sync::cloud"), "sync.cloud");
  EXPECT_EQ(rewrite_target("Velmarin::runtime"), "Velmarin.runtime");
  EXPECT_EQ(rewrite_target("velmarin_kit::"), "");
  EXPECT_EQ(rewrite_target("velmarin_kit"), "velmarin_kit");
  EXPECT_EQ(rewrite_target("a:::b"), "a.:b");
}

TEST(LogLine, CollectsEventApart) {
  const std::vector<base::log::Field> fields = {{"event", "x"}, {"k", "v"}, {"event", "y"}};
  const auto got = collect_record_fields(fields);
  EXPECT_EQ(got.event, "y");
  ASSERT_EQ(got.fields.size(), 1u);
  EXPECT_EQ(got.fields[0].first, "k");
  EXPECT_EQ(got.fields[0].second, "v");
  EXPECT_FALSE(collect_record_fields({}).event.has_value());
}

TEST(LogLine, CurrentTimeLeadsTheLine) {
  const std::string line = format_record_line(Record{Level::Info, "t", "", {}});
  // "YYYY-MM-DDTHH:MM:SS.mmm+hh:mm I windows/app t -"
  ASSERT_EQ(line.size(), 29u + std::string_view(" I windows/app t -").size());
  EXPECT_EQ(line[10], 'T');
  EXPECT_EQ(line[19], '.');
  EXPECT_TRUE(line[23] == '+' || line[23] == '-');
  EXPECT_EQ(line.substr(29), " I windows/app t -");
}

TEST(LogRepeat, SummaryEndsInTheCount) {
  const RepeatEntry entry{Level::Warn,
                          "velmarin_kit::history",
                          "intent.set_failed",
                          {{"clip", "abc"}, {"reason", "two words"}},
                          3};
  EXPECT_EQ(
      format_repeat_summary(kTs, "windows/app", entry),
      R"(2024-05-01T09:30:00.125+08:00 W windows/app history intent.set_failed clip=abc reason="two words" repeated=3)");
  const RepeatEntry broken{Level::Info, "t", "e", {{"name", "\xFF"}}, 2};
  EXPECT_EQ(format_repeat_summary(kTs, "windows/app", broken),
            "2024-05-01T09:30:00.125+08:00 I windows/app t e name=\uFFFD repeated=2");
  const RepeatEntry bare{Level::Error, "Velmarin::runtime", "x.y", {}, 4294967295u};
  EXPECT_EQ(format_repeat_summary(kTs, "linux/test", bare),
            "2024-05-01T09:30:00.125+08:00 E linux/test Velmarin.runtime x.y repeated=4294967295");
}

TEST(LogTimestamp, OffsetAndMilliseconds) {
  using namespace std::chrono;
  // 2024-05-01T01:30:00.125999Z
  const system_clock::time_point t =
      sys_days(year(2024) / May / 1) + hours(1) + minutes(30) + microseconds(125'999);
  EXPECT_EQ(format_timestamp(t, hours(8)), "2024-05-01T09:30:00.125+08:00");
  EXPECT_EQ(format_timestamp(t, seconds(0)), "2024-05-01T01:30:00.125+00:00");
  EXPECT_EQ(format_timestamp(t, -(hours(5) + minutes(30))), "2024-04-30T20:00:00.125-05:30");
  EXPECT_EQ(format_timestamp(sys_days(year(1970) / January / 1) - milliseconds(1), seconds(0)),
            "1969-12-31T23:59:59.999+00:00");
}

// Runs with the process's zone set to `zone` and puts the old one back afterwards.
class ZoneOverride {
 public:
  explicit ZoneOverride(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~ZoneOverride() {
    if (old_) {
      ::setenv("TZ", old_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  std::optional<std::string> old_;
};

TEST(LogTimestamp, LocalZoneOfTheClock) {
  using namespace std::chrono;
  base::ManualClock clock(sys_days(year(2024) / May / 1) + hours(1) + milliseconds(7));
  {
    ZoneOverride zone("UTC-8");  // POSIX form: eight hours east of UTC
    EXPECT_EQ(local_timestamp(clock), "2024-05-01T09:00:00.007+08:00");
  }
  {
    ZoneOverride zone("UTC+3");
    EXPECT_EQ(local_timestamp(clock), "2024-04-30T22:00:00.007-03:00");
  }
}

}  // namespace
}  // namespace velmarin::kit::utils::logging
