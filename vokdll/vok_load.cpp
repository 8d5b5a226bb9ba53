// File access of the stand-in VokDll's reader: finds the file a pattern
// names, loads a regular file's bytes for the parser and refuses anything
// else before reading from it.
#include "vok_reader.h"

#include <cerrno>
#include <string>
#include <string_view>
#include <system_error>

#ifdef _WIN32
#include <filesystem>
#include <fstream>
#include <iterator>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vok {
namespace {

std::string errorText(int error) { return std::generic_category().message(error); }

constexpr const char* kNoMatch = "cannot open: no file matches";

template <class Char>
bool isWildcard(Char c) {
    return c == Char('*') || c == Char('?');
}

template <class Char>
bool hasWildcard(std::basic_string_view<Char> text) {
    for (const Char c : text)
        if (isWildcard(c)) return true;
    return false;
}

// `*` matches any run of characters, `?` any one, every other one itself.
// On a mismatch the last `*` takes one character more.
template <class Char>
bool wildcardMatch(std::basic_string_view<Char> pattern, std::basic_string_view<Char> text) {
    std::size_t p = 0, t = 0;
    std::size_t starP = std::basic_string_view<Char>::npos, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == Char('*')) {
            starP = ++p;
            starT = t;
        } else if (p < pattern.size() && (pattern[p] == Char('?') || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (starP != std::basic_string_view<Char>::npos) {
            p = starP;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == Char('*')) ++p;
    return p == pattern.size();
}

#ifdef _WIN32

namespace fs = std::filesystem;

// Sets path to the first entry of the pattern's folder that matches, in
// order of the names' UTF-16 code units; returns a problem text or "".
std::string findMatch(const fs::path& pattern, fs::path& path) {
    const fs::path folder = pattern.has_parent_path() ? pattern.parent_path() : fs::path(".");
    const std::wstring wanted = pattern.filename().native();
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return "cannot open: " + ec.message();
    std::wstring best;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        const std::wstring entry = it->path().filename().native();
        if (wildcardMatch<wchar_t>(wanted, entry) && (best.empty() || entry < best)) best = entry;
    }
    if (ec) return "cannot read: " + ec.message();
    if (best.empty()) return kNoMatch;
    path = pattern.parent_path() / best;
    return {};
}

// Returns a problem text, or "" with the file's bytes in out.
std::string loadBytes(const char* name, std::string& out) {
    fs::path path(name);
    if (hasWildcard<wchar_t>(path.filename().native())) {
        if (auto problem = findMatch(fs::path(name), path); !problem.empty()) return problem;
    }
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found) return "cannot open: " + errorText(ENOENT);
    if (ec) return "cannot open: " + ec.message();
    if (!fs::is_regular_file(status)) return "not a regular file";
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot open: " + errorText(EACCES);
    // The parser refuses the first bytes alone as it would the whole file.
    char head[kHeaderProbeSize];
    in.read(head, sizeof head);
    out.assign(head, static_cast<std::size_t>(in.gcount()));
    if (in.bad()) return "cannot read: " + errorText(EIO);
    if (!hasHeader(out)) return {};
    out.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return "cannot read: " + errorText(EIO);
    return {};
}

#else

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

class Directory {
public:
    explicit Directory(DIR* dir) : dir_(dir) {}
    ~Directory() {
        if (dir_ != nullptr) ::closedir(dir_);
    }
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;
    DIR* get() const { return dir_; }

private:
    DIR* dir_;
};

// Sets path to the first entry of the pattern's folder that matches, in
// byte order of the names, `.` and `..` left out; returns a problem text or "".
std::string findMatch(std::string_view pattern, std::size_t lastStart, std::string& path) {
    const std::string prefix(pattern.substr(0, lastStart));
    const std::string_view wanted = pattern.substr(lastStart);
    const Directory dir(::opendir(prefix.empty() ? "." : prefix.c_str()));
    if (dir.get() == nullptr) return "cannot open: " + errorText(errno);
    std::string best;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (entry == nullptr) break;
        const std::string_view entryName(entry->d_name);
        if (entryName == "." || entryName == "..") continue;
        if (wildcardMatch(wanted, entryName) && (best.empty() || entryName < best)) best = entryName;
    }
    if (errno != 0) return "cannot read: " + errorText(errno);
    if (best.empty()) return kNoMatch;
    path = prefix + best;
    return {};
}

// Appends the file's bytes to out until it holds `limit` bytes or the file
// ends; returns a problem text or "".
std::string readInto(int fd, std::string& out, std::size_t limit) {
    char chunk[65536];
    while (out.size() < limit) {
        const std::size_t room = limit - out.size();
        const ssize_t n = ::read(fd, chunk, room < sizeof chunk ? room : sizeof chunk);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return "cannot read: " + errorText(errno);
        }
        out.append(chunk, static_cast<std::size_t>(n));
    }
    return {};
}

// Returns a problem text, or "" with the file's bytes in out. O_NONBLOCK
// keeps the open itself from waiting on a pipe or device; the type is then
// checked on the open descriptor so nothing can swap the file in between.
std::string loadBytes(const char* name, std::string& out) {
    const std::string_view whole(name);
    const std::size_t slash = whole.rfind('/');
    const std::size_t lastStart = slash == std::string_view::npos ? 0 : slash + 1;
    std::string matched;
    if (hasWildcard(whole.substr(lastStart))) {
        if (auto problem = findMatch(whole, lastStart, matched); !problem.empty()) return problem;
        name = matched.c_str();
    }

    int fd;
    do {
        fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return "cannot open: " + errorText(errno);
    const Descriptor file(fd);

    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return "cannot open: " + errorText(errno);
    if (!S_ISREG(info.st_mode)) return "not a regular file";

    // The parser refuses the first bytes alone as it would the whole file.
    if (auto problem = readInto(file.get(), out, kHeaderProbeSize); !problem.empty()) return problem;
    if (!hasHeader(out)) return {};
    if (info.st_size > 0) out.reserve(static_cast<std::size_t>(info.st_size));
    return readInto(file.get(), out, std::string::npos);
}

#endif

}  // namespace

ReadResult readFile(const char* name) {
    std::string bytes;
    if (auto problem = loadBytes(name, bytes); !problem.empty()) {
        ReadResult result;
        result.problem = {std::move(problem), 0};
        return result;
    }
    return parse(bytes);
}

}  // namespace vok
