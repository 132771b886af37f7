// The path arithmetic of the tree mode (-o DIR): which names are source
// files, the folder every input lies under, and where each output goes.
// Paths are compared as text, after they are made absolute and lexically
// normal: symbolic links are not looked at here.
#pragma once

#include <string>

namespace pakto {

// The suffixes the walk of a folder takes, in any letter case: .pas .pp .p
// .inc .lpr .dpr .dpk, or .mod .def under -m.
bool has_source_suffix(const std::string& name, bool modula);

// An operand that does not open as typed is tried again with the default
// suffix appended, in either mode, whether or not it has a suffix already
// ("a.pas" is tried as "a.pas.pas"); messages name it as typed.
inline std::string with_default_suffix(const std::string& typed, bool modula) {
  return typed + (modula ? ".mod" : ".pas");
}

// An absolute path without "." components, ".." components, repeated
// slashes or a trailing slash: `path` read from `cwd` (itself absolute)
// when it is relative. A ".." above the root stays at the root.
std::string absolute_path(const std::string& cwd, const std::string& path);

// The folder that holds a path: "/a/b" for "/a/b/c", "/" for "/a". Both
// absolute and normal.
std::string parent_folder(const std::string& path);

// The deepest folder that holds both (absolute and normal) folders.
std::string common_folder(const std::string& a, const std::string& b);

// Whether `path` is `folder` or lies under it, component by component
// ("/a/bc" does not lie under "/a/b"). Both absolute and normal.
bool lies_under(const std::string& folder, const std::string& path);

// `path` read from `folder`, which holds it: "x/a.pas" for "/r/x/a.pas"
// from "/r"; "" for the folder itself.
std::string relative_path(const std::string& folder, const std::string& path);

// A name under a folder as the user writes it: "out" and "x/a.pas" give
// "out/x/a.pas", "out/" gives the same; an empty name gives the folder.
std::string join_path(const std::string& folder, const std::string& name);

// Whether the relative path `path` begins with the components of `prefix`
// ("" is a prefix of every path).
bool begins_with_components(const std::string& path, const std::string& prefix);

}  // namespace pakto
