#include "files/crash_rescue.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "files/durable_file.h"
#include "files/unsaved_rescue.h"

namespace quintava {

namespace {

// Two copies: a crash in the middle of keeping the next one finds the last one whole.
struct KeptBytes {
  char bytes[CrashRescue::kCapacity];
  std::size_t size = 0;
};
KeptBytes kept[2];
std::atomic<int> whole{-1};  // the copy a crash writes; -1 for none
static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");

char note[128];

const char* noteFor(const char* name) {
  std::size_t at = 0;
  for (const char* part : {kRescuedNote, name, "\n"})
    for (const char* s = part; *s != '\0' && at + 1 < sizeof note; ++s) note[at++] = *s;
  note[at] = '\0';
  return note;
}

}  // namespace

void CrashRescue::keep(std::string_view bytes) {
  const int now = whole.load();
  if (bytes.empty() || bytes.size() > kCapacity) {
    whole.store(-1);
    return;
  }
  if (now >= 0 && std::string_view(kept[now].bytes, kept[now].size) == bytes) return;
  const int next = now == 0 ? 1 : 0;
  std::memcpy(kept[next].bytes, bytes.data(), bytes.size());
  kept[next].size = bytes.size();
  whole.store(next);
}

const char* CrashRescue::writeKept(int dir) {
  const int which = whole.load();
  if (which < 0) return nullptr;
  const KeptBytes& program = kept[which];
  char name[kRescueNameSize];
  for (int n = 1; rescueFileName(n, name); ++n) {
    int fd = -1;
    do fd = ::openat(dir, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno == EEXIST) continue;  // taken, by a link of anyone's too
    if (fd < 0) return nullptr;
    bool written = writeAll(fd, std::string_view(program.bytes, program.size)) && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written) {
      ::unlinkat(dir, name, 0);
      return nullptr;
    }
    return noteFor(name);
  }
  return nullptr;
}

}  // namespace quintava
