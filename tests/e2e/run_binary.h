// Runs the built pakto binary as a user would: arguments, files in a fresh
// working directory, standard input; captures both output streams and the
// exit status byte for byte.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pakto_e2e {

struct invocation {
  std::vector<std::string> args;
  std::string stdin_text = {};
  std::vector<std::pair<std::string, std::string>> files = {};  // name, content
  std::vector<std::string> directories = {};  // made before the files
  std::string stdin_path = {};   // read standard input from here instead
  std::string stdout_path = {};  // write standard output here, not captured
  // Reads of this file ("-": standard input) fail after this many bytes.
  std::string failing_read_path = {};
  long long failing_read_after = 0;
  std::vector<std::pair<std::string, std::string>> links = {};  // name, target
  std::vector<std::pair<std::string, unsigned>> modes = {};  // permission bits to set
  std::string cwd = {};  // a folder of the work directory to run in
  // Faults of the fault shim to set, by the name of its variable.
  std::vector<std::string> faults = {};
  std::vector<std::string> fifos = {};  // FIFOs to make, as paths
  bool without_stderr = false;  // standard error closed, as `2>&-` does
  int descriptor_limit = 0;     // RLIMIT_NOFILE, soft and hard, when above 0
  bool as_nobody = false;       // run as the user nobody (from root)
  // Run in this folder, made before and kept after, in place of a fresh
  // one that goes with the run: for runs one after the other.
  std::string work_dir = {};
};

struct outcome {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or -1 when the process did not exit
  int signal = 0;   // the signal that ended it, if one did
  long long stdin_read = -1;  // how far standard input was read
  // Every regular file of the work directory after the run, by its path
  // there (the harness's own files for the standard streams left out),
  // with its content and its permission bits.
  std::map<std::string, std::string> files;
  std::map<std::string, unsigned> modes;
  // Which file each is, and when it last changed (nanoseconds).
  std::map<std::string, unsigned long long> inodes;
  std::map<std::string, long long> changed;
  std::vector<std::string> folders;  // every folder there, by its path
};

outcome run_pakto(const invocation& how);

// A fresh folder for runs one after the other, and its removal.
std::string make_work_folder();
void remove_work_folder(const std::string& dir);

}  // namespace pakto_e2e
