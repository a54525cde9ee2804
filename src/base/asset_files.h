// The thirteen files the game reads from its folder at start-up, named once: the game opens
// them by these paths, the build makes them under these names (assets/CMakeLists.txt reads
// this file) and the tests take them from here.
#pragma once

// In ImageId order.
constexpr int PICTURE_FILE_COUNT = 6;
constexpr const char *PICTURE_FILES[PICTURE_FILE_COUNT] = {
    "./floor.png", "./wall.png", "./robot.png", "./ball.png", "./discus-h.png", "./discus-v.png",
};
// In SoundId order.
constexpr int SOUND_FILE_COUNT = 5;
constexpr const char *SOUND_FILES[SOUND_FILE_COUNT] = {
    "./ball.wav", "./discus.wav", "./robot.wav", "./tick.wav", "./timeup.wav",
};
constexpr const char MUSIC_FILE[] = "./repbeat.it";
constexpr const char FONT_FILE[] = "./font.ttf";

constexpr int ASSET_FILE_COUNT = PICTURE_FILE_COUNT + SOUND_FILE_COUNT + 2;
constexpr const char *ASSET_FILES[ASSET_FILE_COUNT] = {
    PICTURE_FILES[0], PICTURE_FILES[1], PICTURE_FILES[2], PICTURE_FILES[3], PICTURE_FILES[4],
    PICTURE_FILES[5], SOUND_FILES[0],   SOUND_FILES[1],   SOUND_FILES[2],   SOUND_FILES[3],
    SOUND_FILES[4],   MUSIC_FILE,       FONT_FILE,
};

// A file's name without the leading "./", as it stands in a folder listing.
constexpr const char *asset_name(const char *path)
{
    return path + 2;
}
