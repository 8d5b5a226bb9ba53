// File access of the stand-in VokDll's reader: loads a regular file's bytes
// for the parser and refuses anything else before reading from it.
#include "vok_reader.h"

#include <cerrno>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <filesystem>
#include <fstream>
#include <iterator>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vok {
namespace {

std::string errorText(int error) { return std::generic_category().message(error); }

#ifdef _WIN32

// Returns a problem text, or "" with the file's bytes in out.
std::string loadBytes(const char* name, std::string& out) {
    const std::filesystem::path path(name);
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found)
        return "cannot open: " + errorText(ENOENT);
    if (ec) return "cannot open: " + ec.message();
    if (!std::filesystem::is_regular_file(status)) return "not a regular file";
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot open: " + errorText(EACCES);
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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

// Returns a problem text, or "" with the file's bytes in out. O_NONBLOCK
// keeps the open itself from waiting on a pipe or device; the type is then
// checked on the open descriptor so nothing can swap the file in between.
std::string loadBytes(const char* name, std::string& out) {
    int fd;
    do {
        fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return "cannot open: " + errorText(errno);
    const Descriptor file(fd);

    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return "cannot open: " + errorText(errno);
    if (!S_ISREG(info.st_mode)) return "not a regular file";

    if (info.st_size > 0) out.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(file.get(), chunk, sizeof chunk);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return "cannot read: " + errorText(errno);
        }
        out.append(chunk, static_cast<std::size_t>(n));
    }
    return {};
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
