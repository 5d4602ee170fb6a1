// The library's single global object: it owns every converter, transport
// and port the exports work on, for the whole life of the library. Exports
// move their arguments into it or a component and run one operation.
#pragma once

#include <filesystem>

#include "online/fmdata/convert_fm_db.h"
#include "online/journal/ecc_control.h"

namespace online {

class TKV9Control {
 public:
  // `host_directory` holds fm.lng; the Converter reads it now.
  explicit TKV9Control(const std::filesystem::path& host_directory);
  TKV9Control(const TKV9Control&) = delete;
  TKV9Control& operator=(const TKV9Control&) = delete;

  const std::filesystem::path& HostDirectory() const { return FHostDirectory; }
  // Where the block check of a signed dump leaves its blocks ("tmp.sg").
  std::filesystem::path BlockFileName() const { return FHostDirectory / "tmp.sg"; }

  // Fiscal-memory dump and record converters.
  TConvertFMDb Converter;
  // Journal ECC converter of __ECCConvert.
  TECCControl Ecc;
  // The journal checks that the text-frame link carries out with a converter
  // of its own; the link takes this one over when it joins the Controller.
  TECCControl FpLinkEcc;

 private:
  std::filesystem::path FHostDirectory;
};

}  // namespace online
