// Temporary folders for the unit tests; what differs by platform is in
// platform_posix.cpp and platform_windows.cpp.
#include "support/temp_folder.h"

#include "support/platform.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TempFolder::TempFolder() : path_(testplatform::makeTempFolder()) {}

TempFolder::~TempFolder() {
    std::error_code ignored;
    fs::remove_all(testplatform::nativePath(path_), ignored);
}

std::string TempFolder::file(const std::string& relative, const std::string& contents) const {
    const std::string full = path_ + "/" + relative;
    const fs::path native = testplatform::nativePath(full);
    fs::create_directories(native.parent_path());
    std::ofstream(native, std::ios::binary) << contents;
    return full;
}

std::string TempFolder::folder(const std::string& relative) const {
    const std::string full = path_ + "/" + relative;
    fs::create_directories(testplatform::nativePath(full));
    return full;
}
