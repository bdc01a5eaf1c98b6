// The programs of the build as the tests take them: every level finder and
// every installed program, from the table of programs (cmake/programs.cmake,
// variants/level_finders.cmake). The build writes the lists themselves into
// tests/tested_programs_data.h.
#ifndef KESTRIX_TESTS_SUPPORT_TESTED_PROGRAMS_H_
#define KESTRIX_TESTS_SUPPORT_TESTED_PROGRAMS_H_

#include <ostream>
#include <string_view>

#include "variants/variants.h"

// A level finder of the build.
struct TestedLevelFinder {
  std::string_view name;
  std::string_view path;  // The built program.
  const Variant& variant;
  std::string_view demo;         // Its example WAD is EXAMPLES_DIR/DEMO.WAD ...
  std::string_view demoListing;  // ... for which it writes this.
};

// A program that is installed.
struct InstalledProgram {
  std::string_view name;
  std::string_view path;              // The built program.
  std::string_view manPage;           // The build's page, installed under its own name.
  std::string_view windowsName;       // The Windows program: KX2W.EXE for kx2w.
  std::string_view windowsSubsystem;  // What `file` says it is: GUI or console.
};

inline void PrintTo(const TestedLevelFinder& program, std::ostream* out) { *out << program.name; }
inline void PrintTo(const InstalledProgram& program, std::ostream* out) { *out << program.name; }

// kTestedLevelFinders and kInstalledPrograms, in the table's order.
#include "tests/tested_programs_data.h"

// The file name of an installed program's manual page.
inline std::string_view ManPageName(const InstalledProgram& program) {
  return program.manPage.substr(program.manPage.rfind('/') + 1);
}

#endif  // KESTRIX_TESTS_SUPPORT_TESTED_PROGRAMS_H_
