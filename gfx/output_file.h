#pragma once
#include <cstdio>
#include <string>
#include <utility>
#include <string_view>

namespace gfx {

// A file written beside its target under a name of its own and renamed into place only
// when it is complete and closed without error: on any failure the target is left as it
// was and nothing of the attempt remains. A target that is a symbolic link is written
// through it; one that exists and is not a regular file, or is read-only, is refused.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile() { Abandon(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // The file being written goes with the move.
    OutputFile(OutputFile&& other) noexcept;

    // False with a message (the path and the system's reason) when `path` cannot be
    // written: it names a directory, device or pipe, a link to nothing, or a folder that
    // is not there.
    static bool CheckTarget(const std::string& path, std::string* error);

    bool Open(const std::string& path, std::string* error);
    // The file, buffered; it stays owned here.
    FILE* Stream() const { return stream_; }
    // Writes all of `data` to the stream; false on a short write, keeping the reason.
    bool Write(std::string_view data);
    // Flushes, syncs and closes the file: after this only the rename
    // is left, so that several files can be finished before any is put in place.
    bool Finish(std::string* error);
    // Finishes the file if need be and renames it into place.
    bool Commit(std::string* error);
    // Removes what was written.
    void Abandon();

    const std::string& Path() const { return path_; }
    // From now on SIGINT, SIGTERM and SIGHUP remove every file being written before the
    // program ends as the signal would end it (one the program ignores stays ignored).
    static void RemoveTemporariesOnSignals();
    // The errno of the first write that failed, 0 while none has.
    int WriteErrno() const { return writeErrno_; }
    // "cannot write PATH: REASON", the reason from `err` (an errno value).
    std::string Failure(int err) const;
    std::string Failure(const std::string& reason) const;

private:
    std::string path_;    // as the user gave it
    std::string target_;  // where it goes, links followed
    std::string temp_;    // beside the target
    FILE* stream_ = nullptr;
    int writeErrno_ = 0;
    bool finished_ = false;
    int slot_ = -1;  // where a signal handler finds temp_
};

// `content` as the whole of the file at `path`, through an OutputFile.
bool WriteWholeFile(const std::string& path, std::string_view content, std::string* error);

}  // namespace gfx
