/*
 * Gets one music module as 16-bit PCM from two players, and measures level and loop length on the
 * result. The openmpt123 path runs the program through a shell on a scratch copy and parses the
 * WAV it leaves behind. The SDL_mixer path runs in this process, where a post-mix hook on the
 * audio thread fills a shared recording while the calling thread polls until it is full. That
 * recording is a single global, so only one mixer render can run at a time. The measuring
 * functions work on interleaved samples but take positions and lengths in frames.
 */
#include "players.h"

#include "files.h"
#include "port/backend.h"

#include "asset_io.h"

#include "SDL.h"
#include "SDL_mixer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

constexpr int MIXER_BUFFER_FRAMES = 256; // what the game asks for
// Bounds the wait for the recording to fill; a render that takes longer comes back empty.
constexpr Uint32 MIXER_RENDER_LIMIT_MS = 120000;

// openmpt123 writes its render next to the module, so it works on a copy in a fresh folder.
class ScratchCopy {
  public:
    explicit ScratchCopy(const std::string &module)
    {
        // A writable array, because mkdtemp replaces the X characters in place.
        char dir_template[] = "/tmp/quillvex-render-XXXXXX";
        if (mkdtemp(dir_template)) {
            dir_ = dir_template;
            copy_ = (dir_ / std::filesystem::path(module).filename()).string();
            std::filesystem::copy_file(module, copy_);
        }
    }
    ~ScratchCopy()
    {
        // The error_code overload reports a failed removal instead of throwing out of a
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    ScratchCopy(const ScratchCopy &) = delete;
    ScratchCopy &operator=(const ScratchCopy &) = delete;
    const std::string &path() const
    {
        return copy_;
    }

  private:
    std::filesystem::path dir_;
    std::string copy_;
};

std::string openmpt(const std::string &arguments)
{
    // Only the program path is quoted here; callers quote the paths inside arguments. Error output
    // is merged in so that it reaches the log.
    return run_and_capture("'" + std::string(OPENMPT123_PROGRAM) + "' " + arguments + " 2>&1");
}

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnv {
  public:
    ScopedEnv(const char *name, const char *value) : name_(name)
    {
        if (const char *old = std::getenv(name)) {
            // Copied into a string, since setenv may invalidate what getenv returned. An empty
            // optional means the variable was unset, which differs from set but empty.
            old_ = old;
        }
        setenv(name, value, 1);
    }
    ~ScopedEnv()
    {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

  private:
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char *name_;
    std::optional<std::string> old_;
};

// Filled by the mixer thread; the main thread only reads kept until the mixer is closed.
struct Recording {
    std::vector<int16_t> samples;
    std::atomic<bool> started{false};
    // Counts samples, not frames, and never passes samples.size().
    std::atomic<size_t> kept{0};
};
Recording recording;

void record(void *, Uint8 *stream, int len)
{
    if (!recording.started.load()) {
        return;
    }
    const size_t have = recording.kept.load();
    // len is in bytes, two to a sample: a 256-frame stereo buffer is 1024 bytes, so 512 samples.
    // The last buffer is cut to the room left, and once the recording is full n is 0.
    const size_t n = std::min(recording.samples.size() - have, static_cast<size_t>(len) / 2);
    const Sint16 *s = reinterpret_cast<const Sint16 *>(stream);
    std::copy(s, s + n, recording.samples.begin() + static_cast<long>(have));
    // Stored after the copy, so a thread that sees the new count also sees the samples it covers.
    recording.kept.store(have + n);
}

double mean_square(const Pcm &pcm, size_t first, size_t count)
{
    const size_t begin = first * static_cast<size_t>(pcm.channels);
    // Clamped to the recording's end, so a range that runs past it is averaged over the samples
    // that exist.
    const size_t end = std::min(pcm.samples.size(), (first + count) * pcm.channels);
    double sum = 0.0;
    for (size_t i = begin; i < end; ++i) {
        sum += static_cast<double>(pcm.samples[i]) * pcm.samples[i];
    }
    return end > begin ? sum / static_cast<double>(end - begin) : 0.0;
}

} // namespace

Pcm read_pcm16_wav(const std::string &path)
{
    Pcm out;
    const std::vector<uint8_t> b = read_bytes(path);
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF") {
        return out;
    }
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string id(b.begin() + static_cast<long>(at),
                             b.begin() + static_cast<long>(at) + 4);
        const size_t size = read_u32le(b, at + 4);
        const size_t body = at + 8;
        if (id == "fmt " && read_u16le(b, body + 14) == 16) {
            out.channels = static_cast<int>(read_u16le(b, body + 2));
            out.rate = static_cast<int>(read_u32le(b, body + 4));
        } else if (id == "data") {
            // A data size larger than the file is cut to the bytes present, and an odd last byte
            // is dropped.
            for (size_t i = body; i + 1 < std::min(body + size, b.size()); i += 2) {
                out.samples.push_back(static_cast<int16_t>(read_u16le(b, i)));
            }
        }
        // RIFF chunks are padded to even length: a 7-byte body at offset 20 puts the next chunk at
        // 28, not 27.
        at = body + size + (size & 1);
    }
    return out;
}

Pcm read_raw_pcm16(const std::string &path, int rate, int channels)
{
    const std::vector<uint8_t> b = read_bytes(path);
    Pcm out{rate, channels, {}};
    for (size_t i = 0; i + 1 < b.size(); i += 2) {
        out.samples.push_back(static_cast<int16_t>(read_u16le(b, i)));
    }
    return out;
}

std::string run_and_capture(const std::string &command)
{
    CommandResult run = run_command(command);
    if (run.status != 0)
        run.out += "\nexit status " + std::to_string(run.status);
    return run.out;
}

double openmpt_duration(const std::string &module, std::string &log)
{
    log = openmpt("--info '" + module + "'");
    const size_t at = log.find("Duration...:");
    int minutes = 0;
    double seconds = 0.0;
    // Both numbers must parse: "Duration...: 01:23.5" gives 1 * 60 + 23.5 = 83.5 seconds.
    if (at == std::string::npos ||
        std::sscanf(log.c_str() + at, "Duration...: %d:%lf", &minutes, &seconds) != 2) {
        return -1.0;
    }
    return minutes * 60 + seconds;
}

Pcm render_with_openmpt(const std::string &module, int repeats, std::string &log)
{
    const ScratchCopy copy(module);
    log = openmpt("--render --output-type wav --no-float --dither 0 --force --samplerate " +
                  std::to_string(SOUND_RATE) + " --repeat " + std::to_string(repeats) + " '" +
                  copy.path() + "'");
    // The WAV must be read before copy goes out of scope, because its destructor deletes the
    // folder.
    return read_pcm16_wav(copy.path() + ".wav");
}

Pcm render_with_mixer(const std::string &module, size_t frames, int volume)
{
    // Set before audio is initialised and opened, which is when SDL reads them; the destructors
    // restore the old values on every return.
    const ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    const ScopedEnv file("SDL_DISKAUDIOFILE", "/dev/null");
    const ScopedEnv pace("SDL_DISKAUDIODELAY", "0");
    Pcm out;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
        return out;
    }
    if (Mix_OpenAudio(SOUND_RATE, AUDIO_S16LSB, STEREO, MIXER_BUFFER_FRAMES) == 0) {
        if (Mix_Music *music = Mix_LoadMUS(module.c_str())) {
            // Sized before the hook is installed, so the vector never reallocates under the audio
            // thread.
            recording.samples.assign(frames * STEREO, 0);
            recording.kept = 0;
            recording.started = false;
            Mix_SetPostMix(record, nullptr);
            // As the game sets it, so both SDLs' players are heard at the game's levels.
            set_music_volume(volume);
            // Holding the mixer while the music starts makes the first buffer recorded its
            // first.
            SDL_LockAudio();
            // Looping without end lets a render longer than the module still fill the recording.
            Mix_PlayMusic(music, -1);
            recording.started = true;
            SDL_UnlockAudio();
            const Uint32 start = SDL_GetTicks();
            while (recording.kept.load() < recording.samples.size() &&
                   SDL_GetTicks() - start < MIXER_RENDER_LIMIT_MS) {
                SDL_Delay(5);
            }
            // The music is halted and the hook removed before the music is freed and the samples
            // are copied out.
            Mix_HaltMusic();
            Mix_SetPostMix(nullptr, nullptr);
            Mix_FreeMusic(music);
            if (recording.kept.load() == recording.samples.size()) {
                out = {SOUND_RATE, STEREO, recording.samples};
            }
        }
        Mix_CloseAudio();
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return out;
}

double to_db(double ratio)
{
    // log10(0) is minus infinity, so silence gets a finite floor. A ratio of 0.5 gives about -6
    // dB.
    return ratio > 0.0 ? 20.0 * std::log10(ratio) : -200.0;
}

double rms_db(const Pcm &pcm, size_t first, size_t count)
{
    return to_db(std::sqrt(mean_square(pcm, first, count)) / 32768.0);
}

double loudest_window_db(const Pcm &pcm, size_t first, size_t count, size_t window)
{
    const size_t end = std::min(first + count, pcm.frames());
    // Also catches a first beyond the end of the sound, which would make the unsigned end - first
    // below wrap.
    if (end < first + window || window == 0) {
        return -200.0;
    }
    // Running sums of squares give every window's energy in one pass.
    std::vector<double> sums(end - first + 1, 0.0);
    for (size_t f = first; f < end; ++f) {
        double e = 0.0;
        for (int c = 0; c < pcm.channels; ++c) {
            const double v = pcm.samples[f * static_cast<size_t>(pcm.channels) + c];
            e += v * v;
        }
        // sums[k] holds the energy of the first k frames, all channels together, so a window's
        // energy is the difference of two entries.
        sums[f - first + 1] = sums[f - first] + e;
    }
    double loudest = 0.0;
    // With 10 frames and a window of 4 there are 11 sums, so i runs from 0 to 6 and the last
    // window ends on the last frame.
    for (size_t i = 0; i + window < sums.size(); ++i) {
        loudest = std::max(loudest, sums[i + window] - sums[i]);
    }
    return to_db(std::sqrt(loudest / static_cast<double>(window * pcm.channels)) / 32768.0);
}

size_t repeat_period(const Pcm &pcm, size_t nominal, size_t search, size_t compare_at)
{
    const size_t length = static_cast<size_t>(pcm.rate);
    const size_t ch = static_cast<size_t>(pcm.channels);
    size_t best = 0;
    double best_error = -1.0;
    // nominal must be at least search, or the unsigned subtraction wraps.
    for (size_t shift = nominal - search; shift <= nominal + search; ++shift) {
        // Larger shifts need even more sound, so the search can stop. If not even the first shift
        // fits, the result is 0.
        if ((compare_at + shift + length) * ch > pcm.samples.size()) {
            break;
        }
        double error = 0.0;
        for (size_t i = compare_at * ch; i < (compare_at + length) * ch; ++i) {
            const double d = static_cast<double>(pcm.samples[i]) - pcm.samples[i + shift * ch];
            error += d * d;
        }
        // A negative best_error means nothing has been compared yet. The strict comparison keeps
        // the shortest shift on a tie.
        if (best_error < 0.0 || error < best_error) {
            best_error = error;
            best = shift;
        }
    }
    return best;
}
