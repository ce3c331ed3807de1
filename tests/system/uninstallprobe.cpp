// The program's start-up, run inside a prepared root: changes root to its
// first argument, answers OK to every message box the start-up opens
// (printing its title on standard output) and ends with start-up's exit
// status.  The hard-disk test uses it for the start after an install, where
// the program offers to remove that install.
#include <QApplication>

#include <cstdio>
#include <unistd.h>

#include "app/startup.h"
#include "support/promptanswerer.h"

int main(int argc, char **argv)
{
    if (argc < 2 || chroot(argv[1]) != 0 || chdir("/") != 0) {
        std::perror("chroot");
        return 2;
    }
    QApplication app(argc, argv);
    testsupport::PromptAnswerer answerer({QMessageBox::Ok, QMessageBox::Ok});
    const int status = startup::start(app);
    for (const QString &title : answerer.titles)
        std::printf("box:%s\n", qPrintable(title));
    return status;
}
