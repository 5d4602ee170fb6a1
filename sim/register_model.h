// The simulated register's state and its answers to the framed commands. The
// model knows nothing of frames or lines: it takes a command code and its
// data and returns what the register would answer.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace orvx::sim {

enum class TModelKind { kDefault, kOrv };

// What the register answers to one request.
struct TAnswer {
  int error = 0;             // 0, or the error number of an 'E' answer
  bool end_of_data = false;  // an 'E' answer with error 0 carrying data
  std::string data;          // 8-bit answer data

  static TAnswer Ok(std::string d = {}) { return {0, false, std::move(d)}; }
  static TAnswer Error(int e) { return {e, false, {}}; }
  static TAnswer EndOfData(std::string d = {}) { return {0, true, std::move(d)}; }
};

// Error numbers the simulated register uses for its own refusals.
inline constexpr int kErrUnknownCommand = 1;  // "Nepovolená funkcia"
inline constexpr int kErrNoClerk = 4;         // "Neexistujúci pokladník"
inline constexpr int kErrBadPassword = 18;    // "Chybné heslo"
inline constexpr int kErrBadData = 32;        // "Chyba vložených dát"
inline constexpr int kErrServicePassword = 29;  // "Chyba hesla"
inline constexpr int kErrTimeSet = 19;          // "Chyba nastavenia casu"
inline constexpr int kErrBarcode = 20;          // "Chyba ciarového kódu"
inline constexpr int kErrDateSet = 21;          // "Chyba nastavenia dátumu"
inline constexpr int kErrZReportDue = 30;       // "Nevytlacená denná uzávierka"
inline constexpr int kErrPluSpaceFull = 31;     // "PLU priestor zaplnený"
inline constexpr int kErrPluNotFound = 42;      // "PLU nenájdené"
inline constexpr int kErrDkpTooShort = 46;      // "DKP musí mat minimálne 2 znaky"
inline constexpr int kErrDkpWrong = 48;         // "DKP chybný"
inline constexpr int kErrTaxId = 51;            // "Chyba IC DPH/DIC"
inline constexpr int kErrTaxRate = 53;          // "Nesprávna sadzba dane"
inline constexpr int kErrNoDepartment = 54;     // "Oddelenie nenájdené"
inline constexpr int kErrDkp = 56;              // "Chyba DKP"
inline constexpr int kErrFiscalMemoryFull = 57; // "Fiskálna pamät je plná"
inline constexpr int kErrNoTaxId = 70;          // "Nenastavené IC DPH/DIC"
inline constexpr int kErrNoDkp = 73;            // "Nenastavené DKP"
inline constexpr int kErrJournalNotStarted = 104;  // "EJournal not approve, start it"
inline constexpr int kErrJournalNotFound = 107;    // "EJournal cant find object"
inline constexpr int kErrDateInvalid = 113;        // "Date invalid"
inline constexpr int kErrJournalStarted = 116;     // "EJournal approve aleady"
inline constexpr int kErrJournalNotErased = 126;   // "EJournal has not erased"
inline constexpr int kErrDateOrTime = 129;         // "Date or time error"
inline constexpr int kErrLoginSetMode = 136;       // "Login set mode first"
inline constexpr int kErrLoginServiceMode = 137;   // "Login S mode first"
inline constexpr int kErrFiscalMode = 138;         // "It cant be setted in fiscal mode"
inline constexpr int kErrDataLength = 139;         // "Data length error"

inline constexpr int kClerkCount = 4;
inline constexpr int kDepartmentCount = 8;
inline constexpr int kCurrencyCount = 6;
inline constexpr int kHeaderLines = 5;
inline constexpr int kFooterLines = 2;
inline constexpr int kLineWidth = 32;
inline constexpr int kDisplayLines = 4;
inline constexpr int kDisplayWidth = 16;
inline constexpr size_t kRecordSize = 32;

using TWireRecord = std::array<uint8_t, kRecordSize>;

struct TCurrencyEntry {
  std::string name = std::string(10, ' ');
  std::string rate = "000000000";  // 9 digits
  char decimals = '2';
  char print_decimals = '0';
};

// One document of the electronic journal.
struct TJournalLine {
  std::string text;     // 8-bit, up to 32 characters
  bool triple = false;  // printed triple height; takes 96 bytes in the journal
};

struct TJournalDocument {
  int z_number = 1;     // the daily closing period the document belongs to
  int receipt_no = 1;   // number within the period; a Z report takes 9999
  int64_t time = 0;     // register clock, civil seconds
  bool training = false;
  bool fiscal = true;
  std::vector<TJournalLine> lines;
};

// A receipt being rung up by the sales commands: its printed lines, the
// amount of each sale line (for the error correction) and the total.
struct TReceiptInProgress {
  bool open = false;
  std::vector<TJournalLine> lines;
  std::vector<int64_t> sales;  // hundredths, one per sale line still on the receipt
  int64_t total = 0;           // hundredths
};

// A journal download in progress: the stream cut into blocks.
struct TJournalDownload {
  bool active = false;
  std::string stream;
  size_t sent = 0;
};

// The firmware loader: how it is set up, and what it keeps of the last
// download for a test to compare.
struct TFirmwareLoader {
  static constexpr size_t kBootAreaSize = 4096;
  int baud = 9600;  // after a wake-up it answers the connection request at this speed only
  // The loader's own first 4096 bytes: never sent, but counted in the
  // checksum of every image, so an image must begin with them.
  std::string boot_area;
  std::string image;         // boot area and pages of the last download whose checksum matched
  uint16_t start_value = 0;  // sent with that download's start request
  int downloads = 0;         // downloads completed
  int pulses = 0;            // pulse bursts heard after a start request
};

struct TRegisterState {
  TModelKind kind = TModelKind::kDefault;
  // The register's own passwords and codes, as it leaves the factory.
  // orvx-sim's options and the tests change them here, never through the
  // tools' ORVX_ settings, so a client override can meet a register that
  // keeps these.
  std::string service_password = "47150926";  // up to 8 characters
  std::string pmode_password = "6827";        // up to 4 characters
  std::array<std::string, kClerkCount> clerk_passwords{"739", "739", "739", "739"};
  std::string journal_open_code = "5803";  // journal module codes, up to 4 characters
  std::string journal_close_code = "7419";
  std::string block_access_code = "7391";  // of the block transport, up to 8 digits
  std::string last_update = "01012026";  // ddmmyyyy
  bool service_mode = false;
  bool owner_mode = false;
  int clerk = 0;  // logged-in clerk, 0 for none
  int last_error = 0;  // error state until command 29 clears it

  // Identity, firmware and status.
  std::string model_code;        // "ORV" or "STD"
  std::string firmware_version;  // 5 characters
  std::string battery_voltage = "03.05";
  bool fiscal = false;
  std::string company_number;  // IČO, 8 characters once set
  char tax_id_kind = ' ';      // '1' IČ DPH, '2' DIČ
  std::string tax_id;          // 10 characters once set
  std::string dkp;             // 16 characters once set
  bool dkp_confirmed = false;
  bool z_report_due = false;
  int receipt_no = 1;
  int z_report_number = 0;  // last Z report
  int z_report_free = 1800;
  int reset_count = 0;
  int tax_rate_changes = 0;

  // Clock: register time = host local time + offset; never set before last_date.
  int64_t clock_offset_s = 0;
  int64_t last_date_s = 0;  // civil seconds of the last document's day

  // Parameters.
  std::array<std::string, kHeaderLines> header;
  std::array<std::string, kFooterLines> footer;
  std::array<int, 5> tax_rates = {2000, 1000, 0, 0, 0};  // hundredths of a percent
  std::string system_flags = "00000100";                 // 5 flags and 3 fixed characters
  std::string limits = "20001000";                       // discount 4, increase 4
  std::array<int, 10> barcode_types{};                    // prefixes 20..29
  std::array<TCurrencyEntry, kCurrencyCount> currencies;
  std::array<std::string, kClerkCount> clerk_names;
  std::string department_tax = "11111111";
  char print_density = '5';

  // Tables as the wire records, so a write reads back byte for byte.
  std::vector<TWireRecord> plu;  // 3000 or 5000
  std::array<TWireRecord, kDepartmentCount> departments{};

  // Output the tests can look at.
  std::vector<std::string> paper;  // printed lines, 8-bit
  std::array<std::string, kDisplayLines> display;
  std::string customer_display;

  // Electronic journal.
  bool journal_open = true;
  // Erased (command 42) since the register left the factory; until then the
  // journal holds the documents of its test runs.
  bool journal_erased = false;
  std::vector<TJournalDocument> journal;
  TJournalDownload download;
  size_t journal_block_size = 200;  // data bytes in each block of a download

  // Sales and the drawer.
  TReceiptInProgress receipt;
  std::vector<TJournalLine> last_receipt;  // the last one closed, for a copy
  std::string temporary_footer;            // printed under the next receipt only
  int64_t drawer_cash = 0;                 // hundredths
  int drawer_openings = 0;

  // Service settings.
  std::string jib;  // 13 characters once set
  bool jib_confirmed = false;
  std::string next_service = "01012027";  // ddmmyyyy
  int maintain_day = 1;
  int price_decimals = 2;
  int64_t terminal_offset_s = 0;  // the terminal clock, as an offset from the host's

  // The speed at which the register takes the block transport's connection
  // request while its loader sleeps.
  int block_baud = 9600;
  TFirmwareLoader loader;
};

class TRegisterModel {
 public:
  using THandler = std::function<TAnswer(TRegisterModel&, const std::string& data)>;

  explicit TRegisterModel(TModelKind kind = TModelKind::kDefault);

  // Answers one command; unknown commands get error 1. A refused command
  // leaves its error number as the register's error state.
  TAnswer Execute(int cmd, const std::string& data);

  TRegisterState& State() { return state_; }
  const TRegisterState& State() const { return state_; }

  // Installs the handler of a command code (each command family registers
  // its own).
  void Handle(int cmd, THandler handler) { handlers_[cmd] = std::move(handler); }
  // The handler in force (empty when none), so a test can wrap it: fail one
  // block of a transfer and answer the others as before.
  THandler Handler(int cmd) const {
    const auto it = handlers_.find(cmd);
    return it == handlers_.end() ? THandler() : it->second;
  }

 private:
  TRegisterState state_;
  std::map<int, THandler> handlers_;
};

// Registers logins (1, 51, 70), the last-update query (96) and the error
// clear (29).
void RegisterLoginCommands(TRegisterModel& model);
// Status 85 and 86.
void RegisterStatusCommands(TRegisterModel& model);
// Parameters: 2, 3, 4, 9, 10, 33, 50, 53, 54, 55, 56, 57, 58, 92.
void RegisterParameterCommands(TRegisterModel& model);
// Fiscal identity 14..18.
void RegisterFiscalCommands(TRegisterModel& model);
// Department block 49 and PLU block 59.
void RegisterBlockCommands(TRegisterModel& model);
// Reports 43, 46, 63, 64, 66, 67; journal module 40, 41, 42; display 30..32;
// clock 7, 8.
void RegisterReportCommands(TRegisterModel& model);
// Journal blocks 95.
void RegisterJournalCommands(TRegisterModel& model);
// Sales, payment and the drawer: 6, 28 (buyer's tax number), 34, 37, 39, 72
// to 81, 83, 84, 88, 90.
void RegisterSaleCommands(TRegisterModel& model);
// Service, passwords, dumps, memory and journal printouts: 5, 11, 12, 13,
// 19, 20, 21, 26, 27, 28 (dump), 42, 43 (a document), 44, 45, 47, 48, 52,
// 60, 61, 62, 65, 68, 69, 82, 87, 93, 94; and 86 with data (no GPRS module).
// Registered after the other families: codes the catalogue gives to two
// commands are told apart by their data here.
void RegisterServiceCommands(TRegisterModel& model);

// The register's clock now, in civil seconds.
int64_t RegisterNow(const TRegisterState& s);
// Prints `lines` on the paper roll and keeps them as a journal document.
void PrintDocument(TRegisterState& s, std::vector<TJournalLine> lines, bool fiscal);
// `text` padded with spaces (or cut) to `width`.
std::string Fit(const std::string& text, size_t width);
// PLU capacity of the model.
size_t PluCapacity(TModelKind kind);

}  // namespace orvx::sim
