// SDL 2 in a browser page: the page's own loop, its visibility and its downloads.
#include <emscripten.h>
#include <emscripten/html5.h>

#include "SDL.h"

#include "port/backend.h"
#include "port/browser.h"
#include "system/system.h"

static void (*on_hidden)(bool);

static EM_BOOL visibility_changed(int, const EmscriptenVisibilityChangeEvent *event, void *)
{
    on_hidden(event->hidden != 0);
    return EM_FALSE;
}

void run_animation_frames(void (*frame)(), void (*hidden)(bool))
{
    on_hidden = hidden;
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, visibility_changed);
    // Frame rate 0: the browser's animation frames; no simulated endless loop, main returns.
    emscripten_set_main_loop(frame, 0, 0);
}

void end_animation_frames()
{
    emscripten_cancel_main_loop();
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    EM_ASM({
        if (Module['gameEnded'])
            Module['gameEnded']();
    });
}

// SDL's own update of the window's surface converts and draws the whole 640x480 picture
// every frame, where the game changes a few sprites' rectangles: this draws just those, into
// the image SDL keeps for the canvas (Module.SDL2.image, made by SDL's first whole update), its
// pixels the surface's bytes (R, G, B, then a byte set opaque) as SDL's update copies them.
// clang-format off
EM_JS(int, put_rect_list, (const void *pixels, int w, int h, int pitch, const SDL_Rect *rects,
                           int count), {
    var SDL2 = Module['SDL2'];
    if (!SDL2 || !SDL2.image || SDL2.ctxCanvas !== Module['canvas'] || SDL2.w !== w ||
        SDL2.h !== h || SDL2.imageCtx !== SDL2.ctx)
        return 0;
    var data = SDL2.image.data;
    if (SDL2.data32Data !== data) {
        SDL2.data32 = new Int32Array(data.buffer);
        SDL2.data8 = new Uint8Array(data.buffer);
        SDL2.data32Data = data;
    }
    var data32 = SDL2.data32;
    var data8 = SDL2.data8;
    var words = pitch >> 2;
    for (var k = 0; k < count; k++) {
        var r = (rects >> 2) + 4 * k;
        var x = HEAP32[r], y = HEAP32[r + 1], rw = HEAP32[r + 2], rh = HEAP32[r + 3];
        for (var row = y; row < y + rh; row++) {
            var src = (pixels >> 2) + row * words + x;
            var dst = row * w + x;
            data32.set(HEAP32.subarray(src, src + rw), dst);
            for (var i = dst * 4 + 3, end = (dst + rw) * 4; i < end; i += 4)
                data8[i] = 0xff;
        }
        SDL2.ctx.putImageData(SDL2.image, 0, 0, x, y, rw, rh);
    }
    return 1;
});
// clang-format on

bool put_rects_on_canvas(const SDL_Surface *shown, const SDL_Rect *rects, int count)
{
    return put_rect_list(shown->pixels, shown->w, shown->h, shown->pitch, rects, count) != 0;
}

// Called by the page (Module._page_lost_focus) when it has lost the focus and stays in view.
extern "C" EMSCRIPTEN_KEEPALIVE void page_lost_focus()
{
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    event.window.data1 = PAGE_FOCUS_LOST;
    SDL_PushEvent(&event);
}

// The file's bytes go to the player as a download of the same name; the page keeps no copy.
// The body is JavaScript, which the C++ formatter would mangle.
// clang-format off
EM_JS(void, download_file, (const char *path_text), {
    var path = UTF8ToString(path_text);
    var bytes = FS.readFile(path);
    FS.unlink(path);
    var link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes], {type : "image/bmp"}));
    link.download = path.substring(path.lastIndexOf("/") + 1);
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(link.href); }, 10000);
});
// clang-format on

void offer_file(const char *path)
{
    download_file(path);
}

// A player of the page has no console: the page shows the fatal message in place of its
// starting text.
// clang-format off
EM_JS(void, show_on_page, (const char *text), {
    if (Module['gameFailed'])
        Module['gameFailed'](UTF8ToString(text));
});
// clang-format on

void show_fatal_message(const char *message)
{
    show_on_page(message);
}
