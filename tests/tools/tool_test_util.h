#pragma once
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace tooltest {

// A folder of the test's own, removed with everything in it when the test ends.
class FreshFolder {
public:
    FreshFolder() {
        std::string pattern = ::testing::TempDir() + "kivo-tool-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
        EXPECT_FALSE(path_.empty()) << "cannot make a folder in " << ::testing::TempDir();
    }
    ~FreshFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    FreshFolder(const FreshFolder&) = delete;
    FreshFolder& operator=(const FreshFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// `text` inside single quotes of sh.
inline std::string Quoted(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out;
}

inline std::string RenderTool() { return std::string(KIVO_BINARY_DIR) + "/tools/kivo-render"; }

// Runs the shell `script` in `folder` with $R set to the render tool; its exit status, or
// -1 when it did not exit (a hang ends after two minutes). Standard output and error go to
// *output.
inline int RunShell(const std::string& folder, const std::string& script, std::string* output) {
    // Under the leak checker, its note of the known fontconfig leaks stays out of the output.
    const std::string cmd = "cd '" + folder + "' && R='" + RenderTool() +
                            "' && export R && LSAN_OPTIONS=\"${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0\" && "
                            "export LSAN_OPTIONS && timeout 120 sh -c '" +
                            Quoted(script) + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) return -1;
    char buf[512];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) output->append(buf, n);
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tooltest
