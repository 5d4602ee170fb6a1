/*
 * Reads the process's descriptor count and resident memory from /proc/self; without /proc both
 * return -1.
 */
#include "platform/process_stats.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>

namespace orvx {

int OpenDescriptorCount() {
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return -1;
  int count = 0;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] != '.') ++count;
  }
  closedir(dir);
  // opendir's own descriptor is listed too, so it is subtracted; "." and ".." are skipped above.
  return count - 1;  // the directory being read
}

int64_t ResidentBytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return -1;
  long long size = 0, resident = 0;
  const int read = std::fscanf(statm, "%lld %lld", &size, &resident);
  std::fclose(statm);
  if (read != 2) return -1;
  // Resident pages times page size: 2000 pages of 4096 bytes give 8192000.
  return static_cast<int64_t>(resident) * sysconf(_SC_PAGESIZE);
}

}  // namespace orvx
