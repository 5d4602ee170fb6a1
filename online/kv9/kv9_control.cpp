#include "online/kv9/kv9_control.h"

namespace online {

TKV9Control::TKV9Control(const std::filesystem::path& host_directory) : FHostDirectory(host_directory) {
  Converter.LoadLabels(host_directory / "fm.lng");
}

}  // namespace online
