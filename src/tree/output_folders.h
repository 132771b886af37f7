// The folders the outputs of the tree mode go into, each opened, checked
// and made before any output is written there. The check is made on the
// folders as the file system has them, not on their names: a folder
// reached through a symbolic link, a ".." or a bind mount is the folder it
// is. An output may go into DIR and the folders under it, and anywhere
// else that is no folder being compacted nor one under it: a run never
// writes among its inputs, however DIR and its folders are reached.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "tree/open_folder.h"

namespace pakto {

struct output_place {
  enum class verdict { ready, refused, failed };
  verdict state = verdict::failed;
  // ready: the folder, open, with every folder above it made. refused: the
  // folder when it exists whole (an output there may replace an input),
  // else null.
  folder_ref folder;
  file_identity id;  // of the folder, when open
  int error = 0;     // failed: why the folder could not be opened or made
  bool made = false;  // ready: this run made the folder
};

class output_folders {
 public:
  // `dir`: DIR as the user typed it.
  explicit output_folders(std::string dir) : dir_(std::move(dir)) {}

  // A folder being compacted: nothing under it may be written, but DIR
  // and what lies under DIR.
  void guard(const file_identity& walked_folder) { walked_.insert(walked_folder); }

  // The folder DIR joined with `relative_folder` ("" for DIR itself),
  // made as needed where it may be written.
  output_place place(const std::string& relative_folder);

  // The same folder as it stands, made or changed in no way: ready only
  // when it exists and may be written.
  output_place existing(const std::string& relative_folder);

  // Whether the folder open on fd may hold outputs: it lies in no folder
  // being compacted, or lies in DIR.
  bool may_write(int fd) { return !inside_walked(fd); }

  // Whether the folder is DIR, which the walk passes by.
  bool is_output_dir(const file_identity& id);

 private:
  // Whether the folder open on fd lies in a folder being compacted, and
  // not in DIR below it: the folders above it are looked at one by one.
  bool inside_walked(int fd);
  output_place make_rest(int fd, const std::string& path, std::size_t made);

  std::string dir_;
  bool dir_known_ = false;
  file_identity dir_id_;
  std::unordered_set<file_identity, identity_hash> walked_;
  // The folders looked at so far, and whether they lie in a walked one.
  std::unordered_map<file_identity, bool, identity_hash> inside_;
};

}  // namespace pakto
