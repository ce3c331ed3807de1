// The hard-disk GRUB entries: device notation, the appended text, the
// adapted host lines, quoting of image texts, and the backup-first rewrite.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "install/harddisk.h"
#include "support/testsupport.h"

using namespace harddisk;

namespace {

// The base case that the tests adjust before calling the writers. Its lists of image entries are
// left empty, so by itself it yields just the main entry, and a test adds image entries by filling
// kernels, initrds, titles and params in parallel.
Entries mainentry()
{
    Entries e;
    e.kernelkeyword = QStringLiteral("kernel");
    e.kernelpath = QStringLiteral("/boot/vlnkern");
    e.kernelopts = QStringLiteral("root=UUID=1234 quiet");
    e.initrdkeyword = QStringLiteral("initrd");
    e.initrdpath = QStringLiteral("/boot/vlninit");
    // The second member is the file system's UUID. Left empty, it makes grub2rootlines write "set
    // root" without a "search" line, which is why the texts expected from this base case have
    // none.
    e.partition = {QStringLiteral("/dev/sda1"), QString()};
    return e;
}

// Runs grub-script-check on a configuration text; answers its exit code.
int grubscriptcheck(const QByteArray &text)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("grub.cfg")));
    // A short write counts as a failure too. The answer -1 cannot be mistaken for a passed check,
    // since the callers compare with 0.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return -1;
    // Closing flushes Qt's buffer, so the checker reads the whole text. The directory goes when
    // the function returns, after the checker has ended.
    file.close();
    return testsupport::run(QStringLiteral("grub-script-check"), {file.fileName()});
}

// What GRUB reads as bare text in a line: the line without its single-quoted
// parts and its double-quoted parts (where a backslash escapes the next
// character).
QString barepart(const QString &line)
{
    // A small state machine: quote is null outside quotes, otherwise it holds the character that
    // opened the quoted part. For example, a "b$c" d gives a $ d, because b and c are dropped,
    // while the dollar sign is kept.
    QString bare;
    QChar quote;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quote.isNull()) {
            // A backslash outside quotes is handled as a quote that lasts for one character, so it
            // shares the state variable with the real quotes.
            if (c == QLatin1Char('\\') || c == QLatin1Char('\'') || c == QLatin1Char('"'))
                quote = c;
            else
                bare += c;
        } else if (quote == QLatin1Char('\\')) {
            // The escaped character is dropped whatever it is, and bare text resumes after it.
            quote = QChar();
        } else if (c == quote) {
            quote = QChar();
        } else if (quote == QLatin1Char('"') && c == QLatin1Char('\\')) {
            // Stepping over the escaped character keeps \" from ending the quoted part and \$ from
            // being reported as a live variable. Single quotes have no such escape, so the test is
            // limited to double quotes.
            ++i;
        } else if (quote == QLatin1Char('"') && c == QLatin1Char('$')) {
            bare += c; // a variable would expand inside double quotes
        }
    }
    return bare;
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot whose name ends in _data fills
// the table for the slot of the same name, which then runs once per row. The tests share no
// members: each builds its own Entries, text or directory, so one can be changed or run alone.
class tst_grubentries : public QObject
{
    Q_OBJECT

private slots:
    void notation_data();
    void notation();
    void drivelettervalues();
    void grub2text();
    void legacytext();
    void kernelalone();
    void rootsearch_data();
    void rootsearch();
    void entriesontheirpartitions_data();
    void entriesontheirpartitions();
    void partitionsinthetext();
    void grub2timeout_data();
    void grub2timeout();
    void legacymenu();
    void hostiletexts_data();
    void hostiletexts();
    void toolongtexts_data();
    void toolongtexts();
    void toolongmainentry();
    void configlinesroundtrip();
    void backupfirst_data();
    void backupfirst();
    void nobackupnorewrite();
};

void tst_grubentries::notation_data()
{
    // Both notations count disks from 0, but GRUB 2 counts partitions from 1 and GRUB legacy from
    // 0. The legacy partition number in a row is therefore one lower than the number in the device
    // name.
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("grub2");
    QTest::addColumn<QString>("legacy");
    QTest::newRow("sda1") << "/dev/sda1" << "(hd0,1)" << "(hd0,0)";
    QTest::newRow("sdb3") << "/dev/sdb3" << "(hd1,3)" << "(hd1,2)";
    QTest::newRow("hda2") << "/dev/hda2" << "(hd0,2)" << "(hd0,1)";
    QTest::newRow("sdb10") << "/dev/sdb10" << "(hd1,10)" << "(hd1,9)";
    // Two letters continue the count after z: sdz would be disk 25, so sdaa is disk 26.
    QTest::newRow("sdaa1") << "/dev/sdaa1" << "(hd26,1)" << "(hd26,0)";
    QTest::newRow("vdc12") << "/dev/vdc12" << "(hd2,12)" << "(hd2,11)";
    // Where the disk name itself ends in a digit, the p separates the two numbers: 0 is the disk
    // and 1 the partition.
    QTest::newRow("mmcblk0p1") << "/dev/mmcblk0p1" << "(hd0,1)" << "(hd0,0)";
    QTest::newRow("mmcblk1p11") << "/dev/mmcblk1p11" << "(hd1,11)" << "(hd1,10)";
    // The disk number comes from the digit after nvme, not from the one after n. Taking the latter
    // would give hd1 here.
    QTest::newRow("nvme0n1p2") << "/dev/nvme0n1p2" << "(hd0,2)" << "(hd0,1)";
    QTest::newRow("nvme1n1p15") << "/dev/nvme1n1p15" << "(hd1,15)" << "(hd1,14)";
    QTest::newRow("loop3p1") << "/dev/loop3p1" << "(hd3,1)" << "(hd3,0)";
    // Without a partition number the comma goes as well, and both notations agree.
    QTest::newRow("whole sdb") << "/dev/sdb" << "(hd1)" << "(hd1)";
    QTest::newRow("whole loop7") << "/dev/loop7" << "(hd7)" << "(hd7)";
    // A name of no known kind still gets an answer: the letter before the digits gives the disk (z
    // is 25) and the digits give the partition.
    QTest::newRow("other name, old rule") << "/dev/xyz9" << "(hd25,9)" << "(hd25,8)";
}

void tst_grubentries::notation()
{
    QFETCH(QString, device);
    QFETCH(QString, grub2);
    QFETCH(QString, legacy);
    QCOMPARE(grub2rootspec(device), grub2);
    QCOMPARE(grubrootspec(device), legacy);
}

void tst_grubentries::drivelettervalues()
{
    QCOMPARE(drivelettervalue(QLatin1Char('a')), 0);
    QCOMPARE(drivelettervalue(QLatin1Char('z')), 25);
    QCOMPARE(drivelettervalue(QLatin1Char('C')), 2);
    // A letter outside ASCII gives 999, far from the values 0 to 25 of the plain letters.
    QCOMPARE(drivelettervalue(QChar(0x00e9)), 999);
    // Characters that are not letters are counted from '1', which gives 0 for '1' and 8 for '9'.
    // The slash has code 47 and '1' has 49, hence the -2 below: a caller can get a negative
    // number.
    QCOMPARE(drivelettervalue(QLatin1Char('1')), 0);
    QCOMPARE(drivelettervalue(QLatin1Char('9')), 8);
    QCOMPARE(drivelettervalue(QLatin1Char('/')), -2);
}

void tst_grubentries::grub2text()
{
    Entries e = mainentry();
    e.kernels = QStringList{QStringLiteral("/casper/vmlinuz"), QStringLiteral("/casper/vmlinuz")};
    // The second initrd is null while the keyword is still set. The entry then keeps its line, as
    // "initrd " with nothing after it, and the lists stay parallel.
    e.initrds = QStringList{QStringLiteral("/casper/initrd.gz"), QString()};
    // In an isolinux menu label the caret marks the hot key. It must not appear in the GRUB title,
    // so "^Start Ubuntu" becomes "Start Ubuntu".
    e.titles = QStringList{QStringLiteral("^Start Ubuntu"), QStringLiteral("Safe")};
    e.params = QStringList{QStringLiteral("boot=casper quiet"), QStringLiteral("nomodeset")};
    // The comparison is exact, blanks included. The main entry has two empty lines before it, two
    // spaces after "linux" and a space after the initrd path, while an image entry has one empty
    // line before it and single spaces.
    const QStringList expected{
        QString(), QString(), "menuentry \"Drovalinte\" {", "\tset root=(hd0,1)",
        "\tlinux  /boot/vlnkern root=UUID=1234 quiet", "\tinitrd /boot/vlninit ", "}",
        QString(), "menuentry \"Start Ubuntu\" {", "\tset root=(hd0,1)",
        "\tlinux /casper/vmlinuz boot=casper quiet", "\tinitrd /casper/initrd.gz", "}",
        QString(), "menuentry \"Safe\" {", "\tset root=(hd0,1)", "\tlinux /casper/vmlinuz nomodeset",
        "\tinitrd ", "}"};
    QCOMPARE(grub2entrylines(e), expected);
    // The text says "linux" although the struct says "kernel". The GRUB 2 keyword must be swapped
    // for the output alone, because legacyentrylines writes the struct's own keyword from the same
    // kind of Entries.
    QCOMPARE(e.kernelkeyword, QStringLiteral("kernel"));
    // The first argument holds the host's lines and the second the appended ones, so an empty
    // first list checks the new entries by themselves.
    QCOMPARE(grubscriptcheck(configcontent({}, expected)), 0);
}

void tst_grubentries::legacytext()
{
    Entries e = mainentry();
    e.kernels = QStringList{QStringLiteral("/casper/vmlinuz")};
    e.initrds = QStringList{QStringLiteral("/casper/initrd.gz")};
    e.titles = QStringList{QStringLiteral("^Start")};
    e.params = QStringList{QStringLiteral("boot=casper")};
    // Same structure as the GRUB 2 text, but the keyword stays "kernel", partition 1 is written as
    // 0, titles are unquoted and each entry ends with "boot" instead of a brace.
    const QStringList expected{QString(), QString(), "title Drovalinte", "root (hd0,0)",
                               "kernel  /boot/vlnkern root=UUID=1234 quiet", "initrd /boot/vlninit ", "boot",
                               QString(), "title Start", "root (hd0,0)", "kernel /casper/vmlinuz boot=casper",
                               "initrd /casper/initrd.gz", "boot"};
    QCOMPARE(legacyentrylines(e), expected);
}

void tst_grubentries::rootsearch_data()
{
    // The accepted form is hexadecimal digits of either case, in groups joined by single hyphens.
    // A text of another form is dropped instead of quoted, and the entry falls back to the fixed
    // "set root" line.
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("uuid");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("ext4") << "/dev/sda2" << "27948c18-021d-11f2-a29c-a9a83c163ecf"
                          << QStringList{"\tset root=(hd0,2)", "\tsearch --no-floppy --fs-uuid --set=root --hint=hd0,2 "
                                                               "27948c18-021d-11f2-a29c-a9a83c163ecf"};
    // "set root" comes first and stays in force if the search finds nothing. The hint repeats the
    // same place without its parentheses.
    QTest::newRow("FAT") << "/dev/sdb1" << "23FB-6694"
                         << QStringList{"\tset root=(hd1,1)", "\tsearch --no-floppy --fs-uuid --set=root --hint=hd1,1 23FB-6694"};
    QTest::newRow("whole disk") << "/dev/sdc" << "0123456789ABCDEF"
                                << QStringList{"\tset root=(hd2)", "\tsearch --no-floppy --fs-uuid --set=root --hint=hd2 "
                                                                   "0123456789ABCDEF"};
    QTest::newRow("no UUID") << "/dev/sda1" << "" << QStringList{"\tset root=(hd0,1)"};
    QTest::newRow("not a UUID") << "/dev/sda1" << "ab; reboot" << QStringList{"\tset root=(hd0,1)"};
    // The first line alone looks like a UUID, so the check has to cover the whole string.
    // Otherwise "reboot" would land in grub.cfg as a command of its own.
    QTest::newRow("line break") << "/dev/sda1" << "abcd\nreboot" << QStringList{"\tset root=(hd0,1)"};
    QTest::newRow("empty group") << "/dev/sda1" << "ab--cd" << QStringList{"\tset root=(hd0,1)"};
}

void tst_grubentries::rootsearch()
{
    QFETCH(QString, device);
    QFETCH(QString, uuid);
    QFETCH(QStringList, expected);
    QCOMPARE(grub2rootlines({device, uuid}), expected);
}

namespace {

// A host whose "/" is /dev/sda2 and whose "/boot" is /dev/sda1, as placeof
// answers it; anything below /srv is on a file system GRUB cannot read.
Placed placeonhost(const QString &path)
{
    // An empty answer means the place is unknown. The entry then keeps its path and takes the main
    // entry's partition, as the "place unknown" row expects.
    if (path.startsWith(QLatin1String("/srv/")))
        return {};
    // Five characters are cut, "/boot" without its second slash, so "/boot/vmlinuz" becomes
    // "/vmlinuz", the path as seen from the root of that partition. The test on the prefix is
    // purely textual and relies on placedentries passing absolute paths without dots.
    if (path.startsWith(QLatin1String("/boot/")))
        return {{QStringLiteral("/dev/sda1"), QStringLiteral("1111-AAAA")}, path.mid(5)};
    return {{QStringLiteral("/dev/sda2"), QStringLiteral("2222-BBBB")}, path};
}

} // namespace

void tst_grubentries::entriesontheirpartitions_data()
{
    QTest::addColumn<QString>("kernel");
    QTest::addColumn<QString>("initrd");
    QTest::addColumn<QString>("kerneldevice");
    QTest::addColumn<QString>("initrddevice");
    QTest::addColumn<QString>("kernelpath");
    QTest::addColumn<QString>("initrdpath");
    QTest::newRow("live system on the root") << "/live/vmlinuz" << "/live/initrd.img" << "/dev/sda2" << "/dev/sda2"
                                             << "/live/vmlinuz" << "/live/initrd.img";
    QTest::newRow("in the boot partition") << "/boot/vmlinuz" << "/boot/initrd.gz" << "/dev/sda1" << "/dev/sda1"
                                           << "/vmlinuz" << "/initrd.gz";
    // Kernel and initrd are looked up separately, so one entry can span two partitions.
    QTest::newRow("split") << "/boot/vmlinuz" << "/live/initrd.img" << "/dev/sda1" << "/dev/sda2" << "/vmlinuz"
                           << "/live/initrd.img";
    // Paths are made absolute and tidied before the lookup: "boot/../boot/initrd" becomes
    // "/boot/initrd", which is on sda1 as "/initrd". Untidied, it would miss the "/boot/" prefix
    // and be placed on sda2.
    QTest::newRow("relative, with dots") << "live/./vmlinuz" << "boot/../boot/initrd" << "/dev/sda2" << "/dev/sda1"
                                         << "/live/vmlinuz" << "/initrd";
    // placeonhost would answer sda2 for these two paths. Because they equal the main entry's own
    // files, they must stay on the main entry's partition and not follow the lookup.
    QTest::newRow("the program's own files") << "/vlnkern" << "/vlninit" << "/dev/sda1" << "/dev/sda1"
                                             << "/vlnkern" << "/vlninit";
    // An empty initrd stays empty and gets the main partition, though placeonhost would answer
    // sda2 for an empty path.
    QTest::newRow("no initrd") << "/live/vmlinuz" << "" << "/dev/sda2" << "/dev/sda1" << "/live/vmlinuz" << "";
    QTest::newRow("place unknown") << "/srv/vmlinuz" << "/srv/initrd" << "/dev/sda1" << "/dev/sda1"
                                   << "/srv/vmlinuz" << "/srv/initrd";
}

void tst_grubentries::entriesontheirpartitions()
{
    QFETCH(QString, kernel);
    QFETCH(QString, initrd);
    QFETCH(QString, kerneldevice);
    QFETCH(QString, initrddevice);
    QFETCH(QString, kernelpath);
    QFETCH(QString, initrdpath);
    // A separate /boot: the main entry's files are on it, at /vlnkern.
    Entries e = mainentry();
    e.kernelpath = QStringLiteral("/vlnkern");
    e.initrdpath = QStringLiteral("/vlninit");
    e.partition = {QStringLiteral("/dev/sda1"), QStringLiteral("1111-AAAA")};
    e.kernels = QStringList{kernel};
    e.initrds = QStringList{initrd};
    e.titles = QStringList{QStringLiteral("Live")};
    e.params = QStringList{QStringLiteral("boot=live")};
    const Entries placed = placedentries(e, placeonhost);
    // The partition lists run parallel to kernels and initrds, so one image entry needs exactly
    // one element.
    QCOMPARE(placed.kernelparts.size(), 1);
    QCOMPARE(placed.kernelparts.at(0).device, kerneldevice);
    QCOMPARE(placed.initrdparts.at(0).device, initrddevice);
    QCOMPARE(placed.kernels, QStringList{kernelpath});
    QCOMPARE(placed.initrds, QStringList{initrdpath});
    // The main entry's paths are already relative to its partition. Looking them up again would
    // move them to sda2.
    QCOMPARE(placed.partition.device, QStringLiteral("/dev/sda1"));
    QCOMPARE(placed.kernelpath, QStringLiteral("/vlnkern"));
}

void tst_grubentries::partitionsinthetext()
{
    // The main entry on /boot (sda1), an image entry on the root (sda2) and
    // one whose initrd lies on the other partition than its kernel.
    Entries e = mainentry();
    e.kernelpath = QStringLiteral("/vlnkern");
    e.initrdpath = QStringLiteral("/vlninit");
    e.partition = {QStringLiteral("/dev/sda1"), QStringLiteral("1111-AAAA")};
    e.kernels = QStringList{QStringLiteral("/live/vmlinuz"), QStringLiteral("/boot/vmlinuz")};
    e.initrds = QStringList{QStringLiteral("/live/initrd.img"), QStringLiteral("/live/initrd.img")};
    e.titles = QStringList{QStringLiteral("Live"), QStringLiteral("Split")};
    e.params = QStringList{QStringLiteral("boot=live"), QStringLiteral("boot=live")};
    const Entries placed = placedentries(e, placeonhost);
    // In "Split" the root is the kernel's partition, so the initrd needs its own device in front:
    // '(hd0,2)/live/initrd.img'. In "Live" both files share sda2, and plain paths are enough.
    const QStringList grub2{
        QString(), QString(), "menuentry \"Drovalinte\" {", "\tset root=(hd0,1)",
        "\tsearch --no-floppy --fs-uuid --set=root --hint=hd0,1 1111-AAAA",
        "\tlinux  /vlnkern root=UUID=1234 quiet", "\tinitrd /vlninit ", "}",
        QString(), "menuentry \"Live\" {", "\tset root=(hd0,2)",
        "\tsearch --no-floppy --fs-uuid --set=root --hint=hd0,2 2222-BBBB", "\tlinux /live/vmlinuz boot=live",
        "\tinitrd /live/initrd.img", "}",
        QString(), "menuentry \"Split\" {", "\tset root=(hd0,1)",
        "\tsearch --no-floppy --fs-uuid --set=root --hint=hd0,1 1111-AAAA", "\tlinux /vmlinuz boot=live",
        "\tinitrd '(hd0,2)/live/initrd.img'", "}"};
    QCOMPARE(grub2entrylines(placed), grub2);
    QCOMPARE(grubscriptcheck(configcontent({}, grub2)), 0);
    // GRUB legacy gets no search line, and the same initrd carries the zero-based prefix (hd0,1),
    // here without quotes.
    const QStringList legacy{QString(), QString(), "title Drovalinte", "root (hd0,0)",
                             "kernel  /vlnkern root=UUID=1234 quiet", "initrd /vlninit ", "boot",
                             QString(), "title Live", "root (hd0,1)", "kernel /live/vmlinuz boot=live",
                             "initrd /live/initrd.img", "boot",
                             QString(), "title Split", "root (hd0,0)", "kernel /vmlinuz boot=live",
                             "initrd (hd0,1)/live/initrd.img", "boot"};
    QCOMPARE(legacyentrylines(placed), legacy);
}

// A kernel booted without an initrd (the initrd fields empty, as a
// kernel-only recipe leaves them): its entries have no initrd line.
void tst_grubentries::kernelalone()
{
    Entries e = mainentry();
    // The keyword, path and tail are cleared together, and the whole line has to go. This differs
    // from grub2text, where an image entry with its keyword set but no path keeps a bare "initrd
    // ".
    e.initrdkeyword.clear();
    e.initrdpath.clear();
    e.initrdtail.clear();
    const QStringList grub2{QString(), QString(), "menuentry \"Drovalinte\" {", "\tset root=(hd0,1)",
                            "\tlinux  /boot/vlnkern root=UUID=1234 quiet", "}"};
    QCOMPARE(grub2entrylines(e), grub2);
    QCOMPARE(grubscriptcheck(configcontent({}, grub2)), 0);
    const QStringList legacy{QString(), QString(), "title Drovalinte", "root (hd0,0)",
                             "kernel  /boot/vlnkern root=UUID=1234 quiet", "boot"};
    QCOMPARE(legacyentrylines(e), legacy);
}

void tst_grubentries::grub2timeout_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("expected");
    // Just the first timeout line with a number is rewritten: 5 becomes 15, while the later 7
    // stays.
    QTest::newRow("debian") << QStringList{"set default=0", "set timeout=5", "set timeout=7"}
                            << QStringList{"set default=0", "set timeout=15", "set timeout=7"};
    // "timeout_style" starts with the same letters but is another variable, so it must pass
    // through unchanged. The rewritten line loses its indentation.
    QTest::newRow("ubuntu, indented") << QStringList{"if [ x$feature_timeout_style = xy ] ; then",
                                                     "  set timeout_style=hidden", "\tset timeout=10", "fi"}
                                      << QStringList{"if [ x$feature_timeout_style = xy ] ; then",
                                                     "  set timeout_style=hidden", "set timeout=15", "fi"};
    // Matching ignores case and extra blanks, and the whole line is replaced, its trailing comment
    // included.
    QTest::newRow("any case") << QStringList{"SET   TIMEOUT=3 # three"} << QStringList{"set timeout=15"};
    // A value that is not a number is left alone, and no timeout line is added when none matches.
    QTest::newRow("none") << QStringList{"set timeout=${x}", "menuentry"}
                          << QStringList{"set timeout=${x}", "menuentry"};
}

void tst_grubentries::grub2timeout()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, expected);
    QCOMPARE(withgrub2timeout(lines), expected);
}

void tst_grubentries::legacymenu()
{
    // The line already commented out does not count as the first "hiddenmenu", so the indented one
    // is disabled and the third stays. Likewise "timeout 3" is replaced and "timeout 4" stays.
    const QStringList lines{"default 0", "#hiddenmenu", "  hiddenmenu", "hiddenmenu", "timeout 3",
                            "timeout 4", "title x"};
    const QStringList expected{"default 0", "#hiddenmenu", "#hiddenmenu", "hiddenmenu", "timeout\t\t15",
                               "timeout 4", "title x"};
    QCOMPARE(withlegacymenu(lines), expected);
}

void tst_grubentries::hostiletexts_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("params");
    // The title tries to close its own quotes and open a block; the options try to close the entry
    // and start another.
    QTest::newRow("brace and command") << "x\" { reboot; }" << "quiet } ; menuentry evil { reboot";
    // An unfiltered line break would turn the rest of the text into new command lines.
    QTest::newRow("line breaks") << "a\nmenuentry b {\n" << "quiet\nreboot\n";
    QTest::newRow("variables") << "$root ${prefix}" << "root=$root init=${x}/sh `id`";
    // The title ends in a backslash, which would escape the closing quote if written as it is, and
    // the title would run on into the brace.
    QTest::newRow("quotes") << "it's \"fine\"\\" << "a='b' c=\"d\" \\ e";
    QTest::newRow("comment") << "#title" << "# reboot";
}

void tst_grubentries::hostiletexts()
{
    QFETCH(QString, title);
    QFETCH(QString, params);
    Entries e = mainentry();
    // The same text goes through both paths, the main entry's options and the image entry's, since
    // both end up on a "linux" line.
    e.kernelopts = params;
    e.kernels = QStringList{QStringLiteral("/k; reboot")};
    e.initrds = QStringList{QStringLiteral("/i")};
    e.titles = QStringList{title};
    e.params = QStringList{params};
    const QStringList lines = grub2entrylines(e);
    // Exactly the two entries' lines, and every command line begins the way
    // this program wrote it.
    QCOMPARE(lines.size(), 13);
    for (const QString &line : lines) {
        QVERIFY2(!line.contains(QLatin1Char('\n')), qPrintable(line));
        QVERIFY2(line.isEmpty() || line == "}" || line.startsWith("menuentry ") || line.startsWith("\tset root=")
                     || line.startsWith("\tlinux ") || line.startsWith("\tinitrd "),
                 qPrintable(line));
    }
    // Nothing of the image's texts is left bare where GRUB would act on it.
    QCOMPARE(barepart(lines.at(8)), QStringLiteral("menuentry  {"));
    // These are the "linux" and "initrd" lines of both entries, where paths and options go. The
    // dollar sign is caught even inside double quotes, because barepart keeps it there.
    for (int i : {4, 5, 10, 11}) {
        const QString bare = barepart(lines.at(i));
        for (QChar c : QStringLiteral(";${}|&<>#`"))
            QVERIFY2(!bare.contains(c), qPrintable(lines.at(i)));
    }
    // barepart drops everything after an unclosed quote, so the real parser has the last word on
    // whether the quotes are closed.
    QCOMPARE(grubscriptcheck(configcontent({}, lines)), 0);
}

// A title or option word longer than GRUB reads: the title is cut, an
// entry with such a word is left out, and grub.cfg stays readable.
void tst_grubentries::toolongtexts_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("params");
    QTest::addColumn<bool>("kept");        // in grub.cfg
    QTest::addColumn<bool>("legacykept");  // in menu.lst
    QTest::newRow("9000-character title") << QString(9000, 'a') << "quiet" << true << true;
    // Each character needs a backslash, so 9000 characters become 18000. The cut has to count the
    // text as written, and must not fall between a backslash and its character.
    QTest::newRow("title of escaped characters") << QString(9000, '"') << "quiet" << true << true;
    QTest::newRow("title of variables") << QString(9000, '$') << "quiet" << true << true;
    // This character takes three bytes in UTF-8, so the title has 27000 bytes: a limit in bytes
    // cannot be checked by the length of the string.
    QTest::newRow("title of wide characters") << QString(9000, QChar(0x65e5)) << "quiet" << true << true;
    // 4500 characters outside the basic plane fill 9000 string units, two each, so a cut at an odd
    // unit would leave half a character.
    QTest::newRow("title of surrogate pairs") << QString::fromUcs4(QList<char32_t>(4500, 0x1f600).constData(), 4500)
                                              << "quiet" << true << true;
    // Options are not cut as titles are, since a shortened option would mean something else. The
    // entry is left out instead.
    QTest::newRow("9000-character option word") << "Live" << "quiet " + QString(9000, 'x') << false << false;
    QTest::newRow("long quoted option word") << "Live" << "a=" + QString(9000, ';') << false << false;
    // GRUB 2 reads a line of any length; GRUB legacy cuts one at its limit.
    QTest::newRow("many short words") << "Live" << QStringList(3000, QStringLiteral("ab")).join(' ') << true
                                      << false;
}

void tst_grubentries::toolongtexts()
{
    QFETCH(QString, title);
    QFETCH(QString, params);
    QFETCH(bool, kept);
    QFETCH(bool, legacykept);
    Entries e = mainentry();
    e.kernels = QStringList{QStringLiteral("/live/vmlinuz"), QStringLiteral("/live/vmlinuz")};
    e.initrds = QStringList{QStringLiteral("/live/initrd"), QStringLiteral("/live/initrd")};
    // The second entry is harmless. It shows that leaving out or cutting the first does not
    // disturb what follows.
    e.titles = QStringList{title, QStringLiteral("Next")};
    e.params = QStringList{params, QStringLiteral("quiet")};
    // The fit checks concern the main entry alone, so an overlong image text must not make them
    // fail.
    QVERIFY(grub2mainentryfits(e));
    QVERIFY(legacymainentryfits(e));

    const QStringList lines = grub2entrylines(e);
    QCOMPARE(grubscriptcheck(configcontent({}, lines)), 0);
    // The main entry and "Next" give 2, and a kept first entry makes 3.
    QCOMPARE(lines.filter(QStringLiteral("menuentry ")).size(), kept ? 3 : 2);
    QVERIFY(lines.contains(QStringLiteral("menuentry \"Next\" {")));
    // Index 8 is the first image entry's menuentry, after the main entry's seven lines and an
    // empty one. Eight string units are compared, an even number, so the surrogate pairs are not
    // split by the test itself.
    if (kept)
        QVERIFY(lines.at(8).startsWith(QStringLiteral("menuentry \"") + title.left(8).replace('"', "\\\"").replace('$', "\\$")));

    const QStringList legacy = legacyentrylines(e);
    QCOMPARE(legacy.filter(QRegularExpression(QStringLiteral("^title "))).size(), legacykept ? 3 : 2);
    QVERIFY(legacy.contains(QStringLiteral("title Next")));
    // The limit counts bytes, so the line is measured in UTF-8.
    for (const QString &line : legacy)
        QVERIFY2(line.toUtf8().size() <= legacylinemax, qPrintable(line.left(40)));
    // A cut never splits a character.
    for (const QString &line : legacy + lines)
        QVERIFY(line.isEmpty() || !line.back().isHighSurrogate());
}

// The main entry cannot be left out: a kernel option word GRUB cannot read
// makes the entry unwritable, which the set-up reports.
void tst_grubentries::toolongmainentry()
{
    Entries e = mainentry();
    e.kernelopts = QStringLiteral("quiet ") + QString(9000, 'x');
    QVERIFY(!grub2mainentryfits(e));
    QVERIFY(!legacymainentryfits(e));
    // 100 words of 12 characters with 99 blanks make 1299 bytes, which both versions accept.
    // Doubled below to 2599, the options still suit GRUB 2, whose limit here concerns the single
    // word, but not GRUB legacy, whose limit concerns the line.
    e.kernelopts = QStringList(100, QStringLiteral("option=value")).join(' ');
    QVERIFY(grub2mainentryfits(e));
    QVERIFY(legacymainentryfits(e));
    e.kernelopts = QStringList(200, QStringLiteral("option=value")).join(' ');
    QVERIFY(grub2mainentryfits(e));
    QVERIFY(!legacymainentryfits(e)); // a line of 2600 bytes
}

void tst_grubentries::configlinesroundtrip()
{
    // The bytes ff and fe are not valid UTF-8 and must survive, so the host's file cannot be
    // decoded as UTF-8. The blank after \xfe also ends the escape, which would otherwise take in
    // the c.
    const QByteArray bytes("a\r\nb\xff\xfe c\n\nlast");
    const QStringList lines = configlines(bytes);
    QCOMPARE(lines.size(), 4);
    // Writing back turns CR LF into LF and ends the last line, while the empty line in the middle
    // is kept.
    QCOMPARE(configcontent(lines, {}), QByteArray("a\nb\xff\xfe c\n\nlast\n"));
    // A final line break ends a line and does not start an empty one. An empty file has no lines
    // at all, so rewriting adds no stray empty line.
    QCOMPARE(configlines(QByteArray("x\n")), QStringList{"x"});
    QCOMPARE(configlines(QByteArray()), QStringList());
}

void tst_grubentries::backupfirst_data()
{
    // The backup and the rewritten file keep the host file's mode: a
    // configuration with password hashes stays readable by root only.
    QTest::addColumn<QFileDevice::Permissions>("mode");
    const QFileDevice::Permissions readonly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QTest::newRow("0444, as grub-mkconfig leaves it") << readonly;
    QTest::newRow("0600, with passwords") << (QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QTest::newRow("0640") << (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
}

void tst_grubentries::backupfirst()
{
    QFETCH(QFileDevice::Permissions, mode);
    QTemporaryDir dir;
    const QString cfg = dir.filePath(QStringLiteral("grub.cfg"));
    const QByteArray original("set timeout=5\nmenuentry \"Debian\" {\n}\n");
    QFile file(cfg);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(original);
    file.close();
    // The mode is set after writing, because 0444 would keep an ordinary user from opening the
    // file for writing.
    QFile::setPermissions(cfg, mode);
    // The temporary object closes the file at once, leaving an empty backup. Without replacement,
    // the comparison with the original below would fail.
    QFile(cfg + ".bak").open(QIODevice::WriteOnly); // an old backup is replaced

    // The function applies withgrub2timeout to the host's lines and then appends the entry's
    // lines. An empty answer means success, otherwise it is the reason for the failure.
    const QString why = rewritewithbackup(cfg, withgrub2timeout, {QString(), "menuentry \"x\" {", "}"});
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QFile bak(cfg + ".bak");
    QVERIFY(bak.open(QIODevice::ReadOnly));
    QCOMPARE(bak.readAll(), original);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("set timeout=15\nmenuentry \"Debian\" {\n}\n\nmenuentry \"x\" {\n}\n"));
    // Qt also reports what the current user may do, in the User bits, which are not part of the
    // file's mode. They are masked out so that owner, group and others can be compared exactly.
    const QFileDevice::Permissions modebits = ~QFileDevice::Permissions(QFileDevice::ReadUser | QFileDevice::WriteUser
                                                                        | QFileDevice::ExeUser);
    QCOMPARE(QFileInfo(cfg).permissions() & modebits, mode);
    QCOMPARE(QFileInfo(cfg + ".bak").permissions() & modebits, mode);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2); // nothing left beside them
}

void tst_grubentries::nobackupnorewrite()
{
    // A /boot/grub that cannot take the backup: a tmpfs that is full.
    QTemporaryDir dir;
    // With pages of 4 KiB the 40000-byte file takes 40960 of the 65536 bytes. The 24576 left
    // cannot hold a second copy, so the backup fails partway.
    QVERIFY(testsupport::mountTmpfs(dir.path(), QStringLiteral("64k")));
    const QString cfg = dir.filePath(QStringLiteral("grub.cfg"));
    const QByteArray original(40000, 'x');
    QFile file(cfg);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(original), qint64(original.size()));
    file.close();

    // A failed QVERIFY or QCOMPARE returns from the function, so the unmounting sits in a
    // destructor. The guard is declared after dir and is destroyed before it: the file system is
    // gone by the time the directory is removed.
    struct unmount {
        QString dir;
        ~unmount() { testsupport::run(QStringLiteral("umount"), {dir}); }
    } guard{dir.path()};

    const QString why = rewritewithbackup(cfg, withgrub2timeout, {"menuentry \"x\" {", "}"});
    QVERIFY(!why.isEmpty());
    // The original must be untouched to the last byte: without a complete backup, neither the
    // timeout nor the new entry may be written.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), original);
    // file was declared before the guard and would outlive it. An open file would keep the file
    // system busy and make the unmount fail.
    file.close();
    // The partial backup must be gone as well, or it could later be taken for a complete one.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"grub.cfg"});
}

// nobackupnorewrite mounts a file system, so this program asks for PrivateMounts, where the image
// tests pass 0.
DROVALINTE_TEST_MAIN(tst_grubentries, testsupport::PrivateMounts)
#include "tst_grubentries.moc"
