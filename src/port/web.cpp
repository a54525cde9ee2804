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
