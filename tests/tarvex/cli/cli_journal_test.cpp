// tarvex-cli journal against the simulated register: the lines as the
// viewer shows them, the files of the saving download, and what a script
// sees when a download or a save fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/civil_date.h"
#include "platform/codepage.h"
#include "tests/support/cli_runner.h"
#include "tests/support/temp_dir.h"

namespace orvx {
namespace {

using sim::TJournalDocument;
using sim::TRegisterModel;
using testing::TCliRun;
using testing::TCliStderr;
using testing::TempDir;

// Brings a line to the 32 characters of a row. Short lines come back padded with spaces, as the
// expected output below shows for "SPOLU EUR 9,99".
std::string Line(const std::string& text) {
  return sim::Fit(text, 32);
}
const std::string kBlank(32, ' ');

// Each document gets receipt number 1 and the time 10:00 on the given day. z is the Z number that
// --by-z ranges select.
TJournalDocument Document(int year, int month, int day, int z, std::vector<sim::TJournalLine> lines) {
  TJournalDocument doc;
  doc.z_number = z;
  doc.receipt_no = 1;
  doc.time = CivilToSeconds(TCivilTime{year, month, day, 10, 0, 0});
  doc.lines = std::move(lines);
  return doc;
}

// The lines of `docs` as the viewer shows them, in UTF-8: control
// characters as spaces, each record followed by two blank lines.
std::vector<std::string> ViewerLines(const std::vector<TJournalDocument>& docs) {
  std::vector<std::string> out;
  for (const auto& doc : docs) {
    for (const auto& l : doc.lines) {
      std::string text = Line(l.text);
      // Replacement happens on the 8-bit text before conversion, so the tab in "ŠTÚDIO \t KÁVA"
      // becomes one space and the row keeps 32 characters.
      for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
      }
      out.push_back(AnsiToUtf8(text));
    }
    // Two rows of 32 spaces close every document, the last one included.
    out.insert(out.end(), 2, kBlank);
  }
  return out;
}

// Every line, the last too, is followed by `end`: "\n" for printed output, "\r\n" for saved files.
std::string Joined(const std::vector<std::string>& lines, const char* end) {
  std::string out;
  for (const auto& l : lines) out += l + end;
  return out;
}

// Each test gets its own TempDir as the --save target, removed together with the fixture.
class CliJournal : public testing::TCliFixture {
 protected:
  // Standard error included: progress must not reach a script.
  TCliRun Journal(const std::string& args) { return Cli("journal " + args, TCliStderr::kMerge); }

  void SetJournal(std::vector<TJournalDocument> docs) {
    // Replaces the model's whole journal, the default documents included.
    Model([&](TRegisterModel& m) { m.State().journal = std::move(docs); });
  }
  // The block request that fails: the n-th command 95 answers `error`.
  void FailJournalBlock(int n, int error) {
    // Wraps the handler of command 95 held before. A counter shared by every copy of the lambda
    // counts all block requests, and only the n-th gets the error; the others go to the earlier
    // handler.
    Model([=](TRegisterModel& m) {
      auto original = m.Handler(95);
      auto seen = std::make_shared<int>(0);
      m.Handle(95, [=](TRegisterModel& model, const std::string& d) {
        return ++*seen == n ? sim::TAnswer::Error(error) : original(model, d);
      });
    });
  }
  // The range of each download's first block request.
  std::vector<std::string> RequestedRanges() const {
    std::vector<std::string> out;
    for (const auto& r : reg_.Requests()) {
      // Only requests with '0' at index 2 count, as the first block of a download. The 16
      // characters from index 3 are the range: data "AA0" "2030050120300531" "4" gives
      // "2030050120300531".
      if (r.cmd == 95 && r.data[2] == '0') out.push_back(r.data.substr(3, 16));
    }
    return out;
  }

  TempDir dir_;
};

TEST_F(CliJournal, PrintsTheLinesAsTheViewerShowsThem) {
  auto docs = State().journal;
  // The document added with Z number 3 falls inside --by-z 1 3, so the output is every document's
  // viewer lines, joined by newlines, followed by the result line.
  docs.push_back(Document(2030, 1, 1, 3, {{Utf8ToAnsi("ŠTÚDIO \t KÁVA"), false}, {"SPOLU EUR 9,99", true}}));
  SetJournal(docs);
  const TCliRun r = Journal("--by-z 1 3");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, Joined(ViewerLines(docs), "\n") + "result: 0\n");
  EXPECT_NE(r.out.find("ŠTÚDIO   KÁVA                   \nSPOLU EUR 9,99                  \n"),
            std::string::npos)
      << "a tab is a space; a triple line shows 32 characters";
  EXPECT_EQ(Commands().front(), 85) << "the model comes from the hardware status";
  EXPECT_EQ(RequestedRanges(), std::vector<std::string>{"0001000100039999"});
}

TEST_F(CliJournal, ModeDocumentsAndModelAsGiven) {
  SetJournal({Document(2030, 5, 5, 1, {{"A", false}})});
  // --docs nonfiscal leaves nothing to find, so the register answers 107. With --model given, the
  // first command is 30 and the second request carries the dates turned to year, month, day order.
  const TCliRun r = Journal("--by-date 01052030 31052030 --mode both --docs nonfiscal --model 0");
  EXPECT_EQ(r.out, "result: 107\nmessage: EJournal cant find object\n") << "the only document is fiscal";
  EXPECT_EQ(r.status, 1);
  ASSERT_FALSE(reg_.Requests().empty());
  EXPECT_EQ(Commands().front(), 30) << "no status read for the model";
  const sim::TRequest first = reg_.Requests()[1];
  EXPECT_EQ(first.cmd, 95);
  EXPECT_EQ(first.data,
            "AA0"
            "2030050120300531"
            "4");
}

TEST_F(CliJournal, SavesOneFilePerMonth) {
  // The range is split by calendar month: the first part starts at the from-date and the last ends
  // at the to-date, so the 11 March document is not saved. February 2012 ends on the 29th. The
  // file holding "old" is overwritten, and byte 0x8A stays one 8-bit byte.
  SetJournal({Document(2012, 1, 20, 1, {{"JANUAR \x8A", false}}),
              Document(2012, 2, 10, 2, {{"FEBRUAR", false}}), Document(2012, 3, 5, 3, {{"MAREC", false}}),
              Document(2012, 3, 11, 3, {{"PO ROZSAHU", false}})});
  const auto jan = dir_ / "EJ_D2012011520120131.TXT";
  { std::ofstream(jan) << "old"; }
  const TCliRun r = Journal("--by-date 15012012 10032012 --save " + dir_.path().string());
  EXPECT_EQ(r.out,
            "file: EJ_D2012011520120131.TXT\nfile: EJ_D2012020120120229.TXT\nfile: EJ_D2012030120120310.TXT\n"
            "result: 0\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(testing::FileBytes(jan), Joined({Line("JANUAR \x8A"), kBlank, kBlank}, "\r\n"))
      << "8-bit, CR LF, replaced";
  EXPECT_EQ(testing::FileBytes(dir_ / "EJ_D2012030120120310.TXT"),
            Joined({Line("MAREC"), kBlank, kBlank}, "\r\n"));
  EXPECT_EQ(RequestedRanges(),
            (std::vector<std::string>{"2012011520120131", "2012020120120229", "2012030120120310"}));
}

TEST_F(CliJournal, SavesOneFilePerZReportAnEmptyOneWhereThereIsNothing) {
  // Z 3 holds no document in the default journal, yet its file is still written, empty. A range
  // whose start is above its end writes nothing and prints only the result.
  const TCliRun r = Journal("--by-z 2 3 --save " + dir_.path().string());
  EXPECT_EQ(r.out, "file: EJ_N0002000100029999.TXT\nfile: EJ_N0003000100039999.TXT\nresult: 0\n");
  EXPECT_EQ(testing::FileBytes(dir_ / "EJ_N0003000100039999.TXT"), "");
  const std::vector<int> commands = Commands();
  EXPECT_EQ(commands.back(), 30) << "the display cleared at the end";
  EXPECT_NE(std::find(commands.begin(), commands.end(), 29), commands.end()) << "error 107 cleared";
  EXPECT_EQ(Journal("--by-z 3 2 --save " + dir_.path().string()).out, "result: 0\n")
      << "no range, nothing to do";
}

TEST_F(CliJournal, AToDateInAnEarlierMonthIsRefusedBeforeAnythingIsSent) {
  // 15 February lies in an earlier month than 10 March, so the run stops before the link is used.
  const TCliRun r = Journal("--by-date 10032012 15022012 --save " + dir_.path().string());
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("earlier month"), std::string::npos) << r.out;
  EXPECT_TRUE(reg_.Requests().empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

TEST_F(CliJournal, FailuresPrintOnlyTheResult) {
  // The third block request of the download fails, and the lines already read are not printed.
  FailJournalBlock(3, 62);
  TCliRun r = Journal("--by-z 1 2 --model 0");
  EXPECT_EQ(r.out, "result: 62\nmessage: V tlaciarni nie je páska\n") << "no line of the broken download";
  EXPECT_EQ(r.status, 1);

  // Saving: the second range fails at its first block. The first file
  // stays, the second is not written, the third range is not asked for.
  reg_.ClearRequests();
  // This counter counts only first-block requests, so the error hits the start of the second
  // range, Z 2, and the third range is never asked for.
  Model([](TRegisterModel& m) {
    auto original = m.Handler(95);
    auto starts = std::make_shared<int>(0);
    m.Handle(95, [=](TRegisterModel& model, const std::string& d) {
      return d[2] == '0' && ++*starts == 2 ? sim::TAnswer::Error(62) : original(model, d);
    });
  });
  r = Journal("--by-z 1 3 --save " + dir_.path().string());
  EXPECT_EQ(r.out, "file: EJ_N0001000100019999.TXT\nresult: 62\nmessage: V tlaciarni nie je páska\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "EJ_N0002000100029999.TXT"));
  EXPECT_EQ(RequestedRanges(), (std::vector<std::string>{"0001000100019999", "0002000100029999"}));
}

TEST_F(CliJournal, ResumeSkipsTheFilesAnEarlierSaveFinished) {
  SetJournal({Document(2012, 1, 20, 1, {{"JANUAR", false}}), Document(2012, 2, 10, 2, {{"FEBRUAR", false}}),
              Document(2012, 3, 5, 3, {{"MAREC", false}})});
  const std::string save = "--by-date 15012012 10032012 --model 0 --save " + dir_.path().string();
  // The handler held before is kept, so it can be put back after the failing run and the later
  // runs get normal answers.
  const auto original = Model([](TRegisterModel& m) { return m.Handler(95); });
  // The first save fails in February: January's file is written, no other.
  Model([&](TRegisterModel& m) {
    m.Handle(95, [=](TRegisterModel& model, const std::string& d) {
      // Every request whose range starts in February 2012 fails, not only the first block, so
      // January's file is the only one written.
      return d.substr(3, 6) == "201202" ? sim::TAnswer::Error(62) : original(model, d);
    });
  });
  TCliRun r = Journal(save);
  EXPECT_EQ(r.out, "file: EJ_D2012011520120131.TXT\nresult: 62\nmessage: V tlaciarni nie je páska\n");
  Model([&](TRegisterModel& m) { m.Handle(95, original); });

  reg_.ClearRequests();
  r = Journal(save + " --resume");
  EXPECT_EQ(
      r.out,
      "skipped: EJ_D2012011520120131.TXT\nfile: EJ_D2012020120120229.TXT\nfile: EJ_D2012030120120310.TXT\n"
      "result: 0\n");
  EXPECT_EQ(RequestedRanges(), (std::vector<std::string>{"2012020120120229", "2012030120120310"}));
  EXPECT_EQ(testing::FileBytes(dir_ / "EJ_D2012011520120131.TXT"),
            Joined({Line("JANUAR"), kBlank, kBlank}, "\r\n"));

  // A file changed since, or one whose mark is gone, is saved again.
  { std::ofstream(dir_ / "EJ_D2012011520120131.TXT", std::ios::app) << "x"; }
  std::filesystem::remove(dir_ / "EJ_D2012030120120310.TXT.done");
  reg_.ClearRequests();
  r = Journal(save + " --resume");
  EXPECT_EQ(
      r.out,
      "file: EJ_D2012011520120131.TXT\nskipped: EJ_D2012020120120229.TXT\nfile: EJ_D2012030120120310.TXT\n"
      "result: 0\n");
}

TEST_F(CliJournal, BlockOverFiveHundredTwelveBytesIsRefused) {
  // 513 gives -3 with the output-parameters message, while 512 is accepted, so 512 is the largest
  // block size the tool takes.
  Model([](TRegisterModel& m) { m.State().journal_block_size = 513; });
  const TCliRun r = Journal("--by-z 1 2");
  EXPECT_EQ(r.out, "result: -3\nmessage: Nesprávne výstupné parametre knižnice.\n");
  Model([](TRegisterModel& m) { m.State().journal_block_size = 512; });
  EXPECT_EQ(Journal("--by-z 1 2").status, 0);
}

TEST_F(CliJournal, FileThatCannotBeWrittenSaysWhy) {
  // A directory stands where the file should go. Writing fails with -1, the message names the
  // file, and the directory with its content is left in place.
  std::filesystem::create_directories(dir_ / "EJ_N0001000100019999.TXT" / "in the way");
  const TCliRun r = Journal("--by-z 1 1 --save " + dir_.path().string());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("result: -1\nmessage: Chyba pri vykonávaní príkazu knižnice."), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("EJ_N0001000100019999.TXT"), std::string::npos) << r.out;
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "EJ_N0001000100019999.TXT" / "in the way"));
}

TEST_F(CliJournal, UsageErrorsSendNothing) {
  // Refused with 2: no range, a missing end, both range kinds together, 31 February, Z 10000, an
  // unknown mode, docs or model, a missing directory, an extra word, and --resume without --save.
  for (const std::string args :
       {"", "--by-z 1", "--by-z 1 2 --by-date 01012012 02012012", "--by-date 31022012 01032012",
        "--by-z 1 10000", "--by-z 1 2 --mode all", "--by-z 1 2 --docs some", "--by-z 1 2 --model 2",
        "--by-z 1 2 --save /no/such/dir", "--by-z 1 2 extra", "--by-z 1 2 --resume"}) {
    const TCliRun r = Journal(args);
    EXPECT_EQ(r.status, 2) << args << ": " << r.out;
  }
  EXPECT_TRUE(reg_.Requests().empty());
}

class CliJournalOrv : public testing::TCliFixture {
 protected:
  // The same fixture on the ORV model. Its default journal is printed in the viewer's form,
  // checked with the same helpers.
  CliJournalOrv() : TCliFixture(sim::TModelKind::kOrv) {}
};

TEST_F(CliJournalOrv, ReadsTheOrvModelsRecords) {
  const auto docs = State().journal;
  const TCliRun r = Cli("journal --by-z 1 2");
  EXPECT_EQ(r.out, Joined(ViewerLines(docs), "\n") + "result: 0\n");
}

}  // namespace
}  // namespace orvx
