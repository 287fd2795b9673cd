/*
 * Exercises OutputFile, which collects new content in a temporary entry beside the target and puts
 * it in the target's place at commit. Each test gets a fresh directory, so counting its entries
 * shows whether a temporary was left behind. The tests that lower a process limit or raise a
 * signal do so in a forked child, and the parent reads the outcome from the wait status before it
 * looks at the directory.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "gfx/output_file.h"

namespace gfx {
namespace {

namespace fs = std::filesystem;

class OutputFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X in place, so the pattern has to be a writable string;
        // afterwards it holds the real name.
        std::string pattern = ::testing::TempDir() + "kivo-output-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
    // A missing file reads as an empty string, just as an empty one does.
    std::string Read(const std::string& name) const {
        std::ifstream in(dir + "/" + name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    size_t Entries() const { return size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator())); }
    std::string dir;
};

TEST_F(OutputFileTest, TheTargetChangesOnlyAtCommitAndKeepsItsPermissions) {
    const std::string path = dir + "/t.txt";
    std::ofstream(path) << "old";
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    // A neighbour with a likely temporary name: neither writer may reuse or remove it.
    std::ofstream(path + ".part") << "mine";
    OutputFile a, b;
    std::string error;
    ASSERT_TRUE(a.Open(path, &error)) << error;
    ASSERT_TRUE(b.Open(path, &error)) << error;  // two at once do not share a name
    // The target, the .part neighbour and one temporary for each writer.
    EXPECT_EQ(Entries(), 4u);
    EXPECT_TRUE(a.Write("new"));
    EXPECT_TRUE(a.Finish(&error)) << error;
    EXPECT_EQ(Read("t.txt"), "old");
    ASSERT_TRUE(a.Commit(&error)) << error;
    EXPECT_EQ(Read("t.txt"), "new");
    // 0640 differs from the usual 0600 and 0644 of newly created files, so a mode that was not
    // carried over shows.
    EXPECT_EQ(unsigned(fs::status(path).permissions()), 0640u);
    b.Abandon();
    EXPECT_EQ(Read("t.txt.part"), "mine");
    // The temporary of a has become t.txt and that of b is gone, which leaves t.txt and
    // t.txt.part.
    EXPECT_EQ(Entries(), 2u);
}

TEST_F(OutputFileTest, AWriteThatDoesNotFitLeavesTheOldFile) {
    // In a child whose files may not grow past 1 KB, as on a nearly full disk: 3000 bytes
    // stay in the stream's buffer until the commit flushes them, and only then fail.
    const std::string path = dir + "/t.txt";
    std::ofstream(path) << "old";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal kills the process; ignored, it lets the write fail with an error
        // that can be reported.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small {
            1024, 1024
        };
        // The child leaves through _exit, so that it neither runs the rest of the test program nor
        // flushes output buffers copied from the parent.
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(3);
        OutputFile f;
        std::string error;
        if (!f.Open(path, &error) || !f.Write(std::string(3000, 'n'))) ::_exit(4);
        if (f.Commit(&error)) ::_exit(1);
        ::_exit(error == "cannot write " + path + ": File too large" ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);  // 1: committed; 2: another reason
    EXPECT_EQ(Read("t.txt"), "old");
    // _exit runs no destructors, so the failed commit itself must have removed the temporary.
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(OutputFileTest, ATerminatingSignalRemovesWhatIsBeingWritten) {
    const std::string path = dir + "/t.txt";
    std::ofstream(path) << "old";
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            OutputFile::RemoveTemporariesOnSignals();
            OutputFile moved, kept;
            std::string error;
            if (!kept.Open(path, &error) || !moved.Open(path, &error)) ::_exit(3);
            // Cleanup has to follow the temporary to its new owner, although the object that
            // opened it has been moved from.
            OutputFile elsewhere(std::move(moved));  // the movie's file goes with its writer
            if (Entries() != 3) ::_exit(4);
            ::raise(sig);
            ::_exit(5);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The child must die of the signal itself, not exit normally after the cleanup; an exit
        // code here names the step that failed.
        ASSERT_TRUE(WIFSIGNALED(status)) << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), sig);
        EXPECT_EQ(Read("t.txt"), "old");
        EXPECT_EQ(Entries(), 1u);
    }
}

TEST_F(OutputFileTest, WhatIsNotARegularFileIsRefusedBeforeAnythingIsWritten) {
    // Opening a pipe for writing normally waits for a reader, so a refusal that came after such an
    // open would hang the test.
    ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
    fs::create_directory(dir + "/d");
    fs::create_symlink("/dev/full", dir + "/full");
    fs::create_symlink(dir + "/nothing", dir + "/dangling");
    // Read-only: the rename would replace it though the user may not write it.
    std::ofstream(dir + "/ro") << "mine";
    ASSERT_EQ(::chmod((dir + "/ro").c_str(), 0444), 0);
    fs::create_symlink(dir + "/ro", dir + "/ro-link");
    const struct {
        const char* name;
        const char* why;
    } cases[] = {
        {"fifo", "it is a named pipe"},
        {"d", "it is a directory"},
        {"full", "it is a device"},
        {"dangling", "a symbolic link to nothing"},
        {"no/x", "No such file or directory"},
        {"ro", "it is read-only"},
        {"ro-link", "it is read-only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + c.name;
        std::string error;
        EXPECT_FALSE(OutputFile::CheckTarget(path, &error));
        EXPECT_EQ(error, "cannot write " + path + ": " + c.why);
        OutputFile f;
        // Cleared so that the text from CheckTarget cannot pass for the one from Open.
        error.clear();
        EXPECT_FALSE(f.Open(path, &error));
        EXPECT_EQ(error, "cannot write " + path + ": " + c.why);
    }
    // The pipe, the directory, the read-only file and three links; no/x was never created.
    EXPECT_EQ(Entries(), 6u);  // nothing was added beside them
    EXPECT_EQ(Read("ro"), "mine");
}

}  // namespace
}  // namespace gfx
