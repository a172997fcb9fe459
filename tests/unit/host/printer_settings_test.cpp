// VELMORE_PRINTER: the targets it names and the values it refuses.
#include <gtest/gtest.h>

#include <string>

#include "host/printer_settings.h"

namespace {

using host::PrinterTarget;
using Kind = PrinterTarget::Kind;

struct GoodCase {
  const char* name;
  const char* value;  // nullptr: not set
  Kind kind;
  // The name expected after parsing: a queue or a path. It is empty when the value names no queue.
  std::string target;
};

class PrinterSettingGood : public ::testing::TestWithParam<GoodCase> {};

TEST_P(PrinterSettingGood, NamesItsTarget) {
  PrinterTarget t;
  // Filled beforehand so that the cases with an empty target show that parsing clears an old name
  // and does not merely leave it alone.
  t.name = "left over";
  std::string error;
  ASSERT_TRUE(host::PrinterTargetFromValue(GetParam().value, t, error)) << error;
  EXPECT_EQ(t.kind, GetParam().kind);
  EXPECT_EQ(t.name, GetParam().target);
}

// Only the first colon separates the kind from its target: "file:/tmp/a:b" gives the path
// "/tmp/a:b". An unset and an empty variable both mean CUPS without a queue. The case names become
// part of the test names, so they must be unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Values, PrinterSettingGood,
    ::testing::Values(GoodCase{"Unset", nullptr, Kind::Cups, ""},
                      GoodCase{"Empty", "", Kind::Cups, ""},
                      GoodCase{"Cups", "cups", Kind::Cups, ""},
                      GoodCase{"CupsQueue", "cups:Office_Laser-2", Kind::Cups, "Office_Laser-2"},
                      GoodCase{"File", "file:/home/me/printed.txt", Kind::File, "/home/me/printed.txt"},
                      GoodCase{"FileWithColon", "file:/tmp/a:b", Kind::File, "/tmp/a:b"},
                      GoodCase{"Device", "device:/dev/usb/lp0", Kind::Device, "/dev/usb/lp0"}),
    [](const auto& p) { return std::string(p.param.name); });

struct BadCase {
  const char* name;
  const char* value;
  // The text expected straight after the quoted value; the message may go on after it.
  const char* why;
};

class PrinterSettingBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(PrinterSettingBad, IsRefusedWithAMessageThatQuotesIt) {
  PrinterTarget t;
  std::string error;
  ASSERT_FALSE(host::PrinterTargetFromValue(GetParam().value, t, error));
  // rfind with position 0 can match only at the start, so this is a prefix test. For "lpt1" the
  // message must begin with VELMORE_PRINTER "lpt1": unknown target.
  EXPECT_EQ(error.rfind(std::string("VELMORE_PRINTER \"") + GetParam().value + "\": " + GetParam().why, 0), 0u)
      << error;
  // Whatever was wrong, the message must also show the accepted form with a queue.
  EXPECT_NE(error.find("cups:QUEUE"), std::string::npos) << error;
}

// Words are matched by case, so "CUPS" is unknown although "cups" is taken. A colon with nothing
// after it is an error, unlike plain "cups".
INSTANTIATE_TEST_SUITE_P(
    Values, PrinterSettingBad,
    ::testing::Values(BadCase{"UnknownWord", "lpt1", "unknown target"},
                      BadCase{"UnknownScheme", "ipp://printer/queue", "unknown target"},
                      BadCase{"UpperCase", "CUPS", "unknown target"},
                      BadCase{"EmptyQueue", "cups:", "not a CUPS queue name"},
                      BadCase{"QueueWithBlank", "cups:my printer", "not a CUPS queue name"},
                      BadCase{"QueueWithSlash", "cups:a/b", "not a CUPS queue name"},
                      BadCase{"QueueWithHash", "cups:a#b", "not a CUPS queue name"},
                      BadCase{"QueueTooLong", "cups:aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "not a CUPS queue name"},
                      BadCase{"FileWithoutPath", "file:", "the path must be absolute"},
                      BadCase{"RelativeFile", "file:out.txt", "the path must be absolute"},
                      BadCase{"RelativeDevice", "device:lp0", "the path must be absolute"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(PrinterSetting, AQueueNameOf127CharactersIsTaken) {
  PrinterTarget t;
  std::string error;
  // The limit applies to the queue name alone: the whole value is 132 characters long with its
  // "cups:".
  std::string value = "cups:" + std::string(127, 'q');
  EXPECT_TRUE(host::PrinterTargetFromValue(value.c_str(), t, error)) << error;
}

}  // namespace
