// The distribution recipes as plain rules: the chain in catalogue order,
// addresses and placeholders, the plans of each kind, and a plan as text.
// The recipe tables are in imagerecipes.cpp, mirrorrecipes.cpp,
// netinstallrecipes.cpp, ubunturecipes.cpp and customrecipes.cpp.
#include "download/recipes.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace recipes {

const QList<chainentry> &chain()
{
    static const QList<chainentry> entries{
        {QStringLiteral("Arch Linux"), &archlinux},
        {QStringLiteral("BackTrack"), &fixedrecipe},
        {QStringLiteral("CentOS"), &centos},
        {QStringLiteral("CloneZilla"), &fixedrecipe},
        {QStringLiteral("Damn Small Linux"), &damnsmalllinux},
        {QStringLiteral("Debian"), &debian},
        {QStringLiteral("Dreamlinux"), &dreamlinux},
        {QStringLiteral("Dr.Web AntiVirus"), &drwebantivirus},
        {QStringLiteral("Elive"), &elive},
        {QStringLiteral("Fedora"), &fedora},
        {QStringLiteral("FreeBSD"), &fixedrecipe},
        {QStringLiteral("FreeDOS"), &fixedrecipe},
        {QStringLiteral("FreeNAS"), &fixedrecipe},
        {QStringLiteral("Frugalware"), &frugalware},
        {QStringLiteral("GeeXboX"), &fixedrecipe},
        {QStringLiteral("gNewSense"), &gnewsense},
        {QStringLiteral("Kaspersky Rescue Disk"), &kasperskyrescuedisk},
        {QStringLiteral("Gujin"), &fixedrecipe},
        {QStringLiteral("LinuxConsole"), &fixedrecipe},
        {QStringLiteral("Linux Mint"), &linuxmint},
        {QStringLiteral("Mandriva"), &mandriva},
        {QStringLiteral("MEPIS"), &mepis},
        {QStringLiteral("NetbootCD"), &fixedrecipe},
        {QStringLiteral("NimbleX"), &fixedrecipe},
        {QStringLiteral("NTPasswd"), &kernelrecipe},
        {QStringLiteral("openSUSE"), &opensuse},
        {QStringLiteral("Ophcrack"), &fixedrecipe},
        {QStringLiteral("Parted Magic"), &kernelrecipe},
        {QStringLiteral("Puppy Linux"), &puppylinux},
        {QStringLiteral("Sabayon Linux"), &sabayonlinux},
        {QStringLiteral("Salix"), &salix},
        {QStringLiteral("Slax"), &fixedrecipe},
        {QStringLiteral("SliTaz"), &slitaz},
        {QStringLiteral("Smart Boot Manager"), &fixedrecipe},
        {QStringLiteral("Super Grub Disk"), &fixedrecipe},
        {QStringLiteral("Super OS"), &fixedrecipe},
        {QStringLiteral("Ubuntu"), &ubuntufamily},
        {QStringLiteral("Kubuntu"), &ubuntufamily},
        {QStringLiteral("Lubuntu"), &ubuntufamily},
        {QStringLiteral("xPUD"), &xpud},
        {QStringLiteral("Xubuntu"), &ubuntufamily},
        {QStringLiteral("Zenwalk"), &fixedrecipe},
        {QStringLiteral("3CX"), &fixedrecipe},
    };
    return entries;
}

// Each test compares the name exactly and on its own: after a recipe has
// answered, the remaining names are still compared, and a name without a
// recipe fetches nothing.
QList<recipeplan> plansfor(const QString &distribution, const recipewords &words)
{
    QList<recipeplan> plans;
    for (const chainentry &entry : chain())
        if (distribution == entry.distribution)
            plans += entry.plans(distribution, words);
    return plans;
}

QString fillplaceholders(const QString &text, const QStringList &values)
{
    QString filled;
    filled.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('%') && i + 1 < text.size()) {
            const int n = text.at(i + 1).digitValue();
            if (n >= 1 && n <= values.size()) {
                filled += values.at(n - 1);
                ++i;
                continue;
            }
        }
        filled += c;
    }
    return filled;
}

QString address(const char *scheme, const char *host, const QString &path, const QStringList &values)
{
    return QLatin1String(scheme) + QStringLiteral("://") + QLatin1String(host) + fillplaceholders(path, values);
}

namespace {

recipeplan planofkind(recipekind kind)
{
    recipeplan plan;
    plan.kind = kind;
    return plan;
}

} // namespace

recipeplan imageplan(const QString &url)
{
    recipeplan plan = planofkind(recipekind::image);
    plan.imageurl = url;
    return plan;
}

recipeplan memdiskplan(const QString &url, int minbytes)
{
    recipeplan plan = planofkind(recipekind::memdisk);
    plan.imageurl = url;
    plan.minbytes = minbytes;
    return plan;
}

recipeplan kernelplan(const QString &kernelurl, const QString &initrdurl)
{
    recipeplan plan = planofkind(recipekind::kernel);
    plan.kernelurl = kernelurl;
    plan.initrdurl = initrdurl;
    return plan;
}

recipeplan kernelsearchplan(const mirrorquery &kernel, const mirrorquery &initrd)
{
    recipeplan plan = planofkind(recipekind::kernelsearch);
    plan.imagesearch = kernel;
    plan.initrdsearch = initrd;
    return plan;
}

recipeplan mirrorsearchplan(const mirrorquery &image, int minbytes)
{
    recipeplan plan = planofkind(recipekind::mirrorsearch);
    plan.imagesearch = image;
    plan.minbytes = minbytes;
    return plan;
}

QString recipenote(const char *text, const QStringList &values)
{
    return fillplaceholders(QCoreApplication::translate("Drovalinte", text), values);
}

recipeplan installerplan(const installerrow &row, const char *host, const QStringList &values,
                         const QStringList &notevalues)
{
    recipeplan plan = kernelplan(address("http", host, QLatin1String(row.kernelpath), values),
                                 address("http", host, QLatin1String(row.initrdpath), values));
    if (row.note)
        plan.rebootnote = recipenote(row.note, QStringList{QLatin1String(row.notehost)} + notevalues);
    if (row.kernelopts)
        plan.kernelopts = QLatin1String(row.kernelopts);
    return plan;
}

bool operator==(const mirrorquery &a, const mirrorquery &b)
{
    return a.dirs == b.dirs && a.minbytes == b.minbytes && a.maxbytes == b.maxbytes
           && a.patterns == b.patterns;
}

bool operator==(const recipeplan &a, const recipeplan &b)
{
    return a.kind == b.kind && a.archword == b.archword && a.imageurl == b.imageurl
           && a.kernelurl == b.kernelurl && a.initrdurl == b.initrdurl && a.imagesearch == b.imagesearch
           && a.initrdsearch == b.initrdsearch && a.minbytes == b.minbytes && a.rebootnote == b.rebootnote
           && a.kernelopts == b.kernelopts && a.acceptlinks == b.acceptlinks;
}

QList<download::namepattern> searchpatterns(const QStringList &patterns)
{
    QList<download::namepattern> compiled;
    for (const QString &pattern : patterns) {
        const std::optional<download::namepattern> one = download::namepattern::compile(pattern);
        if (!one)
            std::fprintf(stderr, "Search pattern \"%s\" is not a pattern the search can read; it matches nothing.\n",
                         pattern.toLocal8Bit().constData());
        compiled.append(one.value_or(download::namepattern()));
    }
    return compiled;
}

namespace {

QString describe(const mirrorquery &query)
{
    return QStringLiteral("dirs=[%1] bounds=%2..%3 patterns=[%4]")
        .arg(query.dirs.join(QLatin1Char(' ')), QString::number(query.minbytes),
             QString::number(query.maxbytes), query.patterns.join(QLatin1Char(' ')));
}

const char *kindname(recipekind kind)
{
    switch (kind) {
    case recipekind::none: return "none";
    case recipekind::image: return "image";
    case recipekind::memdisk: return "memdisk";
    case recipekind::kernel: return "kernel";
    case recipekind::kernelsearch: return "kernelsearch";
    case recipekind::mirrorsearch: return "mirrorsearch";
    }
    return "?";
}

} // namespace

QString describe(const recipeplan &plan)
{
    QStringList lines{QStringLiteral("kind=%1").arg(QLatin1String(kindname(plan.kind))),
                      QStringLiteral("archword=%1").arg(plan.archword)};
    const auto add = [&lines](const char *name, const QString &value) {
        if (!value.isEmpty())
            lines << QLatin1String(name) + QLatin1Char('=') + value;
    };
    add("image", plan.imageurl);
    add("kernel", plan.kernelurl);
    add("initrd", plan.initrdurl);
    if (!plan.imagesearch.dirs.isEmpty() || !plan.imagesearch.patterns.isEmpty())
        add("search", describe(plan.imagesearch));
    if (!plan.initrdsearch.dirs.isEmpty() || !plan.initrdsearch.patterns.isEmpty())
        add("initrdsearch", describe(plan.initrdsearch));
    lines << QStringLiteral("minbytes=%1").arg(plan.minbytes);
    if (plan.rebootnote)
        lines << QStringLiteral("rebootnote=") + *plan.rebootnote;
    if (plan.kernelopts)
        lines << QStringLiteral("kernelopts=") + *plan.kernelopts;
    if (plan.acceptlinks)
        lines << QStringLiteral("acceptlinks");
    return lines.join(QLatin1Char('\n'));
}

} // namespace recipes
