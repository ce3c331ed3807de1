// Kernel options for the target: the rewriting rules, the labelling of a
// real FAT target, and the options of GRUB legacy and syslinux files, read
// from images in memory, from a real image and from files a person chose.
#include "bootcfgfixture.h"
#include "install/kernelopts.h"

using namespace bootcfgfixture;

// The rules in bootcfg are tested as plain functions on strings, the scanner on images held in
// memory, and the window on FAT images, files on disk and one ISO. The ISO and its member list are
// built once in initTestCase() and then just read, while tests that need a target make their own.
class TestKernelOpts : public QObject
{
    Q_OBJECT

    QTemporaryDir work;
    QString iso;        // image with syslinux files that include each other
    // Filled together with iso. The scan of the real image uses it both as its file list and to
    // ask the window for the texts.
    QStringList members;

    // A fresh 8 MiB FAT file system, optionally labelled, as the target.
    QString fattarget(const QString &label)
    {
        // Numbers the files fat1.img, fat2.img and so on, because the work directory is shared: a
        // test can hold two targets at once without one overwriting the other.
        static int count = 0;
        const QString image = work.filePath(QStringLiteral("fat%1.img").arg(++count));
        QFile file(image);
        // Opening for writing empties the file and resize() extends it to 8388608 bytes, which
        // gives mkfs.vfat its file system size.
        if (!file.open(QIODevice::WriteOnly) || !file.resize(8 << 20))
            return QString();
        // Closed before mkfs.vfat runs, so that two programs do not have the image open for
        // writing at once.
        file.close();
        QStringList args{image};
        // The option is given only for a real label. Without it the file system counts as
        // unlabelled, which labelof() reads back as an empty string.
        if (!label.isEmpty())
            args = QStringList{QStringLiteral("-n"), label, image};
        QString out;
        // A failure is logged with the tool's output and reported as an empty path, which
        // labelsthetarget() checks before it goes on.
        if (testsupport::run(QStringLiteral("mkfs.vfat"), args, &out) != 0) {
            qWarning("mkfs.vfat: %s", qPrintable(out));
            return QString();
        }
        return image;
    }

    static QString labelof(const QString &device)
    {
        QString out;
        // The exit status is ignored on purpose: blkid prints nothing for a missing label, and the
        // empty text is the answer. The code under test writes "None" for the same state, so the
        // two must not be compared directly.
        testsupport::run(QStringLiteral("blkid"), {QStringLiteral("-o"), QStringLiteral("value"),
                                                   QStringLiteral("-s"), QStringLiteral("LABEL"), device},
                         &out);
        return out.trimmed();
    }

    // Syslinux files that include each other.
    static filetable includefiles()
    {
        // One table serves both the scanner in memory and the ISO built in initTestCase(), so the
        // two ways of reading are held to the same answers. Changing an entry here changes the
        // expectations of both tests.
        return {
            {QStringLiteral("isolinux/isolinux.cfg"),
             QStringLiteral("default vesamenu.c32\ninclude menu.cfg\nappend from-isolinux\n")},
            {QStringLiteral("isolinux/menu.cfg"),
             QStringLiteral("include empty.cfg\ninclude /isolinux/live.cfg\n")},
            {QStringLiteral("isolinux/empty.cfg"), QStringLiteral("menu title nothing here\n")},
            {QStringLiteral("isolinux/live.cfg"),
             QStringLiteral("label live\n kernel /live/vmlinuz\n append initrd=/live/initrd.img boot=live # c\n")},
            // Two files including each other, then themselves: reading ends.
            {QStringLiteral("loop/ping.cfg"), QStringLiteral("include pong.cfg\ninclude ping.cfg\n")},
            {QStringLiteral("loop/pong.cfg"), QStringLiteral("include ping.cfg\nappend from-pong\n")},
            // "append" naming a file follows it.
            {QStringLiteral("chain/first.cfg"), QStringLiteral("append second.cfg\n")},
            {QStringLiteral("chain/second.cfg"), QStringLiteral("append initrd=/x.gz pmedia=cd\n")},
        };
    }

    // One line adapted as a scan of the window adapts it: with the window's
    // naming of the target, which takes back what the line asked for.
    static QString adaptas(Drovalinte &window, const QString &line)
    {
        // A local copy that adaptkerneloptions() may change: it can fill in the volume label, the
        // root identifier and the wanted label.
        bootcfg::targetnaming naming = window.targetnaming();
        const QString adapted = bootcfg::adaptkerneloptions(line, naming);
        // Without this step what the line taught would be lost with the copy, and the next line
        // would start again from an unknown label.
        window.takenaming(naming);
        return adapted;
    }

    QString cfgfile(const QString &content)
    {
        // Separate from the counter in fattarget(), since a static variable belongs to its
        // function; the differing file names keep the two series apart.
        static int count = 0;
        const QString path = work.filePath(QStringLiteral("cfg%1.cfg").arg(++count));
        writefile(path, content.toUtf8());
        return path;
    }

private slots:
    // Qt Test runs this once before the other tests, and a failure here keeps them from running
    // with an empty iso or member list.
    void initTestCase()
    {
        QVERIFY(work.isValid());
        iso = buildimage(work.path(), QStringLiteral("includes"), includefiles(), &members);
        QVERIFY(!iso.isEmpty());
        // Checks that the listing spells paths as the table does, without a leading slash. The
        // scan tests ask for members by exactly these names.
        QVERIFY2(members.contains(QStringLiteral("isolinux/live.cfg")), qPrintable(members.join(' ')));
    }

    // Each row gives one line, the target's root identifier and its label. The rewriting depends
    // on these three texts alone, so no device or window is involved.
    void rewrite_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("rootidentifier");
        QTest::addColumn<QString>("volumelabel");
        QTest::addColumn<QString>("expected");
        const QString uuid = QStringLiteral("UUID=1a2b-3c4d");
        QTest::newRow("nothing handled, trimmed") << "  quiet splash  " << uuid << "" << "quiet splash";
        QTest::newRow("root by disc label") << "root=CDLABEL=Fedora-Live-38 quiet" << uuid << ""
                                            << "root=UUID=1a2b-3c4d quiet";
        QTest::newRow("live root by disc label") << "root=live:CDLABEL=Fedora-WS-38 rd.live.image" << uuid << ""
                                                 << "root=live:UUID=1a2b-3c4d rd.live.image";
        // One live root anywhere in the line switches the others to the live form too: the plain
        // "root=LABEL=ONE" comes out with "live:" in front.
        QTest::newRow("live form spreads to other root") << "root=LABEL=ONE x root=live:CDLABEL=TWO" << uuid << ""
                                                         << "root=live:UUID=1a2b-3c4d x root=live:UUID=1a2b-3c4d";
        // The match does not need a word boundary before "root=", so longer option names that end
        // in it are rewritten and keep their beginning.
        QTest::newRow("name that ends in root=") << "real_root=LABEL=gentoo dolvm" << uuid << ""
                                                 << "real_root=UUID=1a2b-3c4d dolvm";
        QTest::newRow("root by device stays") << "root=/dev/sda1 ro" << uuid << "" << "root=/dev/sda1 ro";
        QTest::newRow("label root identifier") << "root=LABEL=OLD" << "LABEL=STICK" << "STICK" << "root=LABEL=STICK";
        // In a QRegularExpression replacement "\1" means the first captured group. The identifier
        // has to be inserted as plain text, or a label with a backslash would be altered.
        QTest::newRow("backslash in identifier is literal") << "root=LABEL=OLD" << "LABEL=A\\1B" << "x"
                                                            << "root=LABEL=A\\1B";
        QTest::newRow("iso9660 root type") << "rootfstype=iso9660 ro" << uuid << "" << "rootfstype=auto ro";
        QTest::newRow("sabayon theme") << "splash=silent,theme:sabayon" << uuid << ""
                                       << "splash=silent,theme:sabayon cdroot_type=vfat";
        // The addition does not look for an existing option, so a line that already carries it
        // ends up with two. Adapting the same line twice therefore does not give the same result
        // as adapting it once.
        QTest::newRow("sabayon theme twice") << "theme:sabayon cdroot_type=vfat" << uuid << ""
                                             << "theme:sabayon cdroot_type=vfat cdroot_type=vfat";
        // Just the letters "cd" after the sign are exchanged, so "cdrom" becomes "usbflashrom"
        // with its ending kept.
        QTest::newRow("pmedia keeps its tail") << "pmedia=cdrom x" << uuid << "" << "pmedia=usbflashrom x";
        QTest::newRow("archisolabel gets the label") << "archisobasedir=arch archisolabel=ARCH_202301 quiet" << uuid
                                                     << "STICK" << "archisobasedir=arch archisolabel=STICK quiet";
        // "None" is treated as ordinary text at this level and written into the line. Deciding
        // whether a better label exists is left to the adaptation tested further down.
        QTest::newRow("archisolabel without label") << "archisolabel=ARCH" << uuid << "None" << "archisolabel=None";
        QTest::newRow("archisolabel before any label") << "archisolabel=ARCH" << "" << "" << "archisolabel=";
        QTest::newRow("case-sensitive words") << "ROOTFSTYPE=iso9660 PMEDIA=cd" << uuid << ""
                                              << "ROOTFSTYPE=iso9660 PMEDIA=cd";
    }
    void rewrite()
    {
        QFETCH(QString, line);
        QFETCH(QString, rootidentifier);
        QFETCH(QString, volumelabel);
        QFETCH(QString, expected);
        QCOMPARE(bootcfg::rewritekerneloptions(line, rootidentifier, volumelabel), expected);
    }

    // The value runs from the first non-blank after the sign to the next blank, and the first
    // option wins. An empty value and a missing option both give an empty string, so the caller
    // cannot tell them apart.
    void archisolabel_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        QTest::newRow("followed by options") << "archisolabel=ARCH_2023 quiet" << "ARCH_2023";
        QTest::newRow("last option") << "quiet archisolabel=ARCH_2023" << "ARCH_2023";
        QTest::newRow("blank after the sign") << "archisolabel=  ARCH x" << "ARCH";
        QTest::newRow("first of two") << "archisolabel=A archisolabel=B" << "A";
        QTest::newRow("empty value") << "archisolabel=" << "";
        QTest::newRow("none") << "quiet" << "";
    }
    void archisolabel()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QCOMPARE(bootcfg::archisolabelvalue(line), expected);
    }

    // The LIVE label is wanted when three things meet: the line finds its root by label, the
    // target has no label or none read yet, and the root identifier is "LABEL=None". Each refusing
    // row breaks exactly one of them.
    void livelabel_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("volumelabel");
        QTest::addColumn<QString>("rootidentifier");
        QTest::addColumn<bool>("wanted");
        QTest::newRow("unlabelled, by label") << "root=CDLABEL=F38" << "None" << "LABEL=None" << true;
        QTest::newRow("label not read yet") << "root=live:CDLABEL=F38" << "" << "LABEL=None" << true;
        QTest::newRow("target has a label") << "root=CDLABEL=F38" << "STICK" << "LABEL=STICK" << false;
        // A target found by its UUID needs no label, so this row is refused although the line and
        // the missing label would call for one.
        QTest::newRow("target named by UUID") << "root=CDLABEL=F38" << "None" << "UUID=1234" << false;
        QTest::newRow("no label root") << "root=/dev/sr0" << "None" << "LABEL=None" << false;
    }
    void livelabel()
    {
        QFETCH(QString, line);
        QFETCH(QString, volumelabel);
        QFETCH(QString, rootidentifier);
        QFETCH(bool, wanted);
        QCOMPARE(bootcfg::wantslivelabel(line, volumelabel, rootidentifier), wanted);
    }

    // The adaptation as a rule: what a line becomes, and what the naming of
    // the target reads afterwards; nothing is labelled.
    void adaptation_data()
    {
        QTest::addColumn<bool>("usb");
        QTest::addColumn<QString>("devicelabel");
        QTest::addColumn<QString>("volumelabel");
        QTest::addColumn<QString>("rootidentifier");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("volumeafter");
        QTest::addColumn<QString>("identifierafter");
        QTest::addColumn<QString>("wanted");
        // The volume label is still empty, so the device label "None" is looked at. On USB the
        // image's own label is then adopted, the line stays as it was, and "LABEL=None" becomes
        // "LABEL=ARCH_2023".
        QTest::newRow("usb, unlabelled: wants the image's label")
            << true << "None" << "" << "LABEL=None" << "archisobasedir=arch archisolabel=ARCH_2023 quiet"
            << "archisobasedir=arch archisolabel=ARCH_2023 quiet" << "ARCH_2023" << "LABEL=ARCH_2023" << "ARCH_2023";
        // The label is still wanted for archisolabel, but an identifier by UUID does not depend on
        // it and stays unchanged.
        QTest::newRow("usb, unlabelled, last option, named by UUID")
            << true << "None" << "" << "UUID=1234-ABCD" << "quiet archisolabel=ARCH_2023"
            << "quiet archisolabel=ARCH_2023" << "ARCH_2023" << "UUID=1234-ABCD" << "ARCH_2023";
        QTest::newRow("usb, labelled device: its label")
            << true << "STICK" << "" << "LABEL=STICK" << "archisolabel=ARCH_2023"
            << "archisolabel=STICK" << "STICK" << "LABEL=STICK" << "";
        // There is no label to adopt from an empty value, so the line receives "None" and no
        // labelling is requested.
        QTest::newRow("usb, empty value wants nothing")
            << true << "None" << "" << "UUID=1" << "quiet archisolabel=" << "quiet archisolabel=None" << "None"
            << "UUID=1" << "";
        QTest::newRow("hard disk: never through archisolabel")
            << false << "None" << "" << "UUID=1234-ABCD" << "archisolabel=ARCH_2023"
            << "archisolabel=None" << "None" << "UUID=1234-ABCD" << "";
        // The line names its root by label while the target has none, so LIVE is chosen, and it
        // goes into the line, the identifier and the wanted label together.
        QTest::newRow("root by label, target unlabelled: LIVE")
            << false << "None" << "" << "LABEL=None" << "root=CDLABEL=Fedora-38 quiet"
            << "root=LABEL=LIVE quiet" << "LIVE" << "LABEL=LIVE" << "LIVE";
        QTest::newRow("live root by label: LIVE in the live form")
            << true << "None" << "None" << "LABEL=None" << "root=live:CDLABEL=F38 rd.live.image"
            << "root=live:LABEL=LIVE rd.live.image" << "LIVE" << "LABEL=LIVE" << "LIVE";
        // The order of the two rules shows here: archisolabel is settled first and supplies ARCH,
        // so the target no longer counts as unlabelled and LIVE is not chosen.
        QTest::newRow("archisolabel and a label root: the image's label only")
            << true << "None" << "" << "LABEL=None" << "root=LABEL=X archisolabel=ARCH"
            << "root=LABEL=ARCH archisolabel=ARCH" << "ARCH" << "LABEL=ARCH" << "ARCH";
        // A volume label that is already filled in takes precedence over the device label, so
        // DEVICE appears nowhere in the result.
        QTest::newRow("known label: the device is not asked")
            << true << "DEVICE" << "KNOWN" << "LABEL=KNOWN" << "archisolabel=ARCH"
            << "archisolabel=KNOWN" << "KNOWN" << "LABEL=KNOWN" << "";
        // The volume label is still empty afterwards: a line without a matching option does not
        // even take over the device's "None".
        QTest::newRow("nothing handled") << true << "None" << "" << "LABEL=None" << " quiet splash "
                                         << "quiet splash" << "" << "LABEL=None" << "";
    }
    void adaptation()
    {
        QFETCH(bool, usb);
        QFETCH(QString, devicelabel);
        QFETCH(QString, volumelabel);
        QFETCH(QString, rootidentifier);
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QFETCH(QString, volumeafter);
        QFETCH(QString, identifierafter);
        QFETCH(QString, wanted);
        // Filled by position, and four of the fields are strings, so reordering them in the type
        // would still compile here and silently mix up labels and identifier.
        bootcfg::targetnaming naming{usb, devicelabel, volumelabel, rootidentifier, QString()};
        QCOMPARE(bootcfg::adaptkerneloptions(line, naming), expected);
        QCOMPARE(naming.volumelabel, volumeafter);
        QCOMPARE(naming.rootidentifier, identifierafter);
        QCOMPARE(naming.wantedlabel, wanted);
        QCOMPARE(naming.devicelabel, devicelabel);
        // Once a label is known, later lines get it and want nothing more.
        bootcfg::targetnaming later = naming;
        // A changed device label works as a probe: if the rule asked the device again, CHANGED
        // would show up in the next line.
        later.devicelabel = QStringLiteral("CHANGED");
        const QString again = bootcfg::adaptkerneloptions(QStringLiteral("archisolabel=OTHER"), later);
        // Empty and "None" both mean that no label is known yet, so the promise that later lines
        // get the same label does not hold for them.
        if (!volumeafter.isEmpty() && volumeafter != QLatin1String("None")) {
            QCOMPARE(again, QStringLiteral("archisolabel=") + volumeafter);
            QCOMPARE(later.volumelabel, naming.volumelabel);
            QCOMPARE(later.rootidentifier, naming.rootidentifier);
            QCOMPARE(later.wantedlabel, naming.wantedlabel);
        }
    }

    // The window on a real FAT file system standing in for the target
    // partition: reading the options labels nothing; the boot-loader step's
    // label applies what they asked for.
    void labelsthetarget_data()
    {
        QTest::addColumn<QString>("disklabel");    // label the target has
        QTest::addColumn<bool>("usb");
        QTest::addColumn<QString>("rootidentifier");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("labelafter");   // on the device
        QTest::addColumn<QString>("identifierafter");
        QTest::newRow("usb, unlabelled: takes the image's label")
            << "" << true << "LABEL=None" << "archisobasedir=arch archisolabel=ARCH_2023 quiet"
            << "archisobasedir=arch archisolabel=ARCH_2023 quiet" << "ARCH_2023" << "LABEL=ARCH_2023";
        QTest::newRow("usb, unlabelled, last option")
            << "" << true << "UUID=1234-ABCD" << "quiet archisolabel=ARCH_2023"
            << "quiet archisolabel=ARCH_2023" << "ARCH_2023" << "UUID=1234-ABCD";
        QTest::newRow("usb, labelled: keeps its label")
            << "STICK" << true << "LABEL=STICK" << "archisolabel=ARCH_2023"
            << "archisolabel=STICK" << "STICK" << "LABEL=STICK";
        // The line says "None" while the device stays without a label: the word is written into
        // the options and is never used to label anything.
        QTest::newRow("hard disk: never labelled through archisolabel")
            << "" << false << "UUID=1234-ABCD" << "archisolabel=ARCH_2023"
            << "archisolabel=None" << "" << "UUID=1234-ABCD";
        QTest::newRow("unlabelled, root by label: labelled LIVE")
            << "" << false << "LABEL=None" << "root=CDLABEL=Fedora-38 quiet"
            << "root=LABEL=LIVE quiet" << "LIVE" << "LABEL=LIVE";
        QTest::newRow("nothing handled: device untouched")
            << "" << true << "LABEL=None" << " quiet splash " << "quiet splash" << "" << "LABEL=None";
    }
    // Follows the order of an installation: adapt a line, check that the device is untouched,
    // apply the wanted label, then apply again. The identifier is final after the first step; the
    // device catches up in the second.
    void labelsthetarget()
    {
        QFETCH(QString, disklabel);
        QFETCH(bool, usb);
        QFETCH(QString, rootidentifier);
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QFETCH(QString, labelafter);
        QFETCH(QString, identifierafter);
        const QString device = fattarget(disklabel);
        QVERIFY(!device.isEmpty());
        Drovalinte window;
        prepare(window, work.path());
        window.installtype = usb ? installkind::usb : installkind::harddisk;
        // An image file takes the place of the partition, so labels can be read and written
        // without a block device.
        window.imagepartition = device;
        window.rootidentifier = rootidentifier;
        QCOMPARE(adaptas(window, line), expected);
        QCOMPARE(window.rootidentifier, identifierafter);
        // Compared with the label from before the scan: adapting records a wish and must not write
        // to the target.
        QCOMPARE(labelof(device), disklabel);
        // Starts as false so that the check below proves applywantedlabel() set it, which it has
        // to do even in rows where no label was wanted.
        bool mounted = false;
        QCOMPARE(window.applywantedlabel(&mounted), QString());
        QVERIFY(mounted);
        QCOMPARE(labelof(device), labelafter);
        QCOMPARE(window.rootidentifier, identifierafter);
        // The wish is cleared once it has been applied; a leftover value would label the target
        // again in a later step.
        QCOMPARE(window.wantedlabel, QString());
        // Applied once: a second boot-loader step has nothing to do.
        QVERIFY(testsupport::run(QStringLiteral("mlabel"), {QStringLiteral("-i"), device, QStringLiteral("::AFTER")})
                    == 0);
        // The label AFTER was set from outside in the meantime. With the wish gone this call must
        // report success and leave that label in place.
        QCOMPARE(window.applywantedlabel(&mounted), QString());
        QCOMPARE(labelof(device), QStringLiteral("AFTER"));
    }

    // Once a label is known, later lines get it without reading or labelling.
    void labelisreadonce()
    {
        const QString device = fattarget(QString());
        Drovalinte window;
        prepare(window, work.path());
        window.imagepartition = device;
        window.rootidentifier = QStringLiteral("LABEL=None");
        // FIRST is adopted as the target's label at this point, but it exists in the window's
        // state alone; the device has no label yet.
        QCOMPARE(adaptas(window, QStringLiteral("archisolabel=FIRST")), QStringLiteral("archisolabel=FIRST"));
        QCOMPARE(testsupport::run(QStringLiteral("mlabel"), {QStringLiteral("-i"), device, QStringLiteral("::OTHER")}), 0);
        // SECOND is replaced by the remembered FIRST. A fresh look at the device would have given
        // OTHER, set just before.
        QCOMPARE(adaptas(window, QStringLiteral("archisolabel=SECOND")), QStringLiteral("archisolabel=FIRST"));
        QCOMPARE(labelof(device), QStringLiteral("OTHER"));
        QCOMPARE(window.wantedlabel, QStringLiteral("FIRST"));
        // A hard-disk run that found no label reads it again next time.
        Drovalinte harddisk;
        prepare(harddisk, work.path());
        harddisk.installtype = installkind::harddisk;
        harddisk.imagepartition = fattarget(QString());
        QCOMPARE(adaptas(harddisk, QStringLiteral("archisolabel=X")), QStringLiteral("archisolabel=None"));
        QCOMPARE(testsupport::run(QStringLiteral("mlabel"), {QStringLiteral("-i"), harddisk.imagepartition, QStringLiteral("::LATER")}), 0);
        // "None" was not kept as a known label, so the device is read again and the label it has
        // received since is found.
        QCOMPARE(adaptas(harddisk, QStringLiteral("archisolabel=X")), QStringLiteral("archisolabel=LATER"));
        QCOMPARE(harddisk.wantedlabel, QString());
    }

    void grublegacy_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("expected");
        // The first kernel line has no options and is passed over. The second matches despite its
        // indentation and capitals, loses its comment, and ends the search before the third.
        QTest::newRow("first kernel line with options")
            << "title A\nkernel /vmlinuz\ntitle B\n  KERNEL   /boot/vmlinuz root=/dev/sda1 ro # old\n"
               "kernel /k other\n" << "root=/dev/sda1 ro";
        QTest::newRow("options adapted") << "kernel /k rootfstype=iso9660" << "rootfstype=auto";
        QTest::newRow("commented out") << "# kernel /k quiet\n" << "";
        QTest::newRow("keyword must start the line") << "xkernel /k quiet\n" << "";
        // The carriage return must not stay on the options: the expected text is "a", not "a"
        // followed by a stray control character.
        QTest::newRow("line ends of another system") << "kernel /k a\r\nkernel /k b\r\n" << "a";
        QTest::newRow("empty") << "" << "";
    }
    void grublegacy()
    {
        QFETCH(QString, content);
        QFETCH(QString, expected);
        const memoryimage image({{QStringLiteral("boot/grub/menu.lst"), content}});
        // A new state for each row, so nothing read for one content can answer for the next.
        scanstate state;
        QCOMPARE(state.over(image).grubkerneloptions(QStringLiteral("boot/grub/menu.lst")), expected);
    }

    // A file that is not there gives an empty string, the same answer as a file without options.
    // This holds for both scanner functions and for the window reading from disk.
    void missingfile()
    {
        const memoryimage image({});
        scanstate state;
        bootcfg::cfgscanner scanner = state.over(image);
        QCOMPARE(scanner.grubkerneloptions(QStringLiteral("no-such.cfg")), QString());
        QCOMPARE(scanner.syslinuxappendopts(QStringLiteral("no-such.cfg")), QString());
        Drovalinte window;
        prepare(window, work.path());
        QCOMPARE(window.cfgfilekerneloptions(work.filePath(QStringLiteral("no-such.cfg"))), QString());
    }

    // Without a file list: the chooser and the "cfgfile" key.
    void syslinuxalone_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("expected");
        QTest::newRow("initrd list removed") << "append initrd=/a.gz,/b.gz quiet splash" << "quiet splash";
        // An append line that held just an initrd still decides the search: its options are empty,
        // and "quiet" under the second label is not used.
        QTest::newRow("only initrd ends the search")
            << "label a\nappend initrd=/i.gz\nlabel b\nappend quiet" << "";
        QTest::newRow("first append decides, not the default")
            << "default b\nlabel a\n APPEND one\nlabel b\nappend two" << "one";
        // Unlike the initrd row above, a bare "append" does not count as an options line, so the
        // search goes on to the next one.
        QTest::newRow("append alone is no options line") << "append\nappend x" << "x";
        QTest::newRow("include passed over") << "include other.cfg\nappend quiet" << "quiet";
        // Without a file list there is nothing to look the name up in, so it is taken as text. The
        // row "append naming a file" in syslinuxincludes_data() shows the opposite case.
        QTest::newRow("append naming a file is options") << "append menu.cfg" << "menu.cfg";
        QTest::newRow("options adapted") << "append pmedia=cd" << "pmedia=usbflash";
    }
    void syslinuxalone()
    {
        QFETCH(QString, content);
        QFETCH(QString, expected);
        const memoryimage image({{QStringLiteral("chosen.cfg"), content}, {QStringLiteral("other.cfg"), "append no"},
                                 {QStringLiteral("menu.cfg"), "append no"}});
        scanstate state;
        // The empty list stands for the missing listing while the texts are still available, so it
        // is the list that decides whether names are followed.
        QCOMPARE(state.over({}, image.text()).syslinuxappendopts(QStringLiteral("chosen.cfg")), expected);
        // The two other files exist and would yield "no". The record of reads proves that they
        // were not opened at all.
        QCOMPARE(*image.reads, QStringList{"chosen.cfg"});
    }

    // A file on disk, as the chooser gives it: the window's naming of the
    // target adapts it.
    void chosenfile_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("expected");
        // The kernel line comes first in the file, yet the append line wins: the syslinux reading
        // is tried before the GRUB one, whatever their order.
        QTest::newRow("syslinux wins over grub") << "kernel /k grub-opts\nappend sys-opts" << "sys-opts";
        QTest::newRow("grub legacy when no append") << "title x\nkernel /k grub-opts" << "grub-opts";
        QTest::newRow("neither") << "menu title x" << "";
        QTest::newRow("root option names the target") << "append root=CDLABEL=X quiet" << "root=UUID=77 quiet";
    }
    void chosenfile()
    {
        QFETCH(QString, content);
        QFETCH(QString, expected);
        Drovalinte window;
        prepare(window, work.path());
        // A value that no default would give, so finding it in the result shows that the window's
        // own identifier was used.
        window.rootidentifier = QStringLiteral("UUID=77");
        QCOMPARE(window.cfgfilekerneloptions(cfgfile(content)), expected);
    }

    // With the image's listing, includes are followed.
    void syslinuxincludes_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("reads");
        // isolinux.cfg leads to menu.cfg, which first tries empty.cfg, finds no options, and goes
        // on to live.cfg. Its initrd and comment are dropped, leaving "boot=live". The outer
        // "append from-isolinux" is not reached.
        QTest::newRow("include before append, depth first")
            << "isolinux/isolinux.cfg" << "boot=live"
            << QStringList{"isolinux/isolinux.cfg", "isolinux/menu.cfg", "isolinux/empty.cfg", "isolinux/live.cfg"};
        // pong.cfg includes ping.cfg again, which is already being read and is not opened a second
        // time. The scan continues to pong's own append line, so two reads are enough.
        QTest::newRow("mutual and self includes end")
            << "loop/ping.cfg" << "from-pong" << QStringList{"loop/ping.cfg", "loop/pong.cfg"};
        // first.cfg holds nothing but the name of second.cfg. That file's initrd is removed and
        // "pmedia=cd" is adapted as usual, so followed files go through the same rewriting.
        QTest::newRow("append naming a file") << "chain/first.cfg" << "pmedia=usbflash"
                                              << QStringList{"chain/first.cfg", "chain/second.cfg"};
    }
    void syslinuxincludes()
    {
        QFETCH(QString, member);
        QFETCH(QString, expected);
        QFETCH(QStringList, reads);
        const memoryimage image(includefiles());
        scanstate state;
        QCOMPARE(state.over(image).syslinuxappendopts(member), expected);
        // Compares order as well as content: a file read twice or out of turn fails here even if
        // the options come out right.
        QCOMPARE(*image.reads, reads);
    }

    // The same includes out of a real image, through the window's 7-Zip
    // line source: nothing of it is left afterwards.
    void syslinuxincludesfromimage()
    {
        Drovalinte window;
        // A directory of its own instead of the shared one, which already holds the ISO and other
        // files; only then can the final check expect it to be empty.
        QTemporaryDir temp;
        prepare(window, temp.path());
        scanstate state;
        {
            // The scanner lives in an inner block so that it is gone before the directory is
            // inspected.
            bootcfg::cfgscanner scanner = state.over(members, window.imagecfgtexts(iso, members));
            QCOMPARE(scanner.syslinuxappendopts(QStringLiteral("isolinux/isolinux.cfg")), QStringLiteral("boot=live"));
            // Asked of the same scanner a second time, so a finished search must not get in the
            // way of a new one that starts from another file.
            QCOMPARE(scanner.syslinuxappendopts(QStringLiteral("chain/first.cfg")), QStringLiteral("pmedia=usbflash"));
        }
        QCOMPARE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // A name is compared with each member after that member's first directory is removed, ignoring
    // case and a trailing slash. Only when nothing is equal does a substring search follow.
    // Results keep the listing order.
    void candidates_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("expected");
        const QStringList image{"isolinux/menu.cfg", "boot/isolinux/menu.cfg", "menu.cfg", "isolinux/MENU.CFG/"};
        // boot/isolinux/menu.cfg is left out: without "boot/" it reads "isolinux/menu.cfg", which
        // is not equal to the name.
        QTest::newRow("name one level deep") << "menu.cfg" << image
                                             << QStringList{"isolinux/menu.cfg", "menu.cfg", "isolinux/MENU.CFG/"};
        // The member isolinux/menu.cfg looks like the exact answer but is compared as "menu.cfg",
        // so just the copy below boot/ is equal.
        QTest::newRow("leading slash dropped") << "/isolinux/menu.cfg" << image
                                               << QStringList{"boot/isolinux/menu.cfg"};
        QTest::newRow("substring when nothing equals") << "olinux/menu" << image
                                                       << QStringList{"isolinux/menu.cfg", "boot/isolinux/menu.cfg", "isolinux/MENU.CFG/"};
        // Without its first directory the member reads "grub/loopback.cfg", which is not equal, so
        // the substring step has to find it.
        QTest::newRow("loopback path by substring") << "/boot/grub/loopback.cfg"
                                                    << QStringList{"boot/grub/loopback.cfg"}
                                                    << QStringList{"boot/grub/loopback.cfg"};
        // The member below top/ is equal once its first directory is removed. That ends the
        // search, so the second member, which a substring search would also find, is not returned.
        QTest::newRow("loopback under a top directory") << "/boot/grub/loopback.cfg"
                                                        << QStringList{"top/boot/grub/loopback.cfg", "boot/grub/loopback.cfg"}
                                                        << QStringList{"top/boot/grub/loopback.cfg"};
        QTest::newRow("no member") << "gtk.cfg" << image << QStringList{};
        QTest::newRow("grub device in the name") << "(cd)/boot/x.cfg" << QStringList{"boot/x.cfg"} << QStringList{};
        // Nothing is left of the name once the slash is dropped, and an empty text is a substring
        // of anything. The case needs its own stop, or the whole listing would be returned.
        QTest::newRow("a bare slash names nothing") << "/" << image << QStringList{};
    }
    void candidates()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, files);
        QFETCH(QStringList, expected);
        QCOMPARE(bootcfg::includecandidates(name, files), expected);
    }
};

DROVALINTE_TEST_MAIN(TestKernelOpts, 0)
#include "tst_kernelopts.moc"
