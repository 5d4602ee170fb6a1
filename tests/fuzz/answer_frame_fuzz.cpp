// Bytes arriving on the line as the link gathers them: the frame search, the
// un-stuffing and the answer checks, which must never read past the frame.
// The same input also goes round both codecs: a request the link builds
// parses back, on its own side and on the register's, to what was sent, and
// an answer the register builds reads back in the link as it was meant.
//
// Byte 0: the packet number. Byte 1: below 100 a request of that command,
// 100..199 a data answer, 200..254 an error answer, 255 an end-of-data answer.
// The rest: the bytes on the line, and the data of the request or answer.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sim/framed_protocol.h"
#include "tarvex/link/frame.h"

namespace {

using namespace orvx;

void Check(bool condition) {
  if (!condition) std::abort();
}

// Arbitrary bytes in a buffer of exactly their size, so a read past them is caught.
void JudgeLine(const uint8_t* data, size_t size, uint8_t packet_no) {
  const size_t n = std::min(size, link::kFrameBufferSize);
  std::vector<uint8_t> line(data, data + n);
  size_t start = 0, len = 0;
  if (!link::FindFrame(line.data(), line.size(), start, len)) return;
  Check(start + len <= line.size() && line[start] == link::kDelimiter && line[start + len - 1] == link::kDelimiter);
  std::vector<uint8_t> frame(line.begin() + static_cast<std::ptrdiff_t>(start),
                             line.begin() + static_cast<std::ptrdiff_t>(start + len));
  len = link::UnescapeFrame(frame.data(), frame.size());
  Check(len <= frame.size());
  frame.resize(len);
  const link::AnswerVerdict v = link::CheckAnswer(frame.data(), frame.size(), packet_no);
  if (v.result == 0) Check(v.data_offset + v.data_length + 2 == len);
  Check(v.result >= -9 && v.result != -1 && v.result <= 999);
}

// The link's frame search and un-stuffing over a whole frame.
std::vector<uint8_t> Unstuffed(const uint8_t* frame, size_t n) {
  std::vector<uint8_t> copy(frame, frame + n);
  size_t start = 0, len = 0;
  Check(link::FindFrame(copy.data(), copy.size(), start, len) && start == 0 && len == n);
  copy.resize(link::UnescapeFrame(copy.data(), copy.size()));
  return copy;
}

void RoundTripRequest(uint8_t packet_no, int cmd, const uint8_t* data, size_t size) {
  const int count = static_cast<int>(std::min<size_t>(size, link::kMaxRequestData));
  uint8_t frame[link::kFrameBufferSize];
  const size_t n = link::BuildRequestFrame(packet_no, cmd, data, count, frame);
  Check(n <= sizeof frame);

  const std::vector<uint8_t> plain = Unstuffed(frame, n);
  std::vector<uint8_t> expected = {link::kDelimiter, packet_no, link::kIdentifier[0], link::kIdentifier[1],
                                   static_cast<uint8_t>('0' + cmd / 10), static_cast<uint8_t>('0' + cmd % 10)};
  expected.insert(expected.end(), data, data + count);
  expected.push_back(link::CalcChecksum(expected.data() + 1, expected.size() - 1));
  expected.push_back(link::kDelimiter);
  Check(plain == expected);

  sim::TRequestParser parser;
  parser.Feed(frame, n);
  const auto request = parser.Next();
  Check(request && request->packet_no == packet_no && request->cmd == cmd &&
        request->data == std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(count)));
  Check(!parser.Next() && parser.Dropped() == 0);
}

void RoundTripAnswer(uint8_t packet_no, const sim::TAnswer& answer) {
  const sim::TBytes frame = sim::BuildAnswerFrame(packet_no, answer);
  if (frame.size() > link::kFrameBufferSize) return;  // more than the register ever sends
  const std::vector<uint8_t> plain = Unstuffed(frame.data(), frame.size());
  const link::AnswerVerdict v = link::CheckAnswer(plain.data(), plain.size(), packet_no);
  Check(v.result == answer.error);
  if (answer.error != 0) return;
  Check(v.end_of_data == answer.end_of_data);
  // An end-of-data answer's data begins with the last two digits of its error number.
  const std::string data = (answer.end_of_data ? "00" : "") + answer.data;
  Check(std::string(plain.begin() + static_cast<std::ptrdiff_t>(v.data_offset),
                    plain.begin() + static_cast<std::ptrdiff_t>(v.data_offset + v.data_length)) == data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t packet_no = data[0];
  JudgeLine(data + 1, size - 1, packet_no);
  if (size < 2) return 0;
  const uint8_t kind = data[1];
  const uint8_t* rest = data + 2;
  const size_t rest_size = size - 2;
  const std::string text(reinterpret_cast<const char*>(rest), rest_size);
  if (kind < 100) RoundTripRequest(packet_no, kind, rest, rest_size);
  else if (kind < 200) RoundTripAnswer(packet_no, sim::TAnswer::Ok(text));
  else if (kind < 255) RoundTripAnswer(packet_no, sim::TAnswer::Error((kind - 199) * 18));
  else RoundTripAnswer(packet_no, sim::TAnswer::EndOfData(text));
  return 0;
}
