// The window preparation and the command-line keys: every key, its
// substring and case rules, and the order the pairs are applied in.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

#include "app/catalogue.h"
#include "app/drovalinte.h"
#include "app/options.h"
#include "app/startup.h"
#include "support/testsupport.h"

namespace {

// The pairs as start-up makes them from the program's arguments.
OptionPairs pairsof(const QStringList &arguments)
{
    // Going through the program's own builder means the rows also cover how an argument is split
    // into key and value, not just what the pair does afterwards.
    return startup::buildoptionpairs(arguments);
}

// Spells a flag the way the expected strings of the key table do, so that switches compare as text
// like every other probe.
QString onoff(bool value)
{
    return value ? "on" : "off";
}

// Turns the checked radio button into the word that the method key uses for it: radioFloppy stands
// for "diskimage" and radioManual for "custom". No row expects "none", so a window with no source
// chosen fails any row that looks at the source.
QString checkedsource(const Drovalinte &w)
{
    if (w.radioDistro->isChecked())
        return "distro";
    if (w.radioFloppy->isChecked())
        return "diskimage";
    if (w.radioManual->isChecked())
        return "custom";
    return "none";
}

// Asks for both states, because a hidden widget may still be enabled. isHidden() reads the
// widget's own flag; isVisible() would be false for every child as long as the window itself is
// not on the screen.
bool widgetgone(const QWidget *widget)
{
    return widget->isHidden() && !widget->isEnabled();
}

// True only if ten widgets are gone and the spacer has left the layout. So customhidden=on vouches
// for the whole group, while customhidden=off says no more than that at least one part of it is
// still there.
bool customsourcehidden(const Drovalinte &w)
{
    // The casts give the braced list a single element type; without them the loop could not deduce
    // one from the different widget classes.
    for (const QWidget *widget : {static_cast<QWidget *>(w.radioManual), static_cast<QWidget *>(w.labelkernel),
                                  static_cast<QWidget *>(w.labelinitrd), static_cast<QWidget *>(w.labeloption),
                                  static_cast<QWidget *>(w.KernelFileSelector),
                                  static_cast<QWidget *>(w.InitrdFileSelector),
                                  static_cast<QWidget *>(w.CfgFileSelector), static_cast<QWidget *>(w.OptionEnter),
                                  static_cast<QWidget *>(w.KernelPath), static_cast<QWidget *>(w.InitrdPath)}) {
        if (!widgetgone(widget))
            return false;
    }
    // indexOf() gives -1 for an item the layout does not hold, so the spacer must have been taken
    // out as well.
    return w.radioLayout->indexOf(w.radiospacer) == -1;
}

// What a row of the key table can look at after the preparation.
const QMap<QString, std::function<QString(const Drovalinte &)>> &probes()
{
    // Maps the part of an expectation before its first "=" to a function that reads that state
    // from the prepared window as text. A new kind of check needs an entry here before a row can
    // name it. The map is static, so it is built once and the returned reference stays valid.
    static const QMap<QString, std::function<QString(const Drovalinte &)>> map = {
        {"source", checkedsource},
        {"distro", [](const Drovalinte &w) { return w.distroselect->currentText(); }},
        {"version", [](const Drovalinte &w) { return w.dverselect->currentText(); }},
        {"imagetype", [](const Drovalinte &w) { return w.diskimagetypeselect->currentText(); }},
        {"floppypath", [](const Drovalinte &w) { return w.FloppyPath->text(); }},
        {"kernelpath", [](const Drovalinte &w) { return w.KernelPath->text(); }},
        {"initrdpath", [](const Drovalinte &w) { return w.InitrdPath->text(); }},
        {"options", [](const Drovalinte &w) { return w.OptionEnter->text(); }},
        {"type", [](const Drovalinte &w) { return w.typeselect->currentText(); }},
        {"drive", [](const Drovalinte &w) { return w.driveselect->currentText(); }},
        {"sdz9listed", [](const Drovalinte &w) {
             // findText() returns a position, or -1 if nothing matches, so this yields "1" or "0".
             // MatchFixedString ignores case here, so an entry /dev/SDZ9 would count too.
             return QString::number(w.driveselect->findText("/dev/sdz9", Qt::MatchFixedString) != -1);
         }},
        {"drivecount", [](const Drovalinte &w) { return QString::number(w.driveselect->count()); }},
        {"customhidden", [](const Drovalinte &w) { return onoff(customsourcehidden(w)); }},
        {"distrohidden", [](const Drovalinte &w) {
             // The radio button and both lists must be gone; one of them left over turns the
             // answer to "off".
             return onoff(widgetgone(w.radioDistro) && widgetgone(w.distroselect) && widgetgone(w.dverselect));
         }},
        {"intro", [](const Drovalinte &w) { return w.intromessage->toPlainText().left(20); }},
        {"persistence", [](const Drovalinte &w) { return QString::number(w.persistencevalue->value()); }},
        {"testingdownload", [](const Drovalinte &w) { return onoff(w.testingdownload); }},
        {"quitwhendone", [](const Drovalinte &w) { return onoff(w.quitwhendone); }},
        {"skipextraction", [](const Drovalinte &w) { return onoff(w.skipextraction); }},
        {"overwrite", [](const Drovalinte &w) { return onoff(w.overwriteeverything); }},
    };
    return map;
}

} // namespace

// Qt Test runs each slot once for every row that its namesake ending in _data adds. Rows share
// nothing but the temporary directory, since each test builds its own window or starts its own
// process.
class TestOptions : public QObject
{
    Q_OBJECT

    QTemporaryDir files;

    // Puts a file into the test's temporary directory and returns its full path. A failure ends
    // the program through qFatal(), since QVERIFY returns without a value and so cannot be used in
    // a function that returns a string.
    QString writefile(const QString &name, const QByteArray &content)
    {
        QFile file(files.filePath(name));
        // write() reports the number of bytes taken, or -1, so a short write counts as a failure
        // too.
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write %s", qPrintable(file.fileName()));
        // The file is closed, and its content flushed, when the object goes out of scope here,
        // before the caller can hand the path on.
        return file.fileName();
    }

private slots:
    // A key word is found anywhere in the key and in any case. Where a key holds two of them the
    // order of the search decides, and two rows pin that order: versiondistribution must give
    // Distribution, and skipextraction must not be taken for action.
    void keyWords_data()
    {
        QTest::addColumn<QString>("key");
        // The enum travels as an int, which a test data column takes without a metatype
        // declaration.
        QTest::addColumn<int>("expected");
        using K = options::Key;
        QTest::newRow("METHOD") << "METHOD" << int(K::Method);
        QTest::newRow("my_kernelopts") << "my_kernelopts" << int(K::Kernelopts);
        QTest::newRow("versiondistribution") << "versiondistribution" << int(K::Distribution);
        QTest::newRow("skipextraction holds action") << "skipextraction" << int(K::Skipextraction);
        QTest::newRow("Action") << "Action" << int(K::Action);
        QTest::newRow("AutoInstall") << "AutoInstall" << int(K::Autoinstall);
        QTest::newRow("targetdrive") << "xtargetdrivex" << int(K::Targetdrive);
        QTest::newRow("lang is no key word") << "lang" << int(K::None);
        QTest::newRow("rootcheck is no key word") << "rootcheck" << int(K::None);
        QTest::newRow("empty") << "" << int(K::None);
    }
    void keyWords()
    {
        QFETCH(QString, key);
        QFETCH(int, expected);
        QCOMPARE(int(options::keyof(key)), expected);
        // Adding or removing a key word means changing this number, and the rows above should then
        // be looked at for new overlaps.
        QCOMPARE(options::keywords().size(), 20);
    }

    void valueTests()
    {
        QVERIFY(options::switchon("Y"));
        // A "y" anywhere switches on, so "anyway" does, while "true" has none and leaves the
        // switch off.
        QVERIFY(options::switchon("anyway"));
        QVERIFY(!options::switchon("no"));
        QVERIFY(!options::switchon("true"));
        QCOMPARE(options::methodof("DiskImage"), options::Method::DiskImage);
        // The value holds two method words; distribution takes precedence over custom.
        QCOMPARE(options::methodof("my-distribution-or-custom"), options::Method::Distribution);
        QCOMPARE(options::methodof("CUSTOM"), options::Method::Custom);
        QCOMPARE(options::methodof("iso"), options::Method::None);
        QVERIFY(options::asksharddisk("hdd"));
        QVERIFY(options::asksharddisk("HardDisk"));
        QVERIFY(!options::asksharddisk("usb"));
        QCOMPARE(options::listingof("LISTDISTROS"), options::Listing::Distros);
        QCOMPARE(options::listingof("listversions"), options::Listing::Versions);
        QCOMPARE(options::listingof("list"), options::Listing::None);
        const QStringList data = {"b", "description", "a_Live", "b_live_x64", "c_Live_x64"};
        // The search ignores case and returns the first match: a_Live at 2 lacks the _x64 part,
        // b_live_x64 at 3 matches, and c_Live_x64 at 4 is not reached.
        QCOMPARE(options::versionposition(data, "LIVE_X64"), 3);
        QCOMPARE(options::versionposition(data, "description"), -1);  // position 1 is not a version
        QCOMPARE(options::versionposition(data, "z"), -1);
    }

    // A row gives the program arguments, the result expected from preparemainform(), and the
    // probes to look at afterwards. State that a row does not list is not checked by it.
    void keyTable_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("unattended");
        QTest::addColumn<QStringList>("expected");  // probe=value

        // The defaults, which later rows build on. The placeholder texts begin with "=="
        // themselves, hence three equals signs after distro and version. The intro probe cuts the
        // text to 20 characters, so the welcome ends at "Drovalint".
        QTest::newRow("no pairs") << QStringList{} << false
            << QStringList{"source=distro", "distro=== Select Distribution ==", "version=== Select Version ==",
                           "imagetype=ISO", "type=USB Drive", "customhidden=on", "distrohidden=off",
                           "intro=Welcome to Drovalint", "quitwhendone=off", "overwrite=off", "persistence=0"};
        QTest::newRow("method, any case") << QStringList{"METHOD=DiskImage"} << false
            << QStringList{"source=diskimage"};
        QTest::newRow("method custom") << QStringList{"method=custom"} << false << QStringList{"source=custom"};
        // An unknown method changes nothing: custom, set by the first pair, stays chosen.
        QTest::newRow("method other value") << QStringList{"method=custom", "method=iso"} << false
            << QStringList{"source=custom"};
        QTest::newRow("method distribution") << QStringList{"method=diskimage", "method=distribution"} << false
            << QStringList{"source=distro"};
        // Choosing a distribution does more than select it: the source goes back from custom to
        // distro, a version is preselected, and the intro text is replaced by one that starts with
        // the homepage.
        QTest::newRow("distribution ignores case") << QStringList{"method=custom", "distribution=ubuntu"} << false
            << QStringList{"distro=Ubuntu", "version=16.04_Live", "source=distro", "intro=Homepage: http://www"};
        QTest::newRow("distribution must be whole") << QStringList{"distribution=Ubunt"} << false
            << QStringList{"distro=== Select Distribution =="};
        QTest::newRow("key word inside a key") << QStringList{"versiondistribution=debian"} << false
            << QStringList{"distro=Debian", "version=Stable_NetInstall"};
        // The search starts at the top of the version list, not at the current item: 16.04_Live is
        // preselected and contains "04" as well, yet 12.04_NetInstall is picked.
        QTest::newRow("version picks the first containing")
            << QStringList{"distribution=Ubuntu", "version=04"} << false
            << QStringList{"version=12.04_NetInstall"};
        QTest::newRow("version ignores case") << QStringList{"distribution=Ubuntu", "version=live_X64"} << false
            << QStringList{"version=12.04_Live_x64"};
        // Without a match the preselected version stays.
        QTest::newRow("version not offered") << QStringList{"distribution=Ubuntu", "version=99"} << false
            << QStringList{"version=16.04_Live"};
        // Pairs are applied in the order given. The version finds no match while no distribution
        // is chosen, and the distribution then preselects its own, so a version key must come
        // after its distribution.
        QTest::newRow("version before distribution") << QStringList{"version=14.04_Live", "distribution=ubuntu"}
            << false << QStringList{"version=16.04_Live"};
        QTest::newRow("version on the welcome item") << QStringList{"version=select"} << false
            << QStringList{"version=== Select Version =="};
        // The second distribution brings its own preselection, so 14.04_Live does not carry over
        // although it was chosen by hand.
        QTest::newRow("a later distribution resets the version")
            << QStringList{"distribution=ubuntu", "version=14.04_Live", "distribution=kubuntu"} << false
            << QStringList{"distro=Kubuntu", "version=16.04_Live"};
        QTest::newRow("version, then method") << QStringList{"distribution=ubuntu", "version=14.04_Live_x64",
                                                                  "method=diskimage"} << false
            << QStringList{"version=14.04_Live_x64", "source=diskimage"};
        // Both keys write the same path field and image type, so the later one wins; each also
        // switches the source to the disk image.
        QTest::newRow("isofile") << QStringList{"imgfile=/a.img", "isofile=/images/x.iso"} << false
            << QStringList{"imagetype=ISO", "floppypath=/images/x.iso", "source=diskimage"};
        QTest::newRow("imgfile") << QStringList{"imgfile=/images/f.img"} << false
            << QStringList{"imagetype=Floppy", "floppypath=/images/f.img", "source=diskimage"};
        // Unlike isofile and imgfile, these keys leave the source alone; using the files takes
        // method=custom besides.
        QTest::newRow("kernel and initrd fill their fields only")
            << QStringList{"kernelfile=/k/vmlinuz", "initrdfile=/k/initrd.gz", "kernelopts=quiet splash"}
            << false
            << QStringList{"kernelpath=/k/vmlinuz", "initrdpath=/k/initrd.gz", "options=quiet splash",
                           "source=distro"};
        // Blanks at both ends are dropped and runs of blanks shrink to one, while the colon in
        // vga:791 is kept.
        QTest::newRow("my_kernelopts") << QStringList{"my_kernelopts=  vga:791   quiet "} << false
            << QStringList{"options=vga:791 quiet"};
        // The install type also decides which drives are offered; for a hard disk "/" becomes the
        // current one.
        QTest::newRow("installtype hdd") << QStringList{"INSTALLTYPE=hdd"} << false
            << QStringList{"type=Hard Disk", "drive=/"};
        QTest::newRow("installtype hard") << QStringList{"installtype=HardDisk"} << false
            << QStringList{"type=Hard Disk"};
        QTest::newRow("installtype other") << QStringList{"installtype=hdd", "installtype=usb"} << false
            << QStringList{"type=USB Drive"};
        // A drive that is not listed is added and selected, so a path that does not exist on the
        // machine is accepted at this stage.
        QTest::newRow("targetdrive added") << QStringList{"targetdrive=/dev/sdz9"} << false
            << QStringList{"drive=/dev/sdz9", "sdz9listed=1"};
        // With hdd the list holds only "/". The first targetdrive adds /dev/SDZ9, making two
        // entries; the second matches that one ignoring case, so the count stays at 2 and the
        // first spelling remains.
        QTest::newRow("targetdrive matched ignoring case")
            << QStringList{"installtype=hdd", "targetdrive=/dev/SDZ9", "targetdrive=/dev/sdz9"} << false
            << QStringList{"drive=/dev/SDZ9", "drivecount=2"};
        QTest::newRow("targetdrive matches a listed entry") << QStringList{"installtype=hdd", "targetdrive=/"}
            << false << QStringList{"drive=/", "drivecount=1"};
        // Changing the install type fills the drive list anew and loses the added entry, so
        // targetdrive has to follow installtype.
        QTest::newRow("install type change drops an added drive")
            << QStringList{"targetdrive=/dev/sdz9", "installtype=hdd"} << false
            << QStringList{"sdz9listed=0", "drive=/"};
        QTest::newRow("showcustom") << QStringList{"showcustom=yes"} << false << QStringList{"customhidden=off"};
        // The key can only reveal the custom source; a later "n" does not hide it again.
        QTest::newRow("showcustom not undone") << QStringList{"showcustom=y", "showcustom=n"} << false
            << QStringList{"customhidden=off"};
        QTest::newRow("showcustom needs a y") << QStringList{"showcustom=true"} << false
            << QStringList{"customhidden=on"};
        QTest::newRow("nodistro") << QStringList{"nodistro=Y"} << false << QStringList{"distrohidden=on"};
        QTest::newRow("nodistro no") << QStringList{"nodistro=no"} << false << QStringList{"distrohidden=off"};
        // The distribution replaces the intro text, so a message lasts only if it is given after
        // the distribution, as in the next row.
        QTest::newRow("message, then distribution") << QStringList{"message=Hello there", "distribution=Slax"}
            << false << QStringList{"intro=Homepage: http://www"};
        // The message is taken as rich text: the probe reads plain text, and the bold tags are not
        // part of it.
        QTest::newRow("distribution, then message") << QStringList{"distribution=Slax", "message=<b>Hello</b> there"}
            << false << QStringList{"intro=Hello there"};
        QTest::newRow("persistentspace") << QStringList{"persistentspace=512"} << false
            << QStringList{"persistence=512"};
        // The spin box limits the value to its maximum, so 20000 becomes 9999 instead of being
        // refused.
        QTest::newRow("persistentspace beyond the box") << QStringList{"persistentspace=20000"} << false
            << QStringList{"persistence=9999"};
        // Text that is no number is ignored and does not reset the value to 0: the 512 set before
        // stays.
        QTest::newRow("persistentspace not a number") << QStringList{"persistentspace=512", "persistentspace=lots"}
            << false << QStringList{"persistence=512"};
        // This switch turns on quitwhendone as well; the next row shows that exitoncompletion does
        // not set testingdownload in return.
        QTest::newRow("testingdownload") << QStringList{"testingdownload=Y"} << false
            << QStringList{"testingdownload=on", "quitwhendone=on"};
        QTest::newRow("exitoncompletion") << QStringList{"exitoncompletion=anyway"} << false
            << QStringList{"quitwhendone=on", "testingdownload=off"};
        QTest::newRow("switches need a y") << QStringList{"exitoncompletion=true", "skipextraction=no"} << false
            << QStringList{"quitwhendone=off", "skipextraction=off"};
        QTest::newRow("skipextraction, though it holds action") << QStringList{"skipextraction=yes"} << false
            << QStringList{"skipextraction=on"};
        // Only pairs before autoinstall count: Ubuntu and 14.04_Live are applied, Debian and the
        // kernel options are not. The preparation returns true with quitwhendone and
        // overwriteeverything on, and the custom source is not hidden as it is in a window run.
        QTest::newRow("autoinstall ends the handling")
            << QStringList{"distribution=ubuntu", "version=14.04_Live", "autoinstall=yes", "distribution=debian",
                           "kernelopts=never"}
            << true
            << QStringList{"distro=Ubuntu", "version=14.04_Live", "options=", "customhidden=off",
                           "quitwhendone=on", "overwrite=on"};
        // Without a "y" the key has no effect and, unlike in the row above, the pair after it is
        // still applied.
        QTest::newRow("autoinstall needs a y") << QStringList{"autoinstall=no", "kernelopts=applied"} << false
            << QStringList{"options=applied", "customhidden=on", "overwrite=off"};
        // An action that names no listing neither prints nor stops the handling.
        QTest::newRow("action without a listing") << QStringList{"action=nothing", "kernelopts=after"} << false
            << QStringList{"options=after"};
        QTest::newRow("unknown keys") << QStringList{"lang=de", "rootcheck=no", "colour=blue"} << false
            << QStringList{"source=distro", "customhidden=on"};
    }
    void keyTable()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, unattended);
        QFETCH(QStringList, expected);
        // A fresh window for each row, so no choice made by one set of arguments can leak into the
        // next.
        Drovalinte window;
        QCOMPARE(window.preparemainform(pairsof(arguments)), unattended);
        for (const QString &check : expected) {
            // Cuts at the first "=" only; a value may contain more of them.
            const QString probe = check.section('=', 0, 0);
            // Must come before the lookup: for an unknown name the const map would return an empty
            // function, and calling that throws.
            QVERIFY2(probes().contains(probe), qPrintable(probe));
            // Compares the whole "probe=value" text, so a failure message names the probe along
            // with both values.
            QCOMPARE(probe + "=" + probes()[probe](window), check);
        }
    }

    void cfgfileKey_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("options");
        // The file holds both forms, and the append line is taken although a kernel line with
        // options stands before it.
        QTest::newRow("syslinux append line wins")
            << QByteArray("title Linux\nkernel /vmlinuz root=/dev/sda1 quiet\n"
                          "label live\n  kernel /casper/vmlinuz\n  append boot=casper splash --\n")
            << "boot=casper splash --";
        // The kernel's path is left out; the options are what follows it on the line.
        QTest::newRow("GRUB legacy kernel line")
            << QByteArray("title Linux\nkernel /vmlinuz root=/dev/sda1 ro quiet\n") << "root=/dev/sda1 ro quiet";
        QTest::newRow("neither") << QByteArray("# nothing here\n") << "";
    }
    void cfgfileKey()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, options);
        const QString path = writefile("boot.cfg", content);
        Drovalinte window;
        // The stale options come first, so each row proves that cfgfile replaces the field. With a
        // file that has neither line the field ends up empty instead of keeping "stale".
        window.preparemainform(pairsof({"kernelopts=stale", "cfgfile=" + path}));
        QCOMPARE(window.OptionEnter->text(), options);
    }

    // Dirties the state a previous run could leave behind, then prepares without any pairs: flags
    // and size must be back at their defaults, the second layer hidden and disabled, the first and
    // the options layer shown and enabled.
    void preparationResetsAndShowsTheInputPage()
    {
        Drovalinte window;
        window.issalt = window.fetchfailed = window.targetisext = window.acceptlinks = true;
        window.persistencemb = 7;
        window.preparemainform({});
        QVERIFY(!window.issalt && !window.fetchfailed && !window.targetisext && !window.acceptlinks);
        QCOMPARE(window.persistencemb, 0);
        QVERIFY(window.secondlayer->isHidden() && !window.secondlayer->isEnabled());
        QVERIFY(!window.firstlayer->isHidden() && window.firstlayer->isEnabled());
        QVERIFY(!window.optionslayer->isHidden() && window.optionslayer->isEnabled());
        QCOMPARE(window.windowTitle(), QString("Drovalinte"));
        // The order of the entries is checked as well as their number, so inserting or swapping
        // items fails here.
        QCOMPARE(window.typeselect->count(), 2);
        QCOMPARE(window.typeselect->itemText(0), QString("Hard Disk"));
        QCOMPARE(window.typeselect->itemText(1), QString("USB Drive"));
        QCOMPARE(window.diskimagetypeselect->itemText(0), QString("ISO"));
        QCOMPARE(window.diskimagetypeselect->itemText(1), QString("Floppy"));
        QCOMPARE(window.distroselect->count(), 44);
        QCOMPARE(window.syslinuxtool, QString("/usr/bin/vlnsylnx"));
        QCOMPARE(window.extlinuxtool, QString("/usr/bin/vlnexlnx"));
        // The run's own temporary directory, private to it.
        QVERIFY(window.tempdir.endsWith('/'));
        const QFileInfo temp(window.tempdir);
        QVERIFY(temp.isDir());
        // In QFile's permission bits the last two hex digits are those of the group and of others,
        // so the mask requires that neither can read, write or enter the directory.
        QCOMPARE(temp.permissions() & 0x0077, QFile::Permissions());
    }

    // The listings are printed by the program itself before any window shows.
    void listings_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("lines");
        QStringList names;
        // The expected names follow the order of the catalogue, so the listing has to keep that
        // order too.
        for (const catalogue::Entry &entry : catalogue::entries())
            names << entry.name;
        QTest::newRow("listdistros") << QStringList{"action=listdistros"} << names;
        QTest::newRow("listversions of a distribution")
            << QStringList{"distribution=ubuntu", "action=listversions"} << catalogue::ubuntufamilyversions();
        // Blanks around the "=" and the case of key and value make no difference.
        QTest::newRow("listversions of NTPasswd")
            << QStringList{"Distribution = NTPASSWD", "ACTION=ListVersions"} << QStringList{"2008.05.26", "2011.05.11"};
        // With no distribution chosen, the version list holds just its placeholder, and that is
        // what gets printed.
        QTest::newRow("listversions without a distribution")
            << QStringList{"action=listversions"} << QStringList{"== Select Version =="};
        // The run ends with the listing; autoinstall after it starts nothing and adds no output.
        QTest::newRow("keys after the listing are not reached")
            << QStringList{"action=listdistros", "autoinstall=yes"} << names;
    }
    // Runs the real program as a process of its own, since a listing ends the program and its
    // output and status are what a script sees.
    void listings()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, lines);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the program start on a machine without a display.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(environment);
        program.start(testsupport::drovalinteBinary(), QStringList{"rootcheck=no"} + arguments);
        QVERIFY(program.waitForFinished(60000));
        // Checked before the exit code, which means nothing if the process crashed.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        // An exact match: one entry to a line, a newline after the last one, and nothing else on
        // standard output.
        QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()), lines.join('\n') + '\n');
    }
};

// Zero asks for none of the testsupport flags, such as PrivateMounts or PrivateNetwork.
DROVALINTE_TEST_MAIN(TestOptions, 0)
#include "tst_options.moc"
