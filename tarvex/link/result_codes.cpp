/*
 * Turns a result code into its message. Positive codes up to kLastRegisterError index the
 * register's error table, and -1 to -10 index the link table; -1 also appends LastErrorText, the
 * text of the last caught exception. GetErrorText narrows that message through Utf8ToAnsi into a
 * caller's buffer for callers that need a C string.
 */
#include "tarvex/link/result_codes.h"

#include <array>
#include <cstring>

#include "platform/codepage.h"
#include "tarvex/link/link.h"

namespace orvx {
namespace {

// The register's error table, indexed by error number - 1. Numbers the
// register does not use read "reserve"; 4 and 33 share a text.
constexpr std::array<const char*, kLastRegisterError> kRegisterErrors = {
    "Nepovolená funkcia",  // 1
    "Neprihlásený pokladník",  // 2
    "Chyba vloženého císla",  // 3
    "Neexistujúci pokladník",  // 4
    "Množstvo neplatné",  // 5
    "Oprava nepovolená",  // 6
    "Zlava nepovolená",  // 7
    "+% nepovolená",  // 8
    "-% nepovolená",  // 9
    "Storno nepovolené",  // 10
    "Cena chybne stlacená klávesa",  // 11
    "Mena chybne stlacená klávesa",  // 12
    "Porucha komunikácie FTP",  // 13
    "Hotovost zakázaná",  // 14
    "Kredit zakázaný",  // 15
    "Šek zakázaný",  // 16
    "Vymaž hodnotu",  // 17
    "Chybné heslo",  // 18
    "Chyba nastavenia casu",  // 19
    "Chyba ciarového kódu",  // 20
    "Chyba nastavenia dátumu",  // 21
    "Chyba zápisu FLASH",  // 22
    "Zakázaná tlac dennej uzávierky",  // 23
    "Maximálne 60 PLU na úctenku",  // 24
    "Nebol HW reset",  // 25
    "Ciarový kód nie je nacítaný",  // 26
    "Dnes už bola vytlacená uzávierka!",  // 27
    "Pocas predaja nie je možné vrátit tovar!",  // 28
    "Chyba hesla",  // 29
    "Nevytlacená denná uzávierka",  // 30
    "PLU priestor zaplnený",  // 31
    "Chyba vložených dát",  // 32
    "Neexistujúci pokladník",  // 33
    "Pamät pokladníka plná",  // 34
    "Chyba hmotnosti",  // 35
    "Neukoncený predaj",  // 36
    "Prekrocená hotovost v zásuvke",  // 37
    "Chyba super hesla",  // 38
    "Nedostatocná hotovost v zásuvke",  // 39
    "Vklad limit prekrocený",  // 40
    "Výber limit prekrocený",  // 41
    "PLU nenájdené",  // 42
    "Nesprávna cena",  // 43
    "Chybná cena",  // 44
    "Správa PLU prekrocená",  // 45
    "DKP musí mat minimálne 2 znaky",  // 46
    "DKP musí byt nastavené",  // 47
    "DKP chybný",  // 48
    "Chybný typ platby",  // 49
    "Vytlac PLU uzávierku",  // 50
    "Chyba IC DPH/DIC",  // 51
    "Chyba zápisu do fiškálnej pamäte",  // 52
    "Nesprávna sadzba dane",  // 53
    "Oddelenie nenájdené",  // 54
    "Priestor pre sadzbu dph je plný",  // 55
    "Chyba DKP",  // 56
    "Fiskálna pamät je plná",  // 57
    "Chyba zápisu do fiskálnej pamäte (v Z správe)",  // 58
    "Pokladnica nie je vo fiškálnom režime",  // 59
    "PLU nemôže byt vrátené",  // 60
    "FM is end!",  // 61
    "V tlaciarni nie je páska",  // 62
    "Chyba papier-úctenka",  // 63
    "Chyba papier-žurnál",  // 64
    "Nemožno nastavit dph pre neplatcu!",  // 65
    "Hlavicka už je nastavená",  // 66
    "Chyba kreditnej platby",  // 67
    "Chyba HW reset",  // 68
    "Chyba obnovy PLU",  // 69
    "Nenastavené IC DPH/DIC",  // 70
    "You cant enter recycle mode in saling plu!",  // 71
    "Chyba pri vratnom obale",  // 72
    "Nenastavené DKP",  // 73
    "ECR nemôže nacítat program",  // 74
    "Nenastavená sadzba dane",  // 75
    "Fiskálna pamät bola vymenená",  // 76
    "Hlavicka nemôže byt nastavená viac ako 20x",  // 77
    "Hlavicka nie je nastavená správne",  // 78
    "Nie je FM, adresa, alebo datová zbernica má skrat",  // 79
    "Chyby kontrolnej sumy",  // 80
    "reserve",  // 81
    "reserve",  // 82
    "ICO už je nastavené",  // 83
    "Chyba kontrolnej sumy RAM ECR",  // 84
    "Chyba FM dát",  // 85
    "DKP bolo zmenené",  // 86
    "FM nepripojená",  // 87
    "TAX ID error",  // 88
    "Under NO Fiscal mode only have train mode!",  // 89
    "Slabá zálohová batérie, alebo skrat RAM",  // 90
    "Toto PLU môže byt iba záporné",  // 91
    "This function doesnt work in train mode!",  // 92
    "Only one Z report per day",  // 93
    "Kurz SK/EUR nenastavený",  // 94
    "Train mode full",  // 95
    "Data in nand flash error",  // 96
    "PLU/Stock data under processing",  // 97
    "UPS communication error",  // 98
    "IP Addr Confict",  // 99
    "reserve",  // 100
    "ECR isnt fiscal mode",  // 101
    "EJournal is full, end",  // 102
    "Large NAND FLASH bad",  // 103
    "EJournal not approve, start it",  // 104
    "EJournal end approve, change it",  // 105
    "reserve",  // 106
    "EJournal cant find object",  // 107
    "Old EJournal can be read only",  // 108
    "EJournal isnt insert/invalid",  // 109
    "EJ has around 1000 lines left",  // 110
    "EJournal is broken, end only",  // 111
    "reserve",  // 112
    "Date invalid",  // 113
    "Please adjust date and time",  // 114
    "EJ ID error, change EJ card",  // 115
    "EJournal approve aleady",  // 116
    "Other ECR EJ, insert correct one",  // 117
    "EJ not ended, end it first",  // 118
    "reserve",  // 119
    "reserve",  // 120
    "reserve",  // 121
    "reserve",  // 122
    "Print Z report before end EJ",  // 123
    "Clear EJ module No. record",  // 124
    "Reader version error",  // 125
    "EJournal has not erased",  // 126
    "EJournal has not uploaded",  // 127
    "Only daily, periodic report can print",  // 128
    "Date or time error",  // 129
    "NAND FLASH full",  // 130
    "This receipt not exist",  // 131
    "Write NAND FLASH error",  // 132
    "NAND FLASH not exist or defective",  // 133
    "Press [SAVE] error",  // 134
    "Illegal table no.",  // 135
    "Login set mode first",  // 136
    "Login S mode first",  // 137
    "It cant be setted in fiscal mode",  // 138
    "Data length error",  // 139
};

// Failures of the call and the line, -1 .. -10.
constexpr std::array<const char*, 10> kLinkErrors = {
    "Chyba pri vykonávaní príkazu knižnice.\r",  // -1, followed by LastErrorText
    "Nesprávne vstupné parametre knižnice.",
    "Nesprávne výstupné parametre knižnice.",
    "Komunikačný port nie je aktívny.",
    "V príslušnom čase nedošla odpoveď z FM.",
    "Chyba kontrolného súčtu paketu.",
    "Chyba v čísle paketu.",
    "Chybný identifikátor paketu.",
    "Chyba pri dekódovaní indikovanej chyby FM.",
    "Prenosová linka nie je pripravena na komunikáciu s FM",  // -10
};

}  // namespace

std::string ResultText(int32_t code) {
  // Success has an empty message.
  if (code == 0) return {};
  // Handled before the range check. The first link entry ends in a carriage return, so the
  // exception text follows on its own line.
  if (code == -1) return kLinkErrors[0] + LastErrorText;
  // Anything below -10, or above the table such as 140, is described by its number rather than
  // rejected.
  if (code < -10 || code > kLastRegisterError) {
    return "Číslo chyby " + std::to_string(code) + " je mimo povolený rozsah";
  }
  // Negative codes count from the start of kLinkErrors: -5 reads index 4, and -10 reads index 9.
  if (code < 0) return kLinkErrors[static_cast<size_t>(-code - 1)];
  // Register errors are 1-based: error 42 reads index 41, and numbers the register does not use
  // read the "reserve" entries.
  return kRegisterErrors[static_cast<size_t>(code - 1)];
}

int32_t GetErrorText(int32_t code, char* buf, size_t size) {
  // Without a buffer, or with no room even for the NUL, nothing is written and 0 is still
  // returned.
  if (buf == nullptr || size == 0) return 0;
  // The conversion runs on the whole message before cutting, so the cut counts bytes of the 8-bit
  // text, not of the UTF-8.
  const std::string text = Utf8ToAnsi(ResultText(code));
  // The whole text is kept when it is shorter than size; otherwise it is cut to size - 1 bytes to
  // leave room for the NUL. Example: a 5-byte text keeps 4 bytes with size 5, and all 5 with size
  // 6.
  const size_t n = text.size() < size ? text.size() : size - 1;
  std::memcpy(buf, text.data(), n);
  buf[n] = '\0';
  // The return value carries no outcome: a cut message also returns 0.
  return 0;
}

}  // namespace orvx
