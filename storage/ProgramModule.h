#pragma once

#include <string>

// The program's own modules (the PDF module of morvalet-check, the window's print module), loaded
// by one set of rules:
// - a module is found only from the program's own file (/proc/self/exe, links resolved), in
//   lib/morvalet/modules/ beside the program's bin/ (the build tree is laid out the same way);
//   never through the environment, the library search path, the current folder or a path
//   compiled in, so that nothing outside the installation chooses what the program runs;
// - its ELF headers, program headers, loadable segments and section-header table must lie within
//   the file, so that a file cut short is refused before it is mapped (a mapped page past the end
//   of a file ends the program with SIGBUS);
// - it must be of the program's own version, which it gives by kModuleVersionEntry.
// The reasons are Russian sentences ending in ".": not found, no right to read, damaged, of another
// version, or does not start (with the system's own text in brackets only where none of these
// says why).

// A module: its name in the reasons ("Модуль документов PDF"), its file in the modules' folder and
// the name of the entry it exports.
struct TModuleKind {
    const char *Name;
    const char *FileName;
    const char *Entry;
};

// Every module exports this function, extern "C" const char *MorvaletModuleVersion(), returning
// the program's version it was built with.
inline constexpr char kModuleVersionEntry[] = "MorvaletModuleVersion";

#define MORVALET_MODULE_VERSION(version) \
    extern "C" __attribute__((visibility("default"))) const char *MorvaletModuleVersion() \
    { \
        return version; \
    }

// Where the module is looked for; empty, with the reason in failure, when the program's own file
// cannot be known.
std::string ModuleFilePath(const TModuleKind &kind, std::string &failure);

// Why the file at path is not a whole ELF shared object: an empty text when its headers, its
// loadable segments and its section-header table lie within it, else the reason; errorNumber gets
// the system's error when the file could not be read (0 otherwise).
std::string ElfDamage(const std::string &path, int &errorNumber);

// Loads the module of kind, checked as above, of version, and returns its entry; nullptr with the
// reason in failure when it cannot be used. A module loaded stays loaded. outOfMemory tells that
// the failure was a lack of memory.
void *LoadProgramModule(const TModuleKind &kind, const char *version, std::string &failure,
                        bool *outOfMemory = nullptr);
