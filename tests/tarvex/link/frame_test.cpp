// The framed format without a line: building, stuffing, finding and judging
// frames, as tables of raw bytes and verdicts.
#include "tarvex/link/frame.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvx::link {
namespace {

using Bytes = std::vector<uint8_t>;

// Builds the frame in a zeroed stack buffer of kFrameBufferSize and keeps only the n bytes that
// BuildRequestFrame reports, so the tables compare exact frames with no trailing zeros.
Bytes Build(uint8_t packet, int cmd, const Bytes& data) {
  uint8_t out[kFrameBufferSize] = {};
  const size_t n = BuildRequestFrame(packet, cmd, data.data(), static_cast<int>(data.size()), out);
  return Bytes(out, out + n);
}

// Worked example for the first cover: 0x01+0xAA+0x55+0x38+0x36 = 0x16E, whose low byte 0x6E
// complements to 0x91. An empty cover sums to zero and gives 0xFF, and only the low byte of any
// sum counts.
TEST(Frame, ChecksumIsTheComplementedSum) {
  const uint8_t cover[] = {0x01, 0xAA, 0x55, 0x38, 0x36};
  EXPECT_EQ(CalcChecksum(cover, sizeof cover), 0x91);
  EXPECT_EQ(CalcChecksum(nullptr, 0), 0xFF);
  const uint8_t wraps[] = {0xFF, 0xFF, 0x03};  // sum 0x201 wraps to 0x01
  EXPECT_EQ(CalcChecksum(wraps, sizeof wraps), 0xFE);
}

TEST(Frame, RequestsAreBuiltAndStuffed) {
  struct Case {
    const char* legend;
    uint8_t packet;
    int cmd;
    Bytes data;
    Bytes expected;
  };
  // Each expected frame is delimiter, packet, 0xAA 0x55, the command as two digits, the data, the
  // checksum and a closing delimiter. Stuffing is applied after the checksum is taken, so the
  // checksum is stuffed too when it comes out as 0xC0 or 0xDB. With data 0xDF the header and data
  // sum to 0x23F, low byte 0x3F, complement 0xC0; with data 0xC4 it comes out as 0xDB.
  const Case cases[] = {
      {"command 86, no data", 1, 86, {}, {0xC0, 0x01, 0xAA, 0x55, 0x38, 0x36, 0x91, 0xC0}},
      {"command 1 is sent as \"01\"", 7, 1, {}, {0xC0, 0x07, 0xAA, 0x55, 0x30, 0x31, 0x98, 0xC0}},
      {"data 0xC0 and 0xDB are stuffed",
       1,
       0,
       {0xC0, 0xDB, 0x41},
       {0xC0, 0x01, 0xAA, 0x55, 0x30, 0x30, 0xDB, 0xDC, 0xDB, 0xDD, 0x41, 0xC3, 0xC0}},
      {"checksum 0xC0 is stuffed", 1, 0, {0xDF}, {0xC0, 0x01, 0xAA, 0x55, 0x30, 0x30, 0xDF, 0xDB, 0xDC, 0xC0}},
      {"checksum 0xDB is stuffed", 1, 0, {0xC4}, {0xC0, 0x01, 0xAA, 0x55, 0x30, 0x30, 0xC4, 0xDB, 0xDD, 0xC0}},
  };
  for (const auto& c : cases) EXPECT_EQ(Build(c.packet, c.cmd, c.data), c.expected) << c.legend;
}

// Every 0xC0 doubles when stuffed, so this is the longest possible request. Build's fixed buffer
// would be overrun if kMaxRequestData and kFrameBufferSize did not agree.
TEST(Frame, TheLargestRequestFitsWhenEveryByteIsStuffed) {
  const Bytes data(kMaxRequestData, 0xC0);
  const Bytes frame = Build(99, 99, data);
  EXPECT_LE(frame.size(), kFrameBufferSize);
  EXPECT_EQ(frame.back(), kDelimiter);
}

// The found frame starts at the first delimiter, and its length counts both delimiters. Bytes
// before it only shift start, and bytes after the second delimiter are never part of it.
TEST(Frame, TheFirstTwoDelimitersMakeTheFrame) {
  struct Case {
    const char* legend;
    Bytes stream;
    bool found;
    size_t start, length;
  };
  const Case cases[] = {
      {"nothing", {}, false, 0, 0},
      {"opening only", {0x11, 0xC0, 0x01}, false, 0, 0},
      {"garbage ahead", {0x11, 0x22, 0xC0, 0x01, 0xC0}, true, 2, 3},
      {"bytes behind", {0xC0, 0x01, 0xC0, 0x33, 0xC0}, true, 0, 3},
      {"empty frame", {0xC0, 0xC0, 0x01, 0xC0}, true, 0, 2},
  };
  for (const auto& c : cases) {
    size_t start = 0, length = 0;
    EXPECT_EQ(FindFrame(c.stream.data(), c.stream.size(), start, length), c.found) << c.legend;
    if (c.found) {
      EXPECT_EQ(start, c.start) << c.legend;
      EXPECT_EQ(length, c.length) << c.legend;
    }
  }
}

TEST(Frame, UnstuffingUndoesOnlyTheTwoPairs) {
  struct Case {
    const char* legend;
    Bytes frame;
    Bytes expected;
  };
  const Case cases[] = {
      {"pairs", {0xC0, 0xDB, 0xDC, 0xDB, 0xDD, 0xC0}, {0xC0, 0xC0, 0xDB, 0xC0}},
      {"other byte after 0xDB", {0xC0, 0xDB, 0x41, 0xC0}, {0xC0, 0xDB, 0x41, 0xC0}},
      {"0xDB 0xDB 0xDC", {0xC0, 0xDB, 0xDB, 0xDC, 0xC0}, {0xC0, 0xDB, 0xC0, 0xC0}},
      {"stuffed checksum", {0xC0, 0x01, 0xDB, 0xDC, 0xC0}, {0xC0, 0x01, 0xC0, 0xC0}},
      {"0xDB before the closing delimiter", {0xC0, 0x01, 0xDB, 0xC0}, {0xC0, 0x01, 0xDB, 0xC0}},
      {"empty", {0xC0, 0xC0}, {0xC0, 0xC0}},
  };
  // UnescapeFrame works in place and returns the new length, so resizing drops the bytes freed by
  // each collapsed pair. A 0xDB not followed by 0xDC or 0xDD stays as it is, so in 0xDB 0xDB 0xDC
  // only the second 0xDB opens a pair.
  for (const auto& c : cases) {
    Bytes f = c.frame;
    f.resize(UnescapeFrame(f.data(), f.size()));
    EXPECT_EQ(f, c.expected) << c.legend;
  }
}

// An answer frame with its checksum filled in.
Bytes Answer(Bytes content) {
  // The checksum covers the content without delimiters and nothing is stuffed, so these frames
  // stand for what CheckAnswer receives after unstuffing.
  const uint8_t sum = CalcChecksum(content.data(), content.size());
  content.insert(content.begin(), kDelimiter);
  content.push_back(sum);
  content.push_back(kDelimiter);
  return content;
}

// The expected packet is 5. The checksum is checked first, so an empty frame fails with -6, then
// the packet number, the identifier, and last the status and digits. Each check goes only as far
// as a short frame reaches: with a lone identifier byte, 0xAB gives -8 but 0xAA gives -9.
TEST(Frame, AnswersAreJudgedInOrder) {
  struct Case {
    const char* legend;
    Bytes frame;
    int32_t result;
    bool end;
    size_t data_length;
  };
  const Case cases[] = {
      {"data answer", Answer({5, 0xAA, 0x55, 'O', '0', 'x', 'y'}), 0, false, 2},
      {"eight bytes carry no data", Answer({5, 0xAA, 0x55, 'O', '0'}), 0, false, 0},
      {"register error 5", Answer({5, 0xAA, 0x55, 'E', '0', '0', '5'}), 5, false, 0},
      {"register error 139", Answer({5, 0xAA, 0x55, 'E', '1', '3', '9'}), 139, false, 0},
      {"end of data keeps the last two digits", Answer({5, 0xAA, 0x55, 'E', '0', '0', '0', 'z'}), 0, true, 3},
      {"empty frame", {0xC0, 0xC0}, -6, false, 0},
      {"checksum", {0xC0, 5, 0xAA, 0x55, 'O', '0', 0x00, 0xC0}, -6, false, 0},
      {"packet number", Answer({6, 0xAA, 0x55, 'O', '0'}), -7, false, 0},
      {"identifier AA 56", Answer({5, 0xAA, 0x56, 'O', '0'}), -8, false, 0},
      {"status", Answer({5, 0xAA, 0x55, 'X', '0'}), -9, false, 0},
      {"error digits not a number", Answer({5, 0xAA, 0x55, 'E', '0', 'A', '1'}), -9, false, 0},
      {"signed error digits", Answer({5, 0xAA, 0x55, 'E', '-', '0', '5'}), -9, false, 0},
      {"seven bytes", Answer({5, 0xAA, 0x55, 'O'}), -9, false, 0},
      {"seven bytes, wrong packet number", Answer({6, 0xAA, 0x55, 'O'}), -7, false, 0},
      {"seven bytes, wrong identifier", Answer({5, 0xAA, 0x56, 'O'}), -8, false, 0},
      {"six bytes, wrong identifier", Answer({5, 0xAB, 0x55}), -8, false, 0},
      {"five bytes, half an identifier", Answer({5, 0xAA}), -9, false, 0},
      {"five bytes, wrong half of an identifier", Answer({5, 0xAB}), -8, false, 0},
      {"four bytes, wrong packet number", Answer({6}), -7, false, 0},
      {"four bytes, right packet number", Answer({5}), -9, false, 0},
      {"three bytes that sum right", Answer({}), -9, false, 0},
      {"error answer without its digits", Answer({5, 0xAA, 0x55, 'E', '0'}), -9, false, 0},
      {"error answer with two digits", Answer({5, 0xAA, 0x55, 'E', '0', '0'}), -9, false, 0},
  };
  // Data fields are compared only on success. Data always starts at offset 6 and ends before the
  // checksum. An end-of-data answer passes the error's last two digits on as data, so
  // 'E','0','0','0','z' yields 0, the end flag set, and three data bytes.
  for (const auto& c : cases) {
    const AnswerVerdict v = CheckAnswer(c.frame.data(), c.frame.size(), 5);
    EXPECT_EQ(v.result, c.result) << c.legend;
    if (v.result == 0) {
      EXPECT_EQ(v.end_of_data, c.end) << c.legend;
      EXPECT_EQ(v.data_offset, 6u) << c.legend;
      EXPECT_EQ(v.data_length, c.data_length) << c.legend;
    }
  }
}

}  // namespace
}  // namespace orvx::link
