// The main window, which is also the holder of the whole install state.
//
// The class is declared here once; its member functions are defined in the
// file of the subsystem they belong to (start-up and options in app/, drives,
// archives, configuration readers, extraction and boot loaders in install/,
// the install run, transfers and recipes in download/).  Rules that only turn
// text into text are plain functions in a library of their own (the
// *rules.cpp files and the other files CMakeLists.txt lists), which cannot
// reach this class, so tests call them without a window.
#pragma once

#include <QDeadlineTimer>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

#include "ui_drovalinte.h"
#include "app/options.h"

// The window's members take and give the values of the subsystems' rules;
// each file that calls them includes the rules' own header.
class QIODevice;
struct archivelisting;
struct menuentrylists;
struct sizedfilelist;

namespace archive {
struct batchmember;
struct batchoutcome;
} // namespace archive

namespace bootcfg {
struct targetnaming;
// The text of one member of an image, as install/bootcfg.h names it.
using membertext = std::function<QString(const QString &member)>;
} // namespace bootcfg

namespace drivework {
struct outcome;
} // namespace drivework

namespace external {
struct toolresult;
} // namespace external

namespace harddisk {
class savedfiles;
} // namespace harddisk

namespace placement {
struct rules;
} // namespace placement

namespace download {
class curltransfer;
struct fetchaddress;
struct fetchedtext;
enum class cutoff;
class namepattern;
} // namespace download

namespace recipes {
struct mirrorquery;
struct recipeplan;
struct recipewords;
} // namespace recipes

// Where an install goes.  Each item of the form's type box holds one as its
// data (as an int); the item texts are only what the box shows.  none: the
// box holds no item with a type.
enum class installkind { none, harddisk, usb };

class Drovalinte : public QWidget, public Ui::Drovalinteui
{
    Q_OBJECT

public:
    explicit Drovalinte(QWidget *parent = nullptr);
    ~Drovalinte() override;

private slots:
    void on_distroselect_currentIndexChanged(int distroselectIndex);
    void on_typeselect_currentIndexChanged(int typeselectIndex);
    void on_dverselect_currentIndexChanged();
    void on_diskimagetypeselect_currentIndexChanged();
    void on_FloppyFileSelector_clicked();
    void on_KernelFileSelector_clicked();
    void on_InitrdFileSelector_clicked();
    void on_CfgFileSelector_clicked();
    void on_cancelbutton_clicked();
    void on_fexitbutton_clicked();

protected:
    // While an install runs, asks whether to stop it; stopping ends the
    // running tool and then the program, with a failure status.
    void closeEvent(class QCloseEvent *event) override;

public slots:
    void dlprogressupdate(int dlbytes, int maxbytes);
    void dlprogressupdate64(qint64 dlbytes, qint64 maxbytes);
    void cpprogressupdate64(qint64 dlbytes, qint64 maxbytes);
    void on_okbutton_clicked();
    void killApplication();

public:
    // ---- install state ------------------------------------------------
    QString currentmarker;
    QString donemarker;
    QString tempdir;
    QString chosendistro;
    QString chosenversion;
    bool skipextraction = false;
    bool want64bit = false;
    bool wantlive = false;
    bool wantnetinstall = false;
    bool wanthdmedia = false;
    bool overwriteeverything = false;
    bool acceptlinks = false;
    bool skipspacechecks = false;
    bool hasnativecfg = false;
    bool fetchfailed = false;
    bool quitwhendone = false;
    bool testingdownload = false;
    bool issalt = false;
    bool redundanttopdir = false;
    QString topdirname;
    QString saltroot;
    int persistencemb = 0;
    QStringList nativecfgpaths;
    QString targetdrive;
    QString targetpath;
    installkind installtype = installkind::none;
    QString targetpartition;
    // The partition that holds the image's files, which the rewritten root
    // options name: the target partition on a USB drive, the device of "/"
    // on a hard disk (whose "/boot" may be a partition of its own).
    QString imagepartition;
    QString targetdisk;
    QString rootidentifier;
    QString volumelabel;
    QString rebootnote;
    QString kernelkeyword;
    QString kernelkind;
    QString kernelpath;
    QString kernelopts;
    QString initrdkeyword;
    QString initrdpath;
    QString initrdtail;
    QString initrdoptkeyword;
    QString archivertool;
    QStringList extrakernels;
    QStringList extrainitrds;
    QStringList extratitles;
    QStringList extraparams;
    QMap<QString, QString> grubvars;
    QString sfdisktool;
    QString blkidtool;
    QString volidtool;
    QString syslinuxtool;
    QString extlinuxtool;
    QString mke2fstool;
    QString mlabeltool;
    QString e2labeltool;
    bool targetisext = false;
    bool installrunning = false;  // from the install run's start to its result page
    QStringList keptfiles;        // existing files a person chose to keep

    // ---- operations, grouped by the file that defines them --------------
    // Each group is owned by its file; add a declaration to your own group.

    // app/options.cpp: window preparation, tool look-up, command-line keys
    // Answers true when the pairs ask for an unattended install.
    bool preparemainform(const OptionPairs &optionpairs);
    void resetrunflags();
    void lookuptools();
    QString requirecommand(const QString &program, const QString &mode, const QString &package);
    void choosediskimage(const QString &imagetype, const QString &path);
    void hidedistrosource();
    void hidecustomsource();
    [[noreturn]] void printlistandexit(class QComboBox *box, int first);
    // The install type of the type box's current item, and the choice of the
    // item that holds a type.
    installkind selectedinstallkind() const;
    void selectinstallkind(installkind kind);

    // app/drovalinte.cpp: the run stops before its end, because an unattended
    // run's answer stops it (status 1) or the person chose to (windowstatus);
    // a run that reports status lines prints "exitstatus:failed".
    [[noreturn]] void stoprun(int windowstatus);

    // app/validation.cpp: the OK button's checks
    // Runs the checks in order; at the first that fails shows its box and
    // answers false.
    bool checkform();

    // app/progress.cpp: progress page, copy with progress, out of space
    // (the step marks and the copy thread are in app/progress.h)
    void makestepcurrent(QLabel *step);
    void markstepdone(QLabel *step);
    void markstepdonedirectly(QLabel *step);
    // Both answer whether the whole file was copied.  A copy that makes no
    // progress for the stall time is given up (runcopythread says so in the
    // copier, whose child is left behind); copywithprogress then ends the
    // install there, as the drive takes nothing more.  With newonly the
    // destination is made anew (the copy fails where the name is taken);
    // failure, when given, gets the system's reason for a failed copy.
    bool copywithprogress(const QString &sourcepath, const QString &destpath, bool newonly = false,
                          QString *failure = nullptr);
    bool runcopythread(class copyfileT &copier);
    void lowspacecheck(const QString &dirpath);
    // The test of lowspacecheck, without the question.
    bool outofspaceat(const QString &dirpath) const;
    void askoutofspace(const QString &dirpath);
    // The clock of the slots' refresh rule: the wall clock's second (0-59)
    // unless a test sets its own.
    std::function<int()> progressclock;
    // Clock second of each progress slot's last page refresh.
    int dlprogresssecond = 0;
    int dlprogress64second = 0;
    int cpprogress64second = 0;

    // app/fileroutines.cpp: temporary files, deletion, resources
    // (uniquetempname, randtmpfile and the run's temporary directory are in
    // app/fileroutines.h)
    void deletefileobj(class QFile &file);
    void deletefilepath(const QString &filepath);
    // Asks before a file is replaced (unless overwriteeverything) and
    // deletes it on yes; answers whether the name is now free to write.
    bool askoverwrite(const QString &filepath);
    // These answer whether the file now holds what was asked for
    // (writeresource: also when a person chose to keep the existing file).
    // Each file is written (and flushed, but by copysmallfile) from a child
    // process under the stall watch (drivework): a drive that takes nothing
    // of it for the stall time ends the install.
    bool writeresource(const QString &resourcename, const QString &destination);
    bool rewritefilelines(const QString &filepath, const class QRegularExpression &pattern,
                          const QString &replacement);
    bool savetextfile(const QString &text, const QString &filepath);
    // A copy of a small file to a new name, which must be free (as
    // QFile::copy: a copy that fails is removed).
    bool copysmallfile(const QString &sourcepath, const QString &destpath);
    // content written to path as drivework::writefile does (flags, flush,
    // removeonfailure), from a child process under the stall watch.
    bool writedrivefile(const QString &path, const QByteArray &content, int flags, bool flush, bool removeonfailure);
    // How a write to path ended: given up for want of progress, it ends the
    // install (enddrivefault); else answers whether it was done.
    bool writtento(const QString &path, const drivework::outcome &written);
    QStringList createsubdirs(const QString &parentdir, const QStringList &names);

    // app/catalogue.cpp: the distribution catalogue
    void filldistrocatalogue();

    // app/customcatalogue.cpp: the catalogue of a custom build
    void fillcustomcatalogue();

    // install/drives.cpp: drives and devices
    QString readdevlabel(const QString &devicepath);
    QString readdevuuid(const QString &devicepath);
    QString devidentifier(const QString &devicepath);
    QString fstypeof(const QString &devicepath);  // the type tool's answer, e.g. "vfat"
    // "" when the USB target partition holds FAT or ext2/3/4, the file
    // systems the boot loader starts from; otherwise the failed step.
    QString unusabletarget();
    bool isextdevice(const QString &devicepath);
    // Labels the device: e2label on ext2/3/4; mlabel on FAT, a mounted FAT
    // unmounted for that moment and mounted again at the same place with the
    // same options.  volumelabel and a "LABEL=" root identifier take the new
    // label.  Answers "" or the step that failed; *mounted is false when the
    // device could not be mounted again.
    QString applydevlabel(const QString &devicepath, const QString &newlabel, bool *mounted = nullptr);
    bool runmlabel(const QString &devicepath, const QString &newlabel);  // true when mlabel exited with 0
    // The boot-loader step gives imagepartition the label the image's
    // options asked for, once (applydevlabel); "" when none was wanted.
    QString applywantedlabel(bool *mounted);
    // The label the image's options ask the target to get; the rewritten
    // options already name the target by it.
    QString wantedlabel;
    QString mountpointof(const QString &devicepath);
    QString deviceofmount(const QString &mountpoint);
    QStringList candidatedrives();
    void reloaddrivecombo();

    // install/archive.cpp: listing and extracting images with 7-Zip
    // An image 7-Zip cannot read lists as empty; failure then says why.
    archivelisting listarchive(const QString &imagepath, QString *failure = nullptr);
    // False when the member was not written: refused, kept by a person's
    // choice, or failed, and then extractfailure says why.
    bool extractone(const QString &member, const QString &destfile, const QString &imagepath);
    QString extractfailure;
    QStringList extractmany(const QString &imagepath, const QString &destprefix,
                            const sizedfilelist &sources, const QStringList &destnames);
    // Takes the members out together, one 7-Zip run for each file system
    // (and each few thousand names), into a staging directory there, and
    // puts each at its landed path; a run that fails leaves nothing behind,
    // and its members are then taken out one at a time.  The free-space
    // check follows each run.  onprogress learns the member being written
    // (an index into batch) and how far, in thousandths.
    QList<archive::batchoutcome> extractbatch(const QString &imagepath, const QList<archive::batchmember> &batch,
                                              const std::function<void(int, int)> &onprogress);
    // Takes one member out into a staging directory beside wanted (in the
    // resolved directory destdir) and puts it there; no questions.
    bool extractplaced(const QString &member, const QString &wanted, const QString &destdir,
                       const QString &imagepath);
    // Runs 7-Zip on a batch of members into outputdir, reporting progress.
    external::toolresult runbatch(const QString &imagepath, const QString &outputdir, const QStringList &members,
                                  const std::function<void(const QStringList &pieces)> &onpieces);
    // What a write below root may touch: on a hard disk nothing in the GRUB
    // directories, new names only in owneddirs and the target's own places,
    // and only the program's own files replaced.
    placement::rules targetrules(const QString &root);
    // Makes the directory path (normalised, relative to the resolved root)
    // one level at a time as far as the rules let it; answers the resolved
    // directory, or "" when a level is refused (which is named on standard
    // error for what, the member it is made for).  Every level it makes is
    // recorded in createdimagedirs.
    QString makeimagedir(const QString &root, const QString &path, const QString &what);
    // The same under rules made once for many members; the levels it makes
    // join rules.owneddirs too.
    QString makeimagedir(const QString &root, const QString &path, const QString &what, placement::rules &rules);
    // Names a member kept off the target, the place it would have taken and
    // why, on standard error.
    void noteskipped(const QString &what, const QString &place, const QString &why);
    // Puts what 7-Zip produced in its staging directory at wanted.
    bool placeproduced(const QString &member, const QString &produced, const QString &wanted,
                       const QString &stagingdir);
    QSet<QString> owneddirs;        // resolved: made by this install, or listed by an earlier one
    QSet<QString> ownfiles;         // resolved: an earlier install's files
    QStringList createdimagedirs;   // relative to targetdrive, in order of creation

    // install/kernelinitrd.cpp: kernel and initrd location
    // The member behind a menu path (kernelinitrd::locatefilepath).
    QString locatefilepath(const QString &menupath, const QStringList &members);
    QString locatekernel(const QString &imagepath, const sizedfilelist &files);
    QString locateinitrd(const QString &imagepath, const sizedfilelist &files);
    bool extractkernel(const QString &imagepath, const QString &destfile, const sizedfilelist &files);
    bool extractinitrd(const QString &imagepath, const QString &destfile, const sizedfilelist &files);

    // install/cfgscan.cpp: the boot-configuration readers' window side (the
    // readers themselves are bootcfg::cfgscanner, install/cfgscan.h)
    // A line source over the image's configuration files: on its first read
    // the members a scan may read are taken out together, in one 7-Zip run,
    // into a temporary directory that lives as long as the source; any other
    // member is taken out on its own when read.
    bootcfg::membertext imagecfgtexts(const QString &imagepath, const QStringList &listing);
    // Takes the scan's members of the image out into dir; answers those that
    // arrived as files.
    QSet<QString> takeoutcfgfiles(const QString &imagepath, const QStringList &listing, const QString &dir);
    // The scans, with a line source of their own or a shared one.
    QString getcfgkernelopts(const QString &archivepath, const QStringList &filelist);
    QString getcfgkernelopts(const QStringList &filelist, const bootcfg::membertext &texts);
    menuentrylists extractcfgentries(const QString &archivepath, const QStringList &filelist);
    menuentrylists extractcfgentries(const QStringList &filelist, const bootcfg::membertext &texts);
    // Options of a configuration file chosen by the user (chooser, "cfgfile"):
    // its first syslinux append options, else its GRUB legacy kernel options.
    QString cfgfilekerneloptions(const QString &cfgpath);
    // The target as the options see it (the device's label read while the
    // run knows none), and what reading them learnt: volumelabel,
    // rootidentifier and wantedlabel as they will be once it is applied.
    bootcfg::targetnaming targetnaming();
    void takenaming(const bootcfg::targetnaming &naming);

    // install/extraction.cpp: the ISO and rescue extraction steps
    // unwraplevel counts the images unwrapped on the way to this one.
    void extractiso(const QString &imagepath, int unwraplevel = 0);
    void extractrescueiso(const QString &imagepath);
    void unwrapmember(const QString &member, const QString &imagepath, int unwraplevel);
    void markextractionstep();
    // Lists the image into listing; an image that cannot be read is a
    // failed step, and the answer is false.
    bool listimage(const QString &imagepath, archivelisting &listing);
    // Hands a compressed, wrapped or rescue image on to its own step;
    // answers whether it did.
    bool passonimage(const QString &imagepath, const archivelisting &listing, int unwraplevel);
    // On a USB drive: the image's own syslinux configurations (an earlier
    // install's are removed first), which the boot-loader step rewrites.
    void findnativecfgs(const QStringList &destinations);
    // The options and menus of the image's configurations, then its kernel
    // and initrd as vlnkern and vlninit (a SaLT image: no menus, no initrd).
    void readbootentries(const QString &imagepath, const archivelisting &listing);
    // A rescue image's kernel, initrd, options and those of its menu entries
    // that have options.
    void readrescueentries(const QString &imagepath, const sizedfilelist &files);
    // Whether the rescue step may write name into dir (asking when a file
    // is there); a refusal is named on standard error.
    bool mayplacerescuefile(const QString &dir, const QString &name, bool exists);
    // What this layout wrote, kept for undolayout and written to the list
    // files.
    void recordlayout(const QStringList &written);
    void writelistfile(const QString &name, const QStringList &lines);
    // Starts the layout of an image: what the earlier install's list files
    // name becomes the program's own, and nothing is made yet.
    void beginlayout();
    // Makes the image's directories (relative to targetdrive) as far as the
    // rules let it; answers every directory made so far in this layout.
    QStringList createimagedirs(const QStringList &dirs);
    // Takes back what this layout put on a hard disk whose install failed:
    // the image's files and directories, the kernel and initrd it extracted,
    // and the list files as they were before.
    void undolayout();
    bool layoutbegun = false;
    QStringList layoutfiles;                 // relative to targetdrive, as listed
    QStringList layoutownfiles;              // "vlnkern", "vlninit" when extracted here
    QMap<QString, QByteArray> earlierlists;  // the list files found at the start

    // install/usbinstall.cpp: USB boot-loader set-up
    // Answers false when a step the drive cannot boot without failed; the
    // reason is then in usbinstallfailure.
    bool installtousb();
    QString usbinstallfailure;
    // Empty when the installer succeeded, else what went wrong.
    QString runbootloaderinstaller();
    bool hasbootloaderinstalled();
    // Sets the boot flag of the target partition; answers why it is not set
    // (empty when it is).
    QString setbootflag();
    // Writes the boot code to the whole disk and waits until the disk has
    // it; answers why not (empty when it has).  A disk that takes nothing
    // for the stall time ends the install (enddrivefault).
    QString writebootcode();
    // These answer whether every file they write was written.
    bool writemenumodules(const QString &dir);
    bool writegeneratedmenu();
    bool adaptnativeconfig();
    void linkextlinuxdir(const QString &dir);

    // install/harddisk.cpp: hard-disk GRUB entries and the finishing step
    void installbootloader();
    void installtoharddisk();
    // Adds entrylines to one GRUB configuration, which adapt rewrites and
    // which is backed up first; a failure is a failed step.
    void addgrubentries(const QString &cfgpath, const std::function<QStringList(const QStringList &)> &adapt,
                        const QStringList &entrylines);
    void writeinstallrecord();
    // A hard-disk install whose flush failed is taken back as a failed one
    // is: the image's files (undolayout), the GRUB files as they were before
    // (grubfilesbefore, kept by installtoharddisk once it succeeded) and
    // the install record go, and that is flushed in turn.
    void takebackharddiskinstall();
    std::shared_ptr<const harddisk::savedfiles> grubfilesbefore;
    void finishinstall();
    void makepersistencefile();
    // A step the drive cannot boot without has failed (an installer's exit
    // status, no kernel on the target, a GRUB backup that could not be made):
    // finishinstall then names it on the result page, and an unattended run
    // ends with a non-zero status instead of "exitstatus:success".
    void reportfailedstep(const QString &step);
    QStringList failedsteps;
    // Flushes what the install wrote (each file system of writtenfilesystems,
    // through its own answer) and answers why it failed: empty when every
    // write reached the drive.  A flush the drive takes nothing of for the
    // stall time ends the install (enddrivefault).
    QString flushtarget();
    // One directory of each file system the install writes to: a USB
    // drive's; on the hard disk those of /boot, "/", the image's files, the
    // GRUB configurations and the install record.
    QStringList writtenfilesystems() const;
    // Why a long step writing to dir was given up: "no progress writing to"
    // the drive (its device, when dir lies on it) or dir, for the stall time.
    QString stallreason(const QString &dir) const;
    // The drive has stopped taking data while step wrote to it: the step
    // fails, and the install ends at once, with nothing more written to the
    // drive or waited for (no sync, no persistence file, no undoing).  An
    // unattended run ends with its status line; in the window the result
    // page shows until the window is closed.
    [[noreturn]] void enddrivefault(const QString &step);
    bool drivefault = false;

    // download/installrun.cpp: the install run's first stage
    void gatherbootfiles();
    bool preparetargets();
    void diskimagesource();
    void manualsource();
    void distributionsource();
    void installruntail();
    // Downloads or copies a boot file; false when it did not arrive (a failed
    // download has shown its page already).
    bool fetchorcopy(const QString &path, const QString &destination);
    // The main entry boots its kernel alone: no initrd, as a kernel-only
    // recipe leaves it.
    void dropinitrd();
    QString versionkey;     // chosen version without flag suffixes, lower-cased
    QString archword;       // architecture word of a recipe, set by the recipe
    QString downloadediso;  // temporary file that receives a downloaded ISO image

    // download/fetch.cpp: HTTP and FTP downloads
    // (the transfer rules and the request header are in download/fetch.h)
    // followed counts the redirects and refreshes taken so far in one chain.
    void fetchtofile(const QString &url, const QString &target, int minbytes, int followed = 0);
    void showfetchlines(const QString &url, const QString &target);
    // Puts a finished download in place of target, replacing a file that is
    // there: a rename within one file system, else a copy beside target
    // that is then renamed over it, so target is never half written.
    bool movedownload(const QString &from, const QString &target);
    // Runs a transfer to its end behind a local event loop; the body goes to
    // sink, or stays in the transfer when sink is null.
    void runtransfer(download::curltransfer &transfer, const download::fetchaddress &address, QIODevice *sink);
    // Clears the page after a download that arrived; a test download ends
    // the run here.
    void endfetch();
    QString fetchpagetext(const QString &url);
    // The page and, when it did not arrive, why it was cut off: redirects
    // included, it must have arrived by deadline (the listing time limit
    // from now when none is given).
    download::fetchedtext fetchpage(const QString &url, QDeadlineTimer deadline = QDeadlineTimer::Forever,
                                    int followed = 0);
    void showdownloadfailure(const QString &url);

    // download/mirrorsearch.cpp: directory listings and mirror search
    // (link extraction, scoring and nDirListStor are in download/mirrorsearch.h)
    QString searchremotedirs(const QStringList &dirs, int minbytes, int maxbytes,
                             const QList<download::namepattern> &patterns);
    QPair<QString, int> searchremotedir(QString dir, int minbytes, int maxbytes,
                                        const QList<download::namepattern> &patterns);
    QStringList listremotedir(QString dir, int minbytes, int maxbytes);
    QStringList listftpdir(const QString &dir, int minbytes, int maxbytes);
    QStringList listpagelinks(const QString &dir);
    // Says on standard error that dir could not be listed, when the listing
    // was cut off for its size or its time.
    void reportunlistable(const QString &dir, download::cutoff why);

    // download/recipes.cpp: the distribution recipes (the plans themselves
    // are plain data, in download/recipes.h)
    void runrecipechain();
    void runcustomrecipes();
    recipes::recipewords recipewordsofrun() const;
    // Carries out one recipe plan: its downloads, searches and extraction,
    // then the members it sets.
    void runplan(const recipes::recipeplan &plan);
    QString searchplan(const recipes::mirrorquery &query);
    // Downloads an ISO image to downloadediso and extracts it, unless the
    // download failed.
    void fetchandextract(const QString &url, int minbytes);
};
