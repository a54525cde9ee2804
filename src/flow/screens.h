// The title and result screens between attempts, and the pause during play.
#pragma once

constexpr int PAUSE_SLEEP_MS = 10;

// Shows the banner for outcome (title, life lost or level won) and waits; 1 to play the next
// attempt, 0 to leave the game. Entry point, before every attempt.
int show_message_screen(int outcome);
// Shows "PAUSED" and waits for resume or quit while the held directions follow the keys; then
// restores the screen and restarts the pacer. Returns INPUT_QUIT or InputFlags. SDL_QUIT exits
// the process with status 0. Play loop, when read_input asks for a pause.
int run_pause();
