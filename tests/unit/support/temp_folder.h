// A temporary folder for tests that need real files, removed afterwards.
#ifndef TQ7_TESTS_TEMP_FOLDER_H
#define TQ7_TESTS_TEMP_FOLDER_H

#include <string>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    // Creates a file (and any missing folders) below the folder; returns its path.
    std::string file(const std::string& relative, const std::string& contents = "") const;
    std::string folder(const std::string& relative) const;

private:
    std::string path_;
};

// Number of file descriptors this process holds open.
int openDescriptorCount();

#endif
