// Read first by every file of the rules (see CMakeLists.txt).  A rule turns
// text into text: it shows no window and starts no program, and the
// compiler refuses what would.
#pragma once

// The window and its widgets.  Qt Core's include directory also holds the
// other modules, so <QtWidgets/QMessageBox> would be found, and its inline
// parts (QMessageBox::Yes) would link against Qt Core alone.  Every header of
// Qt GUI and Qt Widgets tests its module's include guard first: those two
// names are poisoned.
#pragma GCC poison QTGUIGLOBAL_H QTWIDGETSGLOBAL_H

// The tool runner's class.
#pragma GCC poison QProcess

// The C library's ways to start a program, declared once more as
// unavailable.  Their headers come first, so that the declarations match
// and a later include of them changes nothing.
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <unistd.h>

#define DROVALINTE_NOPROGRAM __attribute__((unavailable("a rule starts no program")))
extern "C" {
int system(const char *) DROVALINTE_NOPROGRAM;
FILE *popen(const char *, const char *) DROVALINTE_NOPROGRAM;
pid_t fork() noexcept DROVALINTE_NOPROGRAM;
pid_t vfork() noexcept DROVALINTE_NOPROGRAM;
int execl(const char *, const char *, ...) noexcept DROVALINTE_NOPROGRAM;
int execle(const char *, const char *, ...) noexcept DROVALINTE_NOPROGRAM;
int execlp(const char *, const char *, ...) noexcept DROVALINTE_NOPROGRAM;
int execv(const char *, char *const[]) noexcept DROVALINTE_NOPROGRAM;
int execve(const char *, char *const[], char *const[]) noexcept DROVALINTE_NOPROGRAM;
int execvp(const char *, char *const[]) noexcept DROVALINTE_NOPROGRAM;
int execvpe(const char *, char *const[], char *const[]) noexcept DROVALINTE_NOPROGRAM;
int fexecve(int, char *const[], char *const[]) noexcept DROVALINTE_NOPROGRAM;
int posix_spawn(pid_t *, const char *, const posix_spawn_file_actions_t *, const posix_spawnattr_t *,
                char *const[], char *const[]) DROVALINTE_NOPROGRAM;
int posix_spawnp(pid_t *, const char *, const posix_spawn_file_actions_t *, const posix_spawnattr_t *,
                 char *const[], char *const[]) DROVALINTE_NOPROGRAM;
}
#undef DROVALINTE_NOPROGRAM
