// libFuzzer entry for the stand-in VokDll's reader: any bytes must parse or
// be refused with a problem, without a memory error or a hang.
#include "vok_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const vok::ReadResult result = vok::parse(bytes);
    if (!result.file && result.problem.text.empty()) std::abort();
    if (!result.file) (void)vok::describe("fuzz.vok", result.problem);
    return 0;
}
