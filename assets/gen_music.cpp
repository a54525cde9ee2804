// Writes "repbeat.it", the game's background music: an Impulse Tracker module in sample mode
// with nine synthesized samples (music_samples.h) and the tune's ten patterns (music_song.h),
// laid out as both the game's module players take it (it_writer.h).
//
// Usage: gen_music OUTPUT_FILE

#include "it_writer.h"
#include "music_samples.h"
#include "music_song.h"

#include <cstdint>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FILE\n", argv[0]);
        return 2;
    }
    ItModule tune = make_tune();
    tune.samples = make_samples();
    const std::vector<uint8_t> module = write_it(tune);
    FILE *file = std::fopen(argv[1], "wb");
    const bool written =
        file && std::fwrite(module.data(), 1, module.size(), file) == module.size();
    if (!file || std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "gen_music: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
