// Throughput of the journal conversions on a generated 256 MiB raw dump held
// in the page cache, as ratios to a plain copy of the same file on the same
// file system in the same run: the conversion reads and writes every byte,
// so the copy is the limit it is measured against. Every run writes a new
// file, the copies and the conversions alike, and each figure is the best of
// several runs taken in turns. Usage: bench_journal [temp-dir] [MiB]
#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "online/journal/ecc_control.h"
#include "online/journal/journal_signature.h"
#include "online/journal/page_ecc.h"

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

// The best wall-clock time of the runs so far, and the best processor time of
// all the process's threads.
struct TBest {
  double wall = 1e9, cpu = 1e9;
  void Time(const std::function<void()>& f) {
    const auto t0 = Clock::now();
    const std::clock_t c0 = std::clock();
    f();
    cpu = std::min(cpu, static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC);
    wall = std::min(wall, std::chrono::duration<double>(Clock::now() - t0).count());
  }
};

void Append(Bytes& out, const void* p, size_t n) {
  const auto* b = static_cast<const uint8_t*>(p);
  out.insert(out.end(), b, b + n);
}

// Two copies of a 3-byte value, the first one picked.
void AppendGroup(Bytes& out, uint32_t v) {
  const uint8_t c[3] = {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
  const int ones = std::popcount(c[0]) + std::popcount(c[1]) + std::popcount(c[2]);
  const uint8_t g[8] = {static_cast<uint8_t>(ones & 1), c[0], c[1], c[2], 0, c[0], c[1], c[2]};
  Append(out, g, 8);
}

// Signed plain records of 127 text lines, stored raw with page codes; one
// record in 8 has a flipped bit to correct.
void WriteRawDump(const std::filesystem::path& path, uint64_t size, const Bytes& header) {
  // Records from the journal offset, as the signature checks read them, so
  // the plain file EccConvert writes is a signed journal for the next stage.
  std::ofstream f(path, std::ios::binary);
  Bytes start(online::TECCControl::kJournalStart, 0);
  std::copy(header.begin(), header.end(), start.begin() + 20);
  f.write(reinterpret_cast<const char*>(start.data()), static_cast<std::streamsize>(start.size()));
  uint64_t written = start.size();
  std::mt19937 rng(1);
  Bytes out;
  size_t page_number = 0;
  while (written + 8192 < size) {
    Bytes record(22, 'h');
    for (int line = 0; line < 127; ++line) {
      char text[33];
      std::snprintf(text, sizeof text, "%-20s%12u", "ITEM", static_cast<unsigned>(rng()));
      Append(record, text, 32);
    }
    online::TJournalSigner signer;
    signer.Add(record);
    const uint8_t pad[2] = {0x9F, 0x9F};
    signer.Add(std::span<const uint8_t>(pad, (4 - record.size() % 4) % 4));
    signer.Add(header);
    const std::string sig = signer.Text();
    Append(record, sig.data(), 8);

    const size_t d = record.size(), pages = (d + 511) / 512;
    Bytes padded(pages * 512, 0);
    std::copy(record.begin(), record.end(), padded.begin());
    out.clear();
    AppendGroup(out, static_cast<uint32_t>(d));
    Bytes stored = record;
    if (++page_number % 8 == 0) stored[rng() % d] ^= static_cast<uint8_t>(1u << (rng() % 8));
    Append(out, stored.data(), d);
    for (size_t p = 0; p < pages; ++p) {
      const auto e = online::PageEcc(padded.data() + p * 512);
      AppendGroup(out, uint32_t{e[0]} << 16 | uint32_t{e[1]} << 8 | e[2]);
    }
    f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    written += out.size();
  }
  const Bytes end(8, 0xFF);
  f.write(reinterpret_cast<const char*>(end.data()), 8);
}

// Header-signed journal of `size` bytes: records of 40-character lines, every
// fourth one stored three times.
void WriteHeaderSignedJournal(const std::filesystem::path& path, uint64_t size, const Bytes& h) {
  std::ofstream f(path, std::ios::binary);
  Bytes header(64, ' ');
  header[4] = '4', header[5] = '0';
  std::copy(h.begin(), h.end(), header.begin() + 6);
  online::TJournalSigner hs;
  hs.Add(header);
  hs.Add(h);
  const std::string hsig = hs.Text();
  f.write(reinterpret_cast<const char*>(header.data()), 64);
  f.write(hsig.data(), 8);
  uint64_t written = 72;
  Bytes record;
  while (written < size) {
    record.clear();
    for (int line = 0; line < 48; ++line) {
      char text[41];
      std::snprintf(text, sizeof text, "%-28s%12d", "SALE", line * 137);
      if (line % 4 == 3) {
        const uint8_t mark[3] = {7, 7, 7};
        Append(record, mark, 3);
        for (int copy = 0; copy < 3; ++copy) Append(record, text, 40);
        const uint8_t back[3] = {8, 8, 8};
        Append(record, back, 3);
      } else {
        Append(record, text, 40);
      }
    }
    char field[9];
    std::snprintf(field, sizeof field, "%8zX", record.size() + 8);
    online::TJournalSigner s;
    s.Add(record);
    const uint8_t pad[3] = {0x9F, 0x9F, 0x9F};
    s.Add(std::span<const uint8_t>(pad, (4 - record.size() % 4) % 4));
    s.Add(h);
    s.Add(std::string_view(field, 8));
    const std::string sig = s.Text();
    f.write(field, 8);
    f.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
    f.write(sig.data(), 8);
    written += 16 + record.size();
  }
}

void WarmPageCache(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  std::vector<char> buf(1 << 20);
  while (f.read(buf.data(), static_cast<std::streamsize>(buf.size())) || f.gcount() > 0) {
  }
}

// The faster of the two ways a program copies a file: the system's own copy,
// and reads and writes of 1 MiB through user memory.
void TimeCopies(const std::filesystem::path& from, const std::filesystem::path& to, TBest& best) {
  std::filesystem::remove(to);
  best.Time([&] { std::filesystem::copy_file(from, to); });
  std::filesystem::remove(to);
  best.Time([&] {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    std::vector<char> buf(1 << 20);
    while (in.read(buf.data(), static_cast<std::streamsize>(buf.size())) || in.gcount() > 0)
      out.write(buf.data(), in.gcount());
  });
}

// Runs `convert` into a new `target`.
void TimeConversion(const std::filesystem::path& target, TBest& best, bool& ok,
                    const std::function<bool()>& convert) {
  std::filesystem::remove(target);
  best.Time([&] { ok &= convert(); });
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path base = argc > 1 ? argv[1] : std::filesystem::temp_directory_path();
  const uint64_t size = (argc > 2 ? std::stoull(argv[2]) : 256) << 20;
  const auto dir = base / ("orvx-bench-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  Bytes header(20);
  for (size_t i = 0; i < 20; ++i) header[i] = static_cast<uint8_t>('A' + i);

  std::printf("generating %llu MiB raw dump in %s\n", static_cast<unsigned long long>(size >> 20),
              dir.c_str());
  WriteRawDump(dir / "raw", size, header);
  WriteHeaderSignedJournal(dir / "journal", size / 4, header);
  WarmPageCache(dir / "raw");
  WarmPageCache(dir / "journal");

  online::TECCControl ecc;
  bool ok = true;
  TBest copy, converted, signed_text, text;
  for (int i = 0; i < 5; ++i) {
    TimeCopies(dir / "raw", dir / "copy", copy);
    TimeConversion(dir / "plain", converted, ok, [&] {
      return ecc.EccConvert(dir / "raw", dir / "plain", online::TECCControl::kJournalStart);
    });
  }
  for (int i = 0; i < 2; ++i) {
    TimeConversion(dir / "text", signed_text, ok,
                   [&] { return ecc.SignedJournalToText(dir / "plain", dir / "text"); });
    TimeConversion(dir / "text2", text, ok,
                   [&] { return ecc.JournalToText(dir / "journal", dir / "text2"); });
  }
  const double raw_size = static_cast<double>(std::filesystem::file_size(dir / "raw"));
  const double plain_size = static_cast<double>(std::filesystem::file_size(dir / "plain"));
  const double journal_size = static_cast<double>(std::filesystem::file_size(dir / "journal"));
  if (std::getenv("ORVX_BENCH_KEEP") == nullptr) std::filesystem::remove_all(dir);
  if (!ok) {
    std::fprintf(stderr, "a conversion failed\n");
    return 1;
  }

  const double mib = 1024.0 * 1024.0;
  const double copy_rate = raw_size / copy.wall;
  auto row = [&](const char* name, double bytes, double t) {
    const double rate = bytes / t;
    std::printf("%-22s %8.1f MiB in %7.3f s  %8.0f MiB/s  ratio to copy %.3f\n", name, bytes / mib, t,
                rate / mib, rate / copy_rate);
    return rate / copy_rate;
  };
  std::printf("%-22s %8.1f MiB in %7.3f s  %8.0f MiB/s\n", "copy", raw_size / mib, copy.wall,
              copy_rate / mib);
  const double ratio = row("EccConvert", raw_size, converted.wall);
  row("SignedJournalToText", plain_size, signed_text.wall);
  row("JournalToText", journal_size, text.wall);
  // The conversion checks on a second thread: with no second core free, its
  // processor time sets the pace.
  std::printf("processor time, all threads: copy %.3f s, EccConvert %.3f s\n", copy.cpu, converted.cpu);
  std::printf("EccConvert/copy ratio %.3f (goal >= 0.85): %s\n", ratio, ratio >= 0.85 ? "met" : "NOT met");
  return 0;
}
