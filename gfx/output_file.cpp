/*
 * Writes a file under a temporary name beside its target and renames it into place once it is
 * complete, so a failure leaves the old content as it was. The order is Open, Write, Finish,
 * Commit; Commit calls Finish if needed, and Abandon drops the temporary file at any stage. The
 * first write error stays in writeErrno_ until Finish reports it, so callers need not check each
 * Write. Temporary paths also stand in a fixed table, from which a signal handler can remove them.
 */
#include "gfx/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>

namespace gfx {

namespace {

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// Where `path` really goes: links followed, even when the file itself does not exist yet.
bool Resolve(const std::string& path, std::string* target, struct stat* st, bool* exists, std::string* why) {
    *exists = false;
    struct stat lst {};
    // lstat sees a link itself, so a link to nothing is told apart from a name not yet used.
    if (::lstat(path.c_str(), &lst) != 0) {
        if (errno != ENOENT) {
            *why = std::strerror(errno);
            return false;
        }
        *target = path;
        return true;
    }
    if (S_ISLNK(lst.st_mode)) {
        // The rename must replace the file the link leads to; renaming over path would replace the
        // link.
        char* real = ::realpath(path.c_str(), nullptr);
        if (real == nullptr) {
            *why = errno == ENOENT ? "a symbolic link to nothing" : std::strerror(errno);
            return false;
        }
        *target = real;
        std::free(real);
        if (::stat(target->c_str(), st) != 0) {
            *why = std::strerror(errno);
            return false;
        }
    } else {
        *target = path;
        *st = lst;
    }
    *exists = true;
    if (!S_ISREG(st->st_mode)) {
        *why = std::string("it is ") + KindOf(st->st_mode);
        errno = S_ISDIR(st->st_mode) ? EISDIR : EACCES;  // for a caller that goes by errno
        return false;
    }
    // The rename would replace it all the same. Write-protected by its mode is read-only
    // even to a user whom permissions do not stop.
    if (::access(target->c_str(), W_OK) != 0 || (st->st_mode & 0222) == 0) {
        *why = "it is read-only";
        // Set by hand because access may have succeeded, with the mode bits alone refusing.
        errno = EACCES;
        return false;
    }
    return true;
}

// "a/b.gif" gives "a", "b.gif" gives "." and "/b.gif" gives "/".
std::string Folder(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A path for a message: a very long one is cut in its middle, so that the reason after it
// always shows.
std::string Shown(const std::string& path) {
    if (path.size() <= 160) return path;
    // Keeps 60 bytes, three dots and 80 bytes: 143 in all.
    return path.substr(0, 60) + "..." + path.substr(path.size() - 80);
}

// The files being written, for a signal handler to remove: a path is written before its slot
// is marked ready, and the handler reads ready slots alone.
struct Temporary {
    std::atomic<int> state{0};  // 0 free, 1 being filled, 2 ready
    // A plain array, because the handler cannot use a string that another thread may be changing.
    char path[PATH_MAX];
};
Temporary g_temporaries[64];

// Returns the slot, or -1 when the path is too long or all slots are taken; the file is then
// written all the same, unknown to the handler.
int Register(const std::string& path) {
    if (path.size() >= PATH_MAX) return -1;
    for (int i = 0; i < int(std::size(g_temporaries)); ++i) {
        // Reset for each slot, since a failed exchange overwrites it with the state found.
        int expected = 0;
        if (!g_temporaries[i].state.compare_exchange_strong(expected, 1)) continue;
        // The extra byte is the terminating zero; the length check above leaves room for it.
        std::memcpy(g_temporaries[i].path, path.c_str(), path.size() + 1);
        g_temporaries[i].state.store(2);
        return i;
    }
    return -1;
}

// The caller's slot becomes -1, so a second call cannot free a slot that another file has taken
// since.
void Unregister(int& slot) {
    if (slot >= 0) g_temporaries[slot].state.store(0);
    slot = -1;
}

// Calls only functions allowed in a signal handler. Restoring the default action and raising the
// signal again ends the process by that signal, as its parent expects to see.
extern "C" void RemoveTemporariesAndEnd(int sig) {
    for (Temporary& t : g_temporaries)
        if (t.state.load() == 2) ::unlink(t.path);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

std::string Suffix() {
    static std::atomic<unsigned> counter{0};
    static const unsigned seed = std::random_device{}();
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // The process id sets forked processes apart, which share the seed, and the counter sets calls
    // apart. Names can still collide, so Open tries again.
    std::minstd_rand mix(seed ^ (unsigned(::getpid()) << 16) ^ counter.fetch_add(1) * 2654435761u);
    std::string s;
    for (int i = 0; i < 8; ++i) s += digits[mix() % 36];
    return s;
}

}  // namespace

// The source is left with no temporary name, stream or slot, so abandoning it cannot remove the
// file that now belongs to this object.
OutputFile::OutputFile(OutputFile&& other) noexcept
    : path_(std::move(other.path_)),
      target_(std::move(other.target_)),
      temp_(std::exchange(other.temp_, std::string())),
      stream_(std::exchange(other.stream_, nullptr)),
      writeErrno_(other.writeErrno_),
      finished_(std::exchange(other.finished_, false)),
      slot_(std::exchange(other.slot_, -1)) {}

void OutputFile::RemoveTemporariesOnSignals() {
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        // A signal the process was started to ignore, as nohup does with SIGHUP, stays ignored.
        if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        struct sigaction sa {};
        sa.sa_handler = RemoveTemporariesAndEnd;
        sigemptyset(&sa.sa_mask);
        ::sigaction(sig, &sa, nullptr);
    }
}

std::string OutputFile::Failure(int err) const { return Failure(std::string(std::strerror(err))); }

std::string OutputFile::Failure(const std::string& reason) const {
    return "cannot write " + Shown(path_) + ": " + reason;
}

// Finds out without creating anything whether the path can be a target; an empty why means yes.
bool OutputFile::CheckTarget(const std::string& path, std::string* error) {
    std::string target, why;
    struct stat st {};
    bool exists = false;
    if (path.empty()) why = "no file named";
    else if (Resolve(path, &target, &st, &exists, &why) && !exists) {
        // A new file needs an existing folder; for an existing file the folder is there already.
        struct stat dir {};
        const std::string folder = Folder(target);
        if (::stat(folder.c_str(), &dir) != 0) why = std::strerror(errno);
        else if (!S_ISDIR(dir.st_mode)) why = std::strerror(ENOTDIR);
    }
    if (why.empty()) return true;
    if (error) *error = "cannot write " + Shown(path) + ": " + why;
    return false;
}

bool OutputFile::Open(const std::string& path, std::string* error) {
    Abandon();
    path_ = path;
    struct stat st {};
    bool exists = false;
    std::string why;
    if (path.empty()) why = "no file named";
    else Resolve(path, &target_, &st, &exists, &why);
    if (!why.empty()) {
        if (error) *error = Failure(why);
        return false;
    }
    // The temporary file shares the target's folder because rename does not work across file
    // systems.
    const std::string folder = Folder(target_);
    // ".NAME.XXXXXXXX.part" within NAME_MAX, however long the target's own name.
    const std::string base =
        target_.substr(target_.rfind('/') == std::string::npos ? 0 : target_.rfind('/') + 1).substr(0, NAME_MAX - 15);
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // Around the base name go 15 bytes: two dots, 8 random characters and ".part".
        temp_.assign(folder).append("/.").append(base).append(".").append(Suffix()).append(".part");
        // Created new, never over something that is there; as open as the umask lets it.
        fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Another suffix helps only against a name already taken; other errors would just repeat.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        const int err = errno;
        // After a collision the name belongs to someone else's file, which Abandon must not
        // remove.
        temp_.clear();
        if (error) *error = Failure(err);
        return false;
    }
    slot_ = Register(temp_);
    // A file replaced keeps its permissions.
    if (exists) (void)::fchmod(fd, st.st_mode & 07777);
    stream_ = ::fdopen(fd, "wb");
    if (stream_ == nullptr) {
        // Saved first, since the close and the clean-up may change errno. Without a stream the
        // descriptor has no owner and is closed by hand.
        const int err = errno;
        ::close(fd);
        Abandon();
        if (error) *error = Failure(err);
        return false;
    }
    writeErrno_ = 0;
    finished_ = false;
    return true;
}

bool OutputFile::Write(std::string_view data) {
    if (stream_ == nullptr) return false;
    // fwrite may fail without setting errno; clearing it keeps an old value from being taken for
    // the reason, and EIO stands in.
    errno = 0;
    if (std::fwrite(data.data(), 1, data.size(), stream_) != data.size()) {
        // Keeps the first error, as later ones may only follow from it.
        if (writeErrno_ == 0) writeErrno_ = errno != 0 ? errno : EIO;
        return false;
    }
    return true;
}

bool OutputFile::Finish(std::string* error) {
    // Also the case after Commit or Abandon, which clear the name.
    if (temp_.empty()) {
        if (error) *error = Failure("it was not opened");
        return false;
    }
    int err = writeErrno_;
    if (stream_ != nullptr) {
        errno = 0;
        // Written bytes may still sit in the stream's buffer, so an error can first show here.
        if (err == 0 && (std::fflush(stream_) != 0 || std::ferror(stream_))) err = errno != 0 ? errno : EIO;
        // Some file systems report a full disk only here.
        if (err == 0 && ::fsync(::fileno(stream_)) != 0 && errno != EINVAL && errno != EROFS) err = errno;
        // Closes the stream even after an error; its own failure counts only if nothing failed
        // before.
        if (std::fclose(stream_) != 0 && err == 0) err = errno;
        stream_ = nullptr;
    }
    if (err != 0) {
        Abandon();
        if (error) *error = Failure(err);
        return false;
    }
    // The temporary file stays registered until Commit, so a signal in between still removes it.
    finished_ = true;
    return true;
}

bool OutputFile::Commit(std::string* error) {
    if (!finished_ && !Finish(error)) return false;
    // Replaces an existing target in one step: its name leads to the old file or the new one.
    if (std::rename(temp_.c_str(), target_.c_str()) != 0) {
        const int err = errno;
        Abandon();
        if (error) *error = Failure(err);
        return false;
    }
    // The temporary name is gone; clearing it leaves Abandon nothing to remove.
    temp_.clear();
    Unregister(slot_);
    finished_ = false;
    return true;
}

// Can be called repeatedly. path_ stays, so that Failure can still name the file afterwards.
void OutputFile::Abandon() {
    finished_ = false;
    if (stream_ != nullptr) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
    Unregister(slot_);
}

bool WriteWholeFile(const std::string& path, std::string_view content, std::string* error) {
    OutputFile file;
    if (!file.Open(path, error)) return false;
    // The result can be ignored: Commit goes through Finish, which reports a failed write.
    file.Write(content);
    return file.Commit(error);
}

}  // namespace gfx
