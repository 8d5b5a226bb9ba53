// The existence test against real files in a temporary folder.
#include "gateway/gateway.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

class PathExists : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new TempFolder;
        folder->file("dir/alpha.vok");
        folder->file("dir/abc.vok");
        folder->file("dir/[ab].vok");
        folder->file("dir/notes.txt");
        folder->folder("dir/sub");
        folder->file("w*/a.vok");  // a folder whose name holds a wildcard character
        folder->file("\xc3\xa9t\xc3\xa9.vok");
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    static std::string at(const std::string& relative) { return folder->path() + "/" + relative; }
    static TempFolder* folder;
};

TempFolder* PathExists::folder = nullptr;

struct NameCase {
    const char* relative;
    bool passes;
};

TEST_F(PathExists, FilesFoldersAndPatterns) {
    const NameCase cases[] = {
        {"dir/alpha.vok", true},
        {"dir", true},
        {"dir/sub", true},
        {"dir/missing.vok", false},
        {"missing/alpha.vok", false},
        {"dir/*.vok", true},
        {"dir/a?c.vok", true},
        {"dir/*", true},
        {"dir/al*k", true},
        {"dir/*.xyz", false},
        {"dir/??.vok", false},
        {"dir/abc.vok?", false},
        {"d*/alpha.vok", false},   // a wildcard in a folder component never matches
        {"d?r/*.vok", false},
        {"w*/a.vok", false},
        {"w*/*.vok", false},
        {"dir/[ab].vok", true},    // brackets are literal
        {"dir/[ab]*", true},
        {"dir/[a]*", false},       // no character classes
        {"dir/\\*", false},        // backslash is literal, not an escape
        {"nowhere/*.vok", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pathExists(at(c.relative).c_str()), c.passes) << c.relative;
    }
}

TEST_F(PathExists, RelativePatternsSearchTheCurrentFolder) {
    EXPECT_TRUE(pathExists("*"));
    EXPECT_FALSE(pathExists("*.no-such-extension-here"));
    EXPECT_TRUE(pathExists("/*"));
}

TEST_F(PathExists, EmptyNameNeverPasses) { EXPECT_FALSE(pathExists("")); }

TEST_F(PathExists, NameMustConvertUnderTheCurrentLocale) {
    const std::string name = at("\xc3\xa9t\xc3\xa9.vok");
    const std::string latin1 = folder->file("\xe9t\xe9.vok");
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    for (const char* byteLocale : {"C", "POSIX"}) {
        ASSERT_NE(std::setlocale(LC_ALL, byteLocale), nullptr);
        EXPECT_TRUE(pathExists(name.c_str())) << byteLocale << ": each byte is its own code point";
        EXPECT_TRUE(pathExists(latin1.c_str())) << byteLocale;
        EXPECT_FALSE(pathExists(at("\xe9-missing.vok").c_str())) << byteLocale;
    }
    ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
    EXPECT_TRUE(pathExists(name.c_str()));
    EXPECT_FALSE(pathExists(latin1.c_str())) << "not valid UTF-8, so it does not convert";
    std::setlocale(LC_ALL, saved.c_str());
}

TEST_F(PathExists, LeavesNoDescriptorOpen) {
    const int before = openDescriptorCount();
    const std::string names[] = {at("dir/*.vok"), at("dir/*.xyz"), at("dir/alpha.vok"), at("nowhere/*"),
                                 at("dir/missing")};
    for (int i = 0; i < 3000; ++i) {
        pathExists(names[i % 5].c_str());
    }
    EXPECT_EQ(openDescriptorCount(), before);
}

}  // namespace
