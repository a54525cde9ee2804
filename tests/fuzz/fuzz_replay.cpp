// Replays every input the fuzz targets keep, seeds and the inputs that once broke them,
// through the target built by the normal compiler: a kept failure stays a failing test.
// Each folder is read when the test runs, so an input just found counts at once.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

TEST(FuzzReplay, EveryKeptInputPassesTheTarget)
{
    int replayed = 0;
    for (const char *folder : {QUILLVEX_FUZZ_SEEDS, QUILLVEX_FUZZ_REGRESSIONS}) {
        ASSERT_TRUE(fs::is_directory(folder)) << folder;
        for (const auto &entry : fs::directory_iterator(folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
            // A broken check aborts the whole run; the name printed first tells which input.
            fprintf(stderr, "replaying %s\n", entry.path().c_str());
            EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0) << entry.path();
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0);
    // The empty input, which no file holds.
    EXPECT_EQ(LLVMFuzzerTestOneInput(nullptr, 0), 0);
}

} // namespace
