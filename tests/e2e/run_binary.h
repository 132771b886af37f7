// Runs the built pakto binary as a user would: arguments, files in a fresh
// working directory, standard input; captures both output streams and the
// exit status byte for byte.
#pragma once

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
};

struct outcome {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or -1 when the process did not exit
};

outcome run_pakto(const invocation& how);

}  // namespace pakto_e2e
