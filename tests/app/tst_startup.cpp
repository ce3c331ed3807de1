// Start-up rules: command-line pairs, language choice, the two catalogues and
// their search order, the layout direction, the root check and the re-launch
// command line.
//
// The catalogue search runs on catalogues compiled at test time: in a
// temporary program directory, in resource files registered for the test,
// and in /usr/share/drovalinte, which exists only inside this test's private
// mount namespace (an overlay on /usr/share).
#include "support/testsupport.h"
#include "app/quoting.h"
#include "app/startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QImage>
#include <QResource>
#include <QTemporaryDir>
#include <QTranslator>

using startup::Language;

namespace {

using Message = testsupport::message;
using testsupport::makecatalogue;

// A resource file holding one file under the resource root.
bool makeresource(const QString &rccpath, const QString &file, const QString &alias)
{
    // The description that rcc reads is written beside its output, as the output's name with .qrc
    // added.
    const QString qrc = rccpath + QLatin1String(".qrc");
    QFile out(qrc);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // The alias sets the name under the resource root, whatever the path on disk. Both strings
    // enter the XML unescaped, so they must hold no "&" or "<".
    out.write(QStringLiteral("<RCC><qresource prefix=\"/\"><file alias=\"%1\">%2</file></qresource></RCC>\n")
                  .arg(alias, file).toUtf8());
    // Closing writes out the buffered text; rcc runs as a separate process and would otherwise
    // find an empty or partial file.
    out.close();
    // With --binary rcc writes a file that QResource can register at run time, instead of C++
    // source to compile in.
    return testsupport::run(QStringLiteral(RCC_BINARY), {QStringLiteral("--binary"), QStringLiteral("-o"), rccpath, qrc}) == 0;
}

// All six row catalogues translate this one context and text, each to its own "row N", so the
// translation tells which file was loaded. searchorder repeats both strings as literals, and they
// must stay equal to these.
const QString probecontext = QStringLiteral("probe");
const QString which = QStringLiteral("which catalogue");

} // namespace

// The six search places are built once in initTestCase and shared by the tests, which Qt Test runs
// in the order they are declared. A test that puts a catalogue in place has to take it away again,
// or the next search finds it.
class TestStartup : public QObject
{
    Q_OBJECT

    QTemporaryDir work;
    QString programdir;
    QString shareddir = QStringLiteral("/usr/share/drovalinte");
    // The six places of the search for language xq, country ZZ, in order,
    // and for each the file the test builds for it.
    QStringList rows;
    // Runs parallel to rows and resourcefiles: one index stands for the same place in all three
    // lists.
    QStringList sources;
    // Rows that are plain files have an empty entry here, which keeps the indexes in step.
    QStringList resourcefiles; // rows 2 and 5 come from these

    // Clears all six places without asking which are filled: removing an absent file or
    // unregistering an unregistered resource just returns false, and the results are ignored.
    void removeall()
    {
        for (int row = 0; row < rows.size(); ++row) {
            if (rows[row].startsWith(QLatin1Char(':')))
                QResource::unregisterResource(resourcefiles[row]);
            else
                QFile::remove(rows[row]);
        }
    }

    // Puts row's catalogue in its place.
    void provide(int row)
    {
        // A leading colon marks a Qt resource path, which is filled by registering an .rcc file.
        // The other places get a copy, and QFile::copy refuses to overwrite, so a catalogue left
        // by an earlier test fails here. A failed check leaves this helper but not the test that
        // called it.
        if (rows[row].startsWith(QLatin1Char(':')))
            QVERIFY(QResource::registerResource(resourcefiles[row]));
        else
            QVERIFY(QFile::copy(sources[row], rows[row]));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(work.isValid());
        programdir = work.filePath(QStringLiteral("program"));
        QVERIFY(QDir().mkpath(programdir));
        // /usr/share/drovalinte exists in this namespace only.
        const QString layer = work.filePath(QStringLiteral("layer"));
        // An overlay needs its upper and work directories on one file system. A tmpfs for the two
        // provides that, whatever file system the temporary directory is on.
        QVERIFY(testsupport::mountTmpfs(layer, QStringLiteral("8m")));
        QVERIFY(QDir().mkpath(layer + QLatin1String("/upper")) && QDir().mkpath(layer + QLatin1String("/work")));
        // The real /usr/share stays readable as the lower layer, while everything written to it
        // lands in the upper directory on the tmpfs.
        QCOMPARE(testsupport::run(QStringLiteral("mount"),
                                  {QStringLiteral("-t"), QStringLiteral("overlay"), QStringLiteral("overlay"), QStringLiteral("-o"),
                                   QStringLiteral("lowerdir=/usr/share,upperdir=%1/upper,workdir=%1/work").arg(layer),
                                   QStringLiteral("/usr/share")}),
                 0);
        // This has to follow the mount, or the directory would be made in the real /usr/share.
        QVERIFY(QDir().mkpath(shareddir));

        // None of the program's own catalogues has the code xq, so a search for it can find just
        // what the test puts in place.
        const Language xq{QStringLiteral("xq_ZZ"), QStringLiteral("xq"), QStringLiteral("ZZ")};
        rows = startup::languagecataloguepaths(programdir, xq);
        // Two names, with and without the country, times three places: program directory,
        // resources and shared directory.
        QCOMPARE(rows.size(), 6);
        for (int row = 0; row < rows.size(); ++row) {
            const QString source = work.filePath(QStringLiteral("row%1.qm").arg(row + 1));
            // Texts and file names count from 1 and the lists from 0, so rows[0] translates to
            // "row 1".
            QVERIFY(makecatalogue(source, {{probecontext, which, QStringLiteral("row %1").arg(row + 1)}}));
            sources << source;
            QString rcc;
            if (rows[row].startsWith(QLatin1Char(':'))) {
                rcc = source + QLatin1String(".rcc");
                // Dropping the two characters ":/" leaves the alias: ":/drovalinte_xq_ZZ.qm" gives
                // "drovalinte_xq_ZZ.qm".
                QVERIFY(makeresource(rcc, source, rows[row].mid(2)));
            }
            resourcefiles << rcc;
        }
    }

    void cleanupTestCase()
    {
        // The temporary directory can only go once nothing is mounted in it.
        testsupport::run(QStringLiteral("umount"), {QStringLiteral("/usr/share")});
        // The overlay keeps its upper directory on this tmpfs, which stays busy until /usr/share
        // has been unmounted.
        testsupport::run(QStringLiteral("umount"), {work.filePath(QStringLiteral("layer"))});
    }

    void optionpairs_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("pairs"); // "key|value"

        QTest::newRow("no arguments") << QStringList() << QStringList();
        // The key ends at the first "=": the value may hold more.
        QTest::newRow("split at the first =") << QStringList{"kernelopts=root=/dev/sda1 ro"}
                                              << QStringList{"kernelopts|root=/dev/sda1 ro"};
        QTest::newRow("several =") << QStringList{"kernelopts=console=ttyS0,115200 a=b="}
                                   << QStringList{"kernelopts|console=ttyS0,115200 a=b="};
        // The first "=" ends an empty key and the second is the value, hence "|=".
        QTest::newRow("==") << QStringList{"=="} << QStringList{"|="};
        QTest::newRow("value with a blank") << QStringList{"kernelopts=quiet splash"}
                                            << QStringList{"kernelopts|quiet splash"};
        // Key and value are simplified separately, after the split: " distribution " loses its
        // outer blanks, and the run of blanks inside "  Linux   Mint " shrinks to one.
        QTest::newRow("blanks simplified")
            << QStringList{" distribution =  Linux   Mint "} << QStringList{"distribution|Linux Mint"};
        QTest::newRow("tabs and line feeds") << QStringList{"\tkey\t=\tone\n\ntwo\t"} << QStringList{"key|one two"};
        // The program's own path is split like any other argument, so a directory with "=" in its
        // name gives a pair of its own.
        QTest::newRow("program path with one =")
            << QStringList{"/opt/a=b/drovalinte", "lang=de"} << QStringList{"/opt/a|b/drovalinte", "lang|de"};
        QTest::newRow("empty key and value") << QStringList{"="} << QStringList{"|"};
        QTest::newRow("empty value") << QStringList{"key="} << QStringList{"key|"};
        QTest::newRow("empty key") << QStringList{"=value"} << QStringList{"|value"};
        // Both b pairs are kept, in their order. The rules in which the first matching pair
        // counts, for language and root check, depend on this.
        QTest::newRow("no = skipped, order kept")
            << QStringList{"/usr/bin/drovalinte", "b=2", "plain", "a=1", "b=3"}
            << QStringList{"b|2", "a|1", "b|3"};
    }

    void optionpairs()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, pairs);
        QStringList got;
        for (const auto &pair : startup::buildoptionpairs(arguments))
            got << pair.first + QLatin1Char('|') + pair.second;
        QCOMPARE(got, pairs);
    }

    void language_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("systemlocale");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("country");

        QTest::newRow("language and country") << QStringList{"lang=pt_BR"} << "de_DE" << "pt" << "BR";
        QTest::newRow("language only") << QStringList{"lang=de"} << "fr_FR" << "de" << "";
        // A country is taken from a value of exactly five characters such as pt_BR. "zh_TW.UTF-8"
        // has eleven, so TW is dropped and the first two letters remain.
        QTest::newRow("not five characters") << QStringList{"lang=zh_TW.UTF-8"} << "fr_FR" << "zh" << "";
        QTest::newRow("empty value: system locale") << QStringList{"lang="} << "fr_CA" << "fr" << "CA";
        QTest::newRow("no lang key: system locale") << QStringList{"distribution=x"} << "de_AT" << "de" << "AT";
        // The key need not be exactly "lang": LANGUAGE counts as well, so case is ignored and
        // further letters may follow.
        QTest::newRow("LANGUAGE counts") << QStringList{"LANGUAGE=es_AR"} << "de_DE" << "es" << "AR";
        QTest::newRow("three letters cut to two") << QStringList{"lang=ast"} << "de_DE" << "as" << "";
        QTest::newRow("first lang pair only") << QStringList{"lang=de", "lang=fr_FR"} << "sv_SE" << "de" << "";
        // The search stops at the first lang pair even when its value is empty. The system locale
        // sv_SE then decides, and fr_FR is not looked at.
        QTest::newRow("empty first pair wins too") << QStringList{"lang=", "lang=fr_FR"} << "sv_SE" << "sv" << "SE";
        QTest::newRow("C locale") << QStringList() << "C" << "C" << "";
    }

    void language()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, systemlocale);
        // The real pair builder feeds the choice, so these rows also depend on its splitting and
        // on the order it keeps.
        const Language chosen = startup::chooselanguage(startup::buildoptionpairs(arguments), systemlocale);
        QTEST(chosen.code, "code");
        QTEST(chosen.country, "country");
    }

    void extracatalogue_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("chosen");

        // A French name comes first on purpose: simply taking the first entry would fail the rows
        // that use this list.
        const QStringList german{"drovalinte_fr.qm", "drovalinte_de.qm", "drovalinte_de_AT.qm", "drovalinte_de_CH.qm"};
        QTest::newRow("no catalogues") << QStringList() << "de" << "" << "";
        QTest::newRow("none of ours: the first") << QStringList{"a.qm", "b.qm"} << "de" << "" << "a.qm";
        // A name beginning with drovalinte_ is preferred to a.qm although a.qm comes first. As
        // neither x nor y matches de, the first of the two is taken.
        QTest::newRow("ours, no language match")
            << QStringList{"a.qm", "drovalinte_x.qm", "drovalinte_y.qm"} << "de" << "" << "drovalinte_x.qm";
        QTest::newRow("language") << german << "de" << "" << "drovalinte_de.qm";
        QTest::newRow("language and country") << german << "de" << "CH" << "drovalinte_de_CH.qm";
        // No name has LU, so the choice falls back to the first of the three that match de.
        QTest::newRow("country not there") << german << "de" << "LU" << "drovalinte_de.qm";
        // The capital D keeps the second name from counting as one of the program's, so the first
        // of all names is taken.
        QTest::newRow("case counts") << QStringList{"other.qm", "Drovalinte_de.qm"} << "de" << "" << "other.qm";
        // The country is looked for among the names that already match the language.
        // drovalinte_CH.qm holds CH but does not match de, so it is no candidate.
        QTest::newRow("country only among language matches")
            << QStringList{"drovalinte_CH.qm", "drovalinte_de.qm"} << "de" << "CH" << "drovalinte_de.qm";
    }

    void extracatalogue()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, code);
        QFETCH(QString, country);
        // The full locale name is left empty: names, language and country are enough to decide
        // these rows.
        QTEST(startup::extracataloguename(names, Language{QString(), code, country}), "chosen");
    }

    void cataloguepaths()
    {
        // All three places are tried with the country before any without it, so a compiled-in
        // pt_BR catalogue comes before a plain pt one in the program directory.
        QCOMPARE(startup::languagecataloguepaths(QStringLiteral("/opt/d"), Language{"pt_BR", "pt", "BR"}),
                 QStringList({"/opt/d/drovalinte_pt_BR.qm", ":/drovalinte_pt_BR.qm",
                              "/usr/share/drovalinte/drovalinte_pt_BR.qm", "/opt/d/drovalinte_pt.qm",
                              ":/drovalinte_pt.qm", "/usr/share/drovalinte/drovalinte_pt.qm"}));
        // Without a country the full name and the language are the same, and the list shrinks to
        // three paths instead of naming each twice.
        QCOMPARE(startup::languagecataloguepaths(QStringLiteral("/opt/d"), Language{"de", "de", ""}),
                 QStringList({"/opt/d/drovalinte_de.qm", ":/drovalinte_de.qm", "/usr/share/drovalinte/drovalinte_de.qm"}));
    }

    // Row k is used when it and every later row exist, whatever follows.
    void searchorder_data()
    {
        QTest::addColumn<int>("first");
        // For first = 2, places 3 to 6 are filled and 1 and 2 stay empty: the search must return
        // rows[2], and the text must be "row 3".
        for (int row = 0; row < 6; ++row)
            QTest::addRow("row %d", row + 1) << row;
    }

    void searchorder()
    {
        QFETCH(int, first);
        for (int row = first; row < 6; ++row)
            provide(row);
        QTranslator translator;
        const QString loaded = startup::loadlanguagecatalogue(translator, rows);
        // A failed comparison returns from the test at once, so the places are cleared before
        // anything is compared.
        removeall();
        QCOMPARE(loaded, rows[first]);
        // The returned path alone would not prove which content was loaded; the translated text
        // does.
        QCOMPARE(translator.translate("probe", "which catalogue"), QStringLiteral("row %1").arg(first + 1));
    }

    void searchskipsdamagedandmissing()
    {
        QTranslator translator;
        // With all six places empty the search reports an empty path. This relies on the tests
        // before having cleaned up.
        QCOMPARE(startup::loadlanguagecatalogue(translator, rows), QString());

        // A damaged catalogue in row 1 moves the search on.
        QFile damaged(rows[0]);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("not a catalogue");
        damaged.close();
        // Index 3 is row 4. Row 1 is damaged and rows 2 and 3 are missing, so the search has to
        // pass over both kinds to get here.
        provide(3);
        const QString loaded = startup::loadlanguagecatalogue(translator, rows);
        // This deletes the damaged file too, since it lies at rows[0].
        removeall();
        QCOMPARE(loaded, rows[3]);
    }

    void withoutcountrysearchbeginsatrow4()
    {
        // Row 1 is a catalogue for xq_ZZ. It exists but must be ignored, because a language
        // without a country does not ask for that name; row 6 is the one to be found.
        provide(0);
        provide(5);
        QTranslator translator;
        const Language xq{QStringLiteral("xq"), QStringLiteral("xq"), QString()};
        const QString loaded = startup::loadlanguagecatalogue(translator, startup::languagecataloguepaths(programdir, xq));
        removeall();
        QCOMPARE(loaded, rows[5]);
    }

    void languagecataloguewinsoverextra()
    {
        const QString extra = programdir + QLatin1String("/custom-drovalinte-xq.qm");
        // Shared is in both catalogues with different texts and shows which one wins. OnlyExtra is
        // in this one alone and shows that it still serves texts the other lacks.
        QVERIFY(makecatalogue(extra, {{probecontext, "Shared", "from extra"}, {probecontext, "OnlyExtra", "extra only"}}));
        // This is the same path as row 6 of the search, so the file must be gone before another
        // test fills that place.
        const QString language = shareddir + QLatin1String("/drovalinte_xq.qm");
        QVERIFY(makecatalogue(language, {{probecontext, "Shared", "from language"}}));

        QTranslator extratranslator;
        QTranslator languagetranslator;
        // Qt asks the translator installed last first. The expected texts therefore need the
        // language catalogue installed after the extra one.
        startup::installcatalogues(extratranslator, languagetranslator, programdir, Language{"xq", "xq", ""});
        // Both texts are fetched while the translators are installed and compared after the
        // clean-up, so a failure leaves no catalogue behind.
        const QString shared = QCoreApplication::translate("probe", "Shared");
        const QString onlyextra = QCoreApplication::translate("probe", "OnlyExtra");
        QCoreApplication::removeTranslator(&languagetranslator);
        QCoreApplication::removeTranslator(&extratranslator);
        QFile::remove(extra);
        QFile::remove(language);
        QCOMPARE(shared, QStringLiteral("from language"));
        QCOMPARE(onlyextra, QStringLiteral("extra only"));
    }

    void layoutdirection_data()
    {
        QTest::addColumn<QString>("translation");
        QTest::addColumn<int>("direction");
        QTest::newRow("right to left") << "RightToLeft" << int(Qt::RightToLeft);
        QTest::newRow("left to right") << "LeftToRight" << int(Qt::LeftToRight);
        // The translation must be exactly "RightToLeft"; the same word in lower case leaves the
        // direction left to right.
        QTest::newRow("anything else") << "righttoleft" << int(Qt::LeftToRight);
    }

    void layoutdirection()
    {
        QFETCH(QString, translation);
        const QString catalogue = work.filePath(QStringLiteral("direction.qm"));
        // The direction is the translation of the text "LeftToRight" in the context QObject, so a
        // catalogue with that one entry is enough to set it.
        QVERIFY(makecatalogue(catalogue, {{"QObject", "LeftToRight", translation}}));
        QTranslator translator;
        QVERIFY(translator.load(catalogue));
        QCoreApplication::installTranslator(&translator);
        startup::applylayoutdirection();
        const Qt::LayoutDirection got = QApplication::layoutDirection();
        QCoreApplication::removeTranslator(&translator);
        // The direction belongs to the whole application, so it is put back before the comparison
        // and cannot carry over into later rows or tests.
        QApplication::setLayoutDirection(Qt::LeftToRight);
        QTEST(int(got), "direction");
    }

    // Every catalogue the program carries loads, though none holds a
    // translation yet.
    void compiledincatalogues()
    {
        const QStringList codes = QString("am ar ast be bg bn ca cs da de el eo es et eu fa fi fo fr gl he hr hu id "
                                          "it ja lt lv ml ms nan nb nl nn pl pt pt_BR ro ru si sk sl sr sv sw tr uk ur "
                                          "vi zh_CN zh_TW").split(QLatin1Char(' '));
        QCOMPARE(codes.size(), 51);
        for (const QString &code : codes) {
            QTranslator translator;
            QVERIFY2(translator.load(QStringLiteral(":/drovalinte_%1.qm").arg(code)), qPrintable(code));
        }
        // ast is cut to "as", which no catalogue has.
        QTranslator translator;
        // The cut leaves the code "as" and no country, so three paths are searched, none of which
        // exists.
        const Language ast = startup::chooselanguage(startup::buildoptionpairs({"lang=ast"}), "C");
        QCOMPARE(startup::loadlanguagecatalogue(translator, startup::languagecataloguepaths(programdir, ast)), QString());
    }

    // The catalogue sources hold the program's texts for translators, and
    // none of a custom build's, which come with that build.
    void cataloguesources()
    {
        const QDir translations(QStringLiteral(TEST_SOURCE_DIR "/../resources/translations"));
        const QStringList names = translations.entryList({QStringLiteral("*.ts")}, QDir::Files);
        QCOMPARE(names.size(), 51);
        for (const QString &name : names) {
            QFile file(translations.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            // "drovalinte_" has 11 characters and ".ts" has 3: "drovalinte_pt_BR.ts" gives
            // "pt_BR".
            const QString code = name.mid(11).chopped(3); // drovalinte_<code>.ts
            QVERIFY2(text.contains(QStringLiteral("language=\"%1\"").arg(code)), qPrintable(name));
            for (const char *context : {"Drovalinte", "Drovalinteui", "uninstaller", "QObject"})
                QVERIFY2(text.contains(QStringLiteral("<name>%1</name>").arg(QLatin1String(context))), qPrintable(name));
            QVERIFY2(!text.contains(QLatin1String("<name>customver</name>")), qPrintable(name));
            // This is the text that sets the layout direction; a translator for a right-to-left
            // language needs the entry to translate it to RightToLeft.
            QVERIFY2(text.contains(QLatin1String("<source>LeftToRight</source>")), qPrintable(name));
        }
    }

    // The catalogues hold the sources' texts as they stand: refreshing a
    // copy of them the project's way changes nothing.
    void cataloguesarecurrent()
    {
        const QDir translations(QStringLiteral(TEST_SOURCE_DIR "/../resources/translations"));
        QTemporaryDir copy;
        QVERIFY(copy.isValid());
        // The script is copied along with the catalogues and run from the copy, so the files of
        // the source tree can serve as the reference.
        const QStringList names = translations.entryList({QStringLiteral("*.ts"), QStringLiteral("refresh.sh")}, QDir::Files);
        for (const QString &name : names)
            QVERIFY(QFile::copy(translations.filePath(name), copy.filePath(name)));
        QString out;
        QCOMPARE(testsupport::run(QStringLiteral("bash"),
                                  {copy.filePath(QStringLiteral("refresh.sh")), QStringLiteral(LUPDATE_BINARY),
                                   QStringLiteral(TEST_SOURCE_DIR "/..")},
                                  &out),
                 0);
        for (const QString &name : names) {
            QVERIFY2(testsupport::readfile(copy.filePath(name)) == testsupport::readfile(translations.filePath(name)),
                     qPrintable(name + QStringLiteral(" is not current: cmake --build build --target update_translations")));
        }
    }

    void windowicon()
    {
        const QIcon icon = startup::windowicon();
        for (int size : {16, 22, 24, 32, 48}) {
            // availableSizes lists the sizes the icon really holds, so a size that would have to
            // be scaled from another fails here.
            QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
            const QImage picture(QStringLiteral(":/drovalinte_%1.png").arg(size));
            QCOMPARE(picture.size(), QSize(size, size));
            // Without an alpha channel a picture could not let the background show through.
            QVERIFY(picture.hasAlphaChannel());
        }
    }

    void rootcheck_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("wanted");
        QTest::newRow("no arguments") << QStringList() << true;
        QTest::newRow("no") << QStringList{"rootcheck=no"} << false;
        QTest::newRow("N") << QStringList{"rootcheck=N"} << false;
        QTest::newRow("none") << QStringList{"rootcheck=none"} << false;
        QTest::newRow("yes") << QStringList{"rootcheck=yes"} << true;
        // The values no, N, none and n turn the check off. "off" does not begin with n, so the
        // check stays on.
        QTest::newRow("off") << QStringList{"rootcheck=off"} << true;
        // The key matches when it contains "rootcheck" in any case, so "skipRootCheck" counts.
        QTest::newRow("key in any case, as part") << QStringList{"skipRootCheck=n"} << false;
        QTest::newRow("first pair counts") << QStringList{"rootcheck=yes", "rootcheck=no"} << true;
    }

    void rootcheck()
    {
        QFETCH(QStringList, arguments);
        QTEST(startup::rootcheckwanted(startup::buildoptionpairs(arguments)), "wanted");
    }

    void namesroot_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("root");
        QTest::newRow("root") << "root\n" << true;
        // The line end is dropped in both forms, but a blank before it is kept, so "root " names
        // another user.
        QTest::newRow("carriage return and line feed") << "root\r\n" << true;
        QTest::newRow("bare") << "root" << true;
        QTest::newRow("other user") << "tester\n" << false;
        // Empty output does not count as root, so a whoami that is missing or fails is treated
        // like an ordinary user.
        QTest::newRow("nothing (whoami failed)") << "" << false;
        QTest::newRow("blank kept") << "root \n" << false;
    }

    void namesroot()
    {
        QFETCH(QString, output);
        QTEST(startup::namesroot(output), "root");
    }

    // whoami through the search path, cut off at its time limit.
    void whoami_data()
    {
        QTest::addColumn<QByteArray>("script"); // empty: no whoami at all
        QTest::addColumn<QString>("output");
        // The doubled backslashes reach the script as \r and \n, which printf turns into bytes.
        // They come back untrimmed; removing the line end is left to namesroot.
        QTest::newRow("answers") << QByteArray("printf 'root\\r\\n'") << "root\r\n";
        // What was written before the time limit is kept, hence "ro". exec puts sleep in the
        // shell's own process, so no child is left holding the output open once that process is
        // stopped. sleep needs its full path because PATH holds just the stub's directory.
        QTest::newRow("too slow") << QByteArray("printf ro; exec /bin/sleep 10") << "ro";
        QTest::newRow("missing") << QByteArray() << "";
    }

    void whoami()
    {
        QFETCH(QByteArray, script);
        // Each row has its own directory, so the row without a script cannot find the stub of an
        // earlier one.
        const QString bin = work.filePath(QStringLiteral("whoami-") + QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(bin));
        if (!script.isEmpty()) {
            QFile stub(bin + QLatin1String("/whoami"));
            QVERIFY(stub.open(QIODevice::WriteOnly));
            stub.write("#!/bin/sh\n" + script + '\n');
            stub.close();
            // The search path passes over files that are not executable, so the stub needs this
            // permission to be found.
            stub.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        const QByteArray path = qgetenv("PATH");
        // PATH is replaced, not extended, or the row "missing" would find the system's whoami.
        qputenv("PATH", bin.toLocal8Bit());
        QElapsedTimer clock;
        clock.start();
        const QString output = startup::runwhoami(500);
        // PATH is put back before the checks, because a failing one would leave it changed for the
        // tests that follow.
        qputenv("PATH", path);
        // The limit passed is 500 ms. Five seconds leaves room for a slow machine but is still
        // less than the 10 seconds of the stub's sleep.
        QVERIFY(clock.elapsed() < 5000);
        QTEST(output, "output");
    }

    void relaunchcommandline()
    {
        // A single quote cannot stand inside single quotes: the quoting is closed, an escaped
        // quote added and the quoting opened again, so it's becomes 'it'\''s'.
        QCOMPARE(quoting::singlequoted(QStringLiteral("it's")), QStringLiteral("'it'\\''s'"));
        // Quoting happens twice. Path and arguments are quoted singly, then the whole command is
        // quoted again as the one argument of bash -c, which turns each inner quote into '\''. The
        // added rootcheck=no keeps the program started this way from asking for root again.
        QCOMPARE(startup::relaunchcommandline(QStringLiteral("/usr/bin/drovalinte"), {QStringLiteral("a b")}),
                 QStringLiteral("bash -c 'QT_X11_NO_MITSHM=1 '\\''/usr/bin/drovalinte'\\'' '\\''a b'\\'' "
                                "'\\''rootcheck=no'\\'''"));
    }

    void findinpath()
    {
        const QString bin = work.filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));
        QFile program(bin + QLatin1String("/frontend-probe"));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n");
        program.close();
        program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        // The directory is put in front of the old PATH, so the rest of the search path stays in
        // use for the name that must not be found.
        qputenv("PATH", bin.toLocal8Bit() + ':' + path);
        const QString found = startup::findinpath(QStringLiteral("frontend-probe"));
        const QString missing = startup::findinpath(QStringLiteral("no-such-program-here"));
        qputenv("PATH", path);
        QCOMPARE(found, program.fileName());
        // A program that is not found gives this marker and not an empty string, so callers have
        // to compare with it.
        QCOMPARE(missing, QStringLiteral("REQCNOTFOUND"));
    }
};

// initTestCase mounts over /usr/share, so this test asks for private mounts; in the shared
// namespace the overlay would cover the directory for the whole system.
DROVALINTE_TEST_MAIN(TestStartup, testsupport::PrivateMounts)
#include "tst_startup.moc"
