// The placement rules: names made plain, and the verdict on a resolved
// place for each kind of target, as tables; and the file systems a set of
// places lies on.
#include <QtTest>

#include "install/placement.h"

using placement::verdict;
// Makes verdict a type the meta-type system knows, so judge_data() can use it as a column and
// QTEST can fetch and compare it.
Q_DECLARE_METATYPE(placement::verdict)

class tst_placement : public QObject
{
    Q_OBJECT

    static placement::rules harddisk()
    {
        placement::rules r;
        r.root = QStringLiteral("/");
        r.harddisk = true;
        // Each entry covers the directory itself and what lies below it, but not longer names that
        // begin the same way: /boot/grub and /boot/grub2/fonts/x are refused, /boot/grubby is not.
        r.forbidden = {QStringLiteral("/boot/grub"), QStringLiteral("/boot/grub2")};
        // These are matched as exact directories, not as prefixes. "/" is in the list, yet a new
        // file in /etc is still expected to be notowned.
        r.owneddirs = {QStringLiteral("/"), QStringLiteral("/boot"), QStringLiteral("/live")};
        // A file in this list that exists already leads to the question (ask). Any other file
        // existing in an owned directory gives existing.
        r.ownfiles = {QStringLiteral("/boot/vlnkern"), QStringLiteral("/live/old")};
        return r;
    }

    static placement::rules usb()
    {
        // The three lists stay empty and harddisk keeps its default. Inside the root, the rows
        // then expect write for a new file and ask for one that exists.
        placement::rules r;
        r.root = QStringLiteral("/media/usb");
        return r;
    }

private slots:
    void normalisedname_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("plain");
        QTest::newRow("plain") << "boot/vmlinuz" << "boot/vmlinuz";
        QTest::newRow("dot component") << "boot/./grub/grub.cfg" << "boot/grub/grub.cfg";
        QTest::newRow("doubled slash") << "boot//grub/custom.cfg" << "boot/grub/custom.cfg";
        QTest::newRow("leading dot") << "./a" << "a";
        QTest::newRow("final slash") << "a/b/" << "a/b";
        // Dots count only when they make up a whole component, so "..b" and "c.." pass unchanged.
        QTest::newRow("dots in names") << "a/..b/c.." << "a/..b/c..";
        QTest::newRow("absolute") << "/etc/x" << "";
        QTest::newRow("doubled absolute") << "//etc/x" << "";
        // A parent component is refused, not resolved: the answer is empty rather than "b",
        // although the result would stay inside.
        QTest::newRow("parent") << "a/../b" << "";
        QTest::newRow("parent last") << "a/.." << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("dot") << "." << "";
    }

    void normalisedname()
    {
        QFETCH(QString, name);
        QTEST(placement::normalisedname(name), "plain");
    }

    void judge_data()
    {
        QTest::addColumn<bool>("onharddisk");
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<verdict>("expected");
        QTest::newRow("hd new file at the top") << true << "/" << "md5sum.txt" << false << verdict::write;
        QTest::newRow("hd new file in /boot") << true << "/boot" << "vmlinuz" << false << verdict::write;
        QTest::newRow("hd new file in an image directory") << true << "/live" << "fs" << false << verdict::write;
        QTest::newRow("hd GRUB directory") << true << "/boot/grub" << "grub.cfg" << false << verdict::forbidden;
        // Directory and name are judged as one joined path. /boot is an owned directory, but
        // /boot/grub is forbidden, and forbidden wins.
        QTest::newRow("hd GRUB directory itself") << true << "/boot" << "grub" << false << verdict::forbidden;
        // The file exists and its directory is not owned, yet the verdict is neither existing nor
        // notowned: forbidden comes before both.
        QTest::newRow("hd below GRUB 2") << true << "/boot/grub2/fonts" << "x" << true << verdict::forbidden;
        QTest::newRow("hd a name only beginning so") << true << "/boot" << "grubby" << false << verdict::write;
        QTest::newRow("hd host directory") << true << "/etc" << "newfile" << false << verdict::notowned;
        QTest::newRow("hd host file") << true << "/" << "vmlinuz" << true << verdict::existing;
        QTest::newRow("hd host file in an image directory") << true << "/live" << "x" << true << verdict::existing;
        QTest::newRow("hd own kernel") << true << "/boot" << "vlnkern" << true << verdict::ask;
        QTest::newRow("hd earlier install's file") << true << "/live" << "old" << true << verdict::ask;
        QTest::newRow("usb new file") << false << "/media/usb/boot" << "x" << false << verdict::write;
        QTest::newRow("usb existing file") << false << "/media/usb" << "x" << true << verdict::ask;
        QTest::newRow("usb GRUB files are the drive's") << false << "/media/usb/boot/grub" << "grub.cfg" << false
                                                        << verdict::write;
        QTest::newRow("usb outside") << false << "/media" << "x" << false << verdict::outside;
        QTest::newRow("usb beside the mount point") << false << "/media/usb2" << "x" << false << verdict::outside;
    }

    void judge()
    {
        QFETCH(bool, onharddisk);
        QFETCH(QString, dir);
        QFETCH(QString, name);
        QFETCH(bool, exists);
        QTEST(placement::judge(onharddisk ? harddisk() : usb(), dir, name, exists), "expected");
    }

    void linktext_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("linkdir");
        QTest::addColumn<QString>("text");
        // Must stay equal to the staging path that linktext() below passes as a literal, or the
        // absolute rows would no longer begin with it.
        const QString staging = QStringLiteral("/media/usb/docs/.vlnAB12");
        QTest::newRow("relative inside") << "bookworm" << "/media/usb/dists" << "bookworm";
        QTest::newRow("relative up, still inside") << "../boot" << "/media/usb/docs" << "../boot";
        // From /media/usb/docs two steps up is /media, so the link would reach /media/etc, outside
        // the root. An empty text means refused.
        QTest::newRow("relative out") << "../../etc" << "/media/usb/docs" << "";
        // The staging prefix is cut off and the rest taken from the root: /media/usb/boot/grub,
        // which seen from /media/usb/docs is ../boot/grub.
        QTest::newRow("absolute as 7-Zip writes it") << staging + "/boot/grub" << "/media/usb/docs" << "../boot/grub";
        QTest::newRow("absolute to the root") << staging + "/" << "/media/usb/docs" << "..";
        QTest::newRow("absolute, other form") << "/isolinux" << "/media/usb" << "isolinux";
        // The prefix has to go before ".." is resolved. Resolved first, the path would be
        // /media/usb/x and look acceptable; cut first, /../../x climbs out of the root.
        QTest::newRow("absolute, climbing out") << staging + "/../../x" << "/media/usb" << "";
        QTest::newRow("empty") << "" << "/media/usb" << "";
    }

    void linktext()
    {
        QFETCH(QString, written);
        QFETCH(QString, linkdir);
        QTEST(placement::linktext(written, QStringLiteral("/media/usb/docs/.vlnAB12"), linkdir,
                                  QStringLiteral("/media/usb")),
              "text");
    }

    // The flush after an install names each file system it wrote to once:
    // the first directory named of it, links followed, missing places and
    // files left out.
    void onedirperfilesystem()
    {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString sub = tmp.path() + QStringLiteral("/sub");
        QVERIFY(QDir().mkpath(sub));
        QFile file(sub + QStringLiteral("/file"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QStringList dirs{tmp.path() + QStringLiteral("/missing"), file.fileName(), sub, tmp.path(),
                               QStringLiteral("/proc/self"), QStringLiteral("/proc"), QStringLiteral("/proc/self"),
                               sub};
        QCOMPARE(placement::onedirperfilesystem(dirs), (QStringList{sub, QStringLiteral("/proc/self")}));
    }
};

QTEST_APPLESS_MAIN(tst_placement)
#include "tst_placement.moc"
