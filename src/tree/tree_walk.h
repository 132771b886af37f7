// The inputs of the tree mode (-o DIR), one at a time in the order of the
// run: the operands in command-line order, each folder walked recursively
// in byte order of names for source files. Names that begin with "." are
// passed by, symbolic links to folders are not followed, and DIR itself is
// never walked into. Each file comes with the place of its output: DIR,
// then its path under the deepest folder that holds every input.
//
// The walk goes from open folder to open folder, so a tree may be deeper
// than a path may be long, and every name is looked up once: what a file
// or folder is, is decided on what was opened. Every file under an
// operand either comes out as an item or as a report that names it.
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
#include <unordered_set>
#include <vector>

#include "tree/open_folder.h"
#include "tree/output_folders.h"
#include "tree/tree_selection.h"

namespace pakto {

// What stands at one place of the run: a file to compact, or a report that
// stands there alone (an operand refused, a folder that can't be read, a
// file named twice, an output that would be written over an input).
struct tree_item {
  bool is_file = false;
  bool copy = false;  // a file that is no source: copied as it is (--all)
  std::string input;   // the input as the user sees it
  folder_ref input_folder;  // where it is opened, as input_name; null: from the working folder
  std::string input_name;
  bool through_link = false;  // input_name is a symbolic link to the file
  std::string output;  // its output: DIR as typed joined with the relative path
  folder_ref output_folder;  // checked and made: the output is output_name there
  std::string output_name;
  // The run made the output's folder: no older file can stand in the
  // output's place, and none is looked for (a name looked up in vain waits
  // for the other workers' writes into the folder).
  bool output_folder_new = false;
  std::string report;  // whole lines for standard error, when not a file
  bool failed = false;  // the report makes the run fail
};

// What the walk takes and what it does besides.
struct walk_choices {
  walk_choices(bool modula_mode = false)  // NOLINT: a walk with the default choices
      : modula(modula_mode), selection(modula_mode, {}, {}) {}
  bool modula;  // the default suffix of an operand is ".mod"
  tree_selection selection;
  bool copy_others = false;   // every other regular file is an item, to copy
  bool delete_stale = false;  // outputs that no input has any more are deleted
  // How many folders on the way down it keeps open at most (it opens a
  // folder above again on the way up).
  int held_folders = 32;
};

class tree_walk {
 public:
  // `cwd` is the absolute folder relative operands are read from.
  tree_walk(const std::string& output_dir, const std::vector<std::string>& operands,
            walk_choices choices, const std::string& cwd);

  // The next item of the run; false after the last.
  bool next(tree_item& item);

  // Once the walk has ended: the lines on the files in DIR whose input is
  // gone (warnings, or what --delete deleted), and whether deleting one
  // failed.
  const std::string& stale_report() const { return stale_report_; }
  bool stale_failed() const { return stale_failed_; }

 private:
  enum class operand_kind { folder, file, standard_input, unreadable, repeated_folder };
  struct operand {
    std::string typed;
    std::string path;      // as opened: as typed, or with the default suffix
    operand_kind kind = operand_kind::unreadable;
    int error = 0;         // unreadable: why
    std::string absolute;  // normal absolute path
    std::string relative;  // under the root
    file_identity id;
    nlink_t links = 1;
    bool through_link = false;
    folder_ref folder;     // a folder operand, open
    // Other operands whose outputs may have the same names as this one's:
    // their paths under the root lie in one another, yet they are
    // different files (a "lnk/.." away from each other, say).
    std::vector<std::size_t> overlaps;
  };
  struct folder_frame {
    std::string path;      // as the user sees it
    std::string relative;  // under the root
    std::string below;     // below its operand
    file_identity id;
    folder_ref folder;     // null while let go, deep in the walk
    // Sorted, hidden names left out; each with the kind of file the folder
    // says it is (DT_UNKNOWN where it does not say).
    std::vector<std::pair<std::string, unsigned char>> names;
    std::size_t next = 0;
    bool placed = false;   // `out` is decided: at its first source file
    output_place out;
  };

  void classify(operand& op, const file_identity* standard_input);
  void find_root_and_overlaps();
  bool enter_folder(const std::string& path, const std::string& relative,
                    const std::string& below, folder_ref folder, tree_item& item);
  // The folder's outputs as they stand, once it is walked: what no input
  // has any more, and temporary files of runs that were killed.
  void tidy_outputs(const folder_frame& frame);
  void stale_entry(int folder, const std::string& name, const std::string& output,
                   const std::string& below);
  bool leave_folder(tree_item& item);
  // `frame`: the folder it was found in, or null for an operand.
  void file_item(const std::string& path, const std::string& relative, const struct stat& info,
                 bool through_link, folder_frame* frame, std::size_t operand_index,
                 tree_item& item);
  // The report when the output may not be written, else "".
  std::string refusal(const output_place& out, const std::string& output,
                      const std::string& name, const file_identity& input);
  // The report, or "", when another operand's file goes to the same output.
  bool collides(std::size_t operand_index, const std::string& relative, const std::string& path,
                const file_identity& input, const std::string& output, tree_item& item);
  // Where an operand folder's walk meets the file at `relative` under it.
  bool walk_reaches(const operand& op, const std::string& relative, file_identity& found);
  bool step(tree_item& item);

  std::string output_dir_;
  walk_choices choices_;
  std::string stale_report_;
  bool stale_failed_ = false;
  output_folders outputs_;
  std::vector<operand> operands_;
  std::size_t next_operand_ = 0;
  std::size_t walked_operand_ = 0;  // whose folder the stack walks
  std::vector<folder_frame> stack_;
  bool remember_all_ = false;
  // The folders that hold a file operand: an output there may be one.
  std::unordered_set<file_identity, identity_hash> operand_file_folders_;
  // Files of the run that could be met again; true once handed out.
  std::unordered_map<file_identity, bool, identity_hash> seen_;
};

}  // namespace pakto
