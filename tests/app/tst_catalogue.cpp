// The built-in catalogue: every name, default and version string as the
// install run expects them, the descriptions' shape, and the distribution
// slot that fills the version list.
#include <QRegularExpression>
#include <QTranslator>

#include "app/catalogue.h"
#include "app/customcatalogue.h"
#include "app/drovalinte.h"
#include "support/testsupport.h"

namespace {

QStringList ubuntufamily()
{
    return {"12.04_NetInstall", "12.04_NetInstall_x64", "12.04_HdMedia", "12.04_HdMedia_x64", "12.04_Live",
            "12.04_Live_x64", "14.04_NetInstall", "14.04_NetInstall_x64", "14.04_HdMedia", "14.04_HdMedia_x64",
            "14.04_Live", "14.04_Live_x64", "15.10_NetInstall", "15.10_NetInstall_x64", "15.10_HdMedia",
            "15.10_HdMedia_x64", "15.10_Live", "15.10_Live_x64", "16.04_NetInstall", "16.04_NetInstall_x64",
            "16.04_HdMedia", "16.04_HdMedia_x64", "16.04_Live", "16.04_Live_x64", "16.10_NetInstall",
            "16.10_NetInstall_x64", "16.10_HdMedia", "16.10_HdMedia_x64", "16.10_Live", "16.10_Live_x64",
            "17.04_NetInstall", "17.04_NetInstall_x64", "17.04_HdMedia", "17.04_HdMedia_x64", "17.04_Live",
            "17.04_Live_x64", "Daily_Live", "Daily_Live_x64"};
}

QStringList salix()
{
    return {"13.0.2a_HdMedia", "13.0.2a_HdMedia_x64", "13.1.2_HdMedia_Fluxbox", "13.1.2_HdMedia_Fluxbox_x64",
            "13.1.2_HdMedia_KDE", "13.1.2_HdMedia_KDE_x64", "13.1.2_HdMedia_LXDE", "13.1.2_HdMedia_LXDE_x64",
            "13.1.2_HdMedia_Xfce", "13.1.2_HdMedia_Xfce_x64", "13.37_HdMedia_Fluxbox",
            "13.37_HdMedia_Fluxbox_x64", "13.37_HdMedia_KDE", "13.37_HdMedia_KDE_x64", "13.37_HdMedia_LXDE",
            "13.37_HdMedia_LXDE_x64", "13.37_HdMedia_Ratpoison", "13.37_HdMedia_Ratpoison_x64",
            "13.37_HdMedia_Xfce", "13.37_HdMedia_Xfce_x64", "13.37_Live_Xfce", "13.37_Live_Xfce_x64",
            "Latest_HdMedia_Fluxbox", "Latest_HdMedia_Fluxbox_x64", "Latest_HdMedia_KDE",
            "Latest_HdMedia_KDE_x64", "Latest_HdMedia_LXDE", "Latest_HdMedia_LXDE_x64",
            "Latest_HdMedia_Ratpoison", "Latest_HdMedia_Ratpoison_x64", "Latest_HdMedia_Xfce",
            "Latest_HdMedia_Xfce_x64", "Latest_Live_Fluxbox", "Latest_Live_Fluxbox_x64", "Latest_Live_KDE",
            "Latest_Live_KDE_x64", "Latest_Live_LXDE", "Latest_Live_LXDE_x64", "Latest_Live_Ratpoison",
            "Latest_Live_Ratpoison_x64", "Latest_Live_Xfce", "Latest_Live_Xfce_x64"};
}

struct Row
{
    const char *name;
    const char *defaultversion;
    QStringList versions;
};

// The catalogue as the install run relies on it, in list order.
QList<Row> expectedrows()
{
    return {
        {"Arch Linux", "core", {"core", "core_x64", "netinstall", "netinstall_x64"}},
        {"BackTrack", "5R1-GNOME", {"5R1-GNOME", "5R1-GNOME_x64", "5R1-KDE", "5R1-KDE_x64"}},
        {"CentOS", "6_Live", {"4", "4_x64", "5", "5_x64", "6", "6_x64", "6_Live", "6_Live_x64"}},
        {"CloneZilla", "1.1.0-8", {"1.1.0-8"}},
        {"Damn Small Linux", "Latest_Live", {"Latest_Live"}},
        {"Debian", "Stable_NetInstall",
         {"Stable_NetInstall", "Stable_NetInstall_x64", "Stable_HdMedia", "Stable_HdMedia_x64",
          "Testing_NetInstall", "Testing_NetInstall_x64", "Testing_HdMedia", "Testing_HdMedia_x64",
          "Unstable_NetInstall", "Unstable_NetInstall_x64", "Unstable_HdMedia", "Unstable_HdMedia_x64"}},
        {"Dreamlinux", "Latest_Live", {"Latest_Live"}},
        {"Dr.Web AntiVirus", "Latest_Live", {"Latest_Live"}},
        {"Elive", "Stable_Live", {"Stable_Live"}},
        {"Fedora", "22_Live",
         {"21_NetInstall", "21_NetInstall_x64", "21_Live", "21_Live_x64", "22_NetInstall", "22_NetInstall_x64",
          "22_Live", "22_Live_x64", "Rawhide_NetInstall", "Rawhide_NetInstall_x64"}},
        {"FreeBSD", "8.0", {"6.3", "6.3_x64", "7.0", "7.0_x64", "7.2", "7.2_x64", "8.0", "8.0_x64"}},
        {"FreeDOS", "1.0", {"1.0"}},
        {"FreeNAS", "0.7.1.5024_Live", {"0.7.1.5024_Live", "0.7.1.4997_Live_x64"}},
        {"Frugalware", "Stable", {"Stable", "Stable_x64", "Testing", "Testing_x64", "Current", "Current_x64"}},
        {"GeeXboX", "2.0-i386", {"2.0-i386", "2.0-x86_64"}},
        {"gNewSense", "Latest_Live", {"Latest_Live"}},
        {"Gujin", "2.4", {"2.4"}},
        {"Kaspersky Rescue Disk", "10_Live", {"10_Live", "8_Live"}},
        {"Kubuntu", "16.04_Live", ubuntufamily()},
        {"LinuxConsole", "1.0.2010-cd", {"1.0.2010-cd"}},
        {"Linux Mint", "17.2_Live",
         {"17_Live", "17_Live_x64", "17.1_Live", "17.1_Live_x64", "17.2_Live", "17.2_Live_x64"}},
        {"Lubuntu", "16.04_Live", ubuntufamily()},
        {"Mandriva", "2008.1_NetInstall",
         {"2008.0_NetInstall", "2008.0_NetInstall_x64", "2008.1_NetInstall", "2008.1_NetInstall_x64"}},
        {"MEPIS", "SimplyMEPIS", {"SimplyMEPIS", "SimplyMEPIS_x64", "AntiX"}},
        {"NetbootCD", "Latest", {"Latest"}},
        {"NimbleX", "Latest_Live", {"Latest_Live"}},
        {"NTPasswd", "2011.05.11", {"2008.05.26", "2011.05.11"}},
        {"openSUSE", "11.1", {"11.1", "11.1_x64", "Factory", "Factory_x64"}},
        {"Ophcrack", "XP-LiveCD-2.0", {"XP-LiveCD-2.0", "Vista-LiveCD-2.0"}},
        {"Parted Magic", "2.1_Live", {"2.1_Live"}},
        {"Puppy Linux", "Latest_Live", {"Latest_Live"}},
        {"Sabayon Linux", "5.2", {"5.1", "5.1_x64", "5.2", "5.2_x64"}},
        {"Salix", "13.37_Live_Xfce", salix()},
        {"Slax", "Latest_Live", {"Latest_Live"}},
        {"SliTaz", "Stable_Live", {"Stable_Live", "Cooking_Live"}},
        {"Smart Boot Manager", "3.7", {"3.7"}},
        {"Super Grub Disk", "Latest", {"Latest"}},
        {"Super OS", "Latest_Live", {"Latest_Live"}},
        {"Ubuntu", "16.04_Live", ubuntufamily()},
        {"xPUD", "Stable_Live", {"Stable_Live", "Unstable_Live"}},
        {"Xubuntu", "16.04_Live", ubuntufamily()},
        {"Zenwalk", "5.2", {"5.2"}},
        {"3CX", "pbx_debian_x64", {"pbx_debian_x64"}},
    };
}

QStringList allversions()
{
    QStringList versions;
    for (const catalogue::Entry &entry : catalogue::entries())
        versions += entry.versions;
    return versions;
}

const catalogue::Entry &entrynamed(const QString &name)
{
    for (const catalogue::Entry &entry : catalogue::entries()) {
        if (name == QLatin1String(entry.name))
            return entry;
    }
    qFatal("no catalogue entry %s", qPrintable(name));
}

QString description(const QString &name)
{
    return catalogue::entrydata(entrynamed(name)).at(1);
}

// A translation catalogue given in code: source text to translation, per context.
class MapTranslator : public QTranslator
{
public:
    QHash<QString, QString> texts; // "context|source" -> translation

    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        return texts.value(QString::fromUtf8(context) + '|' + QString::fromUtf8(source));
    }
};

QStringList itemtexts(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

} // namespace

class TestCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void everyEntryAsTheTableGivesIt_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("defaultversion");
        QTest::addColumn<QStringList>("versions");
        const QList<Row> rows = expectedrows();
        for (int i = 0; i < rows.size(); ++i)
            QTest::newRow(rows[i].name) << i << rows[i].name << rows[i].defaultversion << rows[i].versions;
    }
    void everyEntryAsTheTableGivesIt()
    {
        QFETCH(int, position);
        QFETCH(QString, name);
        QFETCH(QString, defaultversion);
        QFETCH(QStringList, versions);
        QCOMPARE(catalogue::entries().size(), 43);
        const catalogue::Entry &entry = catalogue::entries().at(position);
        QCOMPARE(QString::fromLatin1(entry.name), name);
        QCOMPARE(QString::fromLatin1(entry.defaultversion), defaultversion);
        QCOMPARE(entry.versions, versions);
        QVERIFY(entry.versions.contains(defaultversion));
        const QStringList data = catalogue::entrydata(entry);
        QCOMPARE(data.at(0), defaultversion);
        QCOMPARE(data.mid(2), versions);
    }

    void versionCountsAndSuffixes_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("count");
        QTest::newRow("all") << "" << 300;
        QTest::newRow("_Live") << "_Live" << 98;
        QTest::newRow("_NetInstall") << "_NetInstall" << 64;
        QTest::newRow("_HdMedia") << "_HdMedia" << 84;
        QTest::newRow("desktop") << "_(Fluxbox|KDE|LXDE|Ratpoison|Xfce)" << 40;
        QTest::newRow("_x64") << "_x64" << 135;
        QTest::newRow("no suffix") << "^((?!_Live|_NetInstall|_HdMedia|_x64).)*$" << 34;
        // Grammar: release word (two of them hold an underscore), at most one
        // mode, a desktop (Salix), then _x64.
        QTest::newRow("grammar") << "^(pbx_debian|2\\.0-x86_64|[^_]+)(_Live|_NetInstall|_HdMedia)?"
                                    "(_Fluxbox|_KDE|_LXDE|_Ratpoison|_Xfce)?(_x64)?$" << 300;
    }
    void versionCountsAndSuffixes()
    {
        QFETCH(QString, pattern);
        QFETCH(int, count);
        const QRegularExpression expression(pattern);
        QVERIFY(expression.isValid());
        QCOMPARE(allversions().filter(expression).size(), count);
    }

    void versionsAreNeverEmptyOrPlaceholders()
    {
        for (const catalogue::Entry &entry : catalogue::entries()) {
            const QStringList data = catalogue::entrydata(entry);
            QCOMPARE(catalogue::shownversions(data), entry.versions);
        }
    }

    void ubuntuFamilyList()
    {
        QCOMPARE(catalogue::ubuntufamilyversions(), ubuntufamily());
        QCOMPARE(ubuntufamily().indexOf("16.04_Live"), 22);
        QCOMPARE(salix().indexOf("13.37_Live_Xfce"), 20);
    }

    void namesAreUnique()
    {
        QSet<QString> names;
        for (const catalogue::Entry &entry : catalogue::entries())
            names.insert(QString::fromLatin1(entry.name));
        QCOMPARE(names.size(), 43);
    }

    void descriptionShape_data()
    {
        QTest::addColumn<QString>("name");
        for (const catalogue::Entry &entry : catalogue::entries())
            QTest::newRow(entry.name) << QString::fromLatin1(entry.name);
    }
    void descriptionShape()
    {
        QFETCH(QString, name);
        const QString text = description(name);
        // The home-page link shows its own address.
        const QRegularExpression head("^<b>Homepage:</b> <a href=\"(http://[^\"]+)\">\\1</a><br/><b>Description:</b> "
                                      "[A-Z0-9a-z][^<]*\\.(<br/>[A-Z][^<]*\\.)?<br/>");
        const QRegularExpressionMatch match = head.match(text);
        QVERIFY2(match.hasMatch(), qPrintable(text));
        const QString rest = text.mid(match.capturedLength());
        if (name == "GeeXboX" || name == "3CX") {
            QCOMPARE(rest, QString());
        } else {
            QVERIFY2(rest.startsWith("<b>Install Notes:</b> ") && rest.size() > 40, qPrintable(rest));
            QVERIFY2(rest.endsWith('.') || rest.endsWith("</b>."), qPrintable(rest));
        }
    }

    void liveNotes()
    {
        const QString live = "<b>Install Notes:</b> The Live version allows for booting in Live mode, from which "
                             "the installer can optionally be launched.";
        const QStringList withlive = {"Dreamlinux", "Elive", "Fedora", "gNewSense", "Kubuntu", "Linux Mint",
                                      "Lubuntu", "Mandriva", "Sabayon Linux", "Salix", "Slax", "Super OS",
                                      "Ubuntu", "Xubuntu", "Zenwalk"};
        QStringList found;
        for (const catalogue::Entry &entry : catalogue::entries()) {
            if (description(entry.name).contains(live))
                found << entry.name;
        }
        QCOMPARE(found, withlive);
    }

    void telltaleDescriptions()
    {
        QVERIFY(description("Arch Linux").contains(
            "<b>Description:</b> Arch Linux is a lightweight distribution optimized for speed and flexibility.<br/>"
            "<b>Install Notes:</b> The default version allows for installation over the internet (FTP)."));
        for (const char *name : {"Ubuntu", "Kubuntu", "Lubuntu", "Xubuntu"}) {
            const QString text = description(name);
            QVERIFY(text.contains("NetInstall") && text.contains("HdMedia") && text.contains("FTP"));
            QVERIFY(text.contains("any official Ubuntu derivative"));
            QVERIFY(text.contains("alternate (not desktop)") && text.contains("root directory"));
        }
        QVERIFY(description("Debian").contains("NetInstall"));
        QVERIFY(description("Debian").contains("HdMedia"));
        QVERIFY(description("Debian").contains("root directory of the hard drive or USB drive"));
        const QRegularExpression notelink("<b>Install Notes:</b> .*<a href=\"http://[^\"]+\">[^<]+</a>");
        QVERIFY(notelink.match(description("FreeDOS")).hasMatch());
        QVERIFY(notelink.match(description("Mandriva")).hasMatch());
        const QRegularExpression salixend("<br/><b>Install Notes:</b> [^<]*<br/>[^<]*<b>[^<]+</b>[^<]*$");
        QVERIFY(salixend.match(description("Salix")).hasMatch());
    }

    void welcomeItem()
    {
        QCOMPARE(catalogue::welcomeitemtext(), QString("== Select Distribution =="));
        const QStringList data = catalogue::welcomeitemdata();
        QCOMPARE(data.size(), 3);
        QCOMPARE(data.at(0), QString("== Select Version =="));
        QCOMPARE(data.at(2), QString("== Select Version =="));
        QVERIFY(data.at(1).startsWith("Welcome to <a href=\"http://"));
        QVERIFY(data.at(1).contains("\">Drovalinte</a>, the Kavrenoth. Usage:<ol><li>Select a distribution and "
                                    "version to download from the list above, or manually specify files to "
                                    "load below.</li><li>Select an installation type, and press OK to begin "
                                    "installing.</li></ol>"));
    }

    void filledWindowStartsOnTheWelcomeItem()
    {
        Drovalinte window;
        window.radioFloppy->setChecked(true);
        window.filldistrocatalogue();
        QCOMPARE(window.distroselect->count(), 44);
        QCOMPARE(window.distroselect->currentIndex(), 0);
        QStringList names = itemtexts(window.distroselect);
        QCOMPARE(names.takeFirst(), QString("== Select Distribution =="));
        QStringList expected;
        for (const Row &row : expectedrows())
            expected << row.name;
        QCOMPARE(names, expected);
        QCOMPARE(itemtexts(window.dverselect), QStringList{"== Select Version =="});
        QVERIFY(window.intromessage->toHtml().contains("Kavrenoth"));
        QVERIFY(window.radioDistro->isChecked());
    }

    void choosingAnEntry_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("current");
        QTest::newRow("NTPasswd") << "NTPasswd" << 2 << 1;
        QTest::newRow("CentOS") << "CentOS" << 8 << 6;
        QTest::newRow("Ubuntu") << "Ubuntu" << 38 << 22;
        QTest::newRow("Salix") << "Salix" << 42 << 20;
        QTest::newRow("Arch Linux") << "Arch Linux" << 4 << 0;
    }
    void choosingAnEntry()
    {
        QFETCH(QString, name);
        QFETCH(int, count);
        QFETCH(int, current);
        Drovalinte window;
        window.filldistrocatalogue();
        window.radioFloppy->setChecked(true);
        window.distroselect->setCurrentIndex(window.distroselect->findText(name));
        QCOMPARE(itemtexts(window.dverselect), entrynamed(name).versions);
        QCOMPARE(window.dverselect->count(), count);
        QCOMPARE(window.dverselect->currentIndex(), current);
        QCOMPARE(window.dverselect->currentText(), QString::fromLatin1(entrynamed(name).defaultversion));
        QVERIFY(window.radioDistro->isChecked());
        QCOMPARE(window.intromessage->toHtml().contains("Install Notes:"), true);
    }

    void noInstallNotesShown()
    {
        Drovalinte window;
        window.filldistrocatalogue();
        for (const char *name : {"GeeXboX", "3CX"}) {
            window.distroselect->setCurrentIndex(window.distroselect->findText(name));
            QVERIFY(window.intromessage->toHtml().contains("Homepage:"));
            QVERIFY(!window.intromessage->toHtml().contains("Install Notes:"));
        }
    }

    void switchingEntriesRestoresTheDefault()
    {
        Drovalinte window;
        window.filldistrocatalogue();
        const int centos = window.distroselect->findText("CentOS");
        window.distroselect->setCurrentIndex(centos);
        window.dverselect->setCurrentIndex(0);
        QCOMPARE(window.dverselect->currentText(), QString("4"));
        window.distroselect->setCurrentIndex(centos);  // already current: nothing changes
        QCOMPARE(window.dverselect->currentText(), QString("4"));
        window.distroselect->setCurrentIndex(window.distroselect->findText("Fedora"));
        window.distroselect->setCurrentIndex(centos);
        QCOMPARE(window.dverselect->currentText(), QString("6_Live"));
        window.radioManual->setChecked(true);
        window.distroselect->setCurrentIndex(0);
        QCOMPARE(itemtexts(window.dverselect), QStringList{"== Select Version =="});
        QVERIFY(window.intromessage->toHtml().contains("Kavrenoth"));
        QVERIFY(window.radioDistro->isChecked());
    }

    void clearingTheListEmptiesTheVersions()
    {
        Drovalinte window;
        window.filldistrocatalogue();
        window.distroselect->setCurrentIndex(window.distroselect->findText("Debian"));
        const QString shown = window.intromessage->toHtml();
        window.radioFloppy->setChecked(true);
        window.distroselect->clear();
        QCOMPARE(window.dverselect->count(), 0);
        QCOMPARE(window.intromessage->toHtml(), shown);
        QVERIFY(window.radioDistro->isChecked());  // through the version list's own slot
    }

    // A custom build is recognised, and filled, from translations alone.
    void customBuild_data()
    {
        QTest::addColumn<QStringList>("translations"); // "source=translation" in customver
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("firstversions");
        QTest::newRow("ordinary program") << QStringList{} << QStringList{} << "Drovalinte" << QStringList{};
        QTest::newRow("only the marker")
            << QStringList{"iscustomver-no=iscustomver-yes"} << QStringList{"Distro Name 1"} << "Drovalinte"
            << QStringList{"distro1version-1.0"};
        QTest::newRow("entries 3 and 5")
            << QStringList{"iscustomver-no=iscustomver-yes", "Distro Name 3=Three", "Distro Name 5=Five",
                           "Distro Name 4=Distro Name 4", "Custom Drovalinte Build=My Installer"}
            << QStringList{"Distro Name 1", "Three", "Five"} << "My Installer"
            << QStringList{"distro1version-1.0"};
        QTest::newRow("translated versions")
            << QStringList{"iscustomver-no=iscustomver-yes", "Distro Name 1=One", "distro1version-1.0=1.0",
                           "someotherversion1-1=2.0", "someotherversion1-1_x64=2.0_x64",
                           "someotherversion1-2=someotherversion-kept-out",
                           "default-distro1version-1.0=2.0_x64"}
            << QStringList{"One"} << "Drovalinte" << QStringList{"1.0", "2.0", "2.0_x64"};
    }
    void customBuild()
    {
        QFETCH(QStringList, translations);
        QFETCH(QStringList, names);
        QFETCH(QString, title);
        QFETCH(QStringList, firstversions);
        MapTranslator translator;
        for (const QString &pair : translations)
            translator.texts.insert("customver|" + pair.section('=', 0, 0), pair.section('=', 1));
        QCoreApplication::installTranslator(&translator);
        Drovalinte window;
        window.setWindowTitle("Drovalinte");
        window.filldistrocatalogue();
        window.fillcustomcatalogue();
        QCoreApplication::removeTranslator(&translator);

        QCOMPARE(window.windowTitle(), title);
        if (names.isEmpty()) {
            QCOMPARE(window.distroselect->count(), 44);
            return;
        }
        QCOMPARE(itemtexts(window.distroselect), names);
        QCOMPARE(window.distroselect->currentIndex(), 0);
        QCOMPARE(itemtexts(window.dverselect), firstversions);
        const QStringList data = window.distroselect->itemData(0).toStringList();
        QCOMPARE(data.size(), 39);
        // The default is selected when it is among the versions, else the first stays.
        QCOMPARE(window.dverselect->currentText(),
                 firstversions.contains(data.at(0)) ? data.at(0) : firstversions.first());
        QVERIFY(window.intromessage->toHtml().contains("unique and great") || translations.size() > 1);
    }

    void customEntrySources()
    {
        const QStringList sources = customcatalogue::itemdatasources(7);
        QCOMPARE(sources.size(), 39);
        QCOMPARE(sources.at(0), QString("default-distro7version-1.0"));
        QCOMPARE(sources.at(2), QString("distro7version-1.0"));
        QCOMPARE(sources.at(3), QString("someotherversion7-1"));
        QCOMPARE(sources.at(4), QString("someotherversion7-1_x64"));
        QCOMPARE(sources.at(5), QString("someotherversion7-1_Live"));
        QCOMPARE(sources.at(6), QString("someotherversion7-1_Live_x64"));
        QCOMPARE(sources.at(38), QString("someotherversion7-9_Live_x64"));
        const QRegularExpression shape("^<b>Homepage:</b> <a href=\"(http://[^\"]+)\">\\1</a><br/><b>Description:</b> "
                                       "This distro 7 is unique and great in these ways.<br/><b>Install Notes:</b> "
                                       "You will have to do this to install this distribution 7.$");
        QVERIFY2(shape.match(sources.at(1)).hasMatch(), qPrintable(sources.at(1)));
        QVERIFY(sources.at(1) != customcatalogue::itemdatasources(6).at(1));
        QCOMPARE(customcatalogue::namesource(7), QString("Distro Name 7"));
    }
};

DROVALINTE_TEST_MAIN(TestCatalogue, 0)
#include "tst_catalogue.moc"
