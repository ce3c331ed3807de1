// The compiled-in resources: every name the program asks for is there, and
// the boot-loader files are those of the installed syslinux packages.
#include "support/testsupport.h"

#include <QImage>
#include <QResource>
#include <QTranslator>

namespace {

// A file that cannot be opened reads as an empty array, so a package file that is not installed
// shows up as a mismatch with a resource that has content.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each code becomes one row of translationCatalogues and is put into the resource name as it
// stands: "pt_BR" asks for :/drovalinte_pt_BR.qm. Spelling and case must therefore match the file
// names.
const QStringList catalogueCodes{
    "am", "ar", "ast", "be", "bg", "bn", "ca", "cs", "da", "de", "el", "eo", "es", "et", "eu", "fa", "fi",
    "fo", "fr", "gl", "he", "hr", "hu", "id", "it", "ja", "lt", "lv", "ml", "ms", "nan", "nb", "nl", "nn",
    "pl", "pt", "pt_BR", "ro", "ru", "si", "sk", "sl", "sr", "sv", "sw", "tr", "uk", "ur", "vi", "zh_CN", "zh_TW"};

} // namespace

// Qt Test runs a slot once for each row set up by the slot of the same name ending in _data, so a
// failure names the row and the other rows still run.
class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void bootLoaderFilesComeFromTheSyslinuxPackages_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("packagefile");
        QTest::addColumn<QByteArray>("magic");
        // The literal is split because "E" is a hexadecimal digit and would otherwise be read as
        // part of the \x escape. The fifth byte is the ELF class: 2 for 64-bit, 1 for 32-bit.
        const QByteArray elf64("\x7f" "ELF\x02", 5);
        const QByteArray elf32("\x7f" "ELF\x01", 5);
        QTest::newRow("syslinux installer") << "vlnsylnx" << "/usr/bin/syslinux" << elf64;
        QTest::newRow("extlinux installer") << "vlnexlnx" << "/usr/bin/extlinux" << elf64;
        // An empty magic matches the start of any content, so this row and the next rest on the
        // comparison with the package file.
        QTest::newRow("boot code") << "mbr.bin" << "/usr/lib/syslinux/mbr/mbr.bin" << QByteArray();
        QTest::newRow("memdisk") << "memdisk" << "/usr/lib/syslinux/memdisk" << QByteArray();
        QTest::newRow("menu module") << "menu.c32" << "/usr/lib/syslinux/modules/bios/menu.c32" << elf32;
        QTest::newRow("menu's library") << "libutil.c32" << "/usr/lib/syslinux/modules/bios/libutil.c32" << elf32;
        QTest::newRow("com32 library") << "libcom32.c32" << "/usr/lib/syslinux/modules/bios/libcom32.c32" << elf32;
    }

    void bootLoaderFilesComeFromTheSyslinuxPackages()
    {
        QFETCH(QString, name);
        QFETCH(QString, packagefile);
        QFETCH(QByteArray, magic);
        const QString path = QStringLiteral(":/") + name;
        QVERIFY2(QFile::exists(path), qPrintable(path));
        QCOMPARE(QResource(path).compressionAlgorithm(), QResource::NoCompression); // stored plain
        const QByteArray content = readAll(path);
        QVERIFY(content.startsWith(magic));
        QVERIFY(content == readAll(packagefile)); // byte for byte (no huge diff on failure)
    }

    void bootCodeIsBootCodeOnly()
    {
        const QByteArray mbr = readAll(QStringLiteral(":/mbr.bin"));
        // In a 512-byte master boot record the disk signature starts at byte 440, the partition
        // table at 446 and the boot signature at 510. Code of 440 bytes ends before all three.
        QCOMPARE(mbr.size(), 440); // no partition table, no boot signature
    }

    // The modules load only beside an ldlinux of their own build, and the
    // installers write that ldlinux: all must come from one syslinux build.
    void allFromOneSyslinuxBuild()
    {
        QString versions;
        // The doubled backslash leaves \n for dpkg-query to turn into a line end, which gives one
        // line per package. The source version is what the three share when they are built from
        // one source.
        QCOMPARE(testsupport::run(QStringLiteral("dpkg-query"),
                                  {QStringLiteral("-W"), QStringLiteral("-f=${source:Version}\\n"), QStringLiteral("syslinux"),
                                   QStringLiteral("extlinux"), QStringLiteral("syslinux-common")},
                                  &versions),
                 0);
        const QStringList lines = versions.trimmed().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines.count(lines.first()) == 3, qPrintable(versions));
        // The colon ends the epoch of a Debian version, so 6.04 has to begin the upstream version
        // and cannot match further along.
        QVERIFY2(lines.first().contains(QStringLiteral(":6.04")), qPrintable(versions));
        // The installers announce the same release.
        for (const QString &installer : {QStringLiteral(":/vlnsylnx"), QStringLiteral(":/vlnexlnx")})
            QVERIFY(readAll(installer).contains("SYSLINUX 6.04"));
        QVERIFY(readAll(QStringLiteral(":/memdisk")).contains("MEMDISK 6.04"));
    }

    void windowIcons_data()
    {
        QTest::addColumn<int>("size");
        for (int size : {16, 22, 24, 32, 48})
            QTest::addRow("%d px", size) << size;
    }

    void windowIcons()
    {
        QFETCH(int, size);
        // An image that fails to load is null and measures 0 by 0, so the size check also catches
        // a missing or unreadable icon.
        const QImage icon(QStringLiteral(":/drovalinte_%1.png").arg(size));
        QCOMPARE(icon.size(), QSize(size, size));
    }

    void translationCatalogues_data()
    {
        QTest::addColumn<QString>("code");
        for (const QString &code : catalogueCodes)
            QTest::newRow(qPrintable(code)) << code;
    }

    void translationCatalogues()
    {
        QFETCH(QString, code);
        QTranslator catalogue;
        QVERIFY(catalogue.load(QStringLiteral(":/drovalinte_%1.qm").arg(code)));
    }
};

DROVALINTE_TEST_MAIN(TestResources, 0)
#include "tst_resources.moc"
