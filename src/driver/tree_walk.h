// The inputs of the tree mode (-o DIR), one at a time in the order of the
// run: the operands in command-line order, each folder walked recursively
// in byte order of names for source files. Names that begin with "." are
// passed by, symbolic links to folders are not followed, and DIR itself is
// never walked into. Each file comes with the place of its output: DIR,
// then its path under the deepest folder that holds every input.
//
// The walk is lazy: it holds the sorted listing of each folder on the way
// down, never the tree. It remembers which files it has handed out only
// where one could come again: a file of several links or reached through a
// link, a file named as an operand, and every file when one operand folder
// lies inside another.
#pragma once

#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unordered_map>
#include <vector>

namespace pakto {

// What stands at one place of the run: a file to compact, or a report that
// stands there alone (an operand refused, a folder that can't be read, a
// file named twice, an output that would be written over an input).
struct tree_item {
  bool is_file = false;
  std::string input;   // the input as the user sees it, and as it is opened
  std::string output;  // its output: DIR as typed joined with the relative path
  mode_t mode = 0;     // the input's permission bits
  std::string report;  // whole lines for standard error, when not a file
  bool failed = false;  // the report makes the run fail
};

struct file_identity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const file_identity& o) const { return device == o.device && inode == o.inode; }
};
struct identity_hash {
  std::size_t operator()(const file_identity& id) const {
    return std::hash<uint64_t>()(static_cast<uint64_t>(id.inode) * 0x9E3779B97F4A7C15ull ^
                                 static_cast<uint64_t>(id.device));
  }
};

class tree_walk {
 public:
  // `cwd` is the absolute folder relative operands are read from.
  tree_walk(const std::string& output_dir, const std::vector<std::string>& operands,
            bool modula, const std::string& cwd);

  // The next item of the run; false after the last.
  bool next(tree_item& item);

 private:
  enum class operand_kind { folder, file, standard_input, unreadable, repeated_folder };
  struct operand {
    std::string typed;
    std::string path;      // as opened: as typed, or with the default suffix
    operand_kind kind = operand_kind::unreadable;
    std::string absolute;  // normal absolute path
    std::string relative;  // under the root
    file_identity id;
    nlink_t links = 1;
    mode_t mode = 0;
  };
  struct folder_frame {
    std::string path;      // as the user sees it
    std::string relative;  // under the root
    // Sorted, hidden names left out; each with the kind of file the folder
    // says it is (DT_UNKNOWN where it does not say).
    std::vector<std::pair<std::string, unsigned char>> names;
    std::size_t next = 0;
    // Whether the folder its outputs go to was missing when the first of
    // them was checked: none of them can be there but those the run writes
    // itself, and no output of the folder needs looking for.
    enum { unknown, missing, present } outputs = unknown;
  };

  void classify(operand& op, const file_identity* standard_input);
  void find_root_and_overlaps();
  bool enter_folder(const std::string& path, const std::string& relative, tree_item& item);
  bool is_output_folder(const file_identity& id);
  // `frame`: the folder it was found in, or null for an operand.
  void file_item(const std::string& path, const std::string& relative, const struct stat& info,
                 bool through_link, folder_frame* frame, tree_item& item);
  // The report when the output may not be written, else "": it would
  // replace an input of the run, or land in an operand folder that lies in
  // DIR, where the walk could meet it.
  std::string refusal(const std::string& output, const std::string& relative,
                      const file_identity& input, bool output_may_exist);
  bool step(tree_item& item);

  std::string output_dir_;
  std::string output_absolute_;
  bool output_known_ = false;
  file_identity output_id_;
  bool modula_;
  std::vector<operand> operands_;
  std::size_t next_operand_ = 0;
  std::vector<folder_frame> stack_;
  bool remember_all_ = false;
  // Operand folders that lie in DIR or are DIR, as paths from DIR: an
  // output under one of them lands where the walk reads.
  std::vector<std::string> walked_in_output_;
  // Files of the run that could be met again; true once handed out.
  std::unordered_map<file_identity, bool, identity_hash> seen_;
};

}  // namespace pakto
