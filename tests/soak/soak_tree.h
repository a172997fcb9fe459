#pragma once
// The soak's world: a temporary tree that is velmore's drive C:, with files, archives, a
// velmore.cfg pointing into it and a harmless command interpreter; and the listings that
// show whether anything outside it changed.
#include <map>
#include <string>
#include <vector>

namespace soak {

struct Tree {
  std::string root;                  // the temporary directory
  std::string drive;                 // root/c, drive C:
  std::vector<std::string> damaged;  // archives broken on purpose, by name below drive
};

// Builds the tree; false with the reason when a tool it needs failed.
bool MakeTree(const std::string& shellProgram, Tree& out, std::string& error);
void RemoveTree(const Tree& tree);

// The environment velmore runs with: its drive, printer, home and temporary directory
// all inside the tree, the sanitizer settings of our own environment passed on.
std::vector<std::string> VelmoreEnvironment(const Tree& tree);

// Size, kind and modification time of every entry below the given places, leaving out the
// tree itself.
using Listing = std::map<std::string, std::string>;
Listing ListPlaces(const Tree& tree, const std::vector<std::string>& places);
// What differs, one line each.
std::vector<std::string> Differences(const Listing& before, const Listing& after);

// Archives below the drive that unzip -t refuses, other than those damaged on purpose.
std::vector<std::string> FailingArchives(const Tree& tree);

// Runs a program without a shell, its output thrown away; its exit code, or -1.
int RunQuietly(const std::vector<std::string>& argv, const std::string& dir);

}  // namespace soak
