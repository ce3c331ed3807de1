<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ro">
<context>
    <name>Drovalinte</name>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://www.archlinux.org/&quot;&gt;http://www.archlinux.org/&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; Arch Linux is a lightweight distribution optimized for speed and flexibility.&lt;br/&gt;&lt;b&gt;Install Notes:&lt;/b&gt; The default version allows for installation over the internet (FTP).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://www.backtrack-linux.org/&quot;&gt;http://www.backtrack-linux.org/&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; BackTrack is a distribution for penetration testing and security auditing, with a large collection of security and forensics tools.&lt;br/&gt;&lt;b&gt;Install Notes:&lt;/b&gt; BackTrack boots in Live mode, from which it can optionally be installed to the hard drive. Choose the GNOME or the KDE desktop; the _x64 versions are 64-bit builds.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://www.centos.org/&quot;&gt;http://www.centos.org/&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; CentOS is a community enterprise operating system, rebuilt from the freely available sources of Red Hat Enterprise Linux.&lt;br/&gt;&lt;b&gt;Install Notes:&lt;/b&gt; The Live version allows for booting in Live mode. The other versions start the installer, which installs CentOS over the internet (HTTP); the server and folder to enter are shown when the installation is done.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://clonezilla.org/&quot;&gt;http://clonezilla.org/&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; CloneZilla is a partition and disk imaging and cloning program.&lt;br/&gt;&lt;b&gt;Install Notes:&lt;/b&gt; CloneZilla boots in Live mode and runs from the drive; it saves and restores images of whole disks or single partitions, and needs no installation.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://www.damnsmalllinux.org/&quot;&gt;http://www.damnsmalllinux.org/&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; Damn Small Linux is a very small distribution designed to run well on old computers with little memory.&lt;br/&gt;&lt;b&gt;Install Notes:&lt;/b&gt; The Live version boots in Live mode; Damn Small Linux can optionally be installed to the hard drive from there.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://www.debian.org/&quot;&gt;http://www.debian.org/&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; Debian is a free operating system made by a large community, known for its stability and its package management.&lt;br/&gt;&lt;b&gt;Install Notes:&lt;/b&gt; The NetInstall version allows for installation over the internet (FTP). The HdMedia version is for installing from a pre-downloaded install ISO file, which you place on the root directory of the hard drive or USB drive. The _x64 versions install the 64-bit build.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://www.dreamlinux.com.br/&quot;&gt;http://www.dreamlinux.com.br/&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; Dreamlinux is a Debian-based desktop distribution from Brazil, with a polished desktop and multimedia programs.&lt;br/&gt;&lt;b&gt;Install Notes:&lt;/b&gt; The Live version allows for booting in Live mode, from which the installer can optionally be launched.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://www.freedrweb.com/livecd/&quot;&gt;http://www.freedrweb.com/livecd/&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; Dr.Web LiveCD is a rescue system that scans a computer&apos;s disks for viruses and cures them without starting the installed operating system.&lt;br/&gt;&lt;b&gt;Install Notes:&lt;/b&gt; The Live version boots in Live mode and runs the virus scanner from the drive; nothing is installed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://www.elivecd.org/&quot;&gt;http://www.elivecd.org/&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; Elive is a Debian-based distribution with the Enlightenment desktop, made to look good and run fast on older computers.&lt;br/&gt;&lt;b&gt;Install Notes:&lt;/b&gt; The Live version allows for booting in Live mode, from which the installer can optionally be launched.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://fedoraproject.org/&quot;&gt;http://fedoraproject.org/&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; Fedora is a community distribution sponsored by Red Hat that brings the newest free software to the desktop.&lt;br/&gt;&lt;b&gt;Install Notes:&lt;/b&gt; The Live version allows for booting in Live mode, from which the installer can optionally be launched. The NetInstall version starts the installer, which installs Fedora over the internet (HTTP); Rawhide is the development tree.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://www.freebsd.org/&quot;&gt;http://www.freebsd.org/&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; FreeBSD is a free Unix-like operating system descended from BSD, valued for its performance and its networking.&lt;br/&gt;&lt;b&gt;Install Notes:&lt;/b&gt; The installer boots from a disk image loaded through memdisk; the _x64 versions install the 64-bit build.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://www.freedos.org/&quot;&gt;http://www.freedos.org/&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; FreeDOS is a free DOS-compatible operating system for running classic DOS programs and games.&lt;br/&gt;&lt;b&gt;Install Notes:&lt;/b&gt; FreeDOS boots from its boot floppy image, loaded through memdisk. See the &lt;a href=&quot;http://www.freedos.org/freedos/manual/&quot;&gt;installation manual&lt;/a&gt; for how to install it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://www.freenas.org/&quot;&gt;http://www.freenas.org/&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; FreeNAS is a FreeBSD-based network-attached storage server, administered through a web interface.&lt;br/&gt;&lt;b&gt;Install Notes:&lt;/b&gt; The Live version boots FreeNAS from a disk image loaded through memdisk; its web interface is then reached over the network.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://www.frugalware.org/&quot;&gt;http://www.frugalware.org/&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; Frugalware is a general-purpose distribution for intermediate users that aims at simplicity.&lt;br/&gt;&lt;b&gt;Install Notes:&lt;/b&gt; Every version starts the installer, which installs Frugalware over the internet. Stable is the release; Testing and Current are development versions.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://www.geexbox.org/&quot;&gt;http://www.geexbox.org/&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; GeeXboX is a media center distribution that turns a computer into a home theatre system.&lt;br/&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://www.gnewsense.org/&quot;&gt;http://www.gnewsense.org/&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; gNewSense is a distribution made of free software only, supported by the Free Software Foundation.&lt;br/&gt;&lt;b&gt;Install Notes:&lt;/b&gt; The Live version allows for booting in Live mode, from which the installer can optionally be launched.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://gujin.sourceforge.net/&quot;&gt;http://gujin.sourceforge.net/&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; Gujin is a PC boot loader that finds Linux kernels on the file systems of a computer and boots them without any configuration.&lt;br/&gt;&lt;b&gt;Install Notes:&lt;/b&gt; Gujin boots from a floppy image loaded through memdisk and lists the kernels it finds on the computer&apos;s disks.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://support.kaspersky.com/viruses/rescuedisk&quot;&gt;http://support.kaspersky.com/viruses/rescuedisk&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; Kaspersky Rescue Disk is a rescue system that scans an infected computer for viruses and removes them without starting its operating system.&lt;br/&gt;&lt;b&gt;Install Notes:&lt;/b&gt; The Live versions boot in Live mode; version 10 is the newer one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://www.kubuntu.org/&quot;&gt;http://www.kubuntu.org/&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; Kubuntu is an official Ubuntu derivative with the KDE desktop.&lt;br/&gt;&lt;b&gt;Install Notes:&lt;/b&gt; The Live version allows for booting in Live mode, from which the installer can optionally be launched. The NetInstall version allows for installation over FTP, and can install any official Ubuntu derivative. The HdMedia option is for installing from a pre-downloaded alternate (not desktop) install ISO file, which you place on the root directory of the hard drive or USB drive.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://www.linuxconsole.org/&quot;&gt;http://www.linuxconsole.org/&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; LinuxConsole is a small distribution for games and multimedia that is easy for beginners.&lt;br/&gt;&lt;b&gt;Install Notes:&lt;/b&gt; LinuxConsole boots in Live mode from the drive and can optionally be installed from there.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://www.linuxmint.com/&quot;&gt;http://www.linuxmint.com/&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; Linux Mint is an Ubuntu-based distribution that aims to be an elegant, easy to use desktop with multimedia support out of the box.&lt;br/&gt;&lt;b&gt;Install Notes:&lt;/b&gt; The Live version allows for booting in Live mode, from which the installer can optionally be launched. The _x64 versions are 64-bit builds.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://lubuntu.net/&quot;&gt;http://lubuntu.net/&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; Lubuntu is an official Ubuntu derivative with the light LXDE desktop, for older or less powerful computers.&lt;br/&gt;&lt;b&gt;Install Notes:&lt;/b&gt; The Live version allows for booting in Live mode, from which the installer can optionally be launched. The NetInstall version allows for installation over FTP, and can install any official Ubuntu derivative. The HdMedia option is for installing from a pre-downloaded alternate (not desktop) install ISO file, which you place on the root directory of the hard drive or USB drive.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://www.mandriva.com/&quot;&gt;http://www.mandriva.com/&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; Mandriva is a user-friendly desktop distribution from France, with its own graphical configuration tools.&lt;br/&gt;&lt;b&gt;Install Notes:&lt;/b&gt; The Live version allows for booting in Live mode, from which the installer can optionally be launched. Live ISO images can be downloaded from the &lt;a href=&quot;http://www.mandriva.com/en/download/free/&quot;&gt;free download page&lt;/a&gt; and loaded as a disk image. The NetInstall version boots the installer from a disk image loaded through memdisk and installs Mandriva over the internet (FTP).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://www.mepis.org/&quot;&gt;http://www.mepis.org/&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; MEPIS is a Debian-based desktop distribution; SimplyMEPIS is its KDE edition and antiX a light edition for older computers.&lt;br/&gt;&lt;b&gt;Install Notes:&lt;/b&gt; SimplyMEPIS and antiX boot in Live mode, from which they can be installed to the hard drive.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://netbootcd.tuxfamily.org/&quot;&gt;http://netbootcd.tuxfamily.org/&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; NetbootCD is a small boot system that downloads and starts the network installer of a distribution chosen from its menu.&lt;br/&gt;&lt;b&gt;Install Notes:&lt;/b&gt; NetbootCD boots from the drive; choose a distribution in its menu, and its installer is downloaded and started.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://www.nimblex.net/&quot;&gt;http://www.nimblex.net/&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; NimbleX is a small and fast Slackware-based live distribution with a complete desktop.&lt;br/&gt;&lt;b&gt;Install Notes:&lt;/b&gt; The Live version boots in Live mode and runs from the drive.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://pogostick.net/~pnh/ntpasswd/&quot;&gt;http://pogostick.net/~pnh/ntpasswd/&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; The Offline NT Password and Registry Editor resets the passwords of Windows user accounts and edits the Windows registry.&lt;br/&gt;&lt;b&gt;Install Notes:&lt;/b&gt; Its kernel and initrd are booted directly; follow the menus to choose the Windows partition and the account to change.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://www.opensuse.org/&quot;&gt;http://www.opensuse.org/&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; openSUSE is a community distribution sponsored by Novell, with the YaST configuration tool.&lt;br/&gt;&lt;b&gt;Install Notes:&lt;/b&gt; Both versions start the installer, which installs openSUSE over the internet (HTTP); the server and folder to enter are shown when the installation is done. Factory is the development tree.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://ophcrack.sourceforge.net/&quot;&gt;http://ophcrack.sourceforge.net/&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; Ophcrack is a Windows password cracker based on rainbow tables.&lt;br/&gt;&lt;b&gt;Install Notes:&lt;/b&gt; Both versions boot in Live mode and start cracking on their own: the XP version carries the tables for Windows XP, the Vista version those for Windows Vista.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://partedmagic.com/&quot;&gt;http://partedmagic.com/&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; Parted Magic is a small live system for partitioning disks, rescuing data, cloning and erasing disks.&lt;br/&gt;&lt;b&gt;Install Notes:&lt;/b&gt; The Live version boots in Live mode and copies itself into memory, so the USB drive can be removed once it has started.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://www.puppylinux.com/&quot;&gt;http://www.puppylinux.com/&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; Puppy Linux is a very small and fast distribution that runs entirely from memory.&lt;br/&gt;&lt;b&gt;Install Notes:&lt;/b&gt; The Live version boots in Live mode; Puppy can be installed to the hard drive from there with its own installer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://www.sabayon.org/&quot;&gt;http://www.sabayon.org/&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; Sabayon Linux is a Gentoo-based distribution that works out of the box, with multimedia support and a choice of desktops.&lt;br/&gt;&lt;b&gt;Install Notes:&lt;/b&gt; The Live version allows for booting in Live mode, from which the installer can optionally be launched. The _x64 versions are 64-bit builds.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://www.salixos.org/&quot;&gt;http://www.salixos.org/&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; Salix is a Slackware-based distribution that is simple, fast and easy to use.&lt;br/&gt;Every version comes with one desktop: Fluxbox, KDE, LXDE, Ratpoison or Xfce.&lt;br/&gt;&lt;b&gt;Install Notes:&lt;/b&gt; The Live version allows for booting in Live mode, from which the installer can optionally be launched. The HdMedia version is for installing from a pre-downloaded install ISO file, which you place on the root directory of the hard drive or USB drive.&lt;br/&gt;The root password of the Live system is &lt;b&gt;live&lt;/b&gt;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://www.slax.org/&quot;&gt;http://www.slax.org/&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; Slax is a small, modular Slackware-based live system that is easy to extend.&lt;br/&gt;&lt;b&gt;Install Notes:&lt;/b&gt; The Live version allows for booting in Live mode, from which the installer can optionally be launched.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://www.slitaz.org/&quot;&gt;http://www.slitaz.org/&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; SliTaz is a tiny and fast distribution of about 30 MB that runs entirely from memory.&lt;br/&gt;&lt;b&gt;Install Notes:&lt;/b&gt; The Stable and Cooking (development) versions boot in Live mode; SliTaz can be installed from there.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://btmgr.sourceforge.net/&quot;&gt;http://btmgr.sourceforge.net/&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; Smart Boot Manager is a small boot manager that starts systems from any hard drive, CD-ROM or floppy, even where the BIOS cannot.&lt;br/&gt;&lt;b&gt;Install Notes:&lt;/b&gt; Smart Boot Manager boots from a floppy image loaded through memdisk; choose the system to start in its menu.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://www.supergrubdisk.org/&quot;&gt;http://www.supergrubdisk.org/&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; Super Grub Disk is a rescue disk that finds and boots the systems installed on a computer, and helps to repair GRUB.&lt;br/&gt;&lt;b&gt;Install Notes:&lt;/b&gt; Super Grub Disk boots from a disk image loaded through memdisk.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://hacktolive.org/wiki/Super_OS&quot;&gt;http://hacktolive.org/wiki/Super_OS&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; Super OS is an Ubuntu-based distribution with many extra programs and multimedia codecs included.&lt;br/&gt;&lt;b&gt;Install Notes:&lt;/b&gt; The Live version allows for booting in Live mode, from which the installer can optionally be launched.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://www.ubuntu.com/&quot;&gt;http://www.ubuntu.com/&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; Ubuntu is a popular Debian-based desktop distribution with a new release every six months and long-term support releases.&lt;br/&gt;&lt;b&gt;Install Notes:&lt;/b&gt; The Live version allows for booting in Live mode, from which the installer can optionally be launched. The NetInstall version allows for installation over FTP, and can install any official Ubuntu derivative. The HdMedia option is for installing from a pre-downloaded alternate (not desktop) install ISO file, which you place on the root directory of the hard drive or USB drive.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://www.xpud.org/&quot;&gt;http://www.xpud.org/&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; xPUD is a tiny system that boots in seconds into a simple desktop with a web browser and a media player.&lt;br/&gt;&lt;b&gt;Install Notes:&lt;/b&gt; The Stable and Unstable (development snapshot) versions boot in Live mode; nothing is installed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://www.xubuntu.org/&quot;&gt;http://www.xubuntu.org/&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; Xubuntu is an official Ubuntu derivative with the Xfce desktop, light on resources.&lt;br/&gt;&lt;b&gt;Install Notes:&lt;/b&gt; The Live version allows for booting in Live mode, from which the installer can optionally be launched. The NetInstall version allows for installation over FTP, and can install any official Ubuntu derivative. The HdMedia option is for installing from a pre-downloaded alternate (not desktop) install ISO file, which you place on the root directory of the hard drive or USB drive.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://www.zenwalk.org/&quot;&gt;http://www.zenwalk.org/&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; Zenwalk is a Slackware-based desktop distribution that offers one application per task.&lt;br/&gt;&lt;b&gt;Install Notes:&lt;/b&gt; The Live version allows for booting in Live mode, from which the installer can optionally be launched.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Homepage:&lt;/b&gt; &lt;a href=&quot;http://www.3cx.com/&quot;&gt;http://www.3cx.com/&lt;/a&gt;&lt;br/&gt;&lt;b&gt;Description:&lt;/b&gt; 3CX Phone System is a software telephone exchange (PBX); this version runs on Debian.&lt;br/&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Welcome to &lt;a href=&quot;http://drovalinte.org/&quot;&gt;Drovalinte&lt;/a&gt;, the Kavrenoth. Usage:&lt;ol&gt;&lt;li&gt;Select a distribution and version to download from the list above, or manually specify files to load below.&lt;/li&gt;&lt;li&gt;Select an installation type, and press OK to begin installing.&lt;/li&gt;&lt;/ol&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ISO</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Floppy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Disk Image File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Kernel File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Initrd File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Bootloader Config File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>either</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LiveUSB persistence</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hard Disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>USB Drive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 not found. This is required for %2 install mode.
Install the &quot;%3&quot; package or your distribution&apos;s equivalent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Downloaded:&lt;/b&gt; %1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Copied:&lt;/b&gt; %1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copying file, please wait...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Source:&lt;/b&gt; &lt;a href=&quot;%1&quot;&gt;%1&lt;/a&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Destination:&lt;/b&gt; %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Copied:&lt;/b&gt; 0 bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 exists, overwrite?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file %1 already exists. Press &apos;Yes to All&apos; to overwrite it and not be prompted again, &apos;Yes&apos; to overwrite files on an individual basis, and &apos;No&apos; to retain your existing version. If in doubt, press &apos;Yes to All&apos;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is out of space, abort installation?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The directory %1 is out of space. Press &apos;Yes&apos; to abort installation, &apos;No&apos; to ignore this error and attempt to continue installation, and &apos;No to All&apos; to ignore all out-of-space errors.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insert a USB flash drive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No USB flash drives were found. If you have already inserted a USB drive, try reformatting it as FAT32.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a distro</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You must select a distribution to load.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a disk image file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You must select a disk image file to load.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a kernel and/or initrd file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You must select a kernel and/or initrd file to load.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Diskimage file not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The specified diskimage file %1 does not exist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kernel file not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The specified kernel file %1 does not exist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Initrd file not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The specified initrd file %1 does not exist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>== Select Distribution ==</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extracting files, please wait...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Archive:&lt;/b&gt; %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Source:&lt;/b&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Destination:&lt;/b&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Extracted:&lt;/b&gt; 0 of %1 files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Source:&lt;/b&gt; %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Destination:&lt;/b&gt; %1%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Extracted:&lt;/b&gt; %1 of %2 files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extracting bootloader configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Extracting compressed iso:&lt;/b&gt; %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuring grub2 on %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuring grub on %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adding the boot entries to %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setting up persistence</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Syncing filesystems</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(Failed)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The installation did not complete. Failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>After rebooting, select the Drovalinte menu entry to boot.%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>After rebooting, select the USB boot option in the BIOS boot menu.%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Locating kernel file in %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Locating initrd file in %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copying kernel file from %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copying initrd file from %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Installing syslinux to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Writing the boot-loader installer %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Installing the boot loader to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finding the whole disk of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Installing extlinux to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloading files, please wait...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Downloaded:&lt;/b&gt; 0 bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download of %1 %2 from %3 failed. Please try downloading the ISO file from the website directly and supply it via the diskimage option.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(Current)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(Done)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finding where %1 is mounted (it is not mounted)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Putting a kernel on the target (none was found or written)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Searching in &lt;a href=&quot;%1&quot;&gt;%1&lt;/a&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1/%2 matches in &lt;a href=&quot;%3&quot;&gt;%3&lt;/a&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 could not be written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the backup copy differs from the original</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
*IMPORTANT* After rebooting, ignore any error messages and select back if prompted for a CD, then go to the main menu, select the &apos;Start Installation&apos; option, choose &apos;Network&apos; as the source, choose &apos;HTTP&apos; as the protocol, enter &apos;%1&apos; when prompted for a server, and enter &apos;/centos/%2/os/%3&apos; when asked for the folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
*IMPORTANT* After rebooting, ignore any error messages and select back if prompted for a CD, then go to the main menu, select the &apos;Start Installation&apos; option, choose &apos;Network&apos; as the source, choose &apos;HTTP&apos; as the protocol, enter &apos;%1&apos; when prompted for a server, and enter &apos;/pub/fedora/linux/development/%2/os&apos; when asked for the folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
*IMPORTANT* After rebooting, ignore any error messages and select back if prompted for a CD, then go to the main menu, select the &apos;Start Installation&apos; option, choose &apos;Network&apos; as the source, choose &apos;HTTP&apos; as the protocol, enter &apos;%1&apos; when prompted for a server, and enter &apos;/pub/fedora/linux/releases/%2/Fedora/%3/os&apos; when asked for the folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
*IMPORTANT* After rebooting, ignore any error messages and select back if prompted for a CD, then go to the main menu, select the &apos;Start Installation&apos; option, choose &apos;Network&apos; as the source, choose &apos;HTTP&apos; as the protocol, enter &apos;%1&apos; when prompted for a server, and enter &apos;/factory/repo/oss&apos; when asked for the folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
*IMPORTANT* After rebooting, ignore any error messages and select back if prompted for a CD, then go to the main menu, select the &apos;Start Installation&apos; option, choose &apos;Network&apos; as the source, choose &apos;HTTP&apos; as the protocol, enter &apos;%1&apos; when prompted for a server, and enter &apos;/distribution/%2/repo/oss&apos; when asked for the folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
*IMPORTANT* Before rebooting, place a Debian install iso file on the root directory of your hard drive or USB drive. These can be obtained from %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
*IMPORTANT* Before rebooting, place an Ubuntu alternate (not desktop) install iso file on the root directory of your hard drive or USB drive. These can be obtained from %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skipped %1 (%2): %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it would lie outside the target</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it would lie in the host&apos;s GRUB directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it would lie in a directory of the host&apos;s own</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a file of the host&apos;s own is there</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop the installation?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The installation is still running. Stop it now? The drive will not be bootable.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no working directory could be made in %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>7-Zip wrote no %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extracting the image&apos;s files to %1 (%2 of %3 could not be written; the first, %4)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Using %1 (its file system, %2, is neither FAT nor ext2/3/4)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Labelling %1 as %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (it could not be unmounted for that: %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (it could not be mounted on %2 again)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Writing the list file %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reading the image %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copying the initrd from %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Writing the marker %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copying %1 to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>stopped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Writing the persistence file %1 (%2 of %3 MiB written: %4)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Formatting the persistence file %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Syncing filesystems (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Installing the boot loader to %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adapting the image&apos;s boot menu on %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Writing the boot menu to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choosing where to install (no install type is chosen)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Installing to the hard disk (an earlier install is still recorded; remove it first)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copying %1 to %2 (%3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Writing the memdisk loader to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 could not be replaced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adding the boot entries (a kernel path or option is longer than GRUB reads)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Putting the GRUB files back as they were</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recording the install in %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Putting an initrd on the target (none was found or written)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 not mounted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You must first mount the USB drive %1 to a mountpoint. Most distributions will do this automatically after you remove and reinsert the USB drive.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>7-Zip reported errors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 ended with status %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 could not be started</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 crashed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 was stopped after %2 s, its time limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 was stopped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 made no progress for %2 s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extracting %1 from the image to %2 (%3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extracting the image&apos;s files to %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no progress writing to %1 for %2 s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Writing the persistence file %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Writing the files to %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the listing is larger than %1 MiB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the listing was still arriving after %1 s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not list %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download of %1 stopped: nothing arrived for %2 s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Writing the boot code to %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the boot code is not in the program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setting the boot flag of %1 on %2 (%3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the partition table does not show it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the writing process ended without an answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no process could be started to write (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Writing %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2 bytes copied</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Drovalinteui</name>
    <message>
        <source>Drovalinte</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select from a list of supported distributions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Distribution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the distribution version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Specify a disk image file to load</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disk&amp;image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manually specify a kernel and initrd to load</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Custom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the disk image type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Specify a kernel file to load</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Kernel:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Specify parameters and options to pass to the kernel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Options:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Specify a floppy/hard disk image, or CD image (ISO) file to load</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select kernel file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Specify an initrd file to load</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Init&amp;rd:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select disk image file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select initrd file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select syslinux.cfg or isolinux.cfg file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space to reserve for user files which are preserved across reboots. Works only for LiveUSBs for Ubuntu and derivatives. If value exceeds drive capacity, the maximum space available will be used.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space used to preserve files across reboots (Ubuntu only):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the installation target type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the target drive to install to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dri&amp;ve:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Return</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Esc</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1. Downloading Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2. Extracting and Copying Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3. Installing Bootloader</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>4. Installation Complete</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>LeftToRight</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>uninstaller</name>
    <message>
        <source>%1 Uninstaller</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is currently installed. Remove the existing version?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%2 must be run as root. Close it, and re-run using either:&lt;br/&gt;&lt;b&gt;sudo QT_X11_NO_MITSHM=1 %1&lt;/b&gt;&lt;br/&gt;or:&lt;br/&gt;&lt;b&gt;su -c &apos;QT_X11_NO_MITSHM=1 %1&apos;&lt;/b&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Must run as root</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uninstallation Complete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 has been uninstalled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 needs a graphical display, and none could be reached; autoinstall=y runs it without one.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
