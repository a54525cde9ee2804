#include "process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "emulator.h"

namespace fs = std::filesystem;

std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::string &path, const std::string &content)
{
    std::ofstream out(path, std::ios::binary);
    out << content;
}

std::string make_temp_dir()
{
    std::string pattern = (fs::temp_directory_path() / "quillvex-test-XXXXXX").string();
    char *made = mkdtemp(pattern.data());
    return made ? std::string(made) : std::string();
}

void remove_tree(const std::string &path)
{
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

void copy_files(const std::string &from, const std::string &to,
                const std::vector<std::string> &names)
{
    for (const std::string &name : names)
        fs::copy_file(fs::path(from) / name, fs::path(to) / name,
                      fs::copy_options::overwrite_existing);
}

std::vector<std::string> emulator_command()
{
    std::vector<std::string> words;
    for (const char *const *w = EMULATOR_WORDS; *w; ++w)
        words.push_back(*w);
    return words;
}

std::vector<char *> command_line_through_emulator(int argc, char **argv)
{
    std::vector<char *> line;
    for (const char *const *w = EMULATOR_WORDS; *w; ++w)
        line.push_back(const_cast<char *>(*w));
    for (int k = 0; k < argc; ++k)
        line.push_back(argv[k]);
    line.push_back(nullptr);
    return line;
}

Child::Child(const std::string &program, const std::string &cwd,
             const std::vector<std::string> &env, const std::vector<std::string> &args,
             const std::vector<int> &closed)
{
    static int serial = 0;
    std::string stem = cwd + "/.child" + std::to_string(getpid()) + "-" + std::to_string(serial++);
    out_path_ = stem + ".out";
    err_path_ = stem + ".err";
    pid_ = fork();
    if (pid_ == 0) {
        int out = open(out_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        for (int descriptor : closed)
            close(descriptor);
        if (chdir(cwd.c_str()) != 0)
            _exit(126);
        for (const std::string &entry : env)
            putenv(const_cast<char *>(entry.c_str()));
        std::vector<char *> argv;
        for (const char *const *w = EMULATOR_WORDS; *w; ++w)
            argv.push_back(const_cast<char *>(*w));
        argv.push_back(const_cast<char *>(program.c_str()));
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
}

Child::~Child()
{
    if (!finished_)
        finish(2000);
}

bool Child::wait_for_output(const std::string &text, int timeout_ms)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < until) {
        if (read_file(out_path_).find(text) != std::string::npos)
            return true;
        int status;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // It ended on its own: record how, so finish() still reports it.
            finished_ = true;
            result_.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            result_.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            result_.out = read_file(out_path_);
            result_.err = read_file(err_path_);
            return result_.out.find(text) != std::string::npos;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void Child::send_signal(int sig)
{
    if (!finished_ && pid_ > 0)
        kill(pid_, sig);
}

ChildResult Child::finish(int timeout_ms)
{
    if (!finished_) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        int status = 0;
        pid_t done = 0;
        while ((done = waitpid(pid_, &status, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (done == 0) {
            result_.timed_out = true;
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        finished_ = true;
        result_.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result_.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        result_.out = read_file(out_path_);
        result_.err = read_file(err_path_);
    }
    unlink(out_path_.c_str());
    unlink(err_path_.c_str());
    return result_;
}

bool holds_open(pid_t pid, const std::string &name)
{
    std::error_code failed;
    for (const auto &entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", failed))
        if (fs::read_symlink(entry.path(), failed).filename() == name)
            return true;
    return false;
}

bool wait_until_holds(pid_t pid, const std::string &name, int timeout_ms)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < until) {
        if (holds_open(pid, name))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

ChildResult run_child(const std::string &program, const std::string &cwd,
                      const std::vector<std::string> &env, int timeout_ms)
{
    Child child(program, cwd, env);
    return child.finish(timeout_ms);
}
