// The line-recording format read back as written, its malformed lines named,
// and the secret filter's decisions on the frames that carry passwords -
// whether a frame arrives whole or a byte at a time.
#include "platform/line_recording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "platform/line_secrets.h"

namespace orvx {
namespace {

// Filter results are vectors of int, so this marker can stand among the bytes; a formatted burst
// prints it as **.
constexpr int W = kWithheldByte;

TEST(LineRecordingFormat, BurstsReadBackAsWrittenEventsAndCommentsSkipped) {
  // Fields in order: time in microseconds, direction, bytes, and source line.
  const TLineBurst sent{12, TLineDirection::kToRegister, {0xC0, 0x01, W, 0x0A}, 0};
  const TLineBurst received{345, TLineDirection::kFromRegister, {0xFF}, 0};
  EXPECT_EQ(FormatLineBurst(sent), "12 > C0 01 ** 0A");
  const std::string text = std::string(kLineRecordingHeader) + "\r\n" +
                           FormatLineEvent(1, "open /dev/ttyS0 9600") + "\n# a note\n\n" +
                           FormatLineBurst(sent) + "\r\n" + FormatLineBurst(received) + "\n";
  std::vector<TLineBurst> bursts;
  std::string error;
  ASSERT_TRUE(ParseLineRecording(text, bursts, error)) << error;
  ASSERT_EQ(bursts.size(), 2u);
  EXPECT_EQ(bursts[0].bytes, sent.bytes);
  EXPECT_EQ(bursts[0].line, 5u);
  EXPECT_EQ(bursts[1].time_us, 345);
  EXPECT_EQ(bursts[1].direction, TLineDirection::kFromRegister);
}

TEST(LineRecordingFormat, MalformedTextIsRefusedNamingTheLine) {
  const std::string header = std::string(kLineRecordingHeader) + "\n";
  // Every error begins with "line N:" except the empty-file one. The rfind(..., 0) check below
  // matches the message only as a prefix.
  const struct {
    std::string text;
    const char* error;
  } cases[] = {
      {"", "empty file: not a line recording"},
      {"# orvx-line-recording 2\n1 > 00\n", "line 1: not a line recording of version 1"},
      {header + "x > 00\n", "line 2: bad time stamp"},
      {header + "-5 > 00\n", "line 2: bad time stamp"},
      {header + "1 > 00\n2 ! 00\n", "line 3: direction is not >, < or ="},
      {header + "1 < 0G\n", "line 2: '0G' is not a byte"},
      {header + "1 < 100\n", "line 2: '100' is not a byte"},
      {header + "1 <\n", "line 2: burst without bytes"},
  };
  for (const auto& c : cases) {
    std::vector<TLineBurst> bursts;
    std::string error;
    EXPECT_FALSE(ParseLineRecording(c.text, bursts, error)) << c.text;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
  }
}

// What the filter makes of `bytes` sent in `direction` after `before` went
// to the register, fed whole and fed a byte at a time (both must agree).
std::vector<int> Filtered(const std::vector<uint8_t>& before, TLineDirection direction,
                          const std::vector<uint8_t>& bytes) {
  // Two filters with the same history: `a` gets the bytes whole, `b` one byte at a time.
  std::vector<int> whole, single, ignored;
  TLineSecrets a, b;
  // The earlier request goes through first, so answers are judged against it. Its own output is
  // discarded.
  a.Filter(TLineDirection::kToRegister, before, ignored);
  b.Filter(TLineDirection::kToRegister, before, ignored);
  a.Filter(direction, bytes, whole);
  for (uint8_t byte : bytes) b.Filter(direction, std::span(&byte, 1), single);
  EXPECT_EQ(whole, single);
  return whole;
}

TEST(LineSecrets, FramesCarryingPasswordsAreWithheldFromTheirCodeOn) {
  using D = TLineDirection;
  const std::vector<uint8_t> status_request = {0xC0, 0x01, 0xAA, 0x55, '8', '6', 0x91, 0xC0};
  // After C0, the packet number and AA 55 comes the text "51" and a password, then a checksum and
  // the closing C0.
  const std::vector<uint8_t> owner_login = {0xC0, 0x02, 0xAA, 0x55, '5', '1', '6', '8', '2', '7', 0x11, 0xC0};
  // On a login, everything after the two code characters is withheld up to the closing C0,
  // checksum included. A set-password frame withholds its value. The login's answer is withheld
  // after its status letter, while an error answer keeps its number and loses only the checksum.
  // Other frames, and bytes outside frames, pass unchanged.
  const struct {
    const char* legend;
    std::vector<uint8_t> before;
    D direction;
    std::vector<uint8_t> bytes;
    std::vector<int> expected;
  } cases[] = {
      {"a plain request is kept",
       {},
       D::kToRegister,
       status_request,
       {0xC0, 0x01, 0xAA, 0x55, '8', '6', 0x91, 0xC0}},
      {"a login: password and checksum",
       {},
       D::kToRegister,
       owner_login,
       {0xC0, 0x02, 0xAA, 0x55, '5', '1', W, W, W, W, W, 0xC0}},
      {"the catalogue's framing, a clerk password set, then a plain request",
       {},
       D::kToRegister,
       {0xC0, 0x03, 0xAA, 0x55, '5', '0', '1', 0xC0, 0xC0, 0xC0, 0x04, 0xAA, 0x55, '9', '6', 0x10, 0xC0},
       {0xC0, 0x03, 0xAA, 0x55, '5', '0', W, 0xC0, 0xC0, 0xC0, 0x04, 0xAA, 0x55, '9', '6', 0x10, 0xC0}},
      {"chatter and a C0 that opens no frame",
       {},
       D::kToRegister,
       {0x11, 0xC0, 0x00, '0', '1', 0x33},
       {0x11, 0xC0, 0x00, '0', '1', 0x33}},
      {"answer to a login: after its status",
       owner_login,
       D::kFromRegister,
       {0x7E, 0xC0, 0x02, 0xAA, 0x55, 'O', '0', '8', '4', '6', 0x12, 0xC0, 0xC0, 0x03, 0xAA, 0x55, 'O', 0x00,
        0xC0},
       {0x7E, 0xC0, 0x02, 0xAA, 0x55, 'O', W, W, W, W, W, 0xC0, 0xC0, 0x03, 0xAA, 0x55, 'O', 0x00, 0xC0}},
      {"error answer to a login: the error number kept",
       owner_login,
       D::kFromRegister,
       {0xC0, 0x02, 0xAA, 0x55, 'E', '0', '1', '8', 0x22, 0xC0},
       {0xC0, 0x02, 0xAA, 0x55, 'E', '0', '1', '8', W, 0xC0}},
      {"answer to a plain request is kept",
       status_request,
       D::kFromRegister,
       {0xC0, 0x01, 0xAA, 0x55, 'O', '0', '1', 0x33, 0xC0},
       {0xC0, 0x01, 0xAA, 0x55, 'O', '0', '1', 0x33, 0xC0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Filtered(c.before, c.direction, c.bytes), c.expected) << c.legend;
  }
}

TEST(LineSecrets, BlockConnectionWithholdsAccessCodeClockAndChecksum) {
  // 03, then 299 bytes with their top bit set, then 04.
  const auto frame = [](uint8_t command_byte) {
    // 301 bytes in all: 03, the command byte, 298 filler bytes, then 04.
    std::vector<uint8_t> f(301, 0x80);
    f[0] = 0x03;
    f[1] = command_byte;
    f[300] = 0x04;
    return f;
  };
  const std::vector<int> connect = Filtered({}, TLineDirection::kToRegister, frame(0x8E));
  for (size_t i = 0; i < connect.size(); ++i) {
    // For command 0x8E, offsets 4 to 16 and 297 to 299 (16 bytes) are withheld. Every other byte,
    // 03, the command byte and 04 included, is kept.
    const bool secret = (i >= 4 && i <= 16) || (i >= 297 && i <= 299);
    EXPECT_EQ(connect[i] == W, secret) << "offset " << i;
  }
  const std::vector<int> status = Filtered({}, TLineDirection::kToRegister, frame(0x80));
  // Command 0x80 withholds nothing.
  EXPECT_EQ(std::count(status.begin(), status.end(), W), 0);
}

}  // namespace
}  // namespace orvx
