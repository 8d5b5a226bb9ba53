// Reads the version resources of built Windows files back through
// version.dll, as Explorer's Details page does, and checks them:
//   version_resource_check file=PATH CHECK... [file=PATH CHECK...]...
// A CHECK is Name=Value (the string Name of the resource's first language
// must be Value; "Numbers" means the fixed file and product versions, as
// a.b.c.d) or a bare Name (that string must be there and not empty).
// Prints what it read; exits non-zero on any difference. PATH may use /.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::wstring wide(const std::string& text) {
    std::wstring result;
    for (const char c : text) {
        result += c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c));
    }
    return result;
}

std::string narrow(const wchar_t* text) {
    std::string result;
    for (; *text != L'\0'; ++text) {
        result += *text < 128 ? static_cast<char>(*text) : '?';
    }
    return result;
}

class VersionResource {
public:
    explicit VersionResource(const std::string& path) {
        // A path that starts with \ is on the current drive, which under
        // Wine maps the Unix root.
        const std::wstring given = wide(path);
        std::wstring name(4096, L'\0');
        const DWORD full = GetFullPathNameW(given.c_str(), static_cast<DWORD>(name.size()), name.data(), nullptr);
        name.resize(full > 0 && full < name.size() ? full : 0);
        if (name.empty()) {
            name = given;
        }
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(name.c_str(), &ignored);
        if (size == 0) {
            return;
        }
        data_.resize(size);
        if (!GetFileVersionInfoW(name.c_str(), 0, size, data_.data())) {
            data_.clear();
            return;
        }
        struct Translation {
            WORD language;
            WORD codePage;
        };
        Translation* translations = nullptr;
        UINT length = 0;
        if (VerQueryValueW(data_.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations),
                           &length) &&
            length >= sizeof(Translation)) {
            wchar_t block[64];
            swprintf(block, 64, L"\\StringFileInfo\\%04x%04x\\", translations->language, translations->codePage);
            block_ = block;
        }
    }

    bool found() const { return !data_.empty(); }

    // The string, or nothing when the resource has none of that name.
    bool string(const std::string& key, std::string& value) {
        wchar_t* text = nullptr;
        UINT length = 0;
        const std::wstring path = block_ + wide(key);
        if (block_.empty() || !VerQueryValueW(data_.data(), path.c_str(), reinterpret_cast<void**>(&text), &length) ||
            text == nullptr) {
            return false;
        }
        value = narrow(text);
        return true;
    }

    // The fixed file and product versions, when both are the same.
    bool numbers(std::string& value) {
        VS_FIXEDFILEINFO* info = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(data_.data(), L"\\", reinterpret_cast<void**>(&info), &length) ||
            length < sizeof(VS_FIXEDFILEINFO) || info->dwSignature != 0xFEEF04BD) {
            return false;
        }
        const auto text = [](DWORD high, DWORD low) {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%u.%u.%u.%u", static_cast<unsigned>(HIWORD(high)),
                          static_cast<unsigned>(LOWORD(high)), static_cast<unsigned>(HIWORD(low)),
                          static_cast<unsigned>(LOWORD(low)));
            return std::string(buffer);
        };
        const std::string file = text(info->dwFileVersionMS, info->dwFileVersionLS);
        const std::string product = text(info->dwProductVersionMS, info->dwProductVersionLS);
        value = file;
        if (value != product) {
            value += " (product " + product + ")";
        }
        return true;
    }

private:
    std::vector<unsigned char> data_;
    std::wstring block_;
};

}  // namespace

int main(int argc, char** argv) {
    int failures = 0;
    std::string path;
    VersionResource* resource = nullptr;
    std::vector<VersionResource> resources;
    resources.reserve(static_cast<std::size_t>(argc));
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("file=", 0) == 0) {
            path = argument.substr(5);
            resources.emplace_back(path);
            resource = &resources.back();
            if (!resource->found()) {
                std::printf("FAIL %s: no version resource\n", path.c_str());
                ++failures;
            }
            continue;
        }
        if (resource == nullptr) {
            std::printf("usage: version_resource_check file=PATH CHECK...\n");
            return 2;
        }
        if (!resource->found()) {
            continue;
        }
        const std::size_t equals = argument.find('=');
        const std::string key = argument.substr(0, equals);
        std::string value;
        const bool present = key == "Numbers" ? resource->numbers(value) : resource->string(key, value);
        const bool good = present && (equals == std::string::npos ? !value.empty() : value == argument.substr(equals + 1));
        std::printf("%s %s: %s = %s\n", good ? "ok  " : "FAIL", path.c_str(), key.c_str(),
                    present ? ("\"" + value + "\"").c_str() : "(none)");
        if (!good) {
            if (equals != std::string::npos) {
                std::printf("     wanted \"%s\"\n", argument.substr(equals + 1).c_str());
            }
            ++failures;
        }
    }
    if (resources.empty()) {
        std::printf("usage: version_resource_check file=PATH CHECK...\n");
        return 2;
    }
    return failures == 0 ? 0 : 1;
}
