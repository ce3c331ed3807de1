// The main window's form as a person uses it: mnemonics, buddies and tab
// order, the file choosers, the radio selection, the OK button, and Cancel
// and Exit ending the process.
#include "support/testsupport.h"
#include "app/drovalinte.h"
#include "app/filechoice.h"
#include "support/promptanswerer.h"

#include <QFileDialog>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Answers the file dialogs that open while it exists: picks path, or
// cancels when path is empty.  Notes the dialog's title, directory, filters
// and read-only option.
class DialogAnswerer
{
public:
    // These notes describe the first dialog seen; later ticks and later dialogs do not change
    // them.
    QString title;
    QString directory;
    QStringList filters;
    bool readonly = false;
    // Tells the test that a dialog really opened, and keeps answer() from taking its notes twice.
    bool seen = false;

    // Create this before the click that opens the dialog. The click does not return while the
    // dialog is open, so the answer has to come from a timer that fires inside the dialog's own
    // event loop.
    explicit DialogAnswerer(const QString &path)
    {
        // The path is copied into the lambda, so the caller's string need not outlive the
        // constructor.
        QObject::connect(&timer, &QTimer::timeout, [this, path] { answer(path); });
        timer.start(20);
    }

private:
    // Declared after the noted values and therefore destroyed before them, so no tick can reach
    // values that are already gone.
    QTimer timer;

    // Runs on each tick and moves the dialog one step further: the first tick notes the details
    // and enters the path, a later one accepts it.
    void answer(const QString &path)
    {
        QWidget *modal = QApplication::activeModalWidget();
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog) {
            // Some other modal window is only reported and left open; with no modal window at all
            // the tick does nothing.
            if (modal)
                qWarning() << "unexpected box:" << modal->windowTitle();
            return;
        }
        // The notes are taken before anything is typed, so they show the dialog as the program set
        // it up.
        if (!seen) {
            seen = true;
            title = dialog->windowTitle();
            directory = dialog->directory().absolutePath();
            filters = dialog->nameFilters();
            readonly = dialog->testOption(QFileDialog::ReadOnly);
        }
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        // Typed into the file name field, as a user would; accepted once the
        // dialog has taken it.
        if (dialog->selectedFiles().value(0) != path) {
            // The object name belongs to Qt's own file dialog. Where no such field is found, the
            // file is selected through the public call instead.
            if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                name->setText(path);
            else
                dialog->selectFile(path);
        } else {
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        }
    }
};

} // namespace

// The tests share only the directory of sample files. Those that need a window build their own, so
// no state of the form passes from one to the next.
class TestForm : public QObject
{
    Q_OBJECT

    QTemporaryDir files;

    // Opening for writing empties an existing file, so rows may reuse a name with other content.
    // The file is closed on return, before a dialog or the program reads it.
    QString makefile(const QString &name, const QByteArray &content = "x")
    {
        const QString path = files.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(files.isValid());
    }

    // Values outside 0 to 9999 are pulled to the nearer end: -1 becomes 0 and 10000 becomes 9999.
    void persistencerange_data()
    {
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("kept");
        QTest::newRow("lowest") << 0 << 0;
        QTest::newRow("highest") << 9999 << 9999;
        QTest::newRow("below") << -1 << 0;
        QTest::newRow("above") << 10000 << 9999;
    }

    void persistencerange()
    {
        Drovalinte w;
        QFETCH(int, set);
        w.persistencevalue->setValue(set);
        QTEST(w.persistencevalue->value(), "kept");
    }

    // Right after set-up: everything visible, the three inner pages
    // disabled, no box with a current item.
    void stateaftersetup()
    {
        Drovalinte w;
        // These three are disabled in their own right. Widgets inside them are disabled only
        // through their parent and do not carry the attribute tested below.
        const QList<QWidget *> disabled{w.optionslayer, w.rebootlayer, w.progresslayer};
        for (QWidget *widget : w.findChildren<QWidget *>()) {
            if (widget->objectName().isEmpty() || widget->objectName().startsWith(QLatin1String("qt_")))
                continue; // the parts widgets make of themselves
            // The window is never shown here, so isVisible() would be false throughout. isHidden()
            // tells only whether a widget was hidden explicitly.
            QVERIFY2(!widget->isHidden(), qPrintable(widget->objectName()));
            QCOMPARE(widget->testAttribute(Qt::WA_ForceDisabled), disabled.contains(widget));
        }
        // An index of -1 means that no item is current, as in an empty box.
        QCOMPARE(w.distroselect->currentIndex(), -1);
        QCOMPARE(w.dverselect->currentIndex(), -1);
        QVERIFY(w.radioDistro->isChecked());
        QVERIFY(w.OptionEnter->text().isEmpty() && w.FloppyPath->text().isEmpty());
    }

    // Links in the descriptions, the last page and the progress lines open
    // in the desktop's browser.
    void linksopenoutside()
    {
        Drovalinte w;
        QVERIFY(w.intromessage->openExternalLinks());
        QVERIFY(w.rebootmsgtext->openExternalLinks());
        for (QLabel *label : {w.pdesc1, w.pdesc2, w.pdesc3, w.pdesc4, w.pdesc5})
            QVERIFY(label->openExternalLinks());
    }

    // The OK button runs the form's checks (its slot is connected by name).
    void okbuttonchecks()
    {
        Drovalinte w;
        w.preparemainform({});
        // Cleared after the preparation, so that entries it may have put there are gone when OK is
        // clicked.
        w.driveselect->clear(); // no USB drive, whatever this machine has
        // Set up before the click, because the warning box holds click() until somebody answers
        // it.
        testsupport::PromptAnswerer answerer({QMessageBox::Ok});
        w.okbutton->click();
        // Comparing the whole list also shows that no second box followed the first.
        QCOMPARE(answerer.titles, QStringList{QStringLiteral("Insert a USB flash drive")});
    }

    void shortcutsandbuddies()
    {
        Drovalinte w;
        QCOMPARE(w.okbutton->shortcut(), QKeySequence(Qt::Key_Return));
        QCOMPARE(w.cancelbutton->shortcut(), QKeySequence(Qt::Key_Escape));
        // A label's mnemonic moves the focus to its buddy, so a wrong buddy here would send the
        // Alt keys tested in mnemonics() to another field.
        QCOMPARE(w.labelkernel->buddy(), w.KernelPath);
        QCOMPARE(w.labeloption->buddy(), w.OptionEnter);
        QCOMPARE(w.labelinitrd->buddy(), w.InitrdPath);
        QCOMPARE(w.labeltype->buddy(), w.typeselect);
        QCOMPARE(w.labeldrive->buddy(), w.driveselect);
    }

    // Initrd answers to R and Drive to V, so the five keys differ from each other.
    void mnemonics_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("buddy");
        QTest::newRow("Kernel") << int(Qt::Key_K) << "KernelPath";
        QTest::newRow("Options") << int(Qt::Key_O) << "OptionEnter";
        QTest::newRow("Initrd") << int(Qt::Key_R) << "InitrdPath";
        QTest::newRow("Type") << int(Qt::Key_T) << "typeselect";
        QTest::newRow("Drive") << int(Qt::Key_V) << "driveselect";
    }

    void mnemonics()
    {
        QFETCH(int, key);
        Drovalinte w;
        // This layer starts out disabled, and a disabled field cannot take the focus.
        w.optionslayer->setEnabled(true);
        w.secondlayer->hide();
        w.show();
        QApplication::setActiveWindow(&w);
        // Shortcuts are only acted on in the active window, so the key must wait until the window
        // system has made it so.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key(key), Qt::AltModifier);
        // Without a focused widget this is null, and the next line would crash instead of failing.
        QVERIFY(QApplication::focusWidget());
        QTEST(QApplication::focusWidget()->objectName(), "buddy");
    }

    void escapecancels()
    {
        Drovalinte w;
        w.secondlayer->hide();
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The spy has to be in place before the key is sent, or the click could go uncounted.
        QSignalSpy clicked(w.cancelbutton, &QPushButton::clicked);
        QTest::keyClick(&w, Qt::Key_Escape);
        QTRY_COMPARE(clicked.count(), 1); // a shortcut clicks after a short animation
        QVERIFY(!w.isVisible()); // Cancel closes the window
    }

    // The list gives 21 names and so 20 pairs to check. The step from the last one back to the
    // first is not part of the test.
    void taborder()
    {
        Drovalinte w;
        const QStringList order{"radioDistro", "distroselect", "dverselect", "radioFloppy", "diskimagetypeselect",
                                "FloppyPath", "FloppyFileSelector", "radioManual", "KernelPath", "KernelFileSelector",
                                "InitrdPath", "InitrdFileSelector", "OptionEnter", "CfgFileSelector", "typeselect",
                                "driveselect", "okbutton", "cancelbutton", "fexitbutton", "intromessage",
                                "rebootmsgtext"};
        // Walking the focus chain from each, the next listed widget met is
        // the one after it (inner parts of a widget may come between).
        for (int i = 0; i + 1 < order.size(); ++i) {
            QWidget *widget = w.findChild<QWidget *>(order[i]);
            QString next;
            // The focus chain is a ring, so the walk ends at its starting point at the latest. If
            // no listed widget was met by then, next is still empty and the comparison fails.
            for (QWidget *step = widget->nextInFocusChain(); step != widget; step = step->nextInFocusChain()) {
                if (order.contains(step->objectName())) {
                    next = step->objectName();
                    break;
                }
            }
            QCOMPARE(next, order[i + 1]);
        }
    }

    void imagetype_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("type");
        QTest::newRow("iso") << "/x/image.iso" << "ISO";
        QTest::newRow("IMG") << "/x/disk.IMG" << "Floppy";
        QTest::newRow("flp") << "/x/x.flp" << "Floppy";
        // Both endings are present, and the one further to the right decides.
        QTest::newRow("both: the later wins") << "/x/archive.iso.img" << "Floppy";
        // The ending need not be the last one, and case does not matter: .ISO before .gz still
        // gives ISO.
        QTest::newRow("complete suffix") << "/x/a.ISO.gz" << "ISO";
        // Only the file name counts; a dot in the name of a directory above it gives no type.
        QTest::newRow("dot in a directory only") << "/x.iso/file" << "";
        QTest::newRow("no dot") << "/x/image" << "";
        QTest::newRow("cancelled") << "" << "";
    }

    void imagetype()
    {
        QFETCH(QString, path);
        QTEST(filechoice::imagetypefor(path, QStringLiteral("ISO"), QStringLiteral("Floppy")), "type");
    }

    // The type before is an index into the two items added by the test: 0 is ISO and 1 is Floppy.
    // A file name without a known ending leaves that choice as it was.
    void diskimagechooser_data()
    {
        QTest::addColumn<QString>("file"); // "" cancels the dialog
        QTest::addColumn<int>("typebefore");
        QTest::addColumn<QString>("typeafter");
        QTest::newRow("iso") << "image.iso" << 1 << "ISO";
        QTest::newRow("IMG") << "disk.IMG" << 0 << "Floppy";
        QTest::newRow("iso.img") << "archive.iso.img" << 0 << "Floppy";
        QTest::newRow("no dot keeps ISO") << "nodot" << 0 << "ISO";
        QTest::newRow("no dot keeps Floppy") << "nodot" << 1 << "Floppy";
        QTest::newRow("cancelled") << "" << 1 << "Floppy";
    }

    void diskimagechooser()
    {
        QFETCH(QString, file);
        QFETCH(int, typebefore);
        Drovalinte w;
        w.optionslayer->setEnabled(true); // as the window preparation leaves it
        w.diskimagetypeselect->addItems({QStringLiteral("ISO"), QStringLiteral("Floppy")});
        w.diskimagetypeselect->setCurrentIndex(typebefore);
        // Set after the box, because changing the disk image type selects radioFloppy by itself.
        // Starting from another radio button lets the last check show that the chooser did the
        // selecting.
        w.radioDistro->setChecked(true);
        // Old text makes the cancelled row meaningful: an empty result shows that the field was
        // cleared and not just left alone.
        w.FloppyPath->setText(QStringLiteral("earlier"));
        const QString path = file.isEmpty() ? QString() : makefile(file);
        DialogAnswerer answer(path);
        w.FloppyFileSelector->click();
        QVERIFY(answer.seen);
        QCOMPARE(answer.title, QStringLiteral("Open Disk Image File"));
        QCOMPARE(answer.directory, QDir::homePath());
        QCOMPARE(answer.filters, QStringList({"All Files (*)", "ISO (*.iso)", "Floppy (*.img)"}));
        QVERIFY(answer.readonly);
        QTEST(w.diskimagetypeselect->currentText(), "typeafter");
        QCOMPARE(w.FloppyPath->text(), QDir::toNativeSeparators(path));
        // Holds for the cancelled row as well: using the chooser selects its radio button even
        // when no file was picked.
        QVERIFY(w.radioFloppy->isChecked());
    }

    void kernelandinitrdchoosers_data()
    {
        QTest::addColumn<bool>("initrd");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("kernel") << false << false;
        QTest::newRow("kernel cancelled") << false << true;
        QTest::newRow("initrd") << true << false;
        QTest::newRow("initrd cancelled") << true << true;
    }

    void kernelandinitrdchoosers()
    {
        QFETCH(bool, initrd);
        QFETCH(bool, cancel);
        Drovalinte w;
        w.optionslayer->setEnabled(true); // as the window preparation leaves it
        // Both choosers behave alike, so one test body serves them and the flag picks the field,
        // the button and the expected title.
        QLineEdit *field = initrd ? w.InitrdPath : w.KernelPath;
        field->setText(QStringLiteral("earlier"));
        const QString path = cancel ? QString() : makefile(QStringLiteral("vmlinuz"));
        DialogAnswerer answer(path);
        (initrd ? w.InitrdFileSelector : w.KernelFileSelector)->click();
        QVERIFY(answer.seen);
        QCOMPARE(answer.title, initrd ? QStringLiteral("Open Initrd File") : QStringLiteral("Open Kernel File"));
        QCOMPARE(answer.filters, QStringList{QStringLiteral("All Files (*)")});
        QCOMPARE(answer.directory, QDir::homePath());
        QVERIFY(answer.readonly);
        // On the cancelled rows path is empty, so the earlier text must be gone.
        QCOMPARE(field->text(), path);
        QVERIFY(w.radioManual->isChecked());
    }

    void configchooser_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: cancel the dialog
        QTest::addColumn<QString>("options");
        QTest::newRow("syslinux append") << QByteArray("label live\n  kernel /vmlinuz\n  append quiet splash\n")
                                         << "quiet splash";
        // The GRUB kernel line comes first in the file and has options too, yet the append line
        // decides.
        QTest::newRow("append wins over GRUB")
            << QByteArray("title x\nkernel /vmlinuz grubopt\nlabel y\nappend quiet splash\n") << "quiet splash";
        // The word after kernel is the image and is dropped; what follows it, ro quiet, are the
        // options.
        QTest::newRow("GRUB kernel line") << QByteArray("title x\nkernel /vmlinuz ro quiet\n") << "ro quiet";
        QTest::newRow("no options") << QByteArray("# nothing\n") << "";
        QTest::newRow("cancelled") << QByteArray() << "";
    }

    void configchooser()
    {
        QFETCH(QByteArray, content);
        Drovalinte w;
        w.optionslayer->setEnabled(true); // as the window preparation leaves it
        w.OptionEnter->setText(QStringLiteral("earlier"));
        // Empty content stands for a cancelled dialog, so a row cannot describe an empty file.
        // That is why the row without options uses a comment line.
        const QString path = content.isEmpty() ? QString() : makefile(QStringLiteral("syslinux.cfg"), content);
        DialogAnswerer answer(path);
        w.CfgFileSelector->click();
        QVERIFY(answer.seen);
        QCOMPARE(answer.title, QStringLiteral("Open Bootloader Config File"));
        QCOMPARE(answer.filters, QStringList{QStringLiteral("All Files (*)")});
        QVERIFY(answer.readonly);
        QTEST(w.OptionEnter->text(), "options");
        QVERIFY(w.radioManual->isChecked());
    }

    // Changing the selection in a box also picks the radio button of its group, so the user need
    // not click both.
    void boxesselecttheirradio()
    {
        Drovalinte w;
        w.dverselect->addItems({QStringLiteral("1"), QStringLiteral("2")});
        w.diskimagetypeselect->addItems({QStringLiteral("ISO"), QStringLiteral("Floppy")});
        // Comes after the items are added, because the first item added to an empty box becomes
        // current and that change may already move the radio selection. The step from index 0 to 1
        // below is then a real change.
        w.radioManual->setChecked(true);
        w.dverselect->setCurrentIndex(1);
        QVERIFY(w.radioDistro->isChecked());
        w.diskimagetypeselect->setCurrentIndex(1);
        QVERIFY(w.radioFloppy->isChecked());
    }

    // Cancel on the first page and Exit on the last end the process with
    // status 0.  Each runs in a child process (this test program again, with
    // DROVALINTE_FORM_CHILD set), since ending is what is tested.
    void closeendsprocess_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Cancel") << "cancelbutton";
        QTest::newRow("Exit") << "fexitbutton";
    }

    void closeendsprocess()
    {
        QFETCH(QString, button);
        // The same function serves both sides: with the variable set it is the child that closes
        // the window, without it the parent that starts the child and judges how it ended.
        if (qEnvironmentVariableIsSet("DROVALINTE_FORM_CHILD")) {
            Drovalinte w;
            // The receiver is w, so the connection lasts no longer than the window.
            connect(qApp, &QGuiApplication::lastWindowClosed, &w, &Drovalinte::killApplication);
            // This page starts out disabled, and click() does nothing on a disabled button, so
            // Exit would never fire.
            w.rebootlayer->setEnabled(true); // the last page, as after an install
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            // The application tells of its last window only while its event
            // loop runs, as in the program.
            QTimer::singleShot(0, w.findChild<QPushButton *>(button), &QPushButton::click);
            // A way out if the click does not end the process: the loop stops after five seconds
            // and the QFAIL below reports it.
            QTimer::singleShot(5000, qApp, &QCoreApplication::quit);
            QCoreApplication::exec();
            QFAIL("the process did not end");
        }
        QProcess child;
        // Starts from the full current environment, so the child gets the same display and library
        // settings as this process.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DROVALINTE_FORM_CHILD"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        // The argument names one function and one row, such as closeendsprocess:Cancel, so the
        // child runs nothing else.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("closeendsprocess:") + QString::fromLatin1(QTest::currentDataTag())});
        // The limit is well above the child's own five seconds, so a child that fails to end can
        // still report that itself.
        QVERIFY(child.waitForFinished(30000));
        const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
        // Checked before the exit code, which has no meaning after a crash.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        // Ended in the middle of the test function, before any verdict.
        QVERIFY2(!output.contains(QLatin1String("Totals:")), qPrintable(output));
        // Output without a summary would also come from a child that never got going. The opening
        // line proves that the test program really started.
        QVERIFY2(output.contains(QLatin1String("Start testing of TestForm")), qPrintable(output));
    }
};

DROVALINTE_TEST_MAIN(TestForm, 0)
#include "tst_form.moc"
