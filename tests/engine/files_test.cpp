/*
 * Exercises the file helpers on real files: atomic writes, reads that tell a missing file from an
 * unreadable one, the folder lock, kept copies and the log file. Each test works in a temporary
 * folder of its own and often compares the full list of names in it, so a leftover temporary fails
 * the test. Failures that are hard to cause for real come from hooks that stop a write at a given
 * stage or make an operation return an error. Links, pipes, a forked process and /proc are used
 * directly, which ties these tests to Linux.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <fstream>
#include <set>
#include <thread>

#include "engine/files.h"
#include "engine/log.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;
using engine::Files::WriteAtomic;

// Reads the bytes without going through the helpers under test. A file that cannot be opened gives
// an empty string.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lists one level, with folders and links included. The set sorts the names, so comparisons do not
// depend on the order in which the folder is read.
std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& f : fs::directory_iterator(dir)) names.insert(f.path().filename().string());
    return names;
}

class FilesTest : public ::testing::Test {
protected:
    // The hooks live outside the fixture and would carry over into the next test unless they were
    // cleared. The error code keeps a failed removal from throwing here.
    void TearDown() override {
        engine::Files::SetWriteInterruptForTests({});
        engine::Files::SetFaultForTests({});
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir = testing_support::MakeTempDir("files");
};

TEST_F(FilesTest, TwoWritersOnOneFileNeverShowAReaderAPartOfOne) {
    const auto target = dir / "Save.json";
    // The texts differ in both letter and length, so a mixture, a cut-off text or a longer text's
    // leftover tail equals neither of them.
    const std::string a(200000, 'a'), b(150000, 'b');
    // The file must exist before the reader starts, because a missing file counts as a bad read
    // below.
    ASSERT_TRUE(WriteAtomic(target, a).ok);
    std::atomic<bool> stop{false};
    std::atomic<int> failures{0};
    auto writer = [&](const std::string& text) {
        for (int i = 0; i < 150 && !stop; ++i)
            if (!WriteAtomic(target, text).ok) ++failures;
    };
    std::thread one(writer, a), two(writer, b);
    int bad = 0;
    for (int i = 0; i < 2000; ++i) {
        const auto text = engine::Files::ReadAll(target);
        if (!text || (*text != a && *text != b)) ++bad;
    }
    // Ends the writers early if the reader finishes first. The failure count is read after both
    // joins, when it can no longer change.
    stop = true;
    one.join();
    two.join();
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(Names(dir), (std::set<std::string>{"Save.json"}));
}

TEST_F(FilesTest, EachWriteHasItsOwnTemporaryAndStaleOnesAreRemovedAtStart) {
    const auto target = dir / "Save.json";
    ASSERT_TRUE(WriteAtomic(target, "old").ok);
    // Returning true stops the write at that stage. Here the new text is already in its temporary,
    // which stays behind as it would after a kill.
    engine::Files::SetWriteInterruptForTests([](auto stage) { return stage == engine::Files::WriteStage::BeforeRename; });
    EXPECT_FALSE(WriteAtomic(target, "one").ok);  // as if killed before the rename, twice
    EXPECT_FALSE(WriteAtomic(target, "two").ok);
    engine::Files::SetWriteInterruptForTests({});
    int temporaries = 0;
    for (const auto& name : Names(dir))
        if (engine::Files::IsWriteTemporary(name)) {
            ++temporaries;
            EXPECT_TRUE(name.starts_with("Save.json.tmp-")) << name;
        }
    EXPECT_EQ(temporaries, 2);
    EXPECT_EQ(Slurp(target), "old");

    // Files that only look alike, and what the game keeps, stay.
    std::ofstream(dir / "Save.json.tmp") << "older builds' shared name";
    std::ofstream(dir / "Save.json.broken-20261223-100000") << "kept";
    std::ofstream(dir / "notes.tmp-abc") << "mine";
    fs::create_directory(dir / "folder.tmp");
    fs::create_symlink(dir / "Save.json.broken-20261223-100000", dir / "link.tmp-ABCDEF");
    engine::Files::RemoveStaleTemporaries(dir);
    // Of eight names five remain: the two interrupted temporaries and Save.json.tmp are gone.
    // folder.tmp ends just like the removed name but stays.
    EXPECT_EQ(Names(dir), (std::set<std::string>{"Save.json", "Save.json.broken-20261223-100000", "notes.tmp-abc",
                                                 "folder.tmp", "link.tmp-ABCDEF"}));
}

TEST_F(FilesTest, AFailedFlushClosesAndRemovesTheTemporary) {
    // Listing the folder opens a descriptor too, but it does so in both counts and cancels out.
    auto fds = [] {
        int n = 0;
        for ([[maybe_unused]] const auto& f : fs::directory_iterator("/proc/self/fd")) ++n;
        return n;
    };
    const int before = fds();
    engine::Files::SetWriteInterruptForTests([](auto stage) { return stage == engine::Files::WriteStage::Flush; });
    // Unlike a stop before the rename, a failed flush is an error the write must tidy up after.
    // Twenty rounds turn one leaked descriptor per write into a difference of twenty.
    for (int i = 0; i < 20; ++i) {
        const auto r = WriteAtomic(dir / "Save.json", "text");
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find("cannot flush"), std::string::npos) << r.error;
    }
    EXPECT_EQ(fds(), before);
    EXPECT_TRUE(Names(dir).empty());
}

TEST_F(FilesTest, LinksAreWrittenThroughAndOnlyRegularFilesReplaced) {
    fs::create_directory(dir / "far");
    std::ofstream(dir / "far" / "real.json") << "old";
    // A relative target is resolved from the folder that holds the link, not from the process's
    // current folder.
    fs::create_symlink("far/real.json", dir / "hop");
    fs::create_symlink(dir / "hop", dir / "Save.json");  // a chain: absolute, then relative
    ASSERT_TRUE(WriteAtomic(dir / "Save.json", "new").ok);
    EXPECT_TRUE(fs::is_symlink(dir / "Save.json"));
    EXPECT_TRUE(fs::is_symlink(dir / "hop"));
    EXPECT_EQ(Slurp(dir / "far" / "real.json"), "new");
    // The write leaves nothing but the file itself in the real file's folder.
    EXPECT_EQ(Names(dir / "far"), (std::set<std::string>{"real.json"}));

    // A link to nothing yet makes its target.
    fs::create_symlink("far/made.json", dir / "dangling");
    ASSERT_TRUE(WriteAtomic(dir / "dangling", "made").ok);
    EXPECT_EQ(Slurp(dir / "far" / "made.json"), "made");

    // A loop, a folder and a pipe are refused, and left as they were.
    fs::create_symlink("loop2", dir / "loop1");
    fs::create_symlink("loop1", dir / "loop2");
    fs::create_directory(dir / "folder");
    fs::create_symlink("folder", dir / "to-folder");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    for (const char* name : {"loop1", "folder", "to-folder", "pipe"}) {
        const auto r = WriteAtomic(dir / name, "x");
        EXPECT_FALSE(r.ok) << name;
    }
    EXPECT_TRUE(fs::is_symlink(dir / "loop1"));
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
    for (const auto& name : Names(dir)) EXPECT_FALSE(engine::Files::IsWriteTemporary(name)) << name;
}

TEST_F(FilesTest, ReadsTellNoFileFromAFileThatCannotBeRead) {
    std::ofstream(dir / "file") << "text";
    fs::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);  // nobody writes: a blocking read would hang

    auto r = engine::Files::Read(dir / "file");
    EXPECT_EQ(r.text.value_or(""), "text");
    r = engine::Files::Read(dir / "none");
    EXPECT_TRUE(r.missing);
    EXPECT_FALSE(r.text);
    for (const char* name : {"folder", "pipe"}) {
        r = engine::Files::Read(dir / name);
        EXPECT_FALSE(r.missing) << name;
        EXPECT_FALSE(r.text) << name;
        EXPECT_FALSE(r.error.empty()) << name;
    }
    // The hook returns an errno value to fail with, or 0 to let the operation through. The file is
    // the one read successfully above, so the error can come from nowhere else.
    engine::Files::SetFaultForTests([](engine::Files::FileOp op, const fs::path&) {
        return op == engine::Files::FileOp::Read ? EACCES : 0;
    });
    r = engine::Files::Read(dir / "file");
    EXPECT_FALSE(r.missing);
    EXPECT_FALSE(r.text);
    EXPECT_NE(r.error.find("Permission denied"), std::string::npos) << r.error;
}

TEST_F(FilesTest, TheFolderLockIsExclusiveAndGoesWithItsProcess) {
    {
        auto first = engine::Files::LockFolder(dir);
        ASSERT_TRUE(first.held());
        std::string error;
        bool busy = false;
        // The second attempt comes from the same process and is still refused: the lock belongs to
        // its holder object, not to the process as a whole.
        auto second = engine::Files::LockFolder(dir, &error, &busy);
        EXPECT_FALSE(second.held());
        EXPECT_TRUE(busy);
        EXPECT_NE(error.find("another copy of the game (process " + std::to_string(::getpid()) + ")"),
                  std::string::npos)
            << error;
    }
    // This lock is a temporary that is released at the end of the statement, which leaves the
    // folder free for the child below.
    EXPECT_TRUE(engine::Files::LockFolder(dir).held());  // released with its holder

    // A process killed outright leaves no lock behind.
    int ready[2];
    // The child sends one byte through this pipe once it has tried the lock, so the parent does
    // not test too early.
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The lock must stay in scope while the child pauses. The child leaves through _exit, so
        // it never runs the rest of the test or the parent's exit handlers.
        auto lock = engine::Files::LockFolder(dir);
        const char c = lock.held() ? 'y' : 'n';
        if (::write(ready[1], &c, 1) != 1) ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(c, 'y');
    bool busy = false;
    EXPECT_FALSE(engine::Files::LockFolder(dir, nullptr, &busy).held());
    EXPECT_TRUE(busy);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // By now waitpid has collected the child, so its descriptors are closed and the lock must be
    // free.
    EXPECT_TRUE(engine::Files::LockFolder(dir).held());
}

// Whatever lies at the lock file's name, the lock holds: it is the folder's own.
TEST_F(FilesTest, NothingAtTheLockFilesNameSidestepsTheLock) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    const std::vector<Case> cases = {
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
        {"a link to a file", [&](const fs::path& p) {
             // The text is a marker: had locking written its own data through the link, the check
             // at the end of the loop would see it changed.
             std::ofstream(dir / "elsewhere") << "1\n";
             fs::create_symlink(dir / "elsewhere", p);
         }},
        {"a dangling link", [](const fs::path& p) { fs::create_symlink("nowhere/at/all", p); }},
        {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path data = dir / "data";
        // Each case starts from an empty folder. Removing the tree deletes a link itself and not
        // its target, so the file outside is removed separately.
        fs::remove_all(data);
        fs::remove(dir / "elsewhere");
        fs::create_directory(data);
        c.make(data / "modavel.lock");
        auto first = engine::Files::LockFolder(data);
        ASSERT_TRUE(first.held());
        bool busy = false;
        std::string error;
        EXPECT_FALSE(engine::Files::LockFolder(data, &error, &busy).held());
        EXPECT_TRUE(busy) << error;
        EXPECT_NE(error.find("another copy of the game"), std::string::npos) << error;
        // True just for the link to a file, since the marker is removed at the start of each
        // round.
        if (fs::exists(dir / "elsewhere")) {
            EXPECT_EQ(Slurp(dir / "elsewhere"), "1\n");  // never written through the link
        }
    }
}

TEST_F(FilesTest, AReadPastItsLimitIsRefusedWithoutReadingAndACopyKeepsTheOldContent) {
    std::ofstream(dir / "big") << std::string(1000, 'x');
    // The limit is inclusive: 1000 bytes are refused at 999 and read in full at 1000.
    auto r = engine::Files::Read(dir / "big", 999);
    EXPECT_TRUE(r.tooLarge);
    EXPECT_FALSE(r.text);
    EXPECT_FALSE(r.missing);
    r = engine::Files::Read(dir / "big", 1000);
    EXPECT_EQ(r.text.value_or(""), std::string(1000, 'x'));

    // A copy kept beside the file stays on the old content after the file is written over, also through a link.
    fs::create_directory(dir / "cloud");
    std::ofstream(dir / "cloud" / "real.json") << "old";
    fs::create_symlink("cloud/real.json", dir / "Save.json");
    const auto kept = engine::Files::KeepCopy(dir / "Save.json", "old");
    ASSERT_TRUE(kept.ok) << kept.error;
    // The copy is named after the path that was passed in, Save.json, and not after real.json
    // behind the link.
    EXPECT_TRUE(kept.kept.filename().string().starts_with("Save.json.broken-"));
    ASSERT_TRUE(WriteAtomic(dir / "Save.json", "new").ok);
    EXPECT_EQ(Slurp(kept.kept), "old");
    EXPECT_EQ(Slurp(dir / "Save.json"), "new");
    EXPECT_TRUE(fs::is_symlink(dir / "Save.json"));
    const auto second = engine::Files::KeepCopy(dir / "Save.json", "new");
    ASSERT_TRUE(second.ok);
    EXPECT_NE(second.kept, kept.kept);  // a name of its own, the first copy untouched
    EXPECT_EQ(Slurp(kept.kept), "old");
}

// A pipe where a file is expected is found at once, never waited on: the log file and every read.
TEST_F(FilesTest, APipeAtAFilesNameIsRefusedWithoutWaiting) {
    ASSERT_EQ(::mkfifo((dir / "modavel.log").c_str(), 0600), 0);
    std::string why;
    EXPECT_FALSE(engine::Files::RegularOrMissing(dir / "modavel.log", &why));
    EXPECT_NE(why.find("is a pipe"), std::string::npos) << why;
    EXPECT_TRUE(engine::Files::RegularOrMissing(dir / "none"));
    // Capturing has to start before the log is opened, because the refusal is reported through the
    // log itself.
    engine::LogCapture log;
    // Opening a pipe for writing normally blocks until someone reads, so it runs on another thread
    // with a time limit. The async policy matters: a deferred call would not start, and wait_for
    // would report it as not ready.
    auto opened = std::async(std::launch::async, [&] { engine::Log::ToFile(dir / "modavel.log"); });
    if (opened.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Let the blocked open go, so the test can end.
        const int fd = ::open((dir / "modavel.log").c_str(), O_RDONLY | O_NONBLOCK);
        // The reading end must stay open until the blocked open has returned; otherwise the
        // future's destructor could wait forever.
        opened.wait();
        ::close(fd);
        ADD_FAILURE() << "opening the log file waited on the pipe";
    }
    engine::Log::CloseFile();
    EXPECT_TRUE(log.Contains("cannot open log file: " + (dir / "modavel.log").string() + " is a pipe"));
    EXPECT_EQ(fs::status(dir / "modavel.log").type(), fs::file_type::fifo);
}

}  // namespace
