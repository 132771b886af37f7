/*
 * Runs the built binary once in a folder laid out for the case and gathers what the run left
 * behind. The folder is filled from the invocation, then a forked child sets up its directory,
 * environment, descriptors, limits and user before it becomes the binary. Standard output and
 * error go to files, not pipes, so the parent can simply wait and read them afterwards. The child
 * leaves by _exit when a checked step of its setup fails, and the parent sees that code as an
 * ordinary exit status.
 */
#include "run_binary.h"

#include <cstdio>
#include <dirent.h>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pakto_e2e {

namespace {

// mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array and not a
// literal.
std::string make_work_dir() {
  char pattern[] = "/tmp/pakto-e2e-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

void write_file(const std::string& path, const std::string& content) {
  std::ofstream file(path, std::ios::binary);
  file << content;
}

// A file that can't be opened reads as "", the same as an empty one.
std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

// The regular files under dir/sub, not following links.
void collect(const std::string& dir, const std::string& sub, outcome& result) {
  DIR* folder = ::opendir((dir + "/" + sub).c_str());
  if (folder == nullptr) return;
  while (dirent* entry = ::readdir(folder)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::string path = sub.empty() ? name : sub + "/" + name;
    // The path is relative to the work folder, so only the harness's own files at the top are left
    // out; a "sub/.stdout" is still collected.
    if (path == ".stdin" || path == ".stdout" || path == ".stderr" || path == ".pakto") continue;
    struct stat info;
    if (::lstat((dir + "/" + path).c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      result.folders.push_back(path);
      collect(dir, path, result);
    } else if (S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode)) {
      // A FIFO is noted by a fixed text and never opened, since a read would wait for a writer.
      result.files[path] = S_ISFIFO(info.st_mode) ? "(FIFO)" : read_file(dir + "/" + path);
      result.modes[path] = info.st_mode & 07777;
      result.inodes[path] = info.st_ino;
      // One count of nanoseconds: 2 s and 5 ns become 2000000005, so two writes within a second
      // can still differ.
      result.changed[path] = info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec;
    }
  }
  ::closedir(folder);
}

// For the child only: a failure ends the process at once, without running the exit handlers copied
// from the parent.
void redirect(const std::string& path, int flags, int target) {
  int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) _exit(126);
  ::dup2(fd, target);
  ::close(fd);
}

}  // namespace

std::string make_work_folder() { return make_work_dir(); }

// A failed removal is reported but not thrown, so the outcome of the run still reaches the caller.
void remove_work_folder(const std::string& dir) {
  std::string cleanup = "rm -rf '" + dir + "'";
  if (std::system(cleanup.c_str()) != 0) std::perror("rm");
}

outcome run_pakto(const invocation& how) {
  std::string dir = how.work_dir.empty() ? make_work_dir() : how.work_dir;
  // Made one level at a time and in the given order, so a parent must be listed before its
  // children.
  for (const auto& d : how.directories) ::mkdir((dir + "/" + d).c_str(), 0755);
  for (const auto& [name, content] : how.files) write_file(dir + "/" + name, content);
  for (const auto& [name, target] : how.links)
    if (::symlink(target.c_str(), (dir + "/" + name).c_str()) != 0)
      throw std::runtime_error("cannot make the link " + name);
  for (const auto& name : how.fifos)
    if (::mkfifo((dir + "/" + name).c_str(), 0644) != 0)
      throw std::runtime_error("cannot make the FIFO " + name);
  // Permission bits come after all content is in place, so a read-only file or folder can still be
  // filled first.
  for (const auto& [name, bits] : how.modes) ::chmod((dir + "/" + name).c_str(), bits);
  const bool as_nobody = how.as_nobody && ::geteuid() == 0;  // others are refused as they are
  if (as_nobody) {
    // The user nobody owns the work folder, so that it may write there
    // and be refused what its permission bits refuse.
    std::string own = "chown -R -h nobody '" + dir + "'";
    if (std::system(own.c_str()) != 0) throw std::runtime_error("chown failed");
    // The binary may lie where nobody may not go: a copy in the work
    // folder is run.
    std::string copy = "cp '" PAKTO_BINARY "' '" + dir + "/.pakto' && chmod 755 '" + dir + "/.pakto'";
    if (std::system(copy.c_str()) != 0) throw std::runtime_error("cannot copy the binary");
  }
  std::string in_path = dir + "/.stdin", out_path = dir + "/.stdout",
              err_path = dir + "/.stderr";
  write_file(in_path, how.stdin_text);

  // Standard input is opened here and shared with the child, so that how
  // far it was read can be seen afterwards.
  std::string stdin_path = how.stdin_path.empty() ? in_path
                           : how.stdin_path[0] == '/' ? how.stdin_path
                                                      : dir + "/" + how.stdin_path;
  int in_fd = ::open(stdin_path.c_str(), O_RDONLY);
  if (in_fd < 0) throw std::runtime_error("cannot open the standard input file");
  pid_t child = ::fork();
  if (child == 0) {
    if (::chdir((how.cwd.empty() ? dir : dir + "/" + how.cwd).c_str()) != 0) _exit(126);
    ::dup2(in_fd, 0);
    ::close(in_fd);
    if (!how.failing_read_path.empty() || !how.faults.empty()) {
      ::setenv("LD_PRELOAD", FAULT_SHIM_LIBRARY, 1);
      if (!how.failing_read_path.empty()) {
        ::setenv("PAKTO_FAIL_READ_PATH", how.failing_read_path.c_str(), 1);
        ::setenv("PAKTO_FAIL_READ_AFTER", std::to_string(how.failing_read_after).c_str(), 1);
      }
      // "NAME=VALUE" sets NAME to VALUE; a bare "NAME" is set to "1".
      for (const auto& fault : how.faults) {
        auto equals = fault.find('=');
        ::setenv(fault.substr(0, equals).c_str(),
                 equals == std::string::npos ? "1" : fault.substr(equals + 1).c_str(), 1);
      }
      // A sanitizer build wants its runtime first; the library only wraps
      // read and open, so the order does not matter here.
      std::string asan = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
      ::setenv("ASAN_OPTIONS", (asan + ":verify_asan_link_order=0").c_str(), 1);
    }
    // A relative stdout_path is resolved from the child's working directory, as the chdir is
    // already done.
    redirect(how.stdout_path.empty() ? out_path : how.stdout_path,
             O_WRONLY | O_CREAT | O_TRUNC, 1);
    redirect(err_path, O_WRONLY | O_CREAT | O_TRUNC, 2);
    if (how.without_stderr) ::close(2);
    // Lowered only after the redirections, which need free descriptors themselves; those already
    // open stay open.
    if (how.descriptor_limit > 0) {
      struct rlimit limit;
      limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(how.descriptor_limit);
      if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(125);
    }
    // The group goes first: once the user is no longer root, the group could not be changed.
    if (as_nobody && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(125);
    // The pointers lead into name and args, which must stay alive and unchanged until execv; args
    // is a copy because execv takes writable strings.
    std::vector<char*> argv;
    std::string name = "pakto";
    argv.push_back(name.data());
    std::vector<std::string> args = how.args;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(as_nobody ? (dir + "/.pakto").c_str() : PAKTO_BINARY, argv.data());
    _exit(127);
  }
  int wait_status = 0;
  ::waitpid(child, &wait_status, 0);
  outcome result;
  result.signal = WIFSIGNALED(wait_status) ? WTERMSIG(wait_status) : 0;
  // The offset is shared across fork and dup2: if the child read 10 bytes, this gives 10. It is -1
  // for an input that cannot seek.
  result.stdin_read = ::lseek(in_fd, 0, SEEK_CUR);
  ::close(in_fd);
  result.out = read_file(out_path);
  result.err = read_file(err_path);
  // A run ended by a signal has status -1 and its number in signal; a normal exit has signal 0.
  result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  collect(dir, "", result);
  // A folder given by the caller is kept, so several runs can follow each other in it.
  if (how.work_dir.empty()) remove_work_folder(dir);
  return result;
}

}  // namespace pakto_e2e
