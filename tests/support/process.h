// Runs the real game binary as a child process, the way a player's shell would. In a cross
// build the kernel cannot start the project's ARM programs, so they start through the
// emulator the build runs everything else through.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct ChildResult {
    int exit_status = -1; // exit code when it exited normally
    int signal = 0;       // the signal that ended it, 0 if none
    bool timed_out = false;
    std::string out; // everything written to standard output
    std::string err; // everything written to standard error
};

class Child {
  public:
    // Starts program in folder cwd with extra environment entries "NAME=value". The standard
    // descriptors listed in closed (0 to 2) are left closed, as "<&-" or ">&-" in a shell
    // leaves them; what the child would write there is then not collected.
    Child(const std::string &program, const std::string &cwd, const std::vector<std::string> &env,
          const std::vector<std::string> &args = {}, const std::vector<int> &closed = {});
    ~Child();
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;
    // Waits until standard output holds text, or the child ends, or timeout_ms passes.
    bool wait_for_output(const std::string &text, int timeout_ms);
    void send_signal(int sig);
    // Waits for the end (killing the child after timeout_ms) and collects its output.
    ChildResult finish(int timeout_ms);
    pid_t pid() const
    {
        return pid_;
    }

  private:
    pid_t pid_ = -1;
    std::string out_path_;
    std::string err_path_;
    bool finished_ = false;
    ChildResult result_;
};

// Whether the process has a file of that name open, found by its last path part.
bool holds_open(pid_t pid, const std::string &name);
// Waits until it does, or timeout_ms passes.
bool wait_until_holds(pid_t pid, const std::string &name, int timeout_ms);

// Runs program to its end and returns what it did.
ChildResult run_child(const std::string &program, const std::string &cwd,
                      const std::vector<std::string> &env, int timeout_ms);

// The emulator's command words (program and options) in a cross build, empty in a native one.
std::vector<std::string> emulator_command();
// This test program's own command line, led by the emulator in a cross build: given to
// InitGoogleTest, it is what death tests run again in a fresh process. Points into argv and
// into storage that lives as long as the process.
std::vector<char *> command_line_through_emulator(int argc, char **argv);

// A fresh empty folder under the system's temporary folder; removed by remove_tree.
std::string make_temp_dir();
void remove_tree(const std::string &path);
// Copies the listed files from one folder to another.
void copy_files(const std::string &from, const std::string &to,
                const std::vector<std::string> &names);
std::string read_file(const std::string &path);
void write_file(const std::string &path, const std::string &content);
