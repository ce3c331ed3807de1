// Shared helpers for the test programs.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QTranslator>
#include <QtTest>

#include <functional>

namespace testsupport {

enum NamespaceFlag {
    PrivateMounts = 1,   // a mount namespace of our own, all mounts private
    PrivateNetwork = 2,  // a network namespace with only a loopback, up
};

// Moves the whole process into fresh namespaces.  Must run before any thread
// exists (a namespace belongs to the thread that made it), so call it first
// thing in main(); DROVALINTE_TEST_MAIN does.  Answers false, with a reason in
// *why, when the kernel or the rights refuse.
bool enterNamespaces(int flags, QString *why = nullptr);

// Runs a program to its end with an argument list; answers its exit code
// (-1 when it could not start) and leaves its output in *out when given.
int run(const QString &program, const QStringList &arguments,
        QString *out = nullptr, const QByteArray &stdinData = {});

// Writes content to path, creating its directories; false when that fails.
bool writefile(const QString &path, const QByteArray &content);

// The whole content of a file; empty when it cannot be read.
QByteArray readfile(const QString &path);

// Runs what with standard error (file descriptor 2) going to a file;
// answers what it wrote there.
QByteArray standarderrorof(const std::function<void()> &what);

// Mounts a tmpfs of the given size (e.g. "4m") on dir, creating dir.
bool mountTmpfs(const QString &dir, const QString &size = QStringLiteral("64m"));

// One translation of a catalogue.
struct message
{
    QString context;
    QString source;
    QString translation;
};

// Compiles the messages into a translation catalogue (.qm) at qmpath with
// lrelease.  Line feeds, carriage returns and tabs are kept.
bool makecatalogue(const QString &qmpath, const QList<message> &messages);

// An ext file system of the given size made in the file image (mkfs.ext4
// with the extra options), on a loop device of its own, mounted on dir
// (created): a drive the install run takes.  Answers the loop device, or an
// empty text when a step failed, and then nothing is left attached.
QString mountextimage(const QString &image, const QString &size, const QString &dir,
                      const QStringList &mkfsoptions = {});
// Unmounts dir and detaches the loop device of mountextimage.
void unmountextimage(const QString &loop, const QString &dir);

// Writes an executable stand-in at path for program that notes each run (its
// arguments, one line per run) in log, runs the lines of before, then
// hands over to program with the same arguments.  Empty when it cannot.
QString loggingtool(const QString &path, const QString &program, const QString &log,
                    const QByteArray &before = {});

// The number of runs a loggingtool noted.
int loggedruns(const QString &log);

// The texts of the shipped translation catalogues, as "context|source"
// (every catalogue holds the same ones).
QSet<QString> cataloguedtexts();

// A translator that answers every text as "«source»" and notes what it was
// asked for, as "context|source": what a box shows came through it, and
// the notes can be looked up in the catalogues.
class recordingtranslator : public QTranslator
{
public:
    QStringList asked;

    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *disambiguation, int n) const override;
};

// Path of the program under test, built beside the tests.
QString drovalinteBinary();

// Keeps the tests and the program they run off the machine's own state:
// blkid's cache, shared by every process of the machine, could answer for a
// loop device another test used a moment ago under the same number.
void isolatefrommachine();

} // namespace testsupport

// Like QTEST_MAIN, but enters the given namespaces before the application
// object (and with it any thread) exists, and isolates the test from the
// machine's shared state.  A test that cannot get its namespaces fails.
#define DROVALINTE_TEST_MAIN(TestObject, nsflags)                              \
    int main(int argc, char **argv)                                            \
    {                                                                          \
        testsupport::isolatefrommachine();                                     \
        QString why;                                                           \
        const bool inNamespaces = testsupport::enterNamespaces(nsflags, &why); \
        QApplication app(argc, argv);                                          \
        app.setAttribute(Qt::AA_Use96Dpi, true);                               \
        if (!inNamespaces) {                                                   \
            qWarning("FAIL: private namespaces not available: %s",             \
                     qPrintable(why));                                         \
            return 1;                                                          \
        }                                                                      \
        TestObject tc;                                                         \
        QTEST_SET_MAIN_SOURCE_PATH                                             \
        return QTest::qExec(&tc, argc, argv);                                  \
    }
