#include "tree/tree_walk.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tree/atomic_output.h"
#include "tree/quoting.h"
#include "tree/tree_paths.h"

namespace pakto {

namespace {

// The reason a file that is no regular one is not read: a FIFO or a device
// has no end to wait for.
const char NOT_REGULAR[] = "not a regular file";

std::string line(const std::string& text) { return "pakto: " + text + "\n"; }

std::string cant_read(const std::string& path, const std::string& why) {
  return line("can't read " + quoted_name(path) + ": " + why);
}

// Opens an operand for reading, without waiting for a writer should it be
// a FIFO, and tells what it is; 0 or the errno.
int opens(const std::string& path, struct stat& info) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return errno;
  int error = ::fstat(fd, &info) == 0 ? 0 : errno;
  ::close(fd);
  return error;
}

// The folder a path names its file in, as the system will read it: "." for
// a name alone, "lnk/.." for "lnk/../f.pas".
std::string folder_part(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_part(const std::string& relative) {
  std::size_t slash = relative.rfind('/');
  return slash == std::string::npos ? relative : relative.substr(slash + 1);
}

std::string folder_of_relative(const std::string& relative) {
  std::size_t slash = relative.rfind('/');
  return slash == std::string::npos ? "" : relative.substr(0, slash);
}

// The sorted names of the folder open on fd, but the hidden ones; 0 or the
// errno of the failed listing.
int list_names(int fd, std::vector<std::pair<std::string, unsigned char>>& names) {
  int listing = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);  // a folder that can be read, searched or not
  if (listing < 0) return errno;
  DIR* folder = ::fdopendir(listing);
  if (folder == nullptr) {
    int error = errno;
    ::close(listing);
    return error;
  }
  int error = 0;
  for (;;) {
    errno = 0;
    struct dirent* entry = ::readdir(folder);
    if (entry == nullptr) {
      error = errno;
      break;
    }
    if (entry->d_name[0] != '.') names.emplace_back(entry->d_name, entry->d_type);
  }
  ::closedir(folder);
  std::sort(names.begin(), names.end());  // std::string compares unsigned bytes
  return error;
}

// The names of an output folder but the hidden ones, sorted; a temporary
// file that a killed run left there is removed on the way.
void list_outputs(int fd, std::vector<std::pair<std::string, unsigned char>>& names) {
  int listing = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  DIR* folder = listing < 0 ? nullptr : ::fdopendir(listing);
  if (folder == nullptr) {
    if (listing >= 0) ::close(listing);
    return;
  }
  while (struct dirent* entry = ::readdir(folder)) {
    if (entry->d_name[0] != '.')
      names.emplace_back(entry->d_name, entry->d_type);
    else if (is_abandoned_temp(fd, entry->d_name))
      ::unlinkat(fd, entry->d_name, 0);
  }
  ::closedir(folder);
  std::sort(names.begin(), names.end());
}

bool lists_name(const std::vector<std::pair<std::string, unsigned char>>& names,
                const std::string& name) {
  auto at = std::lower_bound(names.begin(), names.end(), std::make_pair(name, static_cast<unsigned char>(0)));
  return at != names.end() && at->first == name;
}

}  // namespace

void tree_walk::tidy_outputs(const folder_frame& frame) {
  if (frame.placed && frame.out.made) return;  // made by this run: nothing older is there
  output_place out = frame.placed ? frame.out : outputs_.existing(frame.relative);
  if (out.state != output_place::verdict::ready) return;
  std::vector<std::pair<std::string, unsigned char>> names;
  list_outputs(out.folder->fd, names);
  for (const auto& entry : names) {
    // An output's map stands for its output: it has an input while that
    // has.
    const std::string& name = entry.first;
    const bool is_map = name.size() > 4 && name.compare(name.size() - 4, 4, ".map") == 0;
    if (lists_name(frame.names, name) ||
        (is_map && lists_name(frame.names, name.substr(0, name.size() - 4))))
      continue;
    stale_entry(out.folder->fd, entry.first,
                join_path(output_dir_, join_path(frame.relative, entry.first)),
                join_path(frame.below, entry.first));
  }
}

// A file or folder in an output folder for which no input of the same name
// stands: a file of a name the run would write is reported (or deleted),
// and a folder is looked through for such files. A name left out by
// --exclude is no one's business.
void tree_walk::stale_entry(int folder, const std::string& name, const std::string& output,
                            const std::string& below) {
  struct stat info;
  if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return;
  const bool is_folder = S_ISDIR(info.st_mode);
  if ((!is_folder && !S_ISREG(info.st_mode)) || choices_.selection.excluded(below, is_folder))
    return;
  if (is_folder) {
    int fd = open_folder_at(folder, name.c_str(), false);
    if (fd < 0) return;
    open_folder inner(fd);
    if (outputs_.is_output_dir(identity_of(info)) || !outputs_.may_write(fd)) return;
    std::vector<std::pair<std::string, unsigned char>> names;
    list_outputs(fd, names);
    for (const auto& entry : names)
      stale_entry(fd, entry.first, join_path(output, entry.first), join_path(below, entry.first));
    return;
  }
  const bool is_map = name.size() > 4 && name.compare(name.size() - 4, 4, ".map") == 0;
  if (!choices_.copy_others && !choices_.selection.is_source(name) &&
      !(is_map && choices_.selection.is_source(name.substr(0, name.size() - 4))))
    return;
  if (!choices_.delete_stale) {
    stale_report_ += line("warning: " + quoted_name(output) + " has no input any more");
  } else if (::unlinkat(folder, name.c_str(), 0) == 0) {
    stale_report_ += line("deleted " + quoted_name(output) + ", which had no input any more");
  } else {
    stale_report_ += line("can't delete " + quoted_name(output) + ": " + error_text(errno));
    stale_failed_ = true;
  }
}


tree_walk::tree_walk(const std::string& output_dir, const std::vector<std::string>& operands,
                     walk_choices choices, const std::string& cwd)
    : output_dir_(output_dir), choices_(std::move(choices)), outputs_(output_dir) {
  if (choices_.held_folders < 2) choices_.held_folders = 2;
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
    operands_.push_back(std::move(op));
  }
  find_root_and_overlaps();
}

void tree_walk::classify(operand& op, const file_identity* standard_input) {
  if (op.typed == "-") {
    op.kind = operand_kind::standard_input;
    return;
  }
  op.kind = operand_kind::unreadable;
  op.path = op.typed;
  int fd = open_folder_at(AT_FDCWD, op.path.c_str(), true);
  struct stat info;
  if (fd >= 0) {
    if (::fstat(fd, &info) != 0) {
      op.error = errno;
      ::close(fd);
      return;
    }
    op.kind = operand_kind::folder;
    op.folder = std::make_shared<const open_folder>(fd);
    op.id = identity_of(info);
    return;
  }
  int error = errno;
  if (error == ENOTDIR || error == ENOENT) {
    error = opens(op.path, info);
    if (error == ENOENT || (error == 0 && S_ISDIR(info.st_mode))) {
      op.path = with_default_suffix(op.typed, choices_.modula);
      int retried = opens(op.path, info);
      if (retried == 0 && S_ISDIR(info.st_mode)) retried = EISDIR;
      if (retried == 0 || error == ENOENT) error = retried;
      if (retried != 0) op.path = op.typed;
    }
  }
  if (error != 0) {
    op.error = error;
    return;
  }
  op.id = identity_of(info);
  op.links = info.st_nlink;
  struct stat link_info;
  op.through_link = ::lstat(op.path.c_str(), &link_info) == 0 && S_ISLNK(link_info.st_mode);
  if (standard_input != nullptr && *standard_input == op.id) {
    op.kind = operand_kind::standard_input;
  } else if (S_ISREG(info.st_mode)) {
    op.kind = operand_kind::file;
  } else {
    op.error = -1;  // not a regular file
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
      outputs_.guard(op.id);
    } else if (op.kind == operand_kind::file) {
      seen_.emplace(op.id, false);
      struct stat info;
      if (::stat(folder_part(op.path).c_str(), &info) == 0)
        operand_file_folders_.insert(identity_of(info));
    } else {
      continue;
    }
    std::string holder = op.kind == operand_kind::folder ? op.absolute : parent_folder(op.absolute);
    root = root.empty() ? holder : common_folder(root, holder);
  }
  auto takes_part = [](const operand& op) {
    return op.kind == operand_kind::folder || op.kind == operand_kind::file;
  };
  for (auto& op : operands_)
    if (takes_part(op)) op.relative = relative_path(root, op.absolute);
  for (std::size_t i = 0; i < operands_.size(); ++i) {
    operand& op = operands_[i];
    if (!takes_part(op)) continue;
    for (std::size_t j = 0; j < operands_.size(); ++j) {
      const operand& other = operands_[j];
      if (j == i || !takes_part(other) || other.id == op.id) continue;
      if (begins_with_components(op.relative, other.relative) ||
          begins_with_components(other.relative, op.relative))
        op.overlaps.push_back(j);
    }
    if (op.kind != operand_kind::folder || folders.size() < 2) continue;
    // The folders above this one, as the file system has them.
    std::string up = op.path;
    file_identity below = op.id;
    for (int depth = 0; depth < 256 && !remember_all_; ++depth) {
      up += "/..";
      struct stat info;
      if (::stat(up.c_str(), &info) != 0 || identity_of(info) == below) break;
      below = identity_of(info);
      remember_all_ = std::find(folders.begin(), folders.end(), below) != folders.end();
    }
  }
}

// Enters the open folder. True when it filled the item with a report
// instead.
bool tree_walk::enter_folder(const std::string& path, const std::string& relative,
                             const std::string& below, folder_ref folder, tree_item& item) {
  folder_frame frame;
  frame.path = path;
  frame.relative = relative;
  frame.below = below;
  frame.folder = std::move(folder);
  const int fd = frame.folder->fd;
  struct stat info;
  int error = ::fstat(fd, &info) == 0 ? list_names(fd, frame.names) : errno;
  if (error != 0) {
    item.report = cant_read(path, error_text(error));
    item.failed = true;
    return true;
  }
  frame.id = identity_of(info);
  stack_.push_back(std::move(frame));
  // Deep in a tree, the folders far above let go of their descriptors.
  const auto held = static_cast<std::size_t>(choices_.held_folders);
  if (stack_.size() > held) {
    folder_frame& far = stack_[stack_.size() - 1 - held];
    far.folder.reset();
    far.out = output_place{};
    far.placed = false;
  }
  return false;
}

// Leaves the folder at the top; the one it is in is opened again if it was
// let go, and must be the same folder. True when it filled the item.
bool tree_walk::leave_folder(tree_item& item) {
  folder_frame left = std::move(stack_.back());
  stack_.pop_back();
  if (stack_.empty() || stack_.back().folder) return false;
  folder_frame& top = stack_.back();
  int fd = ::openat(left.folder->fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat info;
  if (fd >= 0 && ::fstat(fd, &info) == 0 && identity_of(info) == top.id) {
    top.folder = std::make_shared<const open_folder>(fd);
    return false;
  }
  int error = fd < 0 ? errno : 0;
  if (fd >= 0) ::close(fd);
  top.next = top.names.size();
  item.report = cant_read(top.path, error != 0 ? error_text(error) : "it moved during the run");
  item.failed = true;
  return true;
}

std::string tree_walk::refusal(const output_place& out, const std::string& output,
                               const std::string& name, const file_identity& input) {
  struct stat info;
  switch (out.state) {
    case output_place::verdict::failed:
      return line("can't write " + quoted_name(output) + ": " + error_text(out.error));
    case output_place::verdict::refused:
      if (out.folder && ::fstatat(out.folder->fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
        return line("won't write over the input " + quoted_name(output));
      // Not there yet, but the walk could meet it there once it is written.
      return line("won't write " + quoted_name(output) + " inside a folder being compacted");
    case output_place::verdict::ready:
      break;
  }
  // A folder that holds a file operand: the output may be that very file.
  if (operand_file_folders_.count(out.id) != 0 &&
      ::fstatat(out.folder->fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    file_identity id = identity_of(info);
    if (id == input || seen_.count(id) != 0)
      return line("won't write over the input " + quoted_name(output));
  }
  return "";
}

bool tree_walk::walk_reaches(const operand& op, const std::string& relative,
                             file_identity& found) {
  if (op.kind == operand_kind::file) {
    found = op.id;
    return relative.empty();
  }
  int at = ::dup(op.folder->fd);
  std::size_t from = 0;
  bool reached = false;
  while (at >= 0) {
    std::size_t slash = relative.find('/', from);
    std::string name = relative.substr(from, slash == std::string::npos ? slash : slash - from);
    if (name.empty() || name[0] == '.') break;
    struct stat info;
    if (slash == std::string::npos) {
      reached = choices_.selection.is_source(name) && ::fstatat(at, name.c_str(), &info, 0) == 0 &&
                S_ISREG(info.st_mode);
      if (reached) found = identity_of(info);
      break;
    }
    int below = open_folder_at(at, name.c_str(), false);
    ::close(at);
    at = below;
    if (at >= 0 && (::fstat(at, &info) != 0 || outputs_.is_output_dir(identity_of(info)))) break;
    from = slash + 1;
  }
  if (at >= 0) ::close(at);
  return reached;
}

bool tree_walk::collides(std::size_t operand_index, const std::string& relative,
                         const std::string& path, const file_identity& input,
                         const std::string& output, tree_item& item) {
  for (std::size_t j : operands_[operand_index].overlaps) {
    const operand& other = operands_[j];
    if (!begins_with_components(relative, other.relative)) continue;
    std::string rest = other.relative.empty() ? relative : relative.substr(other.relative.size());
    if (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
    file_identity found;
    if (!walk_reaches(other, rest, found) || found == input) continue;
    // The first of the two to come reports both; the second is refused
    // with it.
    if (j > operand_index) {
      std::string other_path = other.kind == operand_kind::file ? other.path : join_path(other.path, rest);
      item.report = line("won't write " + quoted_name(output) + " for both " + quoted_name(path) +
                         " and " + quoted_name(other_path));
    }
    item.failed = true;
    return true;
  }
  return false;
}

void tree_walk::file_item(const std::string& path, const std::string& relative,
                          const struct stat& info, bool through_link, folder_frame* frame,
                          std::size_t operand_index, tree_item& item) {
  file_identity id = identity_of(info);
  auto known = seen_.find(id);
  if (known != seen_.end() && known->second) {
    item.report = line("warning: " + quoted_name(path) + " named more than once");
    return;
  }
  if (known != seen_.end())
    known->second = true;
  else if (remember_all_ || through_link || info.st_nlink > 1)
    seen_.emplace(id, true);
  item.output = join_path(output_dir_, relative);
  if (!operands_[operand_index].overlaps.empty() &&
      collides(operand_index, relative, path, id, item.output, item))
    return;
  output_place single;
  if (frame != nullptr && !frame->placed) {
    frame->out = outputs_.place(frame->relative);
    frame->placed = true;
  } else if (frame == nullptr) {
    single = outputs_.place(folder_of_relative(relative));
  }
  const output_place& out = frame != nullptr ? frame->out : single;
  const std::string name = name_part(relative);
  item.report = refusal(out, item.output, name, id);
  if (!item.report.empty()) {
    item.failed = true;
    return;
  }
  item.is_file = true;
  item.input = path;
  item.through_link = through_link;
  item.output_folder = out.folder;
  item.output_name = name;
  item.output_folder_new = out.made;
  if (frame != nullptr) {
    item.input_folder = frame->folder;
    item.input_name = name_part(path);
  } else {
    item.input_name = path;
  }
}

// One step of the walk: true when it has filled the item.
bool tree_walk::step(tree_item& item) {
  if (stack_.empty()) {
    const std::size_t index = next_operand_++;
    const operand& op = operands_[index];
    switch (op.kind) {
      case operand_kind::standard_input:
        item.report = line("-o compacts files, not standard input: " + quoted_name(op.typed));
        item.failed = true;
        return true;
      case operand_kind::unreadable:
        item.report = cant_read(op.typed, op.error < 0 ? NOT_REGULAR : error_text(op.error));
        item.failed = true;
        return true;
      case operand_kind::repeated_folder:
        item.report = line("warning: " + quoted_name(op.typed) + " named more than once");
        return true;
      case operand_kind::file: {
        struct stat info = {};
        info.st_dev = op.id.device;
        info.st_ino = op.id.inode;
        info.st_nlink = op.links;
        // An operand is opened as the user named it, through links too.
        file_item(op.path, op.relative, info, true, nullptr, index, item);
        return true;
      }
      case operand_kind::folder:
        walked_operand_ = index;
        return enter_folder(op.path, op.relative, "", op.folder, item);
    }
    return false;
  }
  folder_frame& top = stack_.back();
  if (top.next == top.names.size()) {
    tidy_outputs(top);
    return leave_folder(item);
  }
  const auto& [name, type] = top.names[top.next++];
  const bool source = choices_.selection.is_source(name);
  // Neither a folder nor a file to take: not looked at.
  if (!source && !choices_.copy_others && type != DT_DIR && type != DT_UNKNOWN) return false;
  std::string path = join_path(top.path, name);
  std::string relative = join_path(top.relative, name);
  std::string below = join_path(top.below, name);
  struct stat info;
  if (::fstatat(top.folder->fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return false;  // gone since the listing
    item.report = cant_read(path, error_text(errno));
    item.failed = true;
    return true;
  }
  if (S_ISDIR(info.st_mode)) {
    if (outputs_.is_output_dir(identity_of(info)) || choices_.selection.excluded(below, true))
      return false;
    int fd = open_folder_at(top.folder->fd, name.c_str(), false);
    if (fd < 0) {
      if (errno == ENOENT || errno == ELOOP) return false;  // gone, or a link now
      item.report = cant_read(path, error_text(errno));
      item.failed = true;
      return true;
    }
    return enter_folder(path, relative, below, std::make_shared<const open_folder>(fd), item);
  }
  if ((!source && !choices_.copy_others) || choices_.selection.excluded(below, false)) return false;
  bool through_link = S_ISLNK(info.st_mode);
  if (through_link && ::fstatat(top.folder->fd, name.c_str(), &info, 0) != 0) {
    item.report = cant_read(path, error_text(errno));
    item.failed = true;
    return true;
  }
  if (S_ISDIR(info.st_mode)) return false;  // a link to a folder is not followed
  if (!S_ISREG(info.st_mode)) {
    if (!source) return false;  // only a source file is missed when it can't be read
    item.report = cant_read(path, NOT_REGULAR);
    item.failed = true;
    return true;
  }
  file_item(path, relative, info, through_link, &stack_.back(), walked_operand_, item);
  item.copy = item.is_file && !source;
  return true;
}

bool tree_walk::next(tree_item& item) {
  item = tree_item{};
  for (;;) {
    if (stack_.empty() && next_operand_ == operands_.size()) return false;
    if (step(item)) return true;
  }
}

}  // namespace pakto
