// The title and result screens between attempts, and the pause during play.
#pragma once

constexpr int MESSAGE_COLOR_R = 250, MESSAGE_COLOR_G = 16, MESSAGE_COLOR_B = 0;
constexpr int PAUSE_COLOR_R = 0, PAUSE_COLOR_G = 168, PAUSE_COLOR_B = 224;
constexpr int PAUSE_SLEEP_MS = 10;

// Shows the banner for outcome (title, life lost or level won) and waits; 1 to play the next
// attempt, 0 to leave the game. Entry point, before every attempt.
int show_message_screen(int outcome);
// Shows "PAUSED" straight onto the display. The pause.
void draw_pause_banner();
// The pause phase of read_input: waits for resume or quit, then restores the screen and the
// pacer; may set quit_requested, always ends with pause_requested clear. read_input.
void run_pause(int &pause_requested, int &quit_requested);
