#include "gfx/display.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "SDL_image.h"
#include "base/asset_files.h"
#include "base/fatal.h"
#include "base/random.h"
#include "port/backend.h"
#include "sim/sim.h"
#include "system/regular_file.h"
#include "system/system.h"

static SDL_Surface *pictures[IMAGE_COUNT];
static DirtyRects dirty_list;

static SDL_Surface *screen;
static SDL_Surface *back_buffer;

// What the pending list covers besides its entries one by one, so that a copy to the screen
// moves each pixel once: an entry over the whole screen makes every other copy needless, and
// a picture's rectangle lying on field cells that are listed whole goes with them.
static bool whole_screen_listed;
static bool cell_listed[CELL_COUNT];
// The field cell a rectangle is not.
static const int NO_CELL = -1;

static_assert(PICTURE_FILE_COUNT == IMAGE_COUNT, "one file per picture");
// The floor and the walls are opaque; the moving pictures show the floor round them.
static const bool IMAGE_KEYED[IMAGE_COUNT] = {false, false, true, true, true, true};

// Screenshot names: eight random letters; redrawn on a clash so no file is ever replaced.
static const char SCREENSHOT_TEMPLATE[] = "xxxxxxxx.bmp";
static const int SCREENSHOT_LETTERS = 8;
static const int SCREENSHOT_NAME_TRIES = 16;
static const int ALPHABET_LETTERS = 26;
// Added to the name while the picture is being written.
static const char SCREENSHOT_PART_SUFFIX[] = ".part";

static const SDL_Rect WHOLE_SCREEN = {0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};

// The pictures fill the maze's 24-pixel cells. One larger than the screen could never be seen
// whole on it, and every pixel costs memory and start-up time before the title (the search for
// an unused colour sorts them all): a 30000-pixel square, 109 KB as a PNG, took a minute and
// 8.8 GB. The size is read from the file's header, before the decoder makes a surface of it.
static const unsigned long PICTURE_MAX_WIDTH = SCREEN_WIDTH;
static const unsigned long PICTURE_MAX_HEIGHT = SCREEN_HEIGHT;
// Where a picture's header gives its size. SDL_image knows a picture by its content, not its
// name, and sizes any format unread: the game takes PNG, its own pictures', and BMP, the one SDL
// itself writes (and the display tests make theirs with).
struct PictureFormat {
    const char *signature;
    size_t signature_size;
    const char *tag; // what must follow at tag_at for the size to be there, or null
    size_t tag_at;
    size_t width_at; // then the height; 32-bit fields
    bool big_endian;
};
static const char PNG_SIGNATURE[] = "\x89PNG\r\n\x1a\n";
static const char BMP_SIGNATURE[] = "BM";
static const size_t TAG_SIZE = 4;
static const int FIELD_32 = 4;
static const int FIELD_16 = 2;
static const int BYTE_BITS = 8;
// The first chunk, its tag at 12 and the width at 16.
static const PictureFormat PNG_FORMAT = {PNG_SIGNATURE, sizeof PNG_SIGNATURE - 1, "IHDR", 12, 16,
                                         true};
// Windows' header, 40 bytes or more, after the file's 14: a height below zero runs top down.
// OS/2's of 12 bytes, with 16-bit fields, SDL_image reads as well.
static const PictureFormat BMP_FORMAT = {BMP_SIGNATURE, sizeof BMP_SIGNATURE - 1, nullptr, 0, 18,
                                         false};
static const size_t BMP_HEADER_SIZE_AT = 14;
static const unsigned long BMP_OS2_HEADER = 12;
// A 32-bit height above this is one below zero.
static const unsigned long BMP_HEIGHT_MAX = 0x7fffffffUL;
static const unsigned long long FIELD_32_RANGE = 0x100000000ULL;
static const size_t PICTURE_HEADER_END = 26;

static Uint32 background_pixel()
{
    return SDL_MapRGB(screen->format, BACKGROUND_COLOR.r, BACKGROUND_COLOR.g, BACKGROUND_COLOR.b);
}

static Uint32 pixel_value(const Uint8 *row, int x, int bytes)
{
    const Uint8 *p = row + x * bytes;
    switch (bytes) {
    case 1:
        return *p;
    case 2:
        return *reinterpret_cast<const Uint16 *>(p);
    case 3:
        return SDL_BYTEORDER == SDL_LIL_ENDIAN ? p[0] | p[1] << BYTE_BITS | p[2] << 2 * BYTE_BITS
                                               : p[2] | p[1] << BYTE_BITS | p[0] << 2 * BYTE_BITS;
    default:
        return *reinterpret_cast<const Uint32 *>(p);
    }
}

static int compare_pixels(const void *a, const void *b)
{
    Uint32 p = *static_cast<const Uint32 *>(a), q = *static_cast<const Uint32 *>(b);
    return p < q ? -1 : p > q;
}

// The run-length blitter copies an opaque picture's row with one memcpy, where SDL's plain
// copy on x86 moves it 8 bytes at a time; a colour key that no pixel of the picture has makes
// every pixel opaque, so what is drawn stays the same. Left unkeyed when every value is in
// use (possible only with a palette).
static void key_with_unused_pixel(SDL_Surface *picture, const char *file_name)
{
    int count = picture->w * picture->h;
    int bytes = picture->format->BytesPerPixel;
    Uint32 *values = static_cast<Uint32 *>(malloc(sizeof(Uint32) * (count > 0 ? count : 1)));
    // A page's memory runs out long before a desktop's, at pictures far larger than the game's.
    if (!values)
        fatal("Could not read image %s: no memory for its %dx%d pixels", file_name, picture->w,
              picture->h);
    if (SDL_LockSurface(picture) < 0)
        fatal("Could not read image %s: %s", file_name, SDL_GetError());
    for (int y = 0; y < picture->h; ++y) {
        const Uint8 *row = static_cast<const Uint8 *>(picture->pixels) + y * picture->pitch;
        for (int x = 0; x < picture->w; ++x)
            values[y * picture->w + x] = pixel_value(row, x, bytes) & ~picture->format->Amask;
    }
    SDL_UnlockSurface(picture);
    qsort(values, count, sizeof(Uint32), compare_pixels);
    Uint32 unused = 0;
    for (int k = 0; k < count && values[k] <= unused; ++k)
        if (values[k] == unused)
            ++unused;
    free(values);
    Uint32 largest =
        bytes == static_cast<int>(sizeof(Uint32)) ? 0xffffffffu : (1u << (BYTE_BITS * bytes)) - 1;
    if (unused <= largest && !set_color_key(picture, unused))
        fatal("Could not key image %s: %s", file_name, SDL_GetError());
}

static unsigned long read_field(const unsigned char *p, int bytes, bool big_endian)
{
    unsigned long value = 0;
    for (int k = 0; k < bytes; ++k)
        value = value << BYTE_BITS | p[big_endian ? k : bytes - 1 - k];
    return value;
}

static bool has_signature(const unsigned char *header, size_t got, const PictureFormat &f)
{
    return got >= f.signature_size && memcmp(header, f.signature, f.signature_size) == 0;
}

// The width and height a header gives; false where it holds none, which the decoder then
// refuses in its own words.
static bool read_picture_size(const unsigned char *header, size_t got, const PictureFormat &f,
                              unsigned long *w, unsigned long *h)
{
    if (got < PICTURE_HEADER_END || (f.tag && memcmp(header + f.tag_at, f.tag, TAG_SIZE) != 0))
        return false;
    int bytes = FIELD_32;
    if (&f == &BMP_FORMAT &&
        read_field(header + BMP_HEADER_SIZE_AT, FIELD_32, false) == BMP_OS2_HEADER)
        bytes = FIELD_16;
    *w = read_field(header + f.width_at, bytes, f.big_endian);
    *h = read_field(header + f.width_at + bytes, bytes, f.big_endian);
    if (&f == &BMP_FORMAT && bytes == FIELD_32 && *h > BMP_HEIGHT_MAX)
        *h = FIELD_32_RANGE - *h;
    return true;
}

// Ends the game unless the file is a PNG or BMP within the pictures' bounds.
static void check_picture_header(const char *file_name)
{
    if (const char *why = cannot_open(file_name))
        fatal("Error loading image %s: %s", file_name, why);
    unsigned char header[PICTURE_HEADER_END];
    FILE *file = fopen(file_name, "rb");
    size_t got = file ? fread(header, 1, sizeof header, file) : 0;
    if (file)
        fclose(file);
    const PictureFormat *f = has_signature(header, got, PNG_FORMAT)   ? &PNG_FORMAT
                             : has_signature(header, got, BMP_FORMAT) ? &BMP_FORMAT
                                                                      : nullptr;
    if (!f)
        fatal("Error loading image %s: not a PNG file (%s)", file_name,
              got == 0 ? "the file is empty" : "no PNG signature");
    unsigned long w = 0, h = 0;
    if (read_picture_size(header, got, *f, &w, &h) &&
        (w > PICTURE_MAX_WIDTH || h > PICTURE_MAX_HEIGHT))
        fatal("Error loading image %s: %lux%lu pixels, larger than the screen (%lux%lu)", file_name,
              w, h, PICTURE_MAX_WIDTH, PICTURE_MAX_HEIGHT);
}

// Loads a picture, keys COLOR_KEY if keyed, converts it to the display's format. The picture
// is run-length accelerated, an opaque one on a key none of its pixels has.
static SDL_Surface *load_image(const char *file_name, bool keyed)
{
    if (const char *kind = not_a_regular_file(file_name))
        fatal("Error loading image %s: %s, not a regular file", file_name, kind);
    check_picture_header(file_name);
    SDL_Surface *loaded = IMG_Load(file_name);
    if (!loaded)
        fatal("Error loading image %s: %s", file_name, SDL_GetError());
    if (keyed) {
        // Run-length acceleration skips the keyed runs instead of testing every pixel; the
        // pixels drawn are the same. The flags travel with the conversion below.
        Uint32 key = SDL_MapRGB(loaded->format, COLOR_KEY.r, COLOR_KEY.g, COLOR_KEY.b);
        if (!set_color_key(loaded, key))
            fatal("Could not make image %s transparent: %s", file_name, SDL_GetError());
    }
    SDL_Surface *converted = to_display_format(loaded);
    if (!converted)
        fatal("Could not convert image %s: %s", file_name, SDL_GetError());
    SDL_FreeSurface(loaded);
    if (!keyed)
        key_with_unused_pixel(converted, file_name);
    return converted;
}

// SDL encodes a run-length picture on its first blit to a surface; doing that now keeps the
// drawing during play free of allocations. The corner drawn on gets the fresh buffer's zeros
// back.
static void prepare_blits(SDL_Surface *image)
{
    SDL_Rect corner = make_rect(0, 0, image->w, image->h);
    SDL_BlitSurface(image, nullptr, back_buffer, &corner);
    SDL_FillRect(back_buffer, &corner, 0);
}

void init_video()
{
    if (!start_sdl())
        fatal("SDL error: %s", SDL_GetError());
    atexit(SDL_Quit);
    screen = open_display(SCREEN_WIDTH, SCREEN_HEIGHT, "Quillvex");
    if (!screen)
        fatal("SDL error: %s", SDL_GetError());
    const SDL_PixelFormat *f = screen->format;
    back_buffer = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_WIDTH, SCREEN_HEIGHT, f->BitsPerPixel,
                                       f->Rmask, f->Gmask, f->Bmask, f->Amask);
    if (!back_buffer)
        fatal("SDL error: %s", SDL_GetError());
    // A palettized display (the dummy driver's) hands the back buffer its own colours.
    if (f->palette)
        set_palette(back_buffer, f->palette);
    for (int id = 0; id < IMAGE_COUNT; ++id) {
        pictures[id] = load_image(PICTURE_FILES[id], IMAGE_KEYED[id]);
        prepare_blits(pictures[id]);
    }
}

static void list_whole_screen_only()
{
    dirty_list.count = 1;
    dirty_list.rects[0] = WHOLE_SCREEN;
    whole_screen_listed = true;
}

static void empty_list()
{
    dirty_list.count = 0;
    whole_screen_listed = false;
    memset(cell_listed, 0, sizeof cell_listed);
}

// The field cell whose whole square r is, or NO_CELL.
static int field_cell_of(const SDL_Rect &r)
{
    int x = r.x - FIELD_ORIGIN_X, y = r.y - FIELD_ORIGIN_Y;
    if (r.w != CELL_SIZE || r.h != CELL_SIZE || x < 0 || y < 0 || x % CELL_SIZE != 0 ||
        y % CELL_SIZE != 0 || x >= GRID_SIZE * CELL_SIZE || y >= GRID_SIZE * CELL_SIZE)
        return NO_CELL;
    return x / CELL_SIZE + GRID_SIZE * (y / CELL_SIZE);
}

static void note_listed(const SDL_Rect &r)
{
    if (r.x <= 0 && r.y <= 0 && r.x + r.w >= SCREEN_WIDTH && r.y + r.h >= SCREEN_HEIGHT) {
        whole_screen_listed = true;
        return;
    }
    int cell = field_cell_of(r);
    if (cell != NO_CELL)
        cell_listed[cell] = true;
}

void clear_back_buffer()
{
    SDL_FillRect(back_buffer, nullptr, background_pixel());
    list_whole_screen_only();
}

void add_dirty_rect(const SDL_Rect &r)
{
    // A full list would overflow; the whole screen covers every pending entry and any to come
    // before the flush, so the display stays correct.
    if (dirty_list.count >= MAX_DIRTY_RECTS) {
        list_whole_screen_only();
        return;
    }
    dirty_list.rects[dirty_list.count++] = r;
    note_listed(r);
}

SDL_Rect make_rect(int x, int y, int w, int h)
{
    SDL_Rect r;
    r.x = static_cast<Sint16>(x);
    r.y = static_cast<Sint16>(y);
    r.w = static_cast<Uint16>(w);
    r.h = static_cast<Uint16>(h);
    return r;
}

// Cuts r down to the part on the screen, as a blit leaves its destination rectangle; nothing
// left makes it empty.
static void clip_to_screen(SDL_Rect &r)
{
    int x0 = r.x < 0 ? 0 : r.x, y0 = r.y < 0 ? 0 : r.y;
    int x1 = r.x + r.w > SCREEN_WIDTH ? SCREEN_WIDTH : r.x + r.w;
    int y1 = r.y + r.h > SCREEN_HEIGHT ? SCREEN_HEIGHT : r.y + r.h;
    if (x1 <= x0 || y1 <= y0) {
        r.w = 0;
        r.h = 0;
        return;
    }
    r = make_rect(x0, y0, x1 - x0, y1 - y0);
}

void fill_background_rect(int x, int y, int w, int h)
{
    SDL_Rect r = make_rect(x, y, w, h);
    // SDL 1.2's fill cuts r down to what it filled, SDL 2's leaves it: cut here, the same on both.
    clip_to_screen(r);
    SDL_FillRect(back_buffer, &r, background_pixel());
    add_dirty_rect(r);
}

// True when r lies on field cells that are all listed whole, so copying them copies r.
static bool on_listed_cells(const SDL_Rect &r)
{
    int x = r.x - FIELD_ORIGIN_X, y = r.y - FIELD_ORIGIN_Y;
    if (x < 0 || y < 0 || x + r.w > GRID_SIZE * CELL_SIZE || y + r.h > GRID_SIZE * CELL_SIZE)
        return false;
    for (int j = y / CELL_SIZE; j <= (y + r.h - 1) / CELL_SIZE; ++j)
        for (int i = x / CELL_SIZE; i <= (x + r.w - 1) / CELL_SIZE; ++i)
            if (!cell_listed[i + GRID_SIZE * j])
                return false;
    return true;
}

// The back buffer and the screen share one format, so a copy is a copy of bytes, row by row.
static void copy_area(const SDL_Rect &r)
{
    int bytes = screen->format->BytesPerPixel;
    size_t row = static_cast<size_t>(r.w) * bytes;
    const Uint8 *from =
        static_cast<const Uint8 *>(back_buffer->pixels) + r.y * back_buffer->pitch + r.x * bytes;
    Uint8 *to = static_cast<Uint8 *>(screen->pixels) + r.y * screen->pitch + r.x * bytes;
    for (int k = 0; k < r.h; ++k)
        memcpy(to + k * screen->pitch, from + k * back_buffer->pitch, row);
}

static void copy_listed_areas()
{
    if (whole_screen_listed) {
        copy_area(WHOLE_SCREEN);
        return;
    }
    for (int k = 0; k < dirty_list.count; ++k) {
        const SDL_Rect &r = dirty_list.rects[k];
        if (r.w != 0 && r.h != 0 && (field_cell_of(r) != NO_CELL || !on_listed_cells(r)))
            copy_area(r);
    }
}

void copy_dirty_to_screen()
{
    // The update that may follow receives the entries, so they must not reach past the edges.
    for (int k = 0; k < dirty_list.count; ++k)
        clip_to_screen(dirty_list.rects[k]);
    // A screen that cannot be locked now cannot be drawn on; a blit would fail the same way.
    if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) < 0)
        return;
    copy_listed_areas();
    if (SDL_MUSTLOCK(screen))
        SDL_UnlockSurface(screen);
}

void flush_dirty()
{
    copy_dirty_to_screen();
    present_rects(screen, dirty_list.count, dirty_list.rects);
    empty_list();
}

void flush_full_screen()
{
    list_whole_screen_only();
    flush_dirty();
}

static void draw_screenshot_name(Random &random, char *name)
{
    for (int k = 0; k < SCREENSHOT_LETTERS; ++k)
        name[k] = static_cast<char>('a' + random_below(random, ALPHABET_LETTERS));
}

// Writes the screen to a new file of that name; false, with no file left, when it could not
// be written whole. SDL's own close drops the result of the final flush, where a full disk
// shows, so the stream is closed here; SDL's writer reports a failure as an error text, so an
// old one is cleared first.
static bool write_screen_to(const char *name)
{
    // Created exclusively: an existing file of that name is never touched.
    int fd = create_new_file(name);
    if (fd < 0)
        return false;
    FILE *file = fdopen(fd, "wb");
    if (!file) {
        close(fd);
        remove(name);
        return false;
    }
    SDL_ClearError();
    SDL_RWops *out = SDL_RWFromFP(file, SDL_FALSE);
    bool written = out && SDL_SaveBMP_RW(screen, out, 0) == 0;
    if (out)
        SDL_RWclose(out);
    if (fclose(file) != 0 || !written) {
        remove(name);
        return false;
    }
    return true;
}

void save_screenshot(Random &random)
{
    // The picture is written under a name of its own and given the screenshot's name once
    // whole, so a game ended part-way (a signal, a crash) leaves no cut picture behind.
    char name[sizeof SCREENSHOT_TEMPLATE];
    char part[sizeof SCREENSHOT_TEMPLATE + sizeof SCREENSHOT_PART_SUFFIX - 1];
    for (int attempt = 0; attempt < SCREENSHOT_NAME_TRIES; ++attempt) {
        memcpy(name, SCREENSHOT_TEMPLATE, sizeof name);
        draw_screenshot_name(random, name);
        snprintf(part, sizeof part, "%s%s", name, SCREENSHOT_PART_SUFFIX);
        if (!write_screen_to(part)) {
            if (errno == EEXIST)
                continue;
            return;
        }
        if (move_to_free_name(part, name)) {
            offer_file(name);
            return;
        }
        int failure = errno;
        remove(part);
        if (failure != EEXIST)
            return;
    }
}

SDL_Surface *get_screen()
{
    return screen;
}

SDL_Surface *get_back_buffer()
{
    return back_buffer;
}

SDL_Surface *picture(ImageId id)
{
    return pictures[id];
}

const DirtyRects &dirty_rects()
{
    return dirty_list;
}

void close_video()
{
    for (SDL_Surface *&p : pictures) {
        SDL_FreeSurface(p);
        p = nullptr;
    }
    SDL_FreeSurface(back_buffer);
    back_buffer = nullptr;
}
