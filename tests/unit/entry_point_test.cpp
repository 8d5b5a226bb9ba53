// The entry point: call shapes, its messages, the choice of the file name and
// the library's flag at the open.
#include "support/gateway_fixture.h"
#include "support/platform.h"
#include "support/temp_folder.h"

#include <clocale>
#include <functional>

using fakevok::Call;
using fakevok::Segment;
using testhost::Message;

namespace {

struct ShapeCase {
    const char* label;
    int nlhs;
    std::function<std::vector<const mxArray*>(const std::string& existing)> arguments;
    bool tooMany;
    bool asksLibrary;
};

std::vector<const mxArray*> none(const std::string&) { return {}; }
std::vector<const mxArray*> row(const std::string& path) { return {testhost::charRow(path)}; }
std::vector<const mxArray*> twoArgs(const std::string& path) {
    return {testhost::charRow(path), testhost::charRow(path)};
}
std::vector<const mxArray*> numericArg(const std::string&) { return {testhost::numeric(1, 1)}; }
std::vector<const mxArray*> empty00(const std::string&) { return {testhost::emptyChar(0, 0)}; }
std::vector<const mxArray*> empty10(const std::string&) { return {testhost::emptyChar(1, 0)}; }
std::vector<const mxArray*> twoRows(const std::string& path) {
    return {testhost::charMatrix({path, path})};
}

const ShapeCase kShapes[] = {
    {"no argument, nlhs 0", 0, none, false, true},
    {"no argument, nlhs 1", 1, none, false, true},
    {"no argument, nlhs 2", 2, none, false, true},
    {"no argument, nlhs 3", 3, none, false, true},
    {"existing name, nlhs 0", 0, row, false, false},
    {"existing name, nlhs 1", 1, row, false, false},
    {"existing name, nlhs 2", 2, row, false, false},
    {"existing name, nlhs 3", 3, row, true, false},
    {"two arguments, nlhs 2", 2, twoArgs, false, true},
    {"two arguments, nlhs 3", 3, twoArgs, false, true},
    {"numeric, nlhs 1", 1, numericArg, false, true},
    {"numeric, nlhs 3", 3, numericArg, true, false},
    {"0x0 char, nlhs 2", 2, empty00, false, true},
    {"1x0 char, nlhs 2", 2, empty10, false, true},
    {"two-row char, nlhs 1", 1, twoRows, false, true},
    {"two-row char, nlhs 3", 3, twoRows, true, false},
};

}  // namespace

class CallShapes : public GatewayTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(CallShapes, MessagesLibraryCallsAndSlots) {
    const ShapeCase& c = GetParam();
    TempFolder folder;
    const std::string existing = folder.file("data.vok");
    auto script = libraryFile({Segment::series({1.0f, 2.0f})});
    script.commentBytes = std::string("line\0", 5);

    const auto result = run(script, c.nlhs, c.arguments(existing));

    if (c.tooMany) {
        EXPECT_EQ(testhost::messages(), (std::vector<Message>{testhost::error("", "Too many output arguments")}));
        EXPECT_TRUE(fakevok::calls().empty());
        for (const mxArray* slot : result.outputs) {
            EXPECT_EQ(slot, nullptr);
        }
        return;
    }
    EXPECT_TRUE(testhost::messages().empty());
    EXPECT_EQ(fakevok::callsOf(Call::Kind::FileName).size(), c.asksLibrary ? 1u : 0u);
    const auto opens = fakevok::callsOf(Call::Kind::OpenFile);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].name, c.asksLibrary ? "lib.vok" : existing);
    EXPECT_EQ(opens[0].argument, 0);
    EXPECT_EQ(fakevok::callsOf(Call::Kind::CommentBlock).size(), 1u);

    ASSERT_NE(result.outputs[0], nullptr);
    EXPECT_EQ(testhost::rows(result.outputs[0]), 2u);
    if (c.nlhs >= 2) {
        ASSERT_NE(result.outputs[1], nullptr);
        EXPECT_EQ(testhost::sourceStrings(result.outputs[1]), std::vector<std::string>{"line"});
    } else if (result.outputs.size() > 1) {
        EXPECT_EQ(result.outputs[1], nullptr);
    }
    if (c.nlhs == 3) {
        EXPECT_EQ(result.outputs[2], nullptr) << "slot 3 is never assigned";
    }
}

INSTANTIATE_TEST_SUITE_P(EntryPoint, CallShapes, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return caseName(info.param.label); });

using EntryPoint = GatewayTest;

TEST_F(EntryPoint, NoFileFoundHasIdentifierAndOpensNothing) {
    fakevok::Script script;  // VokFileName answers 1
    fakevok::reset(script);
    ReadNextFlag = 7;
    const auto result = testhost::call(2, {testhost::charRow("/no/such/file.vok")});

    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(testhost::messages(), (std::vector<Message>{testhost::error("VokDll:OpenFile", "No file found.")}));
    EXPECT_EQ(fakevok::callsOf(Call::Kind::FileName).size(), 1u);
    EXPECT_TRUE(fakevok::callsOf(Call::Kind::OpenFile).empty());
    EXPECT_EQ(ReadNextFlag, 7) << "the flag is left alone";
    EXPECT_EQ(result.outputs[0], nullptr);
    EXPECT_EQ(result.outputs[1], nullptr);
}

TEST_F(EntryPoint, LibraryIsAskedWithAnEmptyNameOfFullSize) {
    run(libraryFile({Segment::series({1.0f})}), 1, {testhost::charRow("missing.vok")});
    const auto asked = fakevok::callsOf(Call::Kind::FileName);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].name, "");
    EXPECT_EQ(asked[0].argument, 1024);
}

TEST_F(EntryPoint, AnyLibraryResultButOneGoesOnToTheOpen) {
    for (const int answer : {0, 2, -1}) {
        for (const std::string name : {"lib.vok", ""}) {
            auto script = libraryFile({Segment::series({1.0f})}, name);
            script.fileNameResult = answer;
            const auto result = run(script, 1);
            EXPECT_FALSE(result.error.has_value()) << answer;
            const auto opens = fakevok::callsOf(Call::Kind::OpenFile);
            ASSERT_EQ(opens.size(), 1u) << answer;
            EXPECT_EQ(opens[0].name, name) << answer;
        }
    }
}

TEST_F(EntryPoint, FlagIsClearedBeforeTheOpenAndPrnReadAfterIt) {
    ReadNextFlag = 1;  // left raised by an earlier call
    run(libraryFile({Segment::series({1.0f})}), 2);
    const auto opens = fakevok::callsOf(Call::Kind::OpenFile);
    ASSERT_EQ(opens.size(), 1u) << "the stale flag must not open a further segment";
    EXPECT_EQ(opens[0].readNextFlag, 0);
    const auto comments = fakevok::callsOf(Call::Kind::CommentBlock);
    ASSERT_EQ(comments.size(), 1u);
    EXPECT_TRUE(comments[0].onCurrentState) << "CommentBlock called on an object from before the open";
    EXPECT_EQ(comments[0].argument, 4096);
}

TEST_F(EntryPoint, CommentBlockIsCalledEvenForOneOutput) {
    const auto result = run(libraryFile({Segment::series({1.0f})}), 1);
    EXPECT_EQ(fakevok::callsOf(Call::Kind::CommentBlock).size(), 1u);
    EXPECT_EQ(result.outputs.size(), 1u);
}

class Names : public GatewayTest {
protected:
    TempFolder folder;

    // A path of exactly `length` bytes below the temporary folder.
    std::string pathOfLength(std::size_t length) const {
        std::string path = folder.path();
        while (path.size() + 1 + 200 < length) {
            path += '/' + std::string(199, 'd');
        }
        path += '/';
        path += std::string(length - path.size(), 'f');
        return path;
    }
};

TEST_F(Names, NameOf1023BytesIsCopiedWhole) {
    const std::string name = pathOfLength(1023);
    folder.file(name.substr(folder.path().size() + 1));
    run(libraryFile({Segment::series({1.0f})}), 1, {testhost::charRow(name)});
    EXPECT_TRUE(testhost::messages().empty());
    EXPECT_TRUE(fakevok::callsOf(Call::Kind::FileName).empty());
    ASSERT_EQ(fakevok::callsOf(Call::Kind::OpenFile).size(), 1u);
    EXPECT_EQ(fakevok::callsOf(Call::Kind::OpenFile)[0].name, name);
}

TEST_F(Names, NameOf1024BytesIsCutWithAWarning) {
    const std::string name = pathOfLength(1024);  // nothing by this name, nor its cut form
    const auto result = run(libraryFile({Segment::series({1.0f})}), 1, {testhost::charRow(name)});
    EXPECT_FALSE(result.error.has_value());
    EXPECT_EQ(testhost::messages(),
              (std::vector<Message>{testhost::warning("Not enough space. String is truncated.")}));
    EXPECT_EQ(fakevok::callsOf(Call::Kind::FileName).size(), 1u);
    EXPECT_EQ(fakevok::callsOf(Call::Kind::OpenFile)[0].name, "lib.vok");
}

TEST_F(Names, CutNameThatExistsEndsWithNoFileFound) {
    const std::string cut = pathOfLength(1023);
    folder.file(cut.substr(folder.path().size() + 1));
    const auto result = run(libraryFile({Segment::series({1.0f})}), 2, {testhost::charRow(cut + "tail")});
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(testhost::messages(),
              (std::vector<Message>{testhost::warning("Not enough space. String is truncated."),
                                    testhost::error("VokDll:OpenFile", "No file found.")}));
    EXPECT_TRUE(fakevok::calls().empty()) << "neither VokFileName nor an open";
}

TEST_F(Names, MultibyteNameThatFitsTheBufferIsNotCut) {
    // Ten characters, eleven bytes in the narrow encoding: it fits in 1024.
    // On POSIX the name converts under a UTF-8 locale; on Windows the C
    // runtime's C locale converts every byte.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    if (!testplatform::kWindows) {
        ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
    }
    const std::string file = folder.file("\xc3\xa9tude.vok");
    std::u16string units;
    for (const char c : folder.path() + "/") {
        units += static_cast<char16_t>(c);
    }
    units += u"\u00e9tude.vok";
    testhost::setMultibyteNarrow(true);

    run(libraryFile({Segment::series({1.0f})}), 1, {testhost::charRowUnits(units)});
    std::setlocale(LC_ALL, saved.c_str());

    EXPECT_TRUE(testhost::messages().empty());
    ASSERT_EQ(fakevok::callsOf(Call::Kind::OpenFile).size(), 1u);
    EXPECT_EQ(fakevok::callsOf(Call::Kind::OpenFile)[0].name, file);
}
