// The stand-in's file loader for Windows.
#include "vok_load.h"
#include "vok_reader.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace vok {
namespace {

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

}  // namespace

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

}  // namespace vok
