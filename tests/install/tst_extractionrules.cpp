// The decisions of the extraction step, from listings alone.
#include <QtTest>

#include "install/extraction.h"
#include "support/testsupport.h"

using namespace extraction;

namespace {

// Pairs paths and sizes by position, so both lists passed in need the same length.
sizedfilelist sized(const QStringList &paths, const QList<quint64> &sizes)
{
    return sizedfilelist{paths, sizes};
}

} // namespace

// A slot ending in _data fills the table for the slot named without that ending, and Qt Test then
// runs that slot once per row. The last three slots carry their values in the body. The listings
// are built by hand, so no archive is opened.
class tst_extractionrules : public QObject
{
    Q_OBJECT

private slots:
    void compressed_data();
    void compressed();
    void rescue_data();
    void rescue();
    void wrapped_data();
    void wrapped();
    void layouts_data();
    void layouts();
    void nativecfg_data();
    void nativecfg();
    void saltroots_data();
    void saltroots();
    void rescueparts();
    void listfiles();
    void confined();
};

void tst_extractionrules::compressed_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("dirs");
    QTest::addColumn<bool>("expected");
    QTest::newRow("one file") << QStringList{"image.iso"} << QStringList{} << true;
    // Directories do not count against an image: one file below a/b is still one file. With two
    // files, or with directories alone, the answer is false.
    QTest::newRow("one file and directories") << QStringList{"a/b/image"} << QStringList{"a", "a/b"} << true;
    QTest::newRow("two files") << QStringList{"a", "b"} << QStringList{} << false;
    QTest::newRow("empty") << QStringList{} << QStringList{"a"} << false;
}

void tst_extractionrules::compressed()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, dirs);
    QFETCH(bool, expected);
    // Every file gets size 1, so the expectations rest on the number of files and directories
    // alone.
    archivelisting listing{sized(files, QList<quint64>(files.size(), 1)), dirs};
    QCOMPARE(iscompressedimage(listing), expected);
}

void tst_extractionrules::rescue_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("expected");
    QTest::newRow("exact") << QStringList{"boot/x", "rescue/KRD.VERSION"} << true;
    QTest::newRow("any case") << QStringList{"RESCUE/krd.version"} << true;
    // The whole path has to match from the root of the listing, though letter case is ignored; the
    // same name one level further down does not count.
    QTest::newRow("below another dir") << QStringList{"x/rescue/KRD.VERSION"} << false;
    QTest::newRow("none") << QStringList{"rescue/other"} << false;
}

void tst_extractionrules::rescue()
{
    QFETCH(QStringList, files);
    QFETCH(bool, expected);
    QCOMPARE(isrescueimage(files), expected);
}

void tst_extractionrules::wrapped_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QList<quint64>>("sizes");
    QTest::addColumn<qint64>("imagesize");
    QTest::addColumn<QString>("expected");
    // One candidate and eight one-byte files, which is the largest number of files in this table
    // that still gives a result.
    const QStringList nine{"a.iso", "1", "2", "3", "4", "5", "6", "7", "8"};
    const QList<quint64> small(8, 1);
    // The candidate has to exceed three quarters of the image: 751 of 1000 does, 750 does not.
    QTest::newRow("751 of 1000") << nine << (QList<quint64>{751} + small) << qint64(1000) << "a.iso";
    QTest::newRow("750 of 1000") << nine << (QList<quint64>{750} + small) << qint64(1000) << "";
    // Rounding favours the candidate. Three quarters of 1003 is 752.25, yet 751 is accepted, as it
    // is when whole numbers are divided first: 1003 / 4 = 250, and 250 * 3 = 750.
    QTest::newRow("751 of 1003") << nine << (QList<quint64>{751} + small) << qint64(1003) << "a.iso";
    // The same 751 bytes that pass with nine files are refused with ten, so the share of the image
    // alone is not enough.
    QTest::newRow("ten files") << (nine + QStringList{"9"}) << (QList<quint64>{751} + small + QList<quint64>{1})
                               << qint64(1000) << "";
    // The search ends at the first matching name. s.iso holds 10 of 1000 bytes and fails, and
    // big.iso is not tried although its 990 bytes would pass.
    QTest::newRow("small first decides") << QStringList{"s.iso", "big.iso"} << QList<quint64>{10, 990}
                                         << qint64(1000) << "";
    QTest::newRow("upper case") << QStringList{"readme", "BIG.ISO"} << QList<quint64>{1, 900} << qint64(1000)
                                << "BIG.ISO";
    // The p in front of iso takes the place of the dot. The result is the full path as listed,
    // directory included.
    QTest::newRow("dot is any character") << QStringList{"dir/mpiso"} << QList<quint64>{900} << qint64(1000)
                                          << "dir/mpiso";
    // A lower limit on the image size applies besides the share: 11 of 12 bytes is well over three
    // quarters and still gives nothing, while 10 of 13 is accepted.
    QTest::newRow("image of 12 bytes") << QStringList{"a.iso", "b"} << QList<quint64>{11, 1} << qint64(12) << "";
    QTest::newRow("image of 13 bytes") << QStringList{"a.iso", "b"} << QList<quint64>{10, 1} << qint64(13)
                                       << "a.iso";
}

void tst_extractionrules::wrapped()
{
    QFETCH(QStringList, files);
    QFETCH(QList<quint64>, sizes);
    QFETCH(qint64, imagesize);
    QFETCH(QString, expected);
    QCOMPARE(wrappediso(sized(files, sizes), imagesize), expected);
    // These three do not depend on the row. The last three characters are taken and whatever
    // cannot stand in a plain extension becomes an underscore: .gz turns into _gz, and /.. into
    // three underscores, so no separator or parent reference survives.
    QCOMPARE(unwrapextension(QStringLiteral("x/a.iso")), QStringLiteral("iso"));
    QCOMPARE(unwrapextension(QStringLiteral("image.gz")), QStringLiteral("_gz"));
    QCOMPARE(unwrapextension(QStringLiteral("a/..")), QStringLiteral("___"));
}

void tst_extractionrules::layouts_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("dirs");
    QTest::addColumn<bool>("redundant");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QStringList>("destinations");
    QTest::addColumn<QStringList>("create");
    // Everything lies below distro, so that level is cut from the destinations and from the
    // directories, and distro itself is not created.
    QTest::newRow("redundant") << QStringList{"distro/isolinux/isolinux.cfg", "distro/boot/linux"}
                               << QStringList{"distro", "distro/boot", "distro/isolinux"} << true << "distro"
                               << QStringList{"isolinux/isolinux.cfg", "boot/linux"}
                               << QStringList{"boot", "isolinux"};
    // A single top directory named boot is kept even though all files lie below it, because its
    // name is part of the paths a boot loader looks up. The loader names in the loop that follows
    // are kept likewise.
    QTest::newRow("boot top") << QStringList{"boot/linux"} << QStringList{"boot", "boot/x"} << false << "boot"
                              << QStringList{"boot/linux"} << QStringList{"boot", "boot/x"};
    for (const char *name : {"syslinux", "grub", "isolinux", "extlinux", "pxelinux"})
        QTest::newRow(name) << QStringList{QString(name) + "/a", QString(name) + "/b"} << QStringList{name}
                            << false << name << QStringList{QString(name) + "/a", QString(name) + "/b"}
                            << QStringList{name};
    // One file beside the directory is enough to keep the top level. The name is still reported in
    // topdirname, so callers need redundanttopdir to know whether it was cut.
    QTest::newRow("file at top") << QStringList{"d/a", "readme"} << QStringList{"d"} << false << "d"
                                 << QStringList{"d/a", "readme"} << QStringList{"d"};
    // abcdef starts with the letters of abc but is not below it, so comparing bare prefixes would
    // wrongly cut the top level here.
    QTest::newRow("same letters") << QStringList{"abc/x", "abcdef/y"} << QStringList{"abc", "abcdef"} << false
                                  << "abc" << QStringList{"abc/x", "abcdef/y"} << QStringList{"abc", "abcdef"};
    QTest::newRow("no directories") << QStringList{"a", "b"} << QStringList{} << false << ""
                                    << QStringList{"a", "b"} << QStringList{};
    // Where several directory names share the shortest length, the one listed first becomes the
    // top.
    QTest::newRow("first of the shortest") << QStringList{"ab/x", "cd/y"} << QStringList{"ab", "cd"} << false
                                           << "ab" << QStringList{"ab/x", "cd/y"} << QStringList{"ab", "cd"};
}

void tst_extractionrules::layouts()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, dirs);
    QFETCH(bool, redundant);
    QFETCH(QString, top);
    QFETCH(QStringList, destinations);
    QFETCH(QStringList, create);
    // Destinations keep the order of the files, which lets them be matched to the listed paths by
    // index.
    const layout l = layoutof(archivelisting{sized(files, QList<quint64>(files.size(), 1)), dirs});
    QCOMPARE(l.redundanttopdir, redundant);
    QCOMPARE(l.topdirname, top);
    QCOMPARE(l.destinations, destinations);
    QCOMPARE(l.dirstocreate, create);
}

void tst_extractionrules::nativecfg_data()
{
    QTest::addColumn<QStringList>("destinations");
    QTest::addColumn<QStringList>("expected");
    // The result follows the order of nativecfgcandidates, not that of the destinations:
    // isolinux.cfg is listed first here and comes out second.
    QTest::newRow("two at the top") << QStringList{"isolinux.cfg", "x", "syslinux.cfg"}
                                    << QStringList{"syslinux.cfg", "isolinux.cfg"};
    QTest::newRow("all five") << QStringList{"extlinux.conf", "isolinux.cfg", "syslinux.cfg",
                                             "syslinux/syslinux.cfg", "boot/syslinux/syslinux.cfg"}
                              << nativecfgcandidates;
    // Candidates are compared as whole paths and with their case, so neither a candidate's file
    // name in another directory nor its capitals match.
    QTest::newRow("not at the top") << QStringList{"isolinux/isolinux.cfg"} << QStringList{};
    QTest::newRow("case counts") << QStringList{"SYSLINUX.CFG"} << QStringList{};
}

void tst_extractionrules::nativecfg()
{
    QFETCH(QStringList, destinations);
    QFETCH(QStringList, expected);
    QCOMPARE(nativecfgpathsof(destinations), expected);
}

void tst_extractionrules::saltroots_data()
{
    QTest::addColumn<QStringList>("dirs");
    QTest::addColumn<QString>("expected");
    // The result is the directory that holds modules, so sys/modules gives sys.
    QTest::newRow("sys") << QStringList{"boot", "sys", "sys/modules"} << "sys";
    // Found in any case, but only a lower-case ending is cut off.
    QTest::newRow("any case") << QStringList{"a/b/MODULES"} << "a/b/MODULES";
    QTest::newRow("first") << QStringList{"x/modules", "y/modules"} << "x";
    // A modules directory at the root has no parent to return, and modulesx only begins with the
    // name; the value passed in comes back unchanged.
    QTest::newRow("none keeps") << QStringList{"modules", "m/modulesx"} << "kept";
    // Absolute paths and paths with parent references are passed over, and the search goes on to
    // the next directory instead of giving up.
    QTest::newRow("never out of the target")
        << QStringList{"../../etc/modules", "/etc/modules", "a/../../modules", "sys/modules"} << "sys";
}

void tst_extractionrules::saltroots()
{
    QFETCH(QStringList, dirs);
    QFETCH(QString, expected);
    QCOMPARE(saltrootof(dirs, QStringLiteral("kept")), expected);
}

void tst_extractionrules::rescueparts()
{
    // The sizes are all different, so a size that slips to another path during filtering shows up.
    // Dropping the third file must leave 1, 2, 4, 5.
    const sizedfilelist files = sized({"boot/isolinux/isolinux.cfg", "boot/rescue", "rescue/KRD.VERSION",
                                       "BOOT/RESCUE", "bootmgr"},
                                      {1, 2, 3, 4, 5});
    const sizedfilelist boot = rescuebootfiles(files);
    QCOMPARE(boot.paths, (QStringList{"boot/isolinux/isolinux.cfg", "boot/rescue", "BOOT/RESCUE", "bootmgr"}));
    QCOMPARE(boot.sizes, (QList<quint64>{1, 2, 4, 5}));
    // rescue comes last although it is given before bootstrap.
    QCOMPARE(rescuedirectories({"boot", "boot/isolinux", "rescue", "bootstrap"}),
             (QStringList{"boot", "boot/isolinux", "bootstrap", "rescue"}));
    // A slash is put in front only where none is present, and an empty path becomes the root.
    QCOMPARE(rootedpath(QStringLiteral("boot/rescue")), QStringLiteral("/boot/rescue"));
    QCOMPARE(rootedpath(QString()), QStringLiteral("/"));
    QCOMPARE(rootedpath(QStringLiteral("/x")), QStringLiteral("/x"));
}

void tst_extractionrules::listfiles()
{
    // The reversed order puts a/b ahead of a, so directories removed line by line are already
    // empty when their turn comes.
    QCOMPARE(createdpathlines({"a", "a/b", "c"}), (QStringList{"c", "a/b", "a"}));
    // The last line ends in a newline as well, while an empty list gives no text at all, not a
    // blank line.
    QCOMPARE(listfiletext({"c", "a/b"}), QStringLiteral("c\na/b\n"));
    QCOMPARE(listfiletext({}), QString());
}

void tst_extractionrules::confined()
{
    // Unsuitable paths are dropped whole, not shortened, and the rest keep their order. a..b stays
    // because its dots are part of a name, not a path component of their own.
    QCOMPARE(confinedpaths({"a", "/etc", "a/../../x", "b/c", "..", "a..b"}), (QStringList{"a", "b/c", "a..b"}));
}

DROVALINTE_TEST_MAIN(tst_extractionrules, 0)
#include "tst_extractionrules.moc"
