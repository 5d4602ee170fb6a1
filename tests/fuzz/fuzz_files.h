// The converters read and write files, so each fuzz input goes through a
// scratch file in a directory of this process, removed at exit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace fuzz {

class Scratch {
 public:
  Scratch() {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("orvx-fuzz-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path Input(const uint8_t* data, size_t size) {
    const auto path = dir_ / "input";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
  }
  std::filesystem::path Output(const char* name = "output") const { return dir_ / name; }

 private:
  std::filesystem::path dir_;
};

inline Scratch& Files() {
  static Scratch scratch;
  return scratch;
}

}  // namespace fuzz
