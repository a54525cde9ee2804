// quillvex-trace LEVEL SEED < flags: replays one attempt without SDL, one line per tick,
// so a run can be compared with another build or kept as a regression record.
#include "flags_line.h"
#include "sim/sim.h"
#include "system/system.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

[[noreturn]] static void usage_error(const char *what, const char *text)
{
    fprintf(stderr, "quillvex-trace: %s: '%s' (usage: quillvex-trace LEVEL SEED < flags)\n", what,
            text);
    exit(2);
}

static void print_table(char label, const Actor *table, int32_t top)
{
    printf(" %c %d", label, top);
    for (int32_t k = 0; k < top; ++k) {
        if (table[k].alive)
            printf(" %d:%d,%d,%d", k, table[k].x, table[k].y, table[k].dir);
    }
}

static void print_tick(long tick, const World &w, const TickSounds &sounds)
{
    const Actor &p = w.player;
    const Direction *h = w.heading_history;
    printf("T %ld P %d %d %d %d H %d%d%d%d", tick, p.x, p.y, p.dir, p.alive ? 1 : 0, h[0], h[1],
           h[2], h[3]);
    print_table('R', w.robots, w.robot_top);
    print_table('D', w.discuses, w.discus_top);
    printf(" S");
    for (int k = 0; k < sounds.count; ++k)
        printf(" %d", sounds.ids[k]);
    printf("\n");
}

// Reads one flags line into *flags; 0 at end of input. Anything but 0..15 ends the run.
static int read_flags(long tick, int *flags)
{
    char shown[FLAGS_SHOWN_SIZE];
    FlagsLine line = read_flags_line(stdin, flags, shown);
    // A failed read looks like the end of the input to getc: a folder or a closed stdin
    // would otherwise replay as an empty script.
    if (ferror(stdin)) {
        fprintf(stderr, "quillvex-trace: cannot read flags line %ld: %s\n", tick + 1,
                strerror(errno));
        exit(2);
    }
    if (line == FLAGS_BAD) {
        fprintf(stderr, "quillvex-trace: flags line %ld is not a number from 0 to 15: '%s'\n",
                tick + 1, shown);
        exit(2);
    }
    return line == FLAGS_OK;
}

// A trace cut short by a full disk or a closed stdout must not pass for a whole one. stdout is
// buffered: a write that failed on the way is remembered by ferror, the last of it goes out here.
static void finish_output()
{
    if (fflush(stdout) != 0 || ferror(stdout) || fclose(stdout) != 0) {
        fprintf(stderr, "quillvex-trace: cannot write the trace: %s\n", strerror(errno));
        exit(2);
    }
}

// A closed stdin or stdout fails as its first read or the last write would: under node, which
// fills them with the null device, they would read as an empty script and swallow the trace.
static void check_streams_open()
{
    if (descriptor_closed(0)) {
        fprintf(stderr, "quillvex-trace: cannot read flags line 1: %s\n", strerror(EBADF));
        exit(2);
    }
    if (descriptor_closed(1)) {
        fprintf(stderr, "quillvex-trace: cannot write the trace: %s\n", strerror(EBADF));
        exit(2);
    }
}

int main(int argc, char **argv)
{
    binary_standard_streams();
    // A pipe whose reader has gone fails the write, which the trace reports, as on every build.
    survive_failed_writes();
    if (argc != 3)
        usage_error("expected two arguments", argc > 1 ? argv[1] : "");
    unsigned long long level = 0;
    unsigned long long seed = 0;
    if (!parse_decimal(argv[1], strlen(argv[1]), INT32_MAX, &level) || level < 1)
        usage_error("LEVEL must be a whole number from 1", argv[1]);
    if (!parse_decimal(argv[2], strlen(argv[2]), UINT32_MAX, &seed))
        usage_error("SEED must be a 32-bit unsigned number", argv[2]);

    check_streams_open();
    static World world;
    init_genrand(world.random, static_cast<uint32_t>(seed));
    load_level(world, static_cast<int32_t>(level));
    int flags = 0;
    for (long tick = 0; read_flags(tick, &flags); ++tick) {
        TickSounds sounds = run_tick(world, flags);
        print_tick(tick, world, sounds);
        if (!world.player.alive || world.robot_top == 0)
            break;
    }
    finish_output();
    return 0;
}
