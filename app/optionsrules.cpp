// The command-line keys as plain rules: the key words, the switches and
// the values the keys understand.
#include "app/options.h"

namespace options {

// The order must follow Key, because keyof casts the index to it. The compile-time check in
// options.cpp covers the handlers, not these texts.
const QStringList &keywords()
{
    static const QStringList words = {
        "method", "distribution", "version", "isofile", "imgfile", "kernelfile", "initrdfile",
        "cfgfile", "kernelopts", "installtype", "targetdrive", "showcustom", "nodistro", "message",
        "persistentspace", "testingdownload", "exitoncompletion", "skipextraction", "autoinstall",
        "action",
    };
    return words;
}

// Looks for the words inside the key, so "--Version" gives Version. When a key holds several words
// the lowest index wins: "distribution-version" gives Distribution (1), not Version (2).
Key keyof(const QString &key)
{
    const QStringList &words = keywords();
    for (int i = 0; i < words.size(); ++i) {
        if (key.contains(words.at(i), Qt::CaseInsensitive))
            return Key(i);
    }
    return Key::None;
}

bool switchon(const QString &value)
{
    // "yes" and "Y" are on; "1", "true" and "on" hold no y and count as off.
    return value.contains(QLatin1Char('y'), Qt::CaseInsensitive);
}

Method methodof(const QString &value)
{
    // The order of the tests decides mixed values: "custom-diskimage" gives DiskImage.
    if (value.contains(QLatin1String("distribution"), Qt::CaseInsensitive))
        return Method::Distribution;
    if (value.contains(QLatin1String("diskimage"), Qt::CaseInsensitive))
        return Method::DiskImage;
    if (value.contains(QLatin1String("custom"), Qt::CaseInsensitive))
        return Method::Custom;
    return Method::None;
}

bool asksharddisk(const QString &value)
{
    // "harddisk" and "hdd" match, a plain "hd" does not.
    return value.contains(QLatin1String("Hard"), Qt::CaseInsensitive)
           || value.contains(QLatin1String("HDD"), Qt::CaseInsensitive);
}

Listing listingof(const QString &value)
{
    // A value holding both words lists the distributions.
    if (value.contains(QLatin1String("listdistros"), Qt::CaseInsensitive))
        return Listing::Distros;
    if (value.contains(QLatin1String("listversions"), Qt::CaseInsensitive))
        return Listing::Versions;
    return Listing::None;
}

// Reads the pairs without touching a window, using the same tests as the autoinstall handler. An
// autoinstall pair that is off does not end the search, so a later one can still switch it on.
bool asksunattended(const OptionPairs &optionpairs)
{
    for (const auto &pair : optionpairs) {
        if (keyof(pair.first) == Key::Autoinstall && switchon(pair.second))
            return true;
    }
    return false;
}

bool needsnoperson(const OptionPairs &optionpairs)
{
    if (asksunattended(optionpairs))
        return true;
    for (const auto &pair : optionpairs) {
        // An action value that asks for no listing does not count.
        if (keyof(pair.first) == Key::Action && listingof(pair.second) != Listing::None)
            return true;
    }
    return false;
}

// Starts at 2 to pass over the default and the description. A list with fewer than three entries
// gives -1, and an empty value matches the first version, since every text contains it.
int versionposition(const QStringList &itemdata, const QString &value)
{
    for (int i = 2; i < itemdata.size(); ++i) {
        if (itemdata.at(i).contains(value, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

} // namespace options
