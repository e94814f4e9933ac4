/*
 * Tests the single-instance lock on a runtime directory and the path helpers that pick directories
 * from environment values and decide whether two paths name the same file. Each lock test works in
 * its own temporary directory. The lock is taken by the first InstanceLock that acquires it,
 * refused to any other, and passes along with a move.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../convert/convert_test_support.hpp"
#include "platform/instance_lock.hpp"
#include "platform/paths.hpp"

namespace tessaro {
namespace {

using testing::TempDir;

TEST(InstanceLock, SecondHolderIsRefusedUntilTheFirstReleases) {
  TempDir dir;
  const std::string runtime = dir.File("run/tessaro");
  InstanceLock first;
  ASSERT_EQ(first.Acquire(runtime), LockOutcome::kAcquired);
  struct stat st {};
  ASSERT_EQ(::stat(runtime.c_str(), &st), 0);
  // Acquiring creates the missing runtime directory, and only its owner may enter it.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  InstanceLock second;
  EXPECT_EQ(second.Acquire(runtime), LockOutcome::kHeldElsewhere);
  EXPECT_FALSE(second.held());

  // The lock now belongs to moved and first holds nothing, so second is still refused until moved
  // releases it.
  InstanceLock moved(std::move(first));  // the lock goes with its owner
  EXPECT_EQ(second.Acquire(runtime), LockOutcome::kHeldElsewhere);
  moved.Release();
  EXPECT_EQ(second.Acquire(runtime), LockOutcome::kAcquired);
}

TEST(InstanceLock, UnusableRuntimeDirectoryFails) {
  TempDir dir;
  const std::string file = dir.Write("plain-file", "x");
  InstanceLock lock;
  // A regular file can't hold a subdirectory, and the file itself is no directory, so both paths
  // fail outright rather than report that someone else holds the lock.
  EXPECT_EQ(lock.Acquire(file + "/tessaro"), LockOutcome::kFailed);
  EXPECT_EQ(lock.Acquire(file), LockOutcome::kFailed);
}

TEST(Paths, DirectoriesFromTheEnvironment) {
  // An explicit public directory wins. Without one, the data directory gets a tessaro
  // subdirectory, and without that the home directory's .local/share/tessaro is used.
  EXPECT_EQ(PublicDirectoryFrom("/srv/public", "/x/data", "/home/u"), "/srv/public");
  EXPECT_EQ(PublicDirectoryFrom("", "/x/data", "/home/u"), "/x/data/tessaro");
  EXPECT_EQ(PublicDirectoryFrom("", "", "/home/u"), "/home/u/.local/share/tessaro");
  EXPECT_EQ(RuntimeDirectoryFrom("/run/user/1000", 1000), "/run/user/1000/tessaro");
  // Without a runtime directory from the environment, the user id keeps users apart under /tmp.
  EXPECT_EQ(RuntimeDirectoryFrom("", 1000), "/tmp/tessaro-1000");
}

TEST(Paths, SameFileByIdentityOrByPath) {
  TempDir dir;
  const std::string a = dir.Write("a.txt", "x");
  const std::string b = dir.Write("b.txt", "x");
  ASSERT_EQ(::link(a.c_str(), dir.File("hard.txt").c_str()), 0);
  ASSERT_EQ(::symlink(a.c_str(), dir.File("soft.txt").c_str()), 0);
  EXPECT_TRUE(SameFile(a, dir.path() + "/./a.txt"));
  EXPECT_TRUE(SameFile(a, dir.File("hard.txt")));
  EXPECT_TRUE(SameFile(a, dir.File("soft.txt")));
  EXPECT_FALSE(SameFile(a, b));
  // Neither path exists, yet "sub/../new.txt" still matches, even though sub doesn't exist either.
  EXPECT_TRUE(SameFile(dir.File("new.txt"), dir.path() + "/sub/../new.txt"));
  EXPECT_FALSE(SameFile(a, dir.File("new.txt")));
  // Two empty paths never name the same file.
  EXPECT_FALSE(SameFile("", ""));
}

}  // namespace
}  // namespace tessaro
