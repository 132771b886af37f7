/*
 * Turns the operands into a stream of items, each a file to compact or a report to print, handed
 * out one per call of next. The constructor first classifies the operands and finds their common
 * root, since output names are relative to it. After that, step walks depth-first over a stack of
 * folder frames and takes the next operand whenever the stack is empty. The map seen_ holds file
 * identities with a flag for those already handled: file_item uses it to spot repeats, refusal to
 * keep outputs off the inputs.
 */
#include "driver/tree_walk.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "driver/tree_paths.h"

namespace pakto {

namespace {

file_identity identity_of(const struct stat& info) { return {info.st_dev, info.st_ino}; }

// A name that opens for reading, and what it is.
bool opens(const std::string& path, struct stat& info) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool known = ::fstat(fd, &info) == 0;
  ::close(fd);
  return known;
}

// The sorted names of a folder but the hidden ones. False when the folder
// can't be read.
bool list_folder(const std::string& path,
                 std::vector<std::pair<std::string, unsigned char>>& names) {
  DIR* folder = ::opendir(path.c_str());
  if (folder == nullptr) return false;
  for (;;) {
    // readdir returns null both at the end and on an error; only errno tells them apart, so it is
    // cleared before each call and read before closedir can change it.
    errno = 0;
    struct dirent* entry = ::readdir(folder);
    if (entry == nullptr) break;
    if (entry->d_name[0] != '.') names.emplace_back(entry->d_name, entry->d_type);
  }
  bool complete = errno == 0;
  ::closedir(folder);
  std::sort(names.begin(), names.end());  // std::string compares unsigned bytes
  return complete;
}

std::string line(const std::string& text) { return "pakto: " + text + "\n"; }

}  // namespace

tree_walk::tree_walk(const std::string& output_dir, const std::vector<std::string>& operands,
                     bool modula, const std::string& cwd)
    : output_dir_(output_dir), output_absolute_(absolute_path(cwd, output_dir)), modula_(modula) {
  struct stat input_info;
  file_identity input_id;
  const bool has_input = ::fstat(STDIN_FILENO, &input_info) == 0;
  if (has_input) input_id = identity_of(input_info);
  for (const auto& typed : operands) {
    operand op;
    op.typed = typed;
    classify(op, has_input ? &input_id : nullptr);
    if (op.kind == operand_kind::folder || op.kind == operand_kind::file)
      op.absolute = absolute_path(cwd, op.path);
    operands_.push_back(op);
  }
  find_root_and_overlaps();
}

// The name as typed wins, first as a folder and then as a readable file; only then is the suffix
// added, so "x" means "x.pas" when no "x" opens. A file with the identity of descriptor 0, such as
// /dev/stdin, counts as standard input.
void tree_walk::classify(operand& op, const file_identity* standard_input) {
  if (op.typed == "-") {
    op.kind = operand_kind::standard_input;
    return;
  }
  struct stat info;
  op.path = op.typed;
  bool found = ::stat(op.path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  if (!found) {
    found = opens(op.path, info) && !S_ISDIR(info.st_mode);
    if (!found) {
      op.path = op.typed + (modula_ ? ".mod" : ".pas");
      found = opens(op.path, info) && !S_ISDIR(info.st_mode);
    }
  }
  if (!found) {
    op.kind = operand_kind::unreadable;
    return;
  }
  op.id = identity_of(info);
  op.links = info.st_nlink;
  op.mode = info.st_mode;
  if (S_ISDIR(info.st_mode)) {
    op.kind = operand_kind::folder;
  } else if (standard_input != nullptr && *standard_input == op.id) {
    op.kind = operand_kind::standard_input;
  } else {
    op.kind = operand_kind::file;
  }
}

// The root is the deepest folder that holds every operand folder and the
// folder of every operand file. A folder named again is walked once.
// Operand folders inside one another make the walk remember every file.
void tree_walk::find_root_and_overlaps() {
  std::string root;
  std::vector<file_identity> folders;
  for (auto& op : operands_) {
    if (op.kind == operand_kind::folder) {
      if (std::find(folders.begin(), folders.end(), op.id) != folders.end()) {
        op.kind = operand_kind::repeated_folder;
        continue;
      }
      folders.push_back(op.id);
    } else if (op.kind == operand_kind::file) {
      // False means named but not yet handled. Entering every operand file before the walk lets
      // refusal protect one that comes later in the list.
      seen_.emplace(op.id, false);
    } else {
      continue;
    }
    // For the file /r/a/x.pas and the folder /r/b the holders are /r/a and /r/b, so the root is /r
    // and the outputs go under a and b.
    std::string holder = op.kind == operand_kind::folder ? op.absolute : parent_folder(op.absolute);
    root = root.empty() ? holder : common_folder(root, holder);
    if (op.kind == operand_kind::folder && lies_under(output_absolute_, op.absolute))
      walked_in_output_.push_back(relative_path(output_absolute_, op.absolute));
  }
  for (auto& op : operands_) {
    if (op.kind == operand_kind::folder || op.kind == operand_kind::file)
      op.relative = relative_path(root, op.absolute);
    if (op.kind != operand_kind::folder || folders.size() < 2) continue;
    // The folders above this one, as the file system has them.
    std::string up = op.path;
    file_identity below = op.id;
    // With "src" and "src/lib" as operands, "src/lib/.." has the identity of "src", so files could
    // be met twice. The climb also ends at the file system's root, whose ".." is itself.
    for (int depth = 0; depth < 256 && !remember_all_; ++depth) {
      up += "/..";
      struct stat info;
      if (::stat(up.c_str(), &info) != 0 || identity_of(info) == below) break;
      below = identity_of(info);
      remember_all_ = std::find(folders.begin(), folders.end(), below) != folders.end();
    }
  }
}

bool tree_walk::is_output_folder(const file_identity& id) {
  // The output folder may appear during the run, so a failed lookup is repeated on the next call
  // and only a success is kept.
  if (!output_known_) {
    struct stat info;
    if (::stat(output_dir_.c_str(), &info) != 0) return false;
    output_known_ = true;
    output_id_ = identity_of(info);
  }
  return output_id_ == id;
}

bool tree_walk::enter_folder(const std::string& path, const std::string& relative,
                             tree_item& item) {
  folder_frame frame;
  frame.path = path;
  frame.relative = relative;
  if (!list_folder(path, frame.names)) {
    item.report = line("can't read " + path);
    item.failed = true;
    return true;
  }
  stack_.push_back(std::move(frame));
  return false;
}

// Returns an empty string when the output may be written. With -o /r and the folders /r/x and
// /r/y, walked_in_output_ holds "x" and "y", so "x/a.pas" is refused. With /r/x alone the root is
// /r/x and the relative name "a.pas" lies outside "x".
std::string tree_walk::refusal(const std::string& output, const std::string& relative,
                               const file_identity& input, bool output_may_exist) {
  bool in_walked_folder = false;
  for (const auto& folder : walked_in_output_)
    in_walked_folder = in_walked_folder || begins_with_components(relative, folder);
  struct stat info;
  if (output_may_exist && ::stat(output.c_str(), &info) == 0) {
    file_identity id = identity_of(info);
    if (in_walked_folder || id == input || seen_.count(id) != 0)
      return line("won't write over the input " + output);
  }
  // Not there yet, but the walk could meet it there once it is written.
  if (in_walked_folder) return line("won't write " + output + " inside a folder being compacted");
  return "";
}

void tree_walk::file_item(const std::string& path, const std::string& relative,
                          const struct stat& info, bool through_link, folder_frame* frame,
                          tree_item& item) {
  file_identity id = identity_of(info);
  auto known = seen_.find(id);
  if (known != seen_.end() && known->second) {
    item.report = line("warning: " + path + " named more than once");
    return;
  }
  // A file with one link, met directly and with no overlapping folders, is not stored, which keeps
  // the map small for a large tree.
  if (known != seen_.end())
    known->second = true;
  else if (remember_all_ || through_link || info.st_nlink > 1)
    seen_.emplace(id, true);
  item.output = join_path(output_dir_, relative);
  // Looked up once per folder: where the output folder is missing, refusal is spared a stat for
  // each file. An error other than ENOENT counts as present, so the check is still made.
  if (frame != nullptr && frame->outputs == folder_frame::unknown) {
    struct stat folder;
    bool missing = ::stat(join_path(output_dir_, frame->relative).c_str(), &folder) != 0 &&
                   errno == ENOENT;
    frame->outputs = missing ? folder_frame::missing : folder_frame::present;
  }
  const bool may_exist = frame == nullptr || frame->outputs == folder_frame::present;
  item.report = refusal(item.output, relative, id, may_exist);
  if (!item.report.empty()) {
    item.failed = true;
    return;
  }

  item.is_file = true;
  item.input = path;
  item.mode = info.st_mode;
}

// One step of the walk: true when it has filled the item.
bool tree_walk::step(tree_item& item) {
  if (stack_.empty()) {
    const operand& op = operands_[next_operand_++];
    switch (op.kind) {
      case operand_kind::standard_input:
        item.report = line("-o compacts files, not standard input: " + op.typed);
        item.failed = true;
        return true;
      case operand_kind::unreadable:
        item.report = line("can't read " + op.typed);
        item.failed = true;
        return true;
      case operand_kind::repeated_folder:
        item.report = line("warning: " + op.typed + " named more than once");
        return true;
      case operand_kind::file: {
        // file_item reads just these four fields; the rest of info is unset.
        struct stat info;
        info.st_dev = op.id.device;
        info.st_ino = op.id.inode;
        info.st_nlink = op.links;
        info.st_mode = op.mode;
        file_item(op.path, op.relative, info, false, nullptr, item);
        return true;
      }
      case operand_kind::folder:
        return enter_folder(op.path, op.relative, item);
    }
    return false;
  }
  folder_frame& top = stack_.back();
  if (top.next == top.names.size()) {
    stack_.pop_back();
    return false;
  }
  const auto& [name, type] = top.names[top.next++];
  // The type from the listing saves an lstat for other names; DT_UNKNOWN means the file system
  // gave no type, so the lstat has to tell.
  const bool source = has_source_suffix(name, modula_);
  // Neither a folder nor a source file: not looked at.
  if (!source && type != DT_DIR && type != DT_UNKNOWN) return false;
  std::string path = join_path(top.path, name);
  std::string relative = join_path(top.relative, name);
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return false;  // gone since the listing
  if (S_ISDIR(info.st_mode)) {
    if (is_output_folder(identity_of(info))) return false;
    return enter_folder(path, relative, item);
  }
  if (!source) return false;
  bool through_link = S_ISLNK(info.st_mode);
  // lstat described the link itself; this stat puts the target in info, so identity and mode are
  // the target's. A link to a folder fails the S_ISREG test below and is not entered.
  if (through_link && ::stat(path.c_str(), &info) != 0) {
    item.report = line("can't read " + path);
    item.failed = true;
    return true;
  }
  if (!S_ISREG(info.st_mode)) return false;
  file_item(path, relative, info, through_link, &stack_.back(), item);
  return true;
}

// The caller reuses its item, and parallel_run swaps an old one back in, so the fields that decide
// its meaning are cleared first. Input, output and mode count only when is_file is set.
bool tree_walk::next(tree_item& item) {
  item.is_file = false;
  item.report.clear();
  item.failed = false;
  for (;;) {
    if (stack_.empty() && next_operand_ == operands_.size()) return false;
    if (step(item)) return true;
  }
}

}  // namespace pakto
