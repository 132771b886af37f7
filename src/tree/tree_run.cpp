#include "tree/tree_run.h"

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdint>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "tree/descriptor_budget.h"
#include "tree/interruption.h"
#include "tree/progress_line.h"
#include "tree/quoting.h"
#include "tree/tree_file.h"
#include "tree/tree_walk.h"

namespace pakto {

namespace {

std::string process_tag() { return std::to_string(static_cast<long>(::getpid())); }

// Items the window holds for each worker. A large file at the head of the
// window holds up the reports behind it: the window must be deep enough for
// the other workers to go on meanwhile (with 16 items a worker, fifteen
// workers over Free Pascal's sources waited for such files a fifth of the
// time).
constexpr std::size_t WINDOW_PER_WORKER = 128;

// How the run goes: the files found and done so far, and those that
// failed. A report that stands alone counts as a file when it fails (an
// operand or a folder that can't be read); a warning does not count.
struct run_tally {
  uint64_t found = 0;
  uint64_t done = 0;
  uint64_t failed = 0;
  progress_line progress;

  static bool counts(const tree_item& item, bool failed) { return item.is_file || failed; }
  void found_one(const tree_item& item) { found += counts(item, item.failed) ? 1 : 0; }
  void done_one(const tree_item& item, bool item_failed) {
    if (!counts(item, item_failed)) return;
    ++done;
    failed += item_failed ? 1 : 0;
  }
  // Writes report lines, the progress line taken away first and drawn
  // again after.
  void write(const std::string& text) {
    if (!text.empty()) {
      progress.clear();
      std::fputs(text.c_str(), stderr);
    }
    progress.update(done, found);
  }
};

// The items of the run handed to workers through a window of fixed size:
// an item waits in it until its report is written, and the reports are
// written in the order the items came in. The window bounds what the run
// holds at a time, however many files the tree has: items, and the runs of
// items of one folder, each of which holds its folders open.
class parallel_run {
 public:
  parallel_run(const tree_options& chosen, const tree_file_choices& choices,
               const descriptor_plan& plan, run_tally& tally)
      : chosen_(chosen), choices_(choices), tally_(tally), max_workers_(plan.workers),
        max_runs_(static_cast<uint64_t>(plan.window_runs)),
        window_(static_cast<std::size_t>(plan.workers) * WINDOW_PER_WORKER) {}
  parallel_run(const parallel_run&) = delete;
  parallel_run& operator=(const parallel_run&) = delete;
  ~parallel_run() { stop_workers(); }

  // Takes the next item of the run (swapped out of `item`). Waits while the
  // window is full, and writes the reports that are due.
  void add(tree_item& item) {
    std::unique_lock<std::mutex> lock(mutex_);
    const bool starts_run = item.is_file && (item.input_folder.get() != last_input_folder_ ||
                                             item.output_folder.get() != last_output_folder_);
    for (;;) {
      write_due_reports(lock);
      if (added_ - reported_ < window_.size() && (!starts_run || runs_ < max_runs_)) break;
      wait_for_first(lock);
    }
    if (starts_run) {
      last_input_folder_ = item.input_folder.get();
      last_output_folder_ = item.output_folder.get();
      ++runs_;
    }
    tally_.found_one(item);
    slot& s = window_[added_ % window_.size()];
    std::swap(s.item, item);
    s.starts_run = starts_run;
    s.done = !s.item.is_file;
    s.report = s.item.report;
    s.failed = s.item.failed;
    ++added_;
    if (!s.item.is_file) return;
    ++pending_;
    if (pending_ > idle_ && static_cast<int>(threads_.size()) < max_workers_) start_worker();
    if (idle_ > 0) work_ready_.notify_one();
    if (threads_.empty()) compact_here(lock, s);
  }

  // Waits for every item and writes the last reports.
  void finish() {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      for (;;) {
        write_due_reports(lock);
        if (reported_ == added_) break;
        wait_for_first(lock);
      }
    }
    stop_workers();
  }

 private:
  struct slot {
    tree_item item;
    std::string report;
    bool failed = false;
    bool done = false;
    bool starts_run = false;
  };

  void start_worker() {
    int index = static_cast<int>(threads_.size());
    try {
      threads_.emplace_back(&parallel_run::work, this, index);
    } catch (const std::system_error&) {
      max_workers_ = index;  // as many as the system gives
    }
  }

  // Should no worker start at all, the files are compacted here.
  void compact_here(std::unique_lock<std::mutex>& lock, slot& s) {
    if (!own_) own_ = std::make_unique<formatter>(chosen_.pass);
    --pending_;
    claimed_ = added_;
    lock.unlock();
    s.report = compact_file(*own_, own_names_, s.item, choices_);
    lock.lock();
    s.failed = !s.report.empty();
    s.done = true;
  }

  // Waits until the first item whose report is not written is done; a
  // worker wakes this thread only for that item.
  void wait_for_first(std::unique_lock<std::mutex>& lock) {
    while (!window_[reported_ % window_.size()].done) {
      waiting_ = true;
      work_done_.wait(lock);
      waiting_ = false;
    }
  }

  // Writes the reports of the items done, in order, up to the first that
  // is not; the lock is let go while they are written.
  void write_due_reports(std::unique_lock<std::mutex>& lock) {
    std::string text;
    while (reported_ < added_ && window_[reported_ % window_.size()].done) {
      slot& s = window_[reported_ % window_.size()];
      text += s.report;
      tally_.done_one(s.item, s.failed);
      // Its folders are let go: the descriptors are counted by the runs.
      s.item.input_folder.reset();
      s.item.output_folder.reset();
      if (s.starts_run) --runs_;
      ++reported_;
    }
    // Nothing to write: the progress line is drawn (when it is due) with
    // the lock held, which the workers would otherwise wait for twice.
    if (text.empty()) {
      tally_.progress.update(tally_.done, tally_.found);
      return;
    }
    lock.unlock();
    tally_.write(text);
    lock.lock();
  }

  void work(int index) {
    auto f = std::make_unique<formatter>(chosen_.pass);
    temp_namer names{process_tag() + "-" + std::to_string(index)};
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      while (pending_ == 0 && !closing_) {
        ++idle_;
        work_ready_.wait(lock);
        --idle_;
      }
      if (pending_ == 0) return;
      // Items before the first unreported one are all taken.
      if (claimed_ < reported_) claimed_ = reported_;
      while (!window_[claimed_ % window_.size()].item.is_file) ++claimed_;
      const uint64_t taken = claimed_++;
      slot& s = window_[taken % window_.size()];
      --pending_;
      lock.unlock();
      std::string report = compact_file(*f, names, s.item, choices_);
      lock.lock();
      s.report = std::move(report);
      s.failed = !s.report.empty();
      s.done = true;
      if (waiting_ && taken == reported_) work_done_.notify_one();
    }
  }

  void stop_workers() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      closing_ = true;
    }
    work_ready_.notify_all();
    for (auto& t : threads_)
      if (t.joinable()) t.join();
  }

  const tree_options& chosen_;
  const tree_file_choices& choices_;
  run_tally& tally_;
  int max_workers_;
  const uint64_t max_runs_;
  uint64_t runs_ = 0;  // runs that begin in the window
  // The folders of the last item added: what a run of items shares. Only
  // compared, never followed.
  const void* last_input_folder_ = nullptr;
  const void* last_output_folder_ = nullptr;
  std::vector<slot> window_;
  uint64_t added_ = 0;     // items taken in
  uint64_t claimed_ = 0;   // items before this one are taken by workers or need none
  uint64_t reported_ = 0;  // items whose report is written
  int pending_ = 0;        // files in the window that no worker has taken yet
  int idle_ = 0;           // workers waiting for a file
  bool closing_ = false;
  bool waiting_ = false;  // the run's thread waits for the first unreported item
  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable work_done_;
  std::vector<std::thread> threads_;
  std::unique_ptr<formatter> own_;
  temp_namer own_names_{process_tag() + "-main"};
};

// One worker: each file compacted and reported in turn, no thread started.
void run_one_by_one(tree_walk& walk, const tree_options& chosen, const tree_file_choices& choices,
                    run_tally& tally) {
  auto f = std::make_unique<formatter>(chosen.pass);
  temp_namer names{process_tag() + "-0"};
  tree_item item;
  while (interruption() == 0 && walk.next(item)) {
    tally.found_one(item);
    std::string report = item.is_file ? compact_file(*f, names, item, choices) : item.report;
    tally.done_one(item, item.is_file ? !report.empty() : item.failed);
    tally.write(report);
  }
}

// DIR is a folder the run may write in, or one it may make: the reason
// when it is not.
std::string output_dir_problem(const std::string& dir) {
  std::string folder = dir;
  for (;;) {
    struct stat info;
    if (::stat(folder.c_str(), &info) == 0) {
      if (!S_ISDIR(info.st_mode)) return error_text(ENOTDIR);
      if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return error_text(errno);
      return "";
    }
    if (errno != ENOENT) return error_text(errno);
    // Missing: it is made in the folder that holds it.
    std::size_t end = folder.find_last_not_of('/');
    std::size_t slash = end == std::string::npos ? end : folder.rfind('/', end);
    if (slash == std::string::npos) folder = ".";
    else folder = slash == 0 ? "/" : folder.substr(0, slash);
  }
}

int workers_online() {
  long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  if (online < 1) return 1;
  return online > MAX_WORKERS ? MAX_WORKERS : static_cast<int>(online);
}

std::string current_folder() {
  std::string buffer(4096, '\0');
  while (::getcwd(&buffer[0], buffer.size()) == nullptr) {
    if (errno != ERANGE) return "/";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.c_str();
}

}  // namespace

int run_tree(const tree_options& chosen, const std::vector<std::string>& operands) {
  if (operands.empty()) {
    std::fputs("pakto: -o needs a file or folder to compact\n", stderr);
    return 1;
  }
  const std::string problem = output_dir_problem(chosen.output_dir);
  if (!problem.empty()) {
    std::fprintf(stderr, "pakto: can't write %s: %s\n", quoted_name(chosen.output_dir).c_str(),
                 problem.c_str());
    return 1;
  }
  catch_interruptions();
  tree_file_choices choices;
  // The permission bits of an output are the input's: what the umask would
  // take away is given back.
  choices.mask = ::umask(0);
  ::umask(choices.mask);
  choices.copy_refused = chosen.copy_others;
  const descriptor_plan plan = plan_descriptors(
      descriptor_limit(), chosen.workers > 0 ? chosen.workers : workers_online());
  walk_choices walking(chosen.modula_mode);
  walking.selection = tree_selection(chosen.modula_mode, chosen.extensions, chosen.excludes);
  walking.copy_others = chosen.copy_others;
  walking.delete_stale = chosen.delete_stale;
  walking.held_folders = plan.held_folders;
  run_tally tally;
  bool stale_failed = false;
  {
    tree_walk walk(chosen.output_dir, operands, std::move(walking), current_folder());
    if (plan.workers == 1) {
      run_one_by_one(walk, chosen, choices, tally);
    } else {
      parallel_run run(chosen, choices, plan, tally);
      tree_item item;
      while (interruption() == 0 && walk.next(item)) run.add(item);
      run.finish();
    }
    tally.progress.clear();
    die_of_interruption();
    std::fputs(walk.stale_report().c_str(), stderr);
    stale_failed = walk.stale_failed();
  }
  if (tally.failed > 0)
    std::fprintf(stderr, "pakto: %llu of %llu files failed\n",
                 static_cast<unsigned long long>(tally.failed),
                 static_cast<unsigned long long>(tally.found));
  return tally.failed > 0 || stale_failed ? 1 : 0;
}

}  // namespace pakto
