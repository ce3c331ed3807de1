// The main window's form and its simple slots: every object in its place with
// its class, parent and properties, the texts, buddies and tab order, the
// file choosers, the radio selection, and Cancel and Exit ending the process.
#include "support/testsupport.h"
#include "app/drovalinte.h"
#include "app/filechoice.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using Member = QObject *(*)(Drovalinte &);
#define MEMBER(name) #name, [](Drovalinte &w) -> QObject * { return w.name; }

// One object of the form.  parent: the parent widget, or for a layout the
// widget it is installed on or the layout that holds it.  container: the
// layout the object is placed in; place: "row,column,rowspan,columnspan" in
// a grid, the position in a box layout, "" for none.
struct FormObject
{
    const char *name;
    Member member;
    const char *classname;
    const char *parent;
    const char *container;
    const char *place;
};

const FormObject formobjects[] = {
    {MEMBER(gridLayout), "QGridLayout", "Drovalinteui", "", ""},
    {MEMBER(firstlayer), "QWidget", "Drovalinteui", "gridLayout", "1,1,1,1"},
    {MEMBER(gridLayout_2), "QGridLayout", "firstlayer", "", ""},
    {MEMBER(radioDistro), "QRadioButton", "firstlayer", "gridLayout_2", "0,0,1,1"},
    {MEMBER(distrolayout), "QHBoxLayout", "gridLayout_2", "gridLayout_2", "0,1,1,1"},
    {MEMBER(distroselect), "QComboBox", "firstlayer", "distrolayout", "0"},
    {MEMBER(dverselect), "QComboBox", "firstlayer", "distrolayout", "1"},
    {MEMBER(intromessage), "QTextBrowser", "firstlayer", "gridLayout_2", "1,0,1,2"},
    {MEMBER(radioLayout), "QVBoxLayout", "gridLayout_2", "gridLayout_2", "2,0,1,1"},
    {MEMBER(radioButtonLayout), "QVBoxLayout", "radioLayout", "radioLayout", "0"},
    {MEMBER(radioFloppy), "QRadioButton", "firstlayer", "radioButtonLayout", "0"},
    {MEMBER(radioManual), "QRadioButton", "firstlayer", "radioButtonLayout", "1"},
    {MEMBER(optionslayer), "QWidget", "firstlayer", "gridLayout_2", "2,1,1,1"},
    {MEMBER(horizontalLayout), "QHBoxLayout", "optionslayer", "", ""},
    {MEMBER(labelslayout), "QVBoxLayout", "horizontalLayout", "horizontalLayout", "0"},
    {MEMBER(diskimagetypeselect), "QComboBox", "optionslayer", "labelslayout", "0"},
    {MEMBER(labelkernel), "QLabel", "optionslayer", "labelslayout", "1"},
    {MEMBER(labeloption), "QLabel", "optionslayer", "labelslayout", "2"},
    {MEMBER(inputlayout), "QVBoxLayout", "horizontalLayout", "horizontalLayout", "1"},
    {MEMBER(FloppyPath), "QLineEdit", "optionslayer", "inputlayout", "0"},
    {MEMBER(kernellayout), "QHBoxLayout", "inputlayout", "inputlayout", "1"},
    {MEMBER(KernelPath), "QLineEdit", "optionslayer", "kernellayout", "0"},
    {MEMBER(KernelFileSelector), "QPushButton", "optionslayer", "kernellayout", "1"},
    {MEMBER(labelinitrd), "QLabel", "optionslayer", "kernellayout", "2"},
    {MEMBER(InitrdPath), "QLineEdit", "optionslayer", "kernellayout", "3"},
    {MEMBER(OptionEnter), "QLineEdit", "optionslayer", "inputlayout", "2"},
    {MEMBER(buttonslayout), "QVBoxLayout", "horizontalLayout", "horizontalLayout", "2"},
    {MEMBER(FloppyFileSelector), "QPushButton", "optionslayer", "buttonslayout", "0"},
    {MEMBER(InitrdFileSelector), "QPushButton", "optionslayer", "buttonslayout", "1"},
    {MEMBER(CfgFileSelector), "QPushButton", "optionslayer", "buttonslayout", "2"},
    {MEMBER(persistencelayout), "QHBoxLayout", "gridLayout_2", "gridLayout_2", "3,0,1,2"},
    {MEMBER(persistencelabel), "QLabel", "firstlayer", "persistencelayout", "0"},
    {MEMBER(persistencevalue), "QSpinBox", "firstlayer", "persistencelayout", "1"},
    {MEMBER(persistenceMBlabel), "QLabel", "firstlayer", "persistencelayout", "2"},
    {MEMBER(targetlayout), "QHBoxLayout", "gridLayout_2", "gridLayout_2", "4,0,1,2"},
    {MEMBER(labeltype), "QLabel", "firstlayer", "targetlayout", "0"},
    {MEMBER(typeselect), "QComboBox", "firstlayer", "targetlayout", "1"},
    {MEMBER(labeldrive), "QLabel", "firstlayer", "targetlayout", "2"},
    {MEMBER(driveselect), "QComboBox", "firstlayer", "targetlayout", "3"},
    {MEMBER(okbutton), "QPushButton", "firstlayer", "targetlayout", "4"},
    {MEMBER(cancelbutton), "QPushButton", "firstlayer", "targetlayout", "5"},
    {MEMBER(secondlayer), "QWidget", "Drovalinteui", "gridLayout", "0,0,2,2"},
    {MEMBER(oldsecondlayer), "QGridLayout", "secondlayer", "", ""},
    {MEMBER(rebootlayer), "QWidget", "secondlayer", "oldsecondlayer", "1,0,1,1"},
    {MEMBER(verticalLayout_4), "QVBoxLayout", "rebootlayer", "", ""},
    {MEMBER(rebootmsgtext), "QTextBrowser", "rebootlayer", "verticalLayout_4", "0"},
    {MEMBER(exitbuttonslayout), "QHBoxLayout", "verticalLayout_4", "verticalLayout_4", "1"},
    {MEMBER(fexitbutton), "QPushButton", "rebootlayer", "exitbuttonslayout", "0"},
    {MEMBER(progresslayer), "QWidget", "secondlayer", "oldsecondlayer", "2,0,1,1"},
    {MEMBER(verticalLayout_5), "QVBoxLayout", "progresslayer", "", ""},
    {MEMBER(pdesc5), "QLabel", "progresslayer", "verticalLayout_5", "0"},
    {MEMBER(pdesc4), "QLabel", "progresslayer", "verticalLayout_5", "1"},
    {MEMBER(pdesc3), "QLabel", "progresslayer", "verticalLayout_5", "2"},
    {MEMBER(pdesc2), "QLabel", "progresslayer", "verticalLayout_5", "3"},
    {MEMBER(pdesc1), "QLabel", "progresslayer", "verticalLayout_5", "4"},
    {MEMBER(tprogress), "QProgressBar", "progresslayer", "verticalLayout_5", "5"},
    {MEMBER(statuslayout), "QVBoxLayout", "oldsecondlayer", "oldsecondlayer", "0,0,1,1"},
    {MEMBER(sdesc1), "QLabel", "secondlayer", "statuslayout", "0"},
    {MEMBER(sdesc2), "QLabel", "secondlayer", "statuslayout", "1"},
    {MEMBER(sdesc3), "QLabel", "secondlayer", "statuslayout", "2"},
    {MEMBER(sdesc4), "QLabel", "secondlayer", "statuslayout", "3"},
    {MEMBER(sdesc5), "QLabel", "secondlayer", "statuslayout", "4"},
};

// The layout that holds object (a widget or a layout), with its place there.
QLayout *containerof(QWidget &window, QObject *object, QString *place)
{
    for (QLayout *layout : window.findChildren<QLayout *>()) {
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem *item = layout->itemAt(i);
            if (item->widget() != object && item->layout() != object)
                continue;
            if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
                int row, column, rowspan, columnspan;
                grid->getItemPosition(i, &row, &column, &rowspan, &columnspan);
                *place = QStringLiteral("%1,%2,%3,%4").arg(row).arg(column).arg(rowspan).arg(columnspan);
            } else {
                *place = QString::number(i);
            }
            return layout;
        }
    }
    return nullptr;
}

QString parentname(QObject *object)
{
    if (auto *widget = qobject_cast<QWidget *>(object))
        return widget->parentWidget() ? widget->parentWidget()->objectName() : QString();
    return object->parent() ? object->parent()->objectName() : QString();
}

void comparepolicy(QWidget *widget, QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical,
                   int hstretch = 0, int vstretch = 0)
{
    const QSizePolicy policy = widget->sizePolicy();
    QCOMPARE(policy.horizontalPolicy(), horizontal);
    QCOMPARE(policy.verticalPolicy(), vertical);
    QCOMPARE(policy.horizontalStretch(), hstretch);
    QCOMPARE(policy.verticalStretch(), vstretch);
}

// Answers the file dialogs that open while it exists: picks path, or
// cancels when path is empty.  Notes the dialog's title, directory, filters
// and read-only option.
class DialogAnswerer
{
public:
    QString title;
    QString directory;
    QStringList filters;
    bool readonly = false;
    bool seen = false;

    explicit DialogAnswerer(const QString &path)
    {
        QObject::connect(&timer, &QTimer::timeout, [this, path] { answer(path); });
        timer.start(20);
    }

private:
    QTimer timer;

    void answer(const QString &path)
    {
        QWidget *modal = QApplication::activeModalWidget();
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog) {
            if (modal)
                qWarning() << "unexpected box:" << modal->windowTitle();
            return;
        }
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
            if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                name->setText(path);
            else
                dialog->selectFile(path);
        } else {
            QMetaObject::invokeMethod(dialog, "accept");
        }
    }
};

} // namespace

class TestForm : public QObject
{
    Q_OBJECT

    QTemporaryDir files;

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

    void everyobjectinitsplace()
    {
        Drovalinte w;
        QCOMPARE(w.objectName(), QStringLiteral("Drovalinteui"));
        for (const FormObject &row : formobjects) {
            const QString name = QLatin1String(row.name);
            QObject *object = row.member(w);
            QVERIFY2(object, row.name);
            QCOMPARE(object->objectName(), name);
            QCOMPARE(w.findChild<QObject *>(name), object);
            QVERIFY2(object->inherits(row.classname) && QLatin1String(object->metaObject()->className()) == QLatin1String(row.classname),
                     row.name);
            QCOMPARE(parentname(object), QLatin1String(row.parent));
            QString place;
            QLayout *container = containerof(w, object, &place);
            QCOMPARE(container ? container->objectName() : QString(), QLatin1String(row.container));
            QCOMPARE(place, QLatin1String(row.place));
        }
        // Layouts installed on a widget.
        QCOMPARE(w.layout(), w.gridLayout);
        QCOMPARE(w.firstlayer->layout(), w.gridLayout_2);
        QCOMPARE(w.optionslayer->layout(), w.horizontalLayout);
        QCOMPARE(w.secondlayer->layout(), w.oldsecondlayer);
        QCOMPARE(w.rebootlayer->layout(), w.verticalLayout_4);
        QCOMPARE(w.progresslayer->layout(), w.verticalLayout_5);
        // The spacer below the two radio buttons.
        QCOMPARE(w.radioLayout->count(), 2);
        QCOMPARE(w.radioLayout->itemAt(1)->spacerItem(), w.radiospacer);
        QCOMPARE(w.radiospacer->sizeHint(), QSize(20, 28));
        QCOMPARE(w.radiospacer->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
        QCOMPARE(w.radiospacer->sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
    }

    // The window's slots, in declaration order, with their access; it has
    // no signals and no properties of its own.
    void slottable()
    {
        const QMetaObject &meta = Drovalinte::staticMetaObject;
        const QStringList expected{
            "on_distroselect_currentIndexChanged(int)", "on_typeselect_currentIndexChanged(int)",
            "on_dverselect_currentIndexChanged()", "on_diskimagetypeselect_currentIndexChanged()",
            "on_FloppyFileSelector_clicked()", "on_KernelFileSelector_clicked()", "on_InitrdFileSelector_clicked()",
            "on_CfgFileSelector_clicked()", "on_cancelbutton_clicked()", "on_fexitbutton_clicked()",
            "dlprogressupdate(int,int)", "dlprogressupdate64(qlonglong,qlonglong)",
            "cpprogressupdate64(qlonglong,qlonglong)",
            "on_okbutton_clicked()", "killApplication()"};
        QStringList declared;
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
            const QMetaMethod method = meta.method(i);
            QCOMPARE(method.methodType(), QMetaMethod::Slot);
            declared << QString::fromLatin1(method.methodSignature());
            QCOMPARE(method.access(), declared.size() <= 10 ? QMetaMethod::Private : QMetaMethod::Public);
        }
        QCOMPARE(declared, expected);
        QCOMPARE(meta.propertyCount(), meta.propertyOffset());
    }

    void properties()
    {
        Drovalinte w;
        QCOMPARE(w.size(), QSize(524, 360));
        QCOMPARE(w.minimumSize(), QSize(524, 360));
        QCOMPARE(w.gridLayout->contentsMargins(), QMargins(0, 0, 0, 0));
        QCOMPARE(w.horizontalLayout->contentsMargins(), QMargins(0, 0, 0, 0));
        // The other margins are the toolkit's: the style's for a layout on a
        // widget, none for one inside another layout.
        QWidget plain;
        auto *outer = new QVBoxLayout(new QWidget(&plain));
        auto *inner = new QHBoxLayout;
        outer->addLayout(inner);
        QMargins nested = inner->contentsMargins();
        nested.setLeft(300);
        QCOMPARE(w.exitbuttonslayout->contentsMargins(), nested);
        for (QLayout *layout : {(QLayout *)w.gridLayout_2, (QLayout *)w.oldsecondlayer, (QLayout *)w.verticalLayout_4,
                                (QLayout *)w.verticalLayout_5})
            QCOMPARE(layout->contentsMargins(), outer->contentsMargins());
        QVERIFY(outer->contentsMargins().left() > 0);

        comparepolicy(w.radioDistro, QSizePolicy::Preferred, QSizePolicy::Fixed);
        QCOMPARE(w.radioDistro->minimumSize(), QSize(120, 0));
        QVERIFY(w.radioDistro->isChecked());
        comparepolicy(w.distroselect, QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
        comparepolicy(w.dverselect, QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
        comparepolicy(w.typeselect, QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
        comparepolicy(w.driveselect, QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
        comparepolicy(w.intromessage, QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
        QCOMPARE(w.intromessage->minimumSize(), QSize(0, 30));
        for (QTextBrowser *browser : {w.intromessage, w.rebootmsgtext}) {
            QCOMPARE(browser->styleSheet(), QStringLiteral("background-color: transparent;"));
            QCOMPARE(browser->frameShape(), QFrame::NoFrame);
            QCOMPARE(browser->frameShadow(), QFrame::Plain);
            QVERIFY(browser->openExternalLinks());
        }
        QCOMPARE(w.rebootmsgtext->lineWidth(), 0);
        QCOMPARE(w.radioFloppy->minimumSize(), QSize(0, 25));
        QCOMPARE(w.radioManual->minimumSize(), QSize(0, 30));
        comparepolicy(w.labelkernel, QSizePolicy::Preferred, QSizePolicy::Preferred);
        QCOMPARE(w.labelkernel->minimumSize(), QSize(50, 0));
        QCOMPARE(w.labeloption->minimumSize(), QSize(50, 0));
        comparepolicy(w.KernelPath, QSizePolicy::Expanding, QSizePolicy::Fixed);
        comparepolicy(w.InitrdPath, QSizePolicy::Expanding, QSizePolicy::Fixed, 0, 20);
        for (QPushButton *button : {w.KernelFileSelector, w.FloppyFileSelector, w.InitrdFileSelector, w.CfgFileSelector}) {
            comparepolicy(button, QSizePolicy::Fixed, QSizePolicy::Fixed, 25, 25);
            QCOMPARE(button->minimumSize(), QSize(25, 25));
            QVERIFY(!button->acceptDrops());
        }
        comparepolicy(w.persistencevalue, QSizePolicy::Expanding, QSizePolicy::Fixed);
        QCOMPARE(w.persistencevalue->suffix(), QString());
        comparepolicy(w.tprogress, QSizePolicy::Expanding, QSizePolicy::Preferred);
        QCOMPARE(w.tprogress->minimumSize(), QSize(0, 20));
        QCOMPARE(w.tprogress->value(), 24);
        QCOMPARE(w.tprogress->minimum(), 0);
        QCOMPARE(w.tprogress->maximum(), 100);
        for (QLabel *label : {w.pdesc1, w.pdesc2, w.pdesc3, w.pdesc4, w.pdesc5})
            QVERIFY(label->openExternalLinks());
    }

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
    // disabled, no box with a current item, no slot run.
    void stateaftersetup()
    {
        Drovalinte w;
        const QList<QObject *> disabled{w.optionslayer, w.rebootlayer, w.progresslayer};
        for (const FormObject &row : formobjects) {
            auto *widget = qobject_cast<QWidget *>(row.member(w));
            if (!widget)
                continue;
            QVERIFY2(!widget->isHidden(), row.name);
            QCOMPARE(widget->testAttribute(Qt::WA_ForceDisabled), disabled.contains(widget));
        }
        QCOMPARE(w.distroselect->currentIndex(), -1);
        QCOMPARE(w.dverselect->currentIndex(), -1);
        QVERIFY(w.radioDistro->isChecked());
        QVERIFY(w.OptionEnter->text().isEmpty() && w.FloppyPath->text().isEmpty());
    }

    void keepsanobjectname()
    {
        QWidget plain;
        plain.setObjectName(QStringLiteral("mine"));
        Ui::Drovalinteui form;
        form.setupUi(&plain);
        QCOMPARE(plain.objectName(), QStringLiteral("mine"));
    }

    void texts_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("text");
        const QString persistencetip = QStringLiteral(
            "Space to reserve for user files which are preserved across reboots. Works only for LiveUSBs for Ubuntu and "
            "derivatives. If value exceeds drive capacity, the maximum space available will be used.");
        const struct
        {
            const char *object, *property, *text;
        } rows[] = {
            {"Drovalinteui", "windowTitle", "Drovalinte"},
            {"radioDistro", "toolTip", "Select from a list of supported distributions"},
            {"radioDistro", "text", "&Distribution"},
            {"distroselect", "toolTip", "Select from a list of supported distributions"},
            {"dverselect", "toolTip", "Select the distribution version"},
            {"radioFloppy", "toolTip", "Specify a disk image file to load"},
            {"radioFloppy", "text", "Disk&image"},
            {"radioManual", "toolTip", "Manually specify a kernel and initrd to load"},
            {"radioManual", "text", "&Custom"},
            {"diskimagetypeselect", "toolTip", "Select the disk image type"},
            {"labelkernel", "toolTip", "Specify a kernel file to load"},
            {"labelkernel", "text", "&Kernel:"},
            {"labeloption", "toolTip", "Specify parameters and options to pass to the kernel"},
            {"labeloption", "text", "&Options:"},
            {"FloppyPath", "toolTip", "Specify a floppy/hard disk image, or CD image (ISO) file to load"},
            {"KernelPath", "toolTip", "Specify a kernel file to load"},
            {"KernelPath", "text", ""},
            {"KernelFileSelector", "toolTip", "Select kernel file"},
            {"KernelFileSelector", "text", "..."},
            {"labelinitrd", "toolTip", "Specify an initrd file to load"},
            {"labelinitrd", "text", "Init&rd:"},
            {"InitrdPath", "toolTip", "Specify an initrd file to load"},
            {"OptionEnter", "toolTip", "Specify parameters and options to pass to the kernel"},
            {"FloppyFileSelector", "toolTip", "Select disk image file"},
            {"FloppyFileSelector", "text", "..."},
            {"InitrdFileSelector", "toolTip", "Select initrd file"},
            {"InitrdFileSelector", "text", "..."},
            {"CfgFileSelector", "toolTip", "Select syslinux.cfg or isolinux.cfg file"},
            {"CfgFileSelector", "text", "..."},
            {"persistencelabel", "text", "Space used to preserve files across reboots (Ubuntu only):"},
            {"persistenceMBlabel", "text", "MB"},
            {"labeltype", "toolTip", "Select the installation target type"},
            {"labeltype", "text", "&Type:"},
            {"typeselect", "toolTip", "Select the installation target type"},
            {"labeldrive", "toolTip", "Select the target drive to install to"},
            {"labeldrive", "text", "Dri&ve:"},
            {"driveselect", "toolTip", "Select the target drive to install to"},
            {"okbutton", "text", "OK"},
            {"cancelbutton", "text", "Cancel"},
            {"fexitbutton", "text", "Exit"},
            {"pdesc1", "text", ""},
            {"pdesc5", "text", ""},
            {"sdesc1", "text", "1. Downloading Files"},
            {"sdesc2", "text", "2. Extracting and Copying Files"},
            {"sdesc3", "text", "3. Installing Bootloader"},
            {"sdesc4", "text", "4. Installation Complete"},
            {"sdesc5", "text", ""},
        };
        for (const auto &row : rows)
            QTest::addRow("%s %s", row.object, row.property) << row.object << row.property << row.text;
        QTest::newRow("persistencelabel toolTip") << "persistencelabel" << "toolTip" << persistencetip;
        QTest::newRow("persistencevalue toolTip") << "persistencevalue" << "toolTip" << persistencetip;
    }

    void texts()
    {
        QFETCH(QString, object);
        QFETCH(QString, property);
        Drovalinte w;
        QObject *target = object == w.objectName() ? &w : w.findChild<QObject *>(object);
        QVERIFY(target);
        QTEST(target->property(property.toLatin1()).toString(), "text");
    }

    void shortcutsandbuddies()
    {
        Drovalinte w;
        QCOMPARE(w.okbutton->shortcut(), QKeySequence(Qt::Key_Return));
        QCOMPARE(w.cancelbutton->shortcut(), QKeySequence(Qt::Key_Escape));
        QCOMPARE(w.labelkernel->buddy(), w.KernelPath);
        QCOMPARE(w.labeloption->buddy(), w.OptionEnter);
        QCOMPARE(w.labelinitrd->buddy(), w.InitrdPath);
        QCOMPARE(w.labeltype->buddy(), w.typeselect);
        QCOMPARE(w.labeldrive->buddy(), w.driveselect);
    }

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
        w.optionslayer->setEnabled(true);
        w.secondlayer->hide();
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key(key), Qt::AltModifier);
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
        QSignalSpy clicked(w.cancelbutton, &QPushButton::clicked);
        QTest::keyClick(&w, Qt::Key_Escape);
        QTRY_COMPARE(clicked.count(), 1); // a shortcut clicks after a short animation
        QVERIFY(!w.isVisible()); // Cancel closes the window
    }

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
        QTest::newRow("both: the later wins") << "/x/archive.iso.img" << "Floppy";
        QTest::newRow("complete suffix") << "/x/a.ISO.gz" << "ISO";
        QTest::newRow("dot in a directory only") << "/x.iso/file" << "";
        QTest::newRow("no dot") << "/x/image" << "";
        QTest::newRow("cancelled") << "" << "";
    }

    void imagetype()
    {
        QFETCH(QString, path);
        QTEST(filechoice::imagetypefor(path, QStringLiteral("ISO"), QStringLiteral("Floppy")), "type");
    }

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
        w.radioDistro->setChecked(true);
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
        QCOMPARE(field->text(), path);
        QVERIFY(w.radioManual->isChecked());
    }

    void configchooser_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: cancel the dialog
        QTest::addColumn<QString>("options");
        QTest::newRow("syslinux append") << QByteArray("label live\n  kernel /vmlinuz\n  append quiet splash\n")
                                         << "quiet splash";
        QTest::newRow("append wins over GRUB")
            << QByteArray("title x\nkernel /vmlinuz grubopt\nlabel y\nappend quiet splash\n") << "quiet splash";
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

    void boxesselecttheirradio()
    {
        Drovalinte w;
        w.dverselect->addItems({QStringLiteral("1"), QStringLiteral("2")});
        w.diskimagetypeselect->addItems({QStringLiteral("ISO"), QStringLiteral("Floppy")});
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
        if (qEnvironmentVariableIsSet("DROVALINTE_FORM_CHILD")) {
            Drovalinte w;
            connect(qApp, &QGuiApplication::lastWindowClosed, &w, &Drovalinte::killApplication);
            w.rebootlayer->setEnabled(true); // the last page, as after an install
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            // The application tells of its last window only while its event
            // loop runs, as in the program.
            QTimer::singleShot(0, w.findChild<QPushButton *>(button), &QPushButton::click);
            QTimer::singleShot(5000, qApp, &QCoreApplication::quit);
            QCoreApplication::exec();
            QFAIL("the process did not end");
        }
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DROVALINTE_FORM_CHILD"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("closeendsprocess:") + QString::fromLatin1(QTest::currentDataTag())});
        QVERIFY(child.waitForFinished(30000));
        const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        // Ended in the middle of the test function, before any verdict.
        QVERIFY2(!output.contains(QLatin1String("Totals:")), qPrintable(output));
        QVERIFY2(output.contains(QLatin1String("Start testing of TestForm")), qPrintable(output));
    }
};

DROVALINTE_TEST_MAIN(TestForm, 0)
#include "tst_form.moc"
