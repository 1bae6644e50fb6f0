// Memory from another process is read only when that process can no longer
// change it, or shrink it under the reader.
#include "platform/gtk_transport/sealed_memory.h"

#include <gtest/gtest.h>

#ifdef __linux__
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace lomira::platform {
namespace {

// Uses EXPECT, not ASSERT, because a fatal assertion can't be used in a function that returns a
// value.
int memory_holding(const std::string& text, int seals) {
  // Without MFD_ALLOW_SEALING the kernel would refuse the seals added below.
  const int fd = memfd_create("sealed-memory-test", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  EXPECT_GE(fd, 0);
  // The text has to be written before sealing, since F_SEAL_WRITE blocks later writes.
  EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  if (seals) {
    EXPECT_EQ(fcntl(fd, F_ADD_SEALS, seals), 0);
  }
  return fd;
}

TEST(SealedMemory, IsReadOnlyOnceSealedAgainstWritingAndShrinking) {
  const std::string text = "[\"a payload\"]" + std::string(64, ' ');
  auto mapped = map_sealed_memory(memory_holding(text, F_SEAL_WRITE | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL));
  ASSERT_TRUE(mapped);
  EXPECT_EQ(mapped->bytes, text);
  // Grow and seal-seal are left out here: write and shrink are enough. An empty payload is valid
  // too, although mmap itself rejects a zero length.
  auto empty = map_sealed_memory(memory_holding("", F_SEAL_WRITE | F_SEAL_SHRINK));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->bytes.empty());
}

TEST(SealedMemory, AnythingTheSenderCouldStillChangeIsRefused) {
  EXPECT_FALSE(map_sealed_memory(memory_holding("x", 0))) << "no seals";
  EXPECT_FALSE(map_sealed_memory(memory_holding("x", F_SEAL_SHRINK))) << "still writable";
  // If the memory shrank while mapped, touching a page past the new end would raise SIGBUS in the
  // reader.
  EXPECT_FALSE(map_sealed_memory(memory_holding("x", F_SEAL_WRITE))) << "could shrink under the reader";
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  // dup gives the call a descriptor of its own, so fclose below still closes the original.
  EXPECT_FALSE(map_sealed_memory(dup(fileno(file)))) << "a file, not shared memory";
  std::fclose(file);
  EXPECT_FALSE(map_sealed_memory(-1));
}

}  // namespace
}  // namespace lomira::platform
#endif
