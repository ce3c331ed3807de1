// The built-in catalogue: the names and versions the command line lists
// (one golden list, tests/app/catalogue.golden), the descriptions' shape,
// the distribution slot that fills the version list, and custom builds.
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>

#include "app/catalogue.h"
#include "app/customcatalogue.h"
#include "app/drovalinte.h"
#include "download/installrun.h"
#include "support/testsupport.h"

namespace {

// One distribution of the golden list.
struct Golden
{
    QString name;
    // Stays empty when no version line of the entry carries the " *" mark; goldenListIsWhole fails
    // for such an entry.
    QString defaultversion;
    // In file order with the mark cut off. The default is one of them, so the list can be compared
    // directly with a listing or a version box.
    QStringList versions;
};

// tests/app/catalogue.golden, in list order.
QList<Golden> goldenlist()
{
    QList<Golden> rows;
    const QString text = QString::fromUtf8(testsupport::readfile(QStringLiteral(TEST_SOURCE_DIR "/app/catalogue.golden")));
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Tested on the uncut line, so "#" starts a comment in the first column alone; after two
        // spaces it would be read as part of a version.
        if (line.startsWith(QLatin1Char('#')))
            continue;
        if (!line.startsWith(QLatin1String("  "))) {
            rows.append({line, {}, {}});
            continue;
        }
        // A version belongs to the last row, and last() on an empty list is undefined, so a file
        // that starts with a version stops the test program here.
        if (rows.isEmpty())
            qFatal("catalogue.golden: a version before any distribution");
        QString version = line.mid(2);
        // "  6_Live *" loses its indent above and becomes "6_Live *"; chopping two characters
        // leaves "6_Live", which is stored as the default and then appended like an unmarked
        // version. With two marked lines in one entry, the later one would be the default.
        if (version.endsWith(QLatin1String(" *"))) {
            version.chop(2);
            rows.last().defaultversion = version;
        }
        rows.last().versions.append(version);
    }
    return rows;
}

// What the program prints for the arguments (before any window shows).
QStringList printedlines(const QStringList &arguments, const QString &binary = testsupport::drovalinteBinary())
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Lets the child run on a machine without a display. The rest of the environment is inherited.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    program.start(binary, QStringList{"rootcheck=no"} + arguments);
    // waitForFinished is false for a program that did not start as well as for one still running
    // after 60 seconds. The exit code means something only after a normal exit, so it is tested
    // last. A failure gives one marker line, which shows up in the caller's comparison where an
    // empty list would say little.
    if (!program.waitForFinished(60000) || program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0)
        return {QStringLiteral("<the program failed>")};
    // Drops the empty piece after the final line feed. Blank lines in the output vanish too, so a
    // comparison does not notice them.
    return QString::fromUtf8(program.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

const catalogue::Entry &entrynamed(const QString &name)
{
    for (const catalogue::Entry &entry : catalogue::entries()) {
        if (name == QLatin1String(entry.name))
            return entry;
    }
    // Ends the whole test program, not just the running test, and does not return, so the function
    // needs no value here.
    qFatal("no catalogue entry %s", qPrintable(name));
}

QString description(const QString &name)
{
    // Item 1 is the description; in the custom data checked in customEntrySources, the default
    // version comes before it and the versions follow it.
    return catalogue::entrydata(entrynamed(name)).at(1);
}

// A translation catalogue given in code: source text to translation, per context.
class MapTranslator : public QTranslator
{
public:
    QHash<QString, QString> texts; // "context|source" -> translation

    // No file is loaded into the base class, which would therefore report itself empty although
    // the hash holds texts.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        // A missing key gives a null string, which Qt takes as "no translation here": it goes on
        // to other translators and at last to the source text. Rows can therefore list just the
        // texts they change.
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

// The tests hold the same catalogue against three views of it: the golden file, the listings of a
// child process, and the window's combo boxes. Tests that use a window build their own, so no
// selection carries over from one to the next.
class TestCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void goldenListIsWhole()
    {
        const QList<Golden> golden = goldenlist();
        // Adding or removing a distribution changes this number and the 44 in the two window
        // tests, which is these 43 and the welcome item.
        QCOMPARE(golden.size(), 43);
        QSet<QString> names;
        for (const Golden &row : golden) {
            names.insert(row.name);
            QVERIFY2(!row.versions.isEmpty() && !row.defaultversion.isEmpty(), qPrintable(row.name));
        }
        // The set drops duplicates, so a repeated name makes it smaller than the list. Names must
        // be unique because they are looked up by text, and a search stops at the first match.
        QCOMPARE(names.size(), golden.size());
    }

    // The listings are a command-line interface: exactly the golden list.
    void listingsAreTheGoldenList()
    {
        const QList<Golden> golden = goldenlist();
        QStringList names;
        for (const Golden &row : golden)
            names << row.name;
        QCOMPARE(printedlines({"action=listdistros"}), names);
        // One process per distribution: with the names above, this test starts the program 44
        // times.
        for (const Golden &row : golden)
            QCOMPARE(printedlines({"distribution=" + row.name, "action=listversions"}), row.versions);
    }

    // Choosing an entry in the window shows its versions, its default chosen.
    void choosingAnEntryShowsItsVersions()
    {
        Drovalinte window;
        window.filldistrocatalogue();
        for (const Golden &row : goldenlist()) {
            // Moves the choice away first. Otherwise the check below would pass on the state left
            // by the previous round, without showing that picking an entry selects radioDistro.
            window.radioFloppy->setChecked(true);
            // The versions are filled in response to an index change. The welcome item is current
            // at first and the names are unique, so every round does change the index. findText
            // gives -1 for a name the window lacks.
            window.distroselect->setCurrentIndex(window.distroselect->findText(row.name));
            QCOMPARE(itemtexts(window.dverselect), row.versions);
            QCOMPARE(window.dverselect->currentText(), row.defaultversion);
            QVERIFY(window.radioDistro->isChecked());
            QVERIFY(window.intromessage->toHtml().contains("Homepage:"));
        }
    }

    // A version names one way to install at most: the install run takes
    // each flag suffix wherever it stands.
    void versionsHoldOneModeAtMost()
    {
        for (const Golden &row : goldenlist()) {
            for (const QString &version : row.versions) {
                const installrun::versionflags flags = installrun::splitversion(version);
                // The flags count as 0 or 1, so a sum of 2 means that one version name asks for
                // two modes at once.
                QVERIFY2(int(flags.live) + int(flags.netinstall) + int(flags.hdmedia) <= 1, qPrintable(version));
                // What is left after the suffixes are taken off must still name a version.
                QVERIFY2(!flags.version.isEmpty(), qPrintable(version));
            }
        }
    }

    void versionsAreNeverEmptyOrPlaceholders()
    {
        for (const catalogue::Entry &entry : catalogue::entries()) {
            const QStringList data = catalogue::entrydata(entry);
            // Equal lists mean that shownversions passed on every version of the entry, unchanged
            // and in order.
            QCOMPARE(catalogue::shownversions(data), entry.versions);
        }
    }

    void descriptionShape_data()
    {
        QTest::addColumn<QString>("name");
        // A row per entry: a bad description fails under its own name and the remaining entries
        // are still checked.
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
        // The pattern is anchored at the start but open at the end, so the captured length is
        // exactly where the head stops.
        const QString rest = text.mid(match.capturedLength());
        // These two have no install notes, and nothing may follow their description. Another entry
        // without notes has to be named here.
        if (name == "GeeXboX" || name == "3CX") {
            QCOMPARE(rest, QString());
        } else {
            // The heading alone takes 22 characters, so a size above 40 asks for at least 19
            // characters of notes.
            QVERIFY2(rest.startsWith("<b>Install Notes:</b> ") && rest.size() > 40, qPrintable(rest));
            QVERIFY2(rest.endsWith('.') || rest.endsWith("</b>."), qPrintable(rest));
        }
    }

    void filledWindowStartsOnTheWelcomeItem()
    {
        Drovalinte window;
        // Set before filling, so that the last check shows that filling the catalogue itself
        // selects radioDistro.
        window.radioFloppy->setChecked(true);
        window.filldistrocatalogue();
        QCOMPARE(window.distroselect->count(), 44);
        QCOMPARE(window.distroselect->currentIndex(), 0);
        QStringList names = itemtexts(window.distroselect);
        QCOMPARE(names.takeFirst(), QString("== Select Distribution =="));
        QStringList expected;
        for (const Golden &row : goldenlist())
            expected << row.name;
        QCOMPARE(names, expected);
        QCOMPARE(itemtexts(window.dverselect), QStringList{"== Select Version =="});
        QVERIFY(window.intromessage->toHtml().contains("Kavrenoth"));
        QVERIFY(window.radioDistro->isChecked());
    }

    void switchingEntriesRestoresTheDefault()
    {
        Drovalinte window;
        window.filldistrocatalogue();
        const int centos = window.distroselect->findText("CentOS");
        window.distroselect->setCurrentIndex(centos);
        // Picks a version other than the default, as a user would, so that keeping it and
        // resetting it can be told apart.
        window.dverselect->setCurrentIndex(0);
        QCOMPARE(window.dverselect->currentText(), QString("4"));
        window.distroselect->setCurrentIndex(centos);  // already current: nothing changes
        QCOMPARE(window.dverselect->currentText(), QString("4"));
        // Going away and back changes the index twice, so the versions are filled anew and the
        // earlier choice of "4" is lost.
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
        // Leaves the box without a current item. The versions go, but the description of the last
        // entry stays on show.
        window.distroselect->clear();
        QCOMPARE(window.dverselect->count(), 0);
        QCOMPARE(window.intromessage->toHtml(), shown);
        QVERIFY(window.radioDistro->isChecked());  // through the version list's own slot
    }

    // A custom build is recognised, and filled, from translations alone.
    void customBuild_data()
    {
        QTest::addColumn<QStringList>("translations"); // "source=translation" in customver
        // The expected entries; an empty list marks the row as an ordinary program, for which the
        // versions are not compared.
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("firstversions");
        QTest::newRow("ordinary program") << QStringList{} << QStringList{} << "Drovalinte" << QStringList{};
        // Entry 1 stays even when untranslated, under its source name, while the other
        // untranslated entries are left out.
        QTest::newRow("only the marker")
            << QStringList{"iscustomver-no=iscustomver-yes"} << QStringList{"Distro Name 1"} << "Drovalinte"
            << QStringList{"distro1version-1.0"};
        // A translation equal to its source counts as none, so entry 4 is missing from the
        // expected names.
        QTest::newRow("entries 3 and 5")
            << QStringList{"iscustomver-no=iscustomver-yes", "Distro Name 3=Three", "Distro Name 5=Five",
                           "Distro Name 4=Distro Name 4", "Custom Drovalinte Build=My Installer"}
            << QStringList{"Distro Name 1", "Three", "Five"} << "My Installer"
            << QStringList{"distro1version-1.0"};
        // A translation that still begins with "someotherversion" is left out like an untranslated
        // one. The default is the third version here, so selecting it differs from leaving the
        // first one current.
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
        // Splits at the first "=" alone, so a translation may contain more of them: "Distro Name
        // 3=Three" is stored as "customver|Distro Name 3" with the value "Three".
        for (const QString &pair : translations)
            translator.texts.insert("customver|" + pair.section('=', 0, 0), pair.section('=', 1));
        // Must come before the filling, which is when the texts are looked up.
        QCoreApplication::installTranslator(&translator);
        Drovalinte window;
        window.setWindowTitle("Drovalinte");
        window.filldistrocatalogue();
        // Runs on top of the ordinary catalogue: without the marker the 44 items stay, with it the
        // custom names replace them.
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
        // The default, the description, the "1.0" version, and nine further versions in four
        // variants: 2 + 1 + 36.
        QCOMPARE(data.size(), 39);
        // The default is selected when it is among the versions, else the first stays.
        QCOMPARE(window.dverselect->currentText(),
                 firstversions.contains(data.at(0)) ? data.at(0) : firstversions.first());
        // The untranslated description is demanded just from the row whose single translation is
        // the marker; rows with more translations pass by the second condition.
        QVERIFY(window.intromessage->toHtml().contains("unique and great") || translations.size() > 1);
    }

    // A custom build's names come through its catalogue in any script; the
    // listing prints them in UTF-8.
    void customBuildListsItsNamesInUtf8()
    {
        QTemporaryDir build;
        QVERIFY(build.isValid());
        const QString program = build.filePath("drovalinte");
        // The copy runs with the custom catalogue beside it, so the directory of the real binary,
        // which the other listings use, stays as it is.
        QVERIFY(QFile::copy(testsupport::drovalinteBinary(), program));
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
        const QString cyrillic = QString::fromUtf8("\u0414\u0438\u0441\u0442\u0440\u043e");
        // The space checks that a name is kept whole: the output is split at line feeds alone.
        const QString japanese = QString::fromUtf8("\u30c7\u30a3\u30b9\u30c8\u30ed 2");
        QVERIFY(testsupport::makecatalogue(build.filePath("drovalinte_custom.qm"),
                                           {{"customver", "iscustomver-no", "iscustomver-yes"},
                                            {"customver", "Distro Name 1", cyrillic},
                                            {"customver", "Distro Name 2", japanese}}));
        QCOMPARE(printedlines({"action=listdistros"}, program), (QStringList{cyrillic, japanese}));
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
        // The variants of further version n start at index 3 + 4 * (n - 1), so those of version 9
        // take 35 to 38, the end of the list.
        QCOMPARE(sources.at(38), QString("someotherversion7-9_Live_x64"));
        const QRegularExpression shape("^<b>Homepage:</b> <a href=\"(http://[^\"]+)\">\\1</a><br/><b>Description:</b> "
                                       "This distro 7 is unique and great in these ways.<br/><b>Install Notes:</b> "
                                       "You will have to do this to install this distribution 7.$");
        QVERIFY2(shape.match(sources.at(1)).hasMatch(), qPrintable(sources.at(1)));
        // The source text is the key of a translation, so two entries with the same text could not
        // be translated separately.
        QVERIFY(sources.at(1) != customcatalogue::itemdatasources(6).at(1));
        QCOMPARE(customcatalogue::namesource(7), QString("Distro Name 7"));
    }
};

DROVALINTE_TEST_MAIN(TestCatalogue, 0)
#include "tst_catalogue.moc"
