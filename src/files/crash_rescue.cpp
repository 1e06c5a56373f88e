#include "files/crash_rescue.h"

#include <sys/stat.h>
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
  char names[CrashRescue::kNamesCapacity];
  std::size_t namesSize = 0;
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

// Creates `name` in `dir` with `bytes`, whole or not at all: 0, or the errno (EEXIST: taken, by a
// link of anyone's too).
int createWhole(int dir, const char* name, std::string_view bytes) {
  int fd = -1;
  do fd = ::openat(dir, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
  int failure = written ? 0 : errno;
  if (::close(fd) != 0 && written) {
    written = false;
    failure = errno;
  }
  if (written) return 0;
  ::unlinkat(dir, name, 0);
  return failure != 0 ? failure : EIO;
}

}  // namespace

void CrashRescue::keep(std::string_view bytes, std::string_view names) {
  const int now = whole.load();
  if (bytes.empty() || bytes.size() > kCapacity || names.size() > kNamesCapacity) {
    whole.store(-1);
    return;
  }
  if (now >= 0 && std::string_view(kept[now].bytes, kept[now].size) == bytes &&
      std::string_view(kept[now].names, kept[now].namesSize) == names)
    return;
  const int next = now == 0 ? 1 : 0;
  std::memcpy(kept[next].bytes, bytes.data(), bytes.size());
  kept[next].size = bytes.size();
  if (!names.empty()) std::memcpy(kept[next].names, names.data(), names.size());
  kept[next].namesSize = names.size();
  whole.store(next);
}

const char* CrashRescue::writeKept(int dir) {
  const int which = whole.load();
  if (which < 0) return nullptr;
  const KeptBytes& program = kept[which];
  char name[kRescueNameSize], namesName[kRescueNameSize];
  for (int n = 1; rescueFileName(n, name) && rescueFileName(n, namesName, kRescueNamesEnding); ++n) {
    struct stat there {};
    if (::fstatat(dir, namesName, &there, AT_SYMLINK_NOFOLLOW) == 0) continue;  // its names would be read
    const int failure = createWhole(dir, name, std::string_view(program.bytes, program.size));
    if (failure == EEXIST) continue;
    if (failure != 0) return nullptr;
    if (program.namesSize > 0 &&
        createWhole(dir, namesName, std::string_view(program.names, program.namesSize)) == EEXIST) {
      ::unlinkat(dir, name, 0);  // the names file came between: both go to the next number
      continue;
    }
    return noteFor(name);
  }
  return nullptr;
}

}  // namespace quintava
