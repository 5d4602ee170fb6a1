// date and time: the register's clock, set by the same procedure as in the
// desktop program.
#include "platform/codepage.h"
#include "tarvex/cli/subcommands.h"
#include "tarvex/commands/procedures.h"
#include "tarvex/data/program_state.h"

namespace orvx::cli {
namespace {

int RunClock(TArgs& args, const std::string& port, TClockField field) {
  // This --model takes the names orv or default, not the numbers TakeModelOption parses. It is
  // removed first, so it may stand before or after the clock text.
  const auto model_name = args.TakeOption("--model");
  if (model_name && *model_name != "orv" && *model_name != "default")
    throw EUsage("--model takes orv or default");
  // With no clock text given, SetRegisterClock receives an empty string; the text is converted to
  // the 8-bit code page first.
  const std::string text = Utf8ToAnsi(args.TakeOptional().value_or(""));
  args.ExpectEnd();
  return RunOnLink(port, [&] {
    TOutcome out;
    uint8_t model = kModelDefault;
    // The model decides how the clock is set.
    const auto given =
        model_name ? std::optional<uint8_t>(*model_name == "orv" ? kModelOrv : kModelDefault) : std::nullopt;
    // Without --model, the model comes from a hardware-status read on the link; if that read
    // fails, the clock is not set and no model line is added.
    out.result = ResolveModel(given, model);
    if (out.result != 0) return out;
    const TClockOutcome clock = SetRegisterClock(field, model, text.c_str());
    out.result = clock.result;
    // The model line is added whatever the clock result, but the contract prints extra lines only
    // for result 0.
    out.extra.push_back(std::string("model: ") + (model == kModelOrv ? "orv" : "default"));
    if (clock.service_centre_only) out.extra.push_back("info: " + std::string(kServiceCentreOnlyText));
    return out;
  });
}

int RunDate(TArgs& args, const std::string& port) {
  return RunClock(args, port, TClockField::kDate);
}
int RunTime(TArgs& args, const std::string& port) {
  return RunClock(args, port, TClockField::kTime);
}

}  // namespace

void AppendClockSubcommands(std::vector<TSubcommand>& table) {
  // The usage text is in the same table form as the other subcommands, with RunDate as its
  // handler.
  table.push_back({"date", "[DDMMYYYY] [--model orv|default]",
                   "Sets the register's date: service login and command 8 on the default model; on the ORV\n"
                   "model no login, and today's date when none is given. The model comes from the hardware\n"
                   "status unless --model is given.",
                   RunDate});
  table.push_back({"time", "[HHMMSS] [--model orv|default]",
                   "Sets the register's time (command 7), as date does.", RunTime});
}

}  // namespace orvx::cli
